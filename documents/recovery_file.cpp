/*
 * Keeps one unsaved panorama as six face pictures and a small text record in a folder of its own,
 * and turns them back into a modified document. writeRecovery picks PNG or OpenEXR from the format
 * of the first face and notes the choice in the record. findRecovery reads the record alone,
 * without looking at the pictures, and its result tells restoreRecovery which set to open and
 * which name, type and view to put back. removeRecovery deletes the record and both kinds of
 * picture.
 */
#include "documents/recovery_file.h"

#include "base/io_exception.h"
#include "codecs/exr_codec.h"
#include "codecs/png_codec.h"
#include "documents/cube_conventions.h"
#include "documents/face_tags.h"
#include "documents/float_picture_rows.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "geometry/face_pictures.h"
#include "geometry/painted_six_image.h"
#include "platform/replacing_file.h"
#include "platform/settings_paths.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* recordName = "recovery.txt";
// Compared as a whole line on reading, so changing this text makes records already on disk
// unreadable.
constexpr const char* firstLine = "Halvoren recovery 1";

std::string facePath(std::size_t face) {
    return (recoveryFolder() / ("recovery" + std::string(faceTags[face]) + ".png")).string();
}

// Float faces are kept as a set of OpenEXR files of whole floats in the OpenGL naming, whose
// record opens them again; file i holds the face its placement names, unturned.
constexpr const char* floatRecord = "posx-exr";

std::string floatFacePath(std::size_t file) {
    return (recoveryFolder() / ("recovery" + std::string(openGlFaces.tags[file]) + ".exr"))
        .string();
}

// The record as text: its lines, and the file's name last, to the end, whatever it holds.
std::string recordText(const RecoveryRecord& record) {
    std::ostringstream text;
    text << firstLine << '\n'
         << "type=" << record.saveType << '\n'
         << "heading=" << record.heading << '\n'
         << "pitch=" << record.pitch << '\n'
         << "kept=" << std::int64_t(record.kept) << '\n';
    // Written for float faces only; a record without this line is read as one of 8-bit faces.
    if (record.floatFaces) {
        text << "faces=float\n";
    }
    text << "file=" << record.fileName;
    return text.str();
}

// Expects the lines in the order recordText writes them; a missing, misplaced or unreadable one
// gives no record at all.
std::optional<RecoveryRecord> parseRecord(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != firstLine) {
        return std::nullopt;
    }
    RecoveryRecord record;
    std::int64_t kept = 0;
    for (const char* key : {"type=", "heading=", "pitch=", "kept="}) {
        if (!std::getline(in, line) || !line.starts_with(key)) {
            return std::nullopt;
        }
        std::istringstream value(line.substr(std::string(key).size()));
        const std::string name = key;
        if (name == "type=") {
            value >> record.saveType;
        } else if (name == "heading=") {
            value >> record.heading;
        } else if (name == "pitch=") {
            value >> record.pitch;
        } else {
            value >> kept;
        }
        // Reading a number up to the end of its line sets eof but not fail, so only a missing,
        // malformed or overflowing number is turned down.
        if (value.fail()) {
            return std::nullopt;
        }
    }
    record.kept = std::time_t(kept);
    // Takes everything after the kept line unchanged, line breaks included. From
    // "faces=float\nfile=a.png" the first 12 characters are erased, and substr(5) then leaves
    // "a.png".
    std::string rest(std::istreambuf_iterator<char>(in), {});
    if (rest.starts_with("faces=float\n")) {
        record.floatFaces = true;
        rest.erase(0, std::string_view("faces=float\n").size());
    }
    if (!rest.starts_with("file=")) {
        return std::nullopt;
    }
    record.fileName = rest.substr(5);
    return record;
}

} // namespace

fs::path recoveryFolder() {
    return userStateFolder() / "recovery";
}

void writeRecovery(const SixImage::Faces& faces, const RecoveryRecord& record) {
    const fs::path folder = recoveryFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw ioException(folder.string(), ioException::Writing, error.message());
    }
    // The six faces and the record replace what was kept together, or none of them does.
    ReplacingFileSet files;
    // The first face decides for all six, and the result overrides the floatFaces of the record
    // passed in.
    const bool floatFaces = faces[0].format() == PixelFormat::rgbFloat32;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        if (floatFaces) {
            // Here i counts files in the naming's order, so the face is looked up through its
            // placement; in the PNG branch i is the face itself.
            const TiledFace& face = faces[faceIndex(openGlFaces.placements[i].face)];
            writeExrFile(floatFacePath(i), FloatFaceSource(face), FloatSamples::full);
            continue;
        }
        const auto picture = pictureOfFace(faces[i]);
        writePngFile(facePath(i), picture->size(), picture->stride, 3, picture->pixels);
    }
    const std::string recordPath = (folder / recordName).string();
    ReplacingFile file(recordPath);
    RecoveryRecord kept = record;
    kept.floatFaces = floatFaces;
    const std::string text = recordText(kept);
    // The conditions run in order: a failed open never reaches fwrite, and a short write is never
    // committed.
    if (!file.open("wb") ||
        std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size() || !file.commit()) {
        throw ioException(recordPath, ioException::Writing);
    }
    // Comes last, so that an exception from any earlier write leaves before the set is committed.
    if (!files.commit()) {
        throw ioException(files.failedTarget(), ioException::Writing);
    }
}

// Gives nothing both when there is no record and when it cannot be parsed.
std::optional<RecoveryRecord> findRecovery() {
    std::ifstream in(recoveryFolder() / recordName, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    return parseRecord(text);
}

void restoreRecovery(PaintedSixImage& document, DocumentPrompts& prompts,
                     const RecoveryRecord& record) {
    // One file's path is enough, as readFromFile derives the other five from its stem. It throws
    // before the name, type or view is touched if no face can be read.
    if (record.floatFaces) {
        readFromFile(document, prompts, standardFileTypes().findOpenId(floatRecord),
                     floatFacePath(0));
    } else {
        readFromFile(document, prompts, -1, facePath(0));
    }
    // The panorama's own file and type, so that Save writes back where it belongs.
    if (document.setFileName(record.fileName) && !record.fileName.empty()) {
        document.setSaveType(record.saveType);
        const std::string stem = fs::path(record.fileName).stem().string();
        document.setTitle(stem.empty() ? std::nullopt : std::optional<std::string>(stem));
    } else {
        // Without a usable name the document becomes an untitled one with no save type.
        document.setFileName("");
        document.setSaveType(-1);
        document.setTitle(std::nullopt);
    }
    document.setView(record.heading, record.pitch);
    // Reading a six-face set does not mark the document modified, yet these faces still have to be
    // saved to the panorama's own file.
    document.setModified(true);
}

// The record goes first, because findRecovery looks only for it: pictures left by an interrupted
// removal are then not offered. Files that are absent or cannot be deleted are passed over.
void removeRecovery() {
    std::error_code error;
    fs::remove(recoveryFolder() / recordName, error);
    for (std::size_t face = 0; face < cubeFaceCount; ++face) {
        fs::remove(facePath(face), error);
        fs::remove(floatFacePath(face), error);
    }
}
