#include "codecs/colormap_file.h"

#include "codecs/quake_palette.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

namespace {

constexpr std::size_t maxColourBytes = 768;

// Red, green, blue triples to blue, green, red.
ColourList fromRgb(std::span<const std::uint8_t> rgb) {
    ColourList list;
    const std::size_t count = std::min(rgb.size(), maxColourBytes) / 3;
    list.bgr.reserve(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        list.bgr.insert(list.bgr.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]});
    }
    return list;
}

// Reads at most limit bytes of a regular file; nothing when it cannot be opened.
std::optional<std::string> readHead(const std::string& fileName, std::size_t limit) {
    std::FILE* in = openRegularFileStream(fileName);
    if (in == nullptr) {
        return std::nullopt;
    }
    std::string text(limit, '\0');
    text.resize(std::fread(text.data(), 1, limit, in));
    std::fclose(in);
    return text;
}

// A scanner with the habits of scanf: white space before numbers and words is skipped.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    bool word() {
        skipSpace();
        const std::size_t start = position_;
        while (position_ < text_.size() && !isSpace(text_[position_])) {
            ++position_;
        }
        return position_ > start;
    }

    std::optional<long long> number() {
        skipSpace();
        const char* first = text_.data() + position_;
        const char* last = text_.data() + text_.size();
        if (first != last && *first == '+') {
            ++first;
        }
        long long value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc::result_out_of_range) {
            // A number too long for any integer saturates.
            value = (*first == '-') ? std::numeric_limits<long long>::min()
                                    : std::numeric_limits<long long>::max();
        } else if (error != std::errc()) {
            return std::nullopt;
        }
        position_ = std::size_t(end - text_.data());
        return value;
    }

private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    void skipSpace() {
        while (position_ < text_.size() && isSpace(text_[position_])) {
            ++position_;
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

bool endsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() &&
           std::string_view(text).substr(text.size() - ending.size()) == ending;
}

} // namespace

std::optional<ColourList> parseActColours(std::span<const std::uint8_t> bytes) {
    ColourList list = fromRgb(bytes);
    if (list.count() == 0) {
        return std::nullopt;
    }
    return list;
}

std::optional<ColourList> parsePalColours(std::string_view text) {
    TextScanner scanner(text);
    if (!scanner.word() || !scanner.word()) {
        return std::nullopt;
    }
    const std::optional<long long> declared = scanner.number();
    if (!declared || *declared <= 0) {
        return std::nullopt;
    }
    const long long count = std::min<long long>(*declared, 256);
    std::vector<std::uint8_t> rgb;
    for (long long i = 0; i < count; ++i) {
        std::array<std::uint8_t, 3> colour{};
        bool complete = true;
        for (auto& channel : colour) {
            const std::optional<long long> value = scanner.number();
            if (!value) {
                complete = false;
                break;
            }
            channel = std::uint8_t(static_cast<unsigned long long>(*value) & 0xFF);
        }
        if (!complete) {
            break;
        }
        rgb.insert(rgb.end(), colour.begin(), colour.end());
    }
    if (rgb.empty()) {
        return std::nullopt;
    }
    return fromRgb(rgb);
}

std::optional<ColourList> readColormapFile(const std::string& fileName) {
    if (endsWith(fileName, ".act")) {
        const std::optional<std::string> bytes = readHead(fileName, maxColourBytes);
        if (!bytes) {
            return std::nullopt;
        }
        return parseActColours(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    }
    if (endsWith(fileName, ".pal")) {
        // 256 lines of three numbers fit easily; a longer file is read as far as that.
        const std::optional<std::string> text = readHead(fileName, 64 * 1024);
        if (!text) {
            return std::nullopt;
        }
        return parsePalColours(*text);
    }
    return std::nullopt;
}

ColourList quakeColours() {
    return fromRgb(quakePalette);
}

ColourList coloursForSetting(const std::string& setting) {
    if (setting.size() > 3) {
        if (std::optional<ColourList> colours = readColormapFile(setting)) {
            return std::move(*colours);
        }
    }
    return quakeColours();
}
