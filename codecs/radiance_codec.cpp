#include "codecs/radiance_codec.h"

#include "base/io_exception.h"
#include "codecs/reader_memory.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using Rgbe = std::array<std::uint8_t, 4>;

// The conversions of Bruce Walter's rgbe.c, which readers of the format share: a float is
// the mantissa byte times 2^(exponent − 136).
void rgbeToFloats(const Rgbe& rgbe, float* rgb) {
    if (rgbe[3] == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        return;
    }
    const float scale = std::ldexp(1.0f, int(rgbe[3]) - (128 + 8));
    rgb[0] = float(rgbe[0]) * scale;
    rgb[1] = float(rgbe[1]) * scale;
    rgb[2] = float(rgbe[2]) * scale;
}

Rgbe floatsToRgbe(const float* rgb) {
    // Negative and not-a-number values have no RGBE form: they are written as 0.
    const float r = rgb[0] > 0.0f ? rgb[0] : 0.0f;
    const float g = rgb[1] > 0.0f ? rgb[1] : 0.0f;
    const float b = rgb[2] > 0.0f ? rgb[2] : 0.0f;
    const float largest = std::max({r, g, b});
    if (!(largest >= 1e-32f)) {
        return {0, 0, 0, 0};
    }
    int exponent = 0;
    const float mantissa = std::frexp(std::min(largest, 1.7e38f), &exponent);
    const float scale = mantissa * 256.0f / largest;
    return {std::uint8_t(std::min(255.0f, r * scale)), std::uint8_t(std::min(255.0f, g * scale)),
            std::uint8_t(std::min(255.0f, b * scale)),
            std::uint8_t(std::clamp(exponent + 128, 0, 255))};
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class Reader {
public:
    Reader(const std::string& fileName, std::FILE* file) : fileName_(fileName), file_(file) {}

    [[noreturn]] void fail(const std::string& reason) const {
        throw ioException(fileName_, ioException::Reading, reason);
    }

    int byte() {
        const int c = getc_unlocked(file_);
        if (c == EOF) {
            fail(std::ferror(file_) ? std::system_category().message(errno) : "it ends early");
        }
        return c;
    }

    // One header line without its newline; header lines are short.
    std::string line() {
        std::string text;
        for (int c = byte(); c != '\n'; c = byte()) {
            if (text.size() > 4096) {
                fail("a header line is longer than any Radiance header's");
            }
            text.push_back(char(c));
        }
        return text;
    }

    // Reads one scanline of width pixels into rgbe.
    void scanline(int width, std::vector<Rgbe>& rgbe) {
        const Rgbe first = pixel();
        // The new form, for widths it can name: 2, 2, then the width in two bytes.
        if (width >= 8 && width < 32768 && first[0] == 2 && first[1] == 2 && first[2] < 128) {
            if ((first[2] << 8 | first[3]) != width) {
                fail("a scanline's length is not the picture's width");
            }
            for (int channel = 0; channel < 4; ++channel) {
                for (int x = 0; x < width;) {
                    int count = byte();
                    const bool run = count > 128;
                    count = run ? count - 128 : count;
                    if (count == 0 || count > width - x) {
                        fail("a run of a scanline is damaged");
                    }
                    const int value = run ? byte() : 0;
                    for (int k = 0; k < count; ++k, ++x) {
                        rgbe[std::size_t(x)][std::size_t(channel)] =
                            std::uint8_t(run ? value : byte());
                    }
                }
            }
            return;
        }
        // Flat pixels, among which 1, 1, 1, n repeats the last pixel n << shift times.
        int shift = 0;
        Rgbe pending = first;
        for (int x = 0; x < width;) {
            const Rgbe current = x == 0 ? pending : pixel();
            if (current[0] == 1 && current[1] == 1 && current[2] == 1) {
                if (x == 0) {
                    fail("a scanline repeats a pixel before its first");
                }
                const std::int64_t count = std::int64_t(current[3]) << shift;
                if (count > width - x) {
                    fail("a run of a scanline is damaged");
                }
                for (std::int64_t k = 0; k < count; ++k, ++x) {
                    rgbe[std::size_t(x)] = rgbe[std::size_t(x - 1)];
                }
                shift += 8;
                if (shift > 24) {
                    fail("a run of a scanline is damaged");
                }
                continue;
            }
            shift = 0;
            rgbe[std::size_t(x++)] = current;
        }
    }

private:
    Rgbe pixel() {
        Rgbe p{};
        for (std::uint8_t& b : p) {
            b = std::uint8_t(byte());
        }
        return p;
    }

    const std::string& fileName_;
    std::FILE* file_;
};

// The resolution line: two axes, each a sign, X or Y and a count. The first is the one the
// scanlines step along: "-Y H +X W", nearly every file's, has rows from the top, each from the
// left; "+X W -Y H" has columns from the left, each from the top; and so for the eight ways.
struct Orientation {
    IntSize size;
    bool columns = false;    // scanlines are columns
    bool fromBottom = false; // +Y: rows (or the pixels of a column) go up
    bool fromRight = false;  // −X: columns (or the pixels of a row) go left

    bool usual() const { return !columns && !fromBottom && !fromRight; }
    int scanlineCount() const { return columns ? size.width : size.height; }
    int scanlineLength() const { return columns ? size.height : size.width; }
    // The picture pixel (x, row from the top) of pixel k of scanline s.
    std::size_t pixelOf(int s, int k) const {
        const int outer =
            columns ? (fromRight ? size.width - 1 - s : s) : (fromBottom ? size.height - 1 - s : s);
        const int inner =
            columns ? (fromBottom ? size.height - 1 - k : k) : (fromRight ? size.width - 1 - k : k);
        const int x = columns ? outer : inner;
        const int y = columns ? inner : outer;
        return std::size_t(y) * std::size_t(size.width) + std::size_t(x);
    }
};

Orientation resolution(Reader& reader, const std::string& text) {
    std::string_view rest = text;
    // One axis: its sign, its letter and its count; false when the text holds none.
    const auto axis = [&](char& sign, char& letter, int& count) {
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
        if (rest.size() < 3 || (rest[0] != '-' && rest[0] != '+') ||
            (rest[1] != 'X' && rest[1] != 'Y') || rest[2] != ' ') {
            return false;
        }
        sign = rest[0];
        letter = rest[1];
        rest.remove_prefix(3);
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
        rest.remove_prefix(std::size_t(end - rest.data()));
        return error == std::errc() && count > 0;
    };
    char sign[2] = {}, letter[2] = {};
    int count[2] = {};
    const bool read = axis(sign[0], letter[0], count[0]) && axis(sign[1], letter[1], count[1]);
    if (!read || letter[0] == letter[1] ||
        rest.find_first_not_of(" \t\r") != std::string_view::npos) {
        reader.fail("its resolution line \"" + text.substr(0, 40) +
                    "\" is not two axes such as -Y HEIGHT +X WIDTH");
    }
    Orientation orientation;
    orientation.columns = letter[0] == 'X';
    const int y = orientation.columns ? 1 : 0;
    orientation.size = {count[1 - y], count[y]};
    orientation.fromBottom = sign[y] == '+';
    orientation.fromRight = sign[1 - y] == '-';
    return orientation;
}

} // namespace

