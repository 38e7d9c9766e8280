#include "documents/file_error_reason.h"

#include "base/ascii_case.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t mostFilesNamed = 6;

std::vector<std::uint8_t> readBytes(const std::string& fileName, std::uintmax_t offset,
                                    std::size_t count) {
    std::ifstream in(fileName, std::ios::binary);
    in.seekg(std::streamoff(offset));
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// PNG: the signature, then chunks up to IEND, each whole.
std::string pngReason(const std::string& fileName, std::uintmax_t size) {
    static constexpr std::array<std::uint8_t, 8> signature{0x89, 'P',  'N',  'G',
                                                           0x0D, 0x0A, 0x1A, 0x0A};
    const std::vector<std::uint8_t> head = readBytes(fileName, 0, 8);
    if (head.size() < 8 || !std::equal(signature.begin(), signature.end(), head.begin())) {
        return "not a PNG file";
    }
    std::uintmax_t at = 8;
    while (at + 12 <= size) {
        const std::vector<std::uint8_t> chunk = readBytes(fileName, at, 8);
        if (chunk.size() < 8) {
            break;
        }
        const std::uintmax_t next = at + 12 + bigEndian(chunk, 0);
        if (next > size) {
            return "ends early";
        }
        if (std::memcmp(chunk.data() + 4, "IEND", 4) == 0) {
            return "";
        }
        at = next;
    }
    return "ends early";
}

std::string jpegReason(const std::string& fileName, std::uintmax_t size) {
    const std::vector<std::uint8_t> head = readBytes(fileName, 0, 3);
    if (head.size() < 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF) {
        return "not a JPEG file";
    }
    const std::vector<std::uint8_t> tail = readBytes(fileName, size - 2, 2);
    return tail.size() == 2 && tail[0] == 0xFF && tail[1] == 0xD9 ? "" : "ends early";
}

std::string bmpReason(const std::string& fileName, std::uintmax_t size) {
    const std::vector<std::uint8_t> head = readBytes(fileName, 0, 6);
    if (head.size() < 6 || head[0] != 'B' || head[1] != 'M') {
        return "not a BMP file";
    }
    const std::uint32_t declared = std::uint32_t(head[2]) | std::uint32_t(head[3]) << 8 |
                                   std::uint32_t(head[4]) << 16 | std::uint32_t(head[5]) << 24;
    return declared > size ? "ends early" : "";
}

std::string pcxReason(const std::string& fileName) {
    const std::vector<std::uint8_t> head = readBytes(fileName, 0, 1);
    return head.empty() || head[0] != 0x0A ? "not a PCX file" : "";
}

std::string readingReason(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        return errno == ENOENT ? "there is no such file" : std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return "it is a folder";
    }
    if (!S_ISREG(status.st_mode)) {
        return "it is not a regular file";
    }
    if (::access(fileName.c_str(), R_OK) != 0) {
        return errno == EACCES ? "permission denied" : std::strerror(errno);
    }
    const auto size = std::uintmax_t(status.st_size);
    if (size == 0) {
        return "the file is empty";
    }
    const auto is = [&](std::string_view ending) {
        return endsWithIgnoringAsciiCase(fileName, ending);
    };
    if (is(".png")) {
        return pngReason(fileName, size);
    }
    if (is(".jpg") || is(".jpeg")) {
        return jpegReason(fileName, size);
    }
    if (is(".bmp")) {
        return bmpReason(fileName, size);
    }
    if (is(".pcx")) {
        return pcxReason(fileName);
    }
    return "";
}

std::string writingReason(const std::string& fileName) {
    const fs::path path(fileName);
    const std::string folder =
        path.has_parent_path() ? path.parent_path().string() : std::string(".");
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return "the folder " + folder + " is not there";
    }
    if (::stat(fileName.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return "it is a folder";
    }
    const bool exists = ::access(fileName.c_str(), F_OK) == 0;
    if (::access(folder.c_str(), W_OK) != 0 || (exists && ::access(fileName.c_str(), W_OK) != 0)) {
        return errno == EROFS ? "read-only file system" : "permission denied";
    }
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0) {
        if ((disk.f_flag & ST_RDONLY) != 0) {
            return "read-only file system";
        }
        if (disk.f_bavail == 0) {
            return "no space left";
        }
    }
    return "";
}

// The files of the folder whose names the pattern's last part matches, in name order.
std::vector<std::string> filesMatching(const std::string& pattern) {
    const fs::path path(pattern);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string namePattern = path.filename().string();
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (::fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            found.push_back(entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::string fileErrorReason(const std::string& fileName, ioException::Kind kind) {
    return kind == ioException::Writing || kind == ioException::Closing ? writingReason(fileName)
                                                                        : readingReason(fileName);
}

std::string fileErrorDetail(const ioException& error) {
    const ioException plain(error.fileName(), error.kind());
    if (std::string_view(error.what()) != plain.what()) {
        // The error tells its own reason.
        return "";
    }
    const std::string& name = error.fileName();
    if (name.find('*') == std::string::npos) {
        const std::string reason = fileErrorReason(name, error.kind());
        return reason.empty() ? "" : name + ": " + reason;
    }
    const std::vector<std::string> files = filesMatching(name);
    if (files.empty()) {
        const fs::path folder = fs::path(name).parent_path();
        return "No file of the panorama is in " + folder.string() + ".";
    }
    std::string detail;
    for (std::size_t i = 0; i < files.size() && i < mostFilesNamed; ++i) {
        const std::string reason = fileErrorReason(files[i], error.kind());
        detail += (detail.empty() ? "" : "\n") + files[i] + ": " +
                  (reason.empty() ? "the picture could not be read" : reason);
    }
    return detail;
}
