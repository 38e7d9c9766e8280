#include "codecs/exr_header_check.h"

#include <cstring>
#include <map>
#include <optional>
#include <string_view>

namespace {

// The lengths of OpenEXR's attribute types of one size.
const std::map<std::string_view, std::uint32_t>& fixedLengths() {
    static const std::map<std::string_view, std::uint32_t> lengths = {
        {"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
        {"compression", 1}, {"double", 8},   {"envmap", 1},
        {"float", 4},       {"int", 4},      {"keycode", 28},
        {"lineOrder", 1},   {"m33f", 36},    {"m33d", 72},
        {"m44f", 64},       {"m44d", 128},   {"rational", 8},
        {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
        {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
        {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1},
    };
    return lengths;
}

class HeaderWalk {
public:
    HeaderWalk(std::span<const std::uint8_t> bytes, std::size_t longestName)
        : bytes_(bytes), longestName_(longestName) {}

    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }

    // A NUL-ended name no longer than OpenEXR reads; none when it is not.
    std::optional<std::string> name() {
        std::string text;
        while (at_ < bytes_.size()) {
            const char c = char(bytes_[at_++]);
            if (c == '\0') {
                return text;
            }
            if (text.size() == longestName_) {
                return std::nullopt;
            }
            text.push_back(c);
        }
        return std::nullopt;
    }
    std::optional<std::uint32_t> word() {
        if (left() < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | bytes_[at_ + std::size_t(i)];
        }
        at_ += 4;
        return value;
    }
    void skip(std::size_t count) { at_ += count; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t longestName_;
    std::size_t at_ = 0;
};

// Why a value of a type of many lengths is not what its stated length says, or empty.
std::string valueProblem(std::string_view type, std::span<const std::uint8_t> value) {
    HeaderWalk walk(value, 255);
    if (type == "chlist") {
        // Channels: a name, then 16 bytes each, ended by an empty name.
        for (;;) {
            const std::optional<std::string> name = walk.name();
            if (!name) {
                return "a channel list is damaged";
            }
            if (name->empty()) {
                break;
            }
            if (walk.left() < 16) {
                return "a channel list is damaged";
            }
            walk.skip(16);
        }
    } else if (type == "stringvector") {
        while (walk.left() > 0) {
            const std::optional<std::uint32_t> length = walk.word();
            if (!length || *length > walk.left()) {
                return "a list of texts is damaged";
            }
            walk.skip(*length);
        }
    } else if (type == "preview") {
        const std::optional<std::uint32_t> width = walk.word();
        const std::optional<std::uint32_t> height = walk.word();
        if (!width || !height || std::uint64_t(*width) * *height * 4 != walk.left()) {
            return "its preview picture is not the size it states";
        }
        walk.skip(walk.left());
    } else if (type == "floatvector") {
        walk.skip(value.size() - value.size() % 4);
    } else {
        return {}; // a string, or a type OpenEXR keeps as its bytes
    }
    return walk.left() == 0 ? std::string() : "an attribute is not the length it states";
}

} // namespace

std::string exrHeaderProblem(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
    if (bytes.size() < 8 || bytes[0] != 0x76 || bytes[1] != 0x2f || bytes[2] != 0x31 ||
        bytes[3] != 0x01) {
        return "it is not an OpenEXR file";
    }
    const bool multiPart = (bytes[5] & 0x10) != 0;
    // Names of at most 31 characters, 255 in files that say they have long names.
    HeaderWalk walk(bytes, (bytes[5] & 0x04) != 0 ? 255 : 31);
    walk.skip(8);
    for (;;) {
        // One header: attributes, each a name, a type, a length and a value, then a NUL.
        for (;;) {
            const std::optional<std::string> name = walk.name();
            if (!name) {
                return "a header name is damaged or longer than OpenEXR reads";
            }
            if (name->empty()) {
                break;
            }
            const std::optional<std::string> type = walk.name();
            const std::optional<std::uint32_t> length = walk.word();
            if (!type || !length) {
                return "an attribute is damaged";
            }
            if (*length > 0x7FFFFFFFu || *length > walk.left() || walk.at() + *length > fileSize) {
                return "an attribute's value runs past the file";
            }
            const auto fixed = fixedLengths().find(*type);
            if (fixed != fixedLengths().end() && fixed->second != *length) {
                return "an attribute is not the length its type holds";
            }
            const std::string problem = valueProblem(*type, bytes.subspan(walk.at(), *length));
            if (!problem.empty()) {
                return problem;
            }
            walk.skip(*length);
        }
        // The headers of a multi-part file end with an empty one.
        if (!multiPart) {
            return {};
        }
        if (walk.left() == 0) {
            return "the headers run past the file";
        }
        if (bytes[walk.at()] == 0) {
            return {};
        }
    }
}