void readRadianceFile(const std::string& fileName, FloatRowSink& sink) {
    const File file(openRegularFileStream(fileName));
    if (!file) {
        throw ioException(fileName, ioException::Opening);
    }
    Reader reader(fileName, file.get());
    const std::string magic = reader.line();
    if (magic != "#?RADIANCE" && magic != "#?RGBE") {
        reader.fail("it is not a Radiance picture");
    }
    for (std::string line = reader.line(); !line.empty(); line = reader.line()) {
        const std::string_view text = line;
        if (text.starts_with("FORMAT=") && text != "FORMAT=32-bit_rle_rgbe") {
            reader.fail("its pixels are " + line.substr(7) + ", not RGBE");
        }
    }
    const Orientation orientation = resolution(reader, reader.line());
    const IntSize size = orientation.size;
    checkFloatPictureSize(fileName, size);
    if (!sink.begin(size)) {
        reader.fail("no memory for its pixels");
    }
    std::vector<Rgbe> rgbe(std::size_t(orientation.scanlineLength()));
    std::vector<float> row(std::size_t(size.width) * floatChannels);
    if (orientation.usual()) {
        for (int y = 0; y < size.height; ++y) {
            reader.scanline(size.width, rgbe);
            for (std::size_t x = 0; x < rgbe.size(); ++x) {
                rgbeToFloats(rgbe[x], row.data() + 3 * x);
            }
            sink.putRow(y, row.data());
        }
        return;
    }
    // Another orientation: the whole picture is gathered as RGBE, a third of its floats,
    // then handed on top row first.
    // The sink's floats and the RGBE pixels: 16 bytes a pixel.
    checkReaderMemory(fileName, std::uint64_t(size.width) * std::uint64_t(size.height) * 16);
    std::vector<Rgbe> picture(std::size_t(size.width) * std::size_t(size.height));
    for (int s = 0; s < orientation.scanlineCount(); ++s) {
        reader.scanline(orientation.scanlineLength(), rgbe);
        for (int k = 0; k < orientation.scanlineLength(); ++k) {
            picture[orientation.pixelOf(s, k)] = rgbe[std::size_t(k)];
        }
    }
    for (int y = 0; y < size.height; ++y) {
        const Rgbe* from = picture.data() + std::size_t(y) * std::size_t(size.width);
        for (std::size_t x = 0; x < std::size_t(size.width); ++x) {
            rgbeToFloats(from[x], row.data() + 3 * x);
        }
        sink.putRow(y, row.data());
    }
}

