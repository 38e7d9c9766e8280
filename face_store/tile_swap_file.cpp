/*
 * Stores tile pixels in one temporary file without a name, opened at the first write. A slot is an
 * offset and a length; released slots are looked up by length and reused for a write of exactly
 * that length, and otherwise the file grows at end_. There is no lock here: TileMemory and its
 * tiles and pins make their calls with the memory's mutex held.
 */
#include "face_store/tile_swap_file.h"

#include "base/io_exception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The name the file's errors carry: it has no name of its own once unlinked.
std::string swapLabel(const std::filesystem::path& folder) {
    return (folder / "tile swap").string();
}

std::string systemErrorText(int code) {
    return std::system_category().message(code);
}

} // namespace

TileSwapFile::TileSwapFile(std::filesystem::path folder) : folder_(std::move(folder)) {}

void TileSwapFile::open() {
    const std::string label = swapLabel(folder_);
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || folder_.empty()) {
        throw ioException(label, ioException::Opening, error.message());
    }
    // An unnamed file where the system has them; else a private name, unlinked at once.
    int descriptor = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        std::string name = (folder_ / "tile-swap-XXXXXX").string();
        // mkostemp replaces the X characters in place, so it needs a writable copy that ends in a
        // null.
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (descriptor >= 0) {
            ::unlink(buffer.data());
        }
    }
    if (descriptor < 0) {
        throw ioException(label, ioException::Opening, systemErrorText(errno));
    }
    // With no name left, the system frees the file's space once the descriptor is closed, even
    // after a crash.
    file_ = FileDescriptor(descriptor);
}

TileSwapFile::Slot TileSwapFile::write(std::span<const std::uint8_t> bytes) {
    if (!file_.valid()) {
        open();
    }
    // Writes of 100 and 60 bytes land at 0 and 100 and leave end_ at 160; once the first is
    // released, another 100 goes to 0 and end_ stays.
    Slot slot{end_, bytes.size()};
    const auto reusable = freeSlots_.find(bytes.size());
    const bool reused = reusable != freeSlots_.end();
    if (reused) {
        slot.offset = reusable->second;
    }
    // This may throw, so the books change only afterwards: a failed write leaves the free slot,
    // end_ and inUse_ as they were.
    rewrite(slot, bytes);
    if (reused) {
        freeSlots_.erase(reusable);
    } else {
        end_ += bytes.size();
    }
    inUse_ += bytes.size();
    return slot;
}

// The bytes must fit the slot, or they would run into the next one; a tile's size is fixed, so its
// slot keeps fitting.
void TileSwapFile::rewrite(const Slot& slot, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(file_.get(), bytes.data() + done, bytes.size() - done,
                                         off_t(slot.offset + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // pwrite may store only a part, and the loop then goes on from done. A result of 0 sets no
        // errno, so it is reported as a full disk.
        if (written <= 0) {
            throw ioException(swapLabel(folder_), ioException::Writing,
                              systemErrorText(written < 0 ? errno : ENOSPC));
        }
        done += std::size_t(written);
    }
}

void TileSwapFile::read(const Slot& slot, std::span<std::uint8_t> bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file_.get(), bytes.data() + done, bytes.size() - done,
                                    off_t(slot.offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Here 0 means the end of the file, which also sets no errno and gets its own text.
        if (got <= 0) {
            throw ioException(swapLabel(folder_), ioException::Reading,
                              got < 0 ? systemErrorText(errno) : "ends early");
        }
        done += std::size_t(got);
    }
}

void TileSwapFile::release(const Slot& slot) {
    // The file does not shrink and neighbouring free slots are not joined; the space waits for a
    // tile of the same size.
    freeSlots_.emplace(slot.bytes, slot.offset);
    inUse_ -= slot.bytes;
}
