/*
 * Checks that files saved as a set are either all replaced or all left alone, even when the writer
 * is killed midway. The first tests cover the journal's bytes and the file names that tell which
 * process wrote them. The next ones lay out by hand what a dead writer leaves and run
 * recoverInterruptedSaves over it. The last forks a process that saves six faces without end,
 * kills it at varied moments, recovers, and demands six whole faces of one generation and no other
 * file.
 */
#include "file_test_folder.h"
#include "platform/replacement_journal.h"
#include "platform/replacing_file.h"
#include "tests/support/rename_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

class ReplacementJournal : public FileTestFolder {
protected:
    ReplacementJournal() : FileTestFolder("replacement_journal") {}
};

// The id of a process that has ended: it names nobody now.
pid_t goneProcess() {
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    // Without this wait the ended child would keep its id and look alive.
    waitpid(gone, nullptr, 0);
    return gone;
}

} // namespace

TEST(JournalBytes, ARoundTripGivesTheEntriesAndNoCutOrForeignListIsTaken) {
    // An entry names a folder, a part in it and the target that part becomes. The newline and the
    // colon show that names may hold characters a simple text list would use as separators.
    const std::vector<JournalEntry> entries{
        {".", partFileName("7-00ff", 0), "sky_FR.png"},
        {"../elsewhere/with\nnewline", partFileName("7-00ff", 1), "name with : colon"},
    };
    const std::string bytes = encodeJournal(entries);
    EXPECT_EQ(decodeJournal(bytes), entries);
    // Every shorter length is tried, the empty one included, since a writer may be killed at any
    // byte of its list.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_EQ(decodeJournal(bytes.substr(0, length)), std::nullopt) << length;
    }
    EXPECT_EQ(decodeJournal(bytes + "x"), std::nullopt);
    // Only bare names of this writer's parts may be renamed or removed.
    const std::vector<std::vector<JournalEntry>> foreign{
        {{".", "notes.txt", "sky_FR.png"}},
        {{".", partFileName("7-00ff", 0), "../outside.png"}},
        {{".", "../" + partFileName("7-00ff", 0), "sky_FR.png"}},
        {{"", partFileName("7-00ff", 0), "sky_FR.png"}},
    };
    // Each list breaks one rule: a temporary that is no part, a target with a path, a part with a
    // path, an empty folder. The folder itself may lead elsewhere, as "../elsewhere" above does.
    // Encoding accepts them all; decoding is what refuses.
    for (const auto& list : foreign) {
        EXPECT_EQ(decodeJournal(encodeJournal(list)), std::nullopt) << list[0].target;
    }
}

TEST(JournalBytes, NamesCarryTheirWriter) {
    const std::string tag = newWriterTag();
    for (const std::string& name : {temporaryFileName(tag), partFileName(tag, 3),
                                    preparedFileName(tag), journalFileName(tag)}) {
        EXPECT_EQ(writerOfName(name), getpid()) << name;
        // Such names stay well under the 255 bytes a file name may have, however long the target's
        // own name is.
        EXPECT_LT(name.size(), 50u) << name;
    }
    // Zero means that the name carries no writer's id, even when its start and ending look right.
    EXPECT_EQ(writerOfName(".halvoren-notes.tmp"), 0);
    EXPECT_EQ(writerOfName("sky_FR.png"), 0);
}