void writeRadianceFile(const std::string& fileName, const FloatRowSource& source) {
    ReplacingFile file(fileName);
    const IntSize size = openFloatPictureFile(file, source);
    std::FILE* out = file.stream();
    std::fprintf(out, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n", size.height,
                 size.width);
    std::vector<float> row(std::size_t(size.width) * floatChannels);
    std::vector<Rgbe> rgbe(std::size_t(size.width));
    std::vector<std::uint8_t> channel(std::size_t(size.width));
    const bool runLength = size.width >= 8 && size.width < 32768;
    for (int y = 0; y < size.height; ++y) {
        source.getRow(y, row.data());
        for (std::size_t x = 0; x < rgbe.size(); ++x) {
            rgbe[x] = floatsToRgbe(row.data() + 3 * x);
        }
        if (!runLength) {
            std::fwrite(rgbe.data(), 4, rgbe.size(), out);
            continue;
        }
        std::fputc(2, out);
        std::fputc(2, out);
        std::fputc(size.width >> 8, out);
        std::fputc(size.width & 0xFF, out);
        for (std::size_t c = 0; c < 4; ++c) {
            for (std::size_t x = 0; x < rgbe.size(); ++x) {
                channel[x] = rgbe[x][c];
            }
            // Runs of three or more equal bytes as runs (at most 127), the rest as literals
            // (at most 128).
            for (std::size_t x = 0; x < channel.size();) {
                std::size_t run = 1;
                while (x + run < channel.size() && run < 127 && channel[x + run] == channel[x]) {
                    ++run;
                }
                if (run >= 3) {
                    std::fputc(int(128 + run), out);
                    std::fputc(channel[x], out);
                    x += run;
                    continue;
                }
                std::size_t literal = 0;
                while (x + literal < channel.size() && literal < 128) {
                    const std::size_t at = x + literal;
                    if (at + 2 < channel.size() && channel[at] == channel[at + 1] &&
                        channel[at] == channel[at + 2]) {
                        break;
                    }
                    ++literal;
                }
                std::fputc(int(literal), out);
                std::fwrite(channel.data() + x, 1, literal, out);
                x += literal;
            }
        }
    }
    if (!file.commit()) {
        throw ioException(fileName, ioException::Writing, std::system_category().message(errno));
    }
}