TEST_F(ReplacementJournal, AJournalIsFinishedAPreparedListUndoneAHeldListLeftAlone) {
    const std::string gone = std::to_string(goneProcess());
    // All three tags name the same dead process, so the third list is spared for the lock held on
    // it and not for a living writer.
    const std::array<std::string, 3> tags{gone + "-1", gone + "-2", gone + "-3"};
    for (const char* name : {"a", "b", "c"}) {
        writeWholeFile(folder / name, std::string("old ") + name);
    }
    // A journal whose writer renamed its first part before it was killed.
    const std::vector<JournalEntry> finished{{".", partFileName(tags[0], 0), "a"},
                                             {".", partFileName(tags[0], 1), "b"}};
    // The first part is listed but absent, because it already became "a". Recovery has to take
    // that as done and go on with the second.
    writeWholeFile(folder / "a", "new a");
    writeWholeFile(folder / finished[1].temporary, "new b");
    writeWholeFile(folder / journalFileName(tags[0]), encodeJournal(finished));
    // A list prepared when its writer was killed: its part never counted.
    const std::vector<JournalEntry> prepared{{".", partFileName(tags[1], 0), "c"}};
    writeWholeFile(folder / prepared[0].temporary, "never c");
    // The bytes have the same form as a journal's. The file's name alone decides whether recovery
    // finishes the list or undoes it.
    writeWholeFile(folder / preparedFileName(tags[1]), encodeJournal(prepared));
    // A list whose writer still holds it, as a live save does.
    const std::vector<JournalEntry> held{{".", partFileName(tags[2], 0), "c"}};
    writeWholeFile(folder / held[0].temporary, "later c");
    writeWholeFile(folder / journalFileName(tags[2]), encodeJournal(held));
    const int holder = open((folder / journalFileName(tags[2])).c_str(), O_RDONLY | O_CLOEXEC);
    // A flock belongs to this opening of the file, so it also stops recovery running in the same
    // process, which opens the file anew.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // A single file's temporary of a writer that is gone.
    writeWholeFile(folder / temporaryFileName(tags[0]), "half a face");

    recoverInterruptedSaves(folder.string());
    EXPECT_EQ(readWholeFile(folder / "a"), "new a");
    EXPECT_EQ(readWholeFile(folder / "b"), "new b");
    EXPECT_EQ(readWholeFile(folder / "c"), "old c");
    EXPECT_EQ(entries(),
              (std::set<std::string>{"a", "b", "c", held[0].temporary, journalFileName(tags[2])}));

    // Closing the descriptor drops the lock. The list now counts as left behind, and the second
    // recovery finishes it.
    close(holder);
    recoverInterruptedSaves(folder.string());
    EXPECT_EQ(readWholeFile(folder / "c"), "later c");
    EXPECT_EQ(entries(), (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(ReplacementJournal, AListOfAnotherKindOrShapeMovesNothing) {
    writeWholeFile(folder / "a", "old a");
    const std::string tag = std::to_string(goneProcess()) + "-1";
    writeWholeFile(folder / partFileName(tag, 0), "new a");
    // The list itself is valid and its part exists, so only the byte cut off below keeps "a" from
    // being replaced.
    const std::string bytes = encodeJournal({{".", partFileName(tag, 0), "a"}});
    // Cut short, or a link to a list: neither is a journal of this writer.
    writeWholeFile(folder / journalFileName(tag), bytes.substr(0, bytes.size() - 1));
    fs::create_symlink("elsewhere", folder / journalFileName(std::to_string(1) + "-2"));
    recoverInterruptedSaves(folder.string());
    EXPECT_EQ(readWholeFile(folder / "a"), "old a");
    EXPECT_FALSE(fs::exists(folder / journalFileName(tag)));
    // The link's target does not exist, so fs::exists would say false even with the link in place;
    // is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_symlink(folder / journalFileName(std::to_string(1) + "-2")));
}

namespace {

constexpr std::array<const char*, 6> faceNames{"sky_FR.png", "sky_BK.png", "sky_LF.png",
                                               "sky_RT.png", "sky_UP.png", "sky_DN.png"};
constexpr std::size_t faceBytes = 256 * 1024;

// A face of one generation: its number, then bytes that follow from it.
std::string generationFace(unsigned generation, std::size_t face) {
    std::string bytes = "generation " + std::to_string(generation) + "\n";
    // Face indexes end at 5, so a factor of 7 keeps the seeds of neighbouring generations apart:
    // generation 1000 uses 7000 to 7005, and 1001 starts at 7007.
    std::minstd_rand filler(generation * 7 + unsigned(face));
    while (bytes.size() < faceBytes) {
        bytes.push_back(char(filler()));
    }
    return bytes;
}

// The generation of a face file, when the file is whole.
std::optional<unsigned> generationOf(const std::string& bytes, std::size_t face) {
    unsigned generation = 0;
    // The number in the first line is only a claim. The whole face is built again from it and
    // compared, so a cut or altered file gives no value.
    if (std::sscanf(bytes.c_str(), "generation %u", &generation) != 1 ||
        bytes != generationFace(generation, face)) {
        return std::nullopt;
    }
    return generation;
}

// Saves the six faces again and again, one generation after the other, until killed.
[[noreturn]] void saveForEver(const fs::path& folder, unsigned firstGeneration) {
    // Has the kernel kill the saver when its parent dies, or the endless loop would outlive a test
    // program that crashed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (unsigned generation = firstGeneration;; ++generation) {
        // A new set for each generation, declared before its files so that they wait for its
        // commit.
        ReplacingFileSet set;
        for (std::size_t face = 0; face < faceNames.size(); ++face) {
            ReplacingFile file((folder / faceNames[face]).string());
            const std::string bytes = generationFace(generation, face);
            if (!file.open() ||
                std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size() ||
                !file.commit()) {
                // Codes 2 and 3 tell the parent whether a file or the set failed, and _exit keeps
                // the child out of the test framework.
                _exit(2);
            }
        }
        if (!set.commit()) {
            _exit(3);
        }
    }
}

} // namespace

TEST_F(ReplacementJournal, EveryKillLeavesTheWholeOldSetOrTheWholeNewOne) {
    for (std::size_t face = 0; face < faceNames.size(); ++face) {
        // Generation 0 is the whole old set that a kill before the first commit must leave.
        writeWholeFile(folder / faceNames[face], generationFace(0, face));
    }
    RenameWatch watch(folder.string());
    ASSERT_TRUE(watch.watching());
    std::mt19937 random(20270103);
    constexpr int kills = 80;
    int killedWhileReplacing = 0;
    std::set<unsigned> generationsSeen;
    for (int round = 0; round < kills; ++round) {
        // Round 0 starts at 1000 and round 1 at 2000, so a generation found later also hints at
        // the round that saved it.
        const unsigned first = unsigned(round + 1) * 1000;
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            saveForEver(folder, first);
        }
        if (round % 2 == 0) {
            // At any moment of the saves.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        } else {
            // Just after the first file of a save reached its name: where the set was mixed.
            const bool moved = watch.waitFor("sky_");
            // A wait that saw no rename is not counted, so the total below speaks only for kills
            // aimed at a replacement under way.
            killedWhileReplacing += moved ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        }
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        // A saver that left by itself had a failed save, and the round would prove nothing about
        // kills.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver failed with " << WEXITSTATUS(status);

        recoverInterruptedSaves(folder.string());
        // A damaged face enters as an empty value. One such face among whole ones makes two
        // members; six damaged ones make a single member, which the has_value check catches.
        std::set<std::optional<unsigned>> generations;
        for (std::size_t face = 0; face < faceNames.size(); ++face) {
            generations.insert(generationOf(readWholeFile(folder / faceNames[face]), face));
        }
        ASSERT_EQ(generations.size(), 1u) << "a mixed or damaged set after kill " << round;
        ASSERT_TRUE(generations.begin()->has_value());
        generationsSeen.insert(**generations.begin());
        ASSERT_EQ(entries(), std::set<std::string>(faceNames.begin(), faceNames.end()))
            << "leftovers after kill " << round;
        // Renames still queued from this round would otherwise end the next wait before its saver
        // had replaced anything.
        watch.drain();
    }
    // The kills came at moments where old and new sets could have been mixed.
    EXPECT_GT(killedWhileReplacing, kills / 4);
    // More than 20 different generations must have survived, which shows that the savers did
    // finish sets between kills.
    EXPECT_GT(generationsSeen.size(), std::size_t(kills / 4));
}
