/*
 * Moves pictures between OpenEXR files and row-wise float sinks and sources, holding 32 rows at a
 * time instead of the whole picture. Both reading functions go through withExrFile, which opens
 * the file, has exrHeaderProblem walk the header bytes, and lets OpenEXR parse the file only when
 * no problem was found. Reading then runs from an OpenEXR frame buffer through a band of halves or
 * floats to the sink, top row first. Writing runs the other way, from the source through the band
 * into a ReplacingFile, which is committed after OpenEXR has finished with the stream. OpenEXR
 * reports errors by throwing, and these leave here as ioException with the file's name.
 */
#include "codecs/exr_codec.h"

#include "base/io_exception.h"
#include "codecs/exr_header_check.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <Imath/half.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>
#include <vector>

namespace {

// The largest finite half float.
constexpr float largestHalf = 65504.0f;

// Rows read or written at once: OpenEXR's ZIP blocks are 16 rows, PIZ's 32.
constexpr int bandRows = 32;

// The file OpenEXR reads, opened by us: only a regular file, read with pread so that a file
// that shrinks meanwhile is an error of the read, never a signal.
class DescriptorStream : public Imf::IStream {
public:
    // Takes ownership of the descriptor: the destructor closes it, so the caller must not.
    DescriptorStream(const std::string& fileName, int descriptor)
        : Imf::IStream(fileName.c_str()), descriptor_(descriptor) {}
    ~DescriptorStream() override { ::close(descriptor_); }

    // Either delivers all n bytes or throws, looping because pread may return fewer than asked.
    // The position moves only after the last byte has arrived, so a failed read leaves it where it
    // was.
    bool read(char c[], int n) override {
        std::size_t done = 0;
        while (done < std::size_t(n)) {
            const ssize_t got =
                ::pread(descriptor_, c + done, std::size_t(n) - done, off_t(position_ + done));
            // A signal interrupted the call before anything was read, so the same range is simply
            // asked for again.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                throw std::runtime_error(got == 0 ? "the file ends early"
                                                  : std::system_category().message(errno));
            }
            done += std::size_t(got);
        }
        position_ += done;
        return true;
    }
    std::uint64_t tellg() override { return position_; }
    // Only notes the position; one beyond the end shows up at the next read, as "the file ends
    // early".
    void seekg(std::uint64_t position) override { position_ = position; }

private:
    int descriptor_;
    std::uint64_t position_ = 0;
};

// The file OpenEXR writes: the replacing file's stream.
class ReplacingStream : public Imf::OStream {
public:
    // Borrows the stream and does not close it; the ReplacingFile it came from must outlive this
    // object.
    ReplacingStream(const std::string& fileName, std::FILE* stream)
        : Imf::OStream(fileName.c_str()), stream_(stream) {}

    void write(const char c[], int n) override {
        if (std::fwrite(c, 1, std::size_t(n), stream_) != std::size_t(n)) {
            throw std::runtime_error(std::system_category().message(errno));
        }
    }
    std::uint64_t tellp() override { return std::uint64_t(::ftello(stream_)); }
    void seekp(std::uint64_t position) override {
        if (::fseeko(stream_, off_t(position), SEEK_SET) != 0) {
            throw std::runtime_error(std::system_category().message(errno));
        }
    }

private:
    std::FILE* stream_;
};

// The file's first bytes, enough for the headers of any real file.
std::vector<std::uint8_t> firstBytes(DescriptorStream& stream, std::uint64_t size) {
    // 16 << 20 is 16,777,216 bytes, which also keeps the count within the int that read takes. An
    // empty file gives an empty vector, which the header check turns down as too short.
    constexpr std::uint64_t headerRoom = 16 << 20;
    std::vector<std::uint8_t> bytes(std::size_t(std::min(size, headerRoom)));
    stream.read(reinterpret_cast<char*>(bytes.data()), int(bytes.size()));
    // OpenEXR reads from the stream's current position and expects the magic number there, so the
    // stream has to be rewound after this look ahead.
    stream.seekg(0);
    return bytes;
}

// Opens the file and checks its headers before OpenEXR reads them; then runs work on the file,
// turning OpenEXR's errors into ioException Reading.
template <typename Work>
void withExrFile(const std::string& fileName, Work work) {
    const int descriptor = openRegularFile(fileName);
    if (descriptor < 0) {
        throw ioException(fileName, ioException::Opening);
    }
    // From here the stream owns the descriptor, so each throw below also closes the file.
    DescriptorStream stream(fileName, descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        throw ioException(fileName, ioException::Reading, std::system_category().message(errno));
    }
    try {
        const std::string problem = exrHeaderProblem(
            firstBytes(stream, std::uint64_t(status.st_size)), std::uint64_t(status.st_size));
        if (!problem.empty()) {
            throw ioException(fileName, ioException::Reading, problem);
        }
        // OpenEXR's own check of the header's sizes, before it allocates for them.
        Imf::Header::setMaxImageSize(maxFloatPictureSide, maxFloatPictureSide);
        // Tiles of real files are at most a few hundred pixels; a tile buffer is made whole.
        Imf::Header::setMaxTileSize(2048, 2048);
        // The constructor reads the header and applies the two limits, so they have to be set
        // before it. They are static members of Imf::Header and stay in force for the whole
        // process, not just for this file.
        Imf::InputFile file(stream);
        work(file);
    } catch (const ioException&) {
        // These already carry the file name and a precise reason, from the header check or from
        // work, and pass through unchanged.
        throw;
    } catch (const std::exception& error) {
        throw ioException(fileName, ioException::Reading, error.what());
    }
}

const char* compressionName(Imf::Compression compression) {
    switch (compression) {
    case Imf::NO_COMPRESSION:
        return "none";
    case Imf::RLE_COMPRESSION:
        return "RLE";
    case Imf::ZIPS_COMPRESSION:
        return "ZIPS";
    case Imf::ZIP_COMPRESSION:
        return "ZIP";
    case Imf::PIZ_COMPRESSION:
        return "PIZ";
    case Imf::PXR24_COMPRESSION:
        return "PXR24";
    case Imf::B44_COMPRESSION:
        return "B44";
    case Imf::B44A_COMPRESSION:
        return "B44A";
    case Imf::DWAA_COMPRESSION:
        return "DWAA";
    case Imf::DWAB_COMPRESSION:
        return "DWAB";
    default:
        return "unknown";
    }
}

// Both corners of an OpenEXR window belong to it, hence the + 1: a window from 0 to 1919 is 1920
// wide.
IntSize windowSize(const Imath::Box2i& window) {
    return {window.max.x - window.min.x + 1, window.max.y - window.min.y + 1};
}

} // namespace

ExrFileInfo readExrFileInfo(const std::string& fileName) {
    ExrFileInfo info;
    withExrFile(fileName, [&](Imf::InputFile& file) {
        const Imf::Header& header = file.header();
        info.size = windowSize(header.dataWindow());
        info.displaySize = windowSize(header.displayWindow());
        info.tiled = header.hasTileDescription();
        info.compression = compressionName(header.compression());
        for (auto channel = header.channels().begin(); channel != header.channels().end();
             ++channel) {
            const Imf::PixelType type = channel.channel().type;
            info.channels.push_back(std::string(channel.name()) + " " +
                                    (type == Imf::HALF    ? "half"
                                     : type == Imf::FLOAT ? "float"
                                                          : "uint"));
        }
    });
    return info;
}

void readExrFile(const std::string& fileName, FloatRowSink& sink) {
    withExrFile(fileName, [&](Imf::InputFile& file) {
        // The window may start anywhere, even at negative coordinates. The sides are computed in
        // 64 bits because max - min can exceed an int, and they are narrowed to int only after the
        // range check.
        const Imath::Box2i window = file.header().dataWindow();
        const std::int64_t width = std::int64_t(window.max.x) - window.min.x + 1;
        const std::int64_t height = std::int64_t(window.max.y) - window.min.y + 1;
        if (width <= 0 || height <= 0 || width > maxFloatPictureSide ||
            height > maxFloatPictureSide) {
            throw ioException(fileName, ioException::Reading, "its data window holds no picture");
        }
        // Red, green and blue at full precision (a missing one reads as 0), or a luminance
        // channel shown grey.
        const Imf::ChannelList& channels = file.header().channels();
        const std::array<const char*, 3> names = {"R", "G", "B"};
        // One of the three is enough to make the picture coloured, and Y is then ignored: a file
        // with R and Y comes out as red with green and blue at 0.
        const bool colour = std::ranges::any_of(
            names, [&](const char* name) { return channels.findChannel(name) != nullptr; });
        const bool grey = !colour && channels.findChannel("Y") != nullptr;
        if (!colour && !grey) {
            throw ioException(fileName, ioException::Reading, "it has no R, G, B or Y channel");
        }
        // The slices below are made for one sample per pixel, and OpenEXR refuses a frame buffer
        // whose sampling differs from the file's. Each channel is tested, so a subsampled one that
        // would not be read also rejects the file.
        for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
            if (channel.channel().xSampling != 1 || channel.channel().ySampling != 1) {
                throw ioException(fileName, ioException::Reading, "its channels are subsampled");
            }
        }
        const IntSize size{int(width), int(height)};
        // Comes before sink.begin, so that a picture too large is refused before the sink is asked
        // for memory.
        checkFloatPictureSize(fileName, size);
        if (!sink.begin(size)) {
            throw ioException(fileName, ioException::Reading, "no memory for its pixels");
        }
        const std::size_t rowFloats = std::size_t(width) * floatChannels;
        // Channels of halves are read as halves and made floats here, which is quicker than
        // OpenEXR's conversion sample by sample; others are read as floats.
        const std::size_t used = grey ? 1 : names.size();
        bool halves = true;
        for (std::size_t c = 0; c < used; ++c) {
            // A missing channel does not count against halves, since OpenEXR only fills it with 0.
            // A single float or uint channel among those used switches them all to float.
            const Imf::Channel* channel = channels.findChannel(grey ? "Y" : names[c]);
            halves = halves && (channel == nullptr || channel->type == Imf::HALF);
        }
        const Imf::PixelType type = halves ? Imf::HALF : Imf::FLOAT;
        const std::size_t sampleBytes = halves ? sizeof(Imath::half) : sizeof(float);
        std::vector<float> band(rowFloats * bandRows);
        std::vector<Imath::half> halfBand(halves ? band.size() : 0);
        char* const start = halves ? reinterpret_cast<char*>(halfBand.data())
                                   : reinterpret_cast<char*>(band.data());
        // A height of 70 gives the bands 0–31, 32–63 and 64–69.
        for (int first = 0; first < size.height; first += bandRows) {
            const int last = std::min(size.height, first + bandRows) - 1;
            // Slices address pixel (x, y) of the data window as base + x × pixel bytes + y ×
            // row bytes; the base lies where pixel (min.x, min.y + first) is the band's first.
            char* const base =
                start - (std::ptrdiff_t(window.min.x) * floatChannels +
                         (std::ptrdiff_t(window.min.y) + first) * std::ptrdiff_t(rowFloats)) *
                            std::ptrdiff_t(sampleBytes);
            // Built anew for each band because base moves with first.
            Imf::FrameBuffer frame;
            for (std::size_t c = 0; c < used; ++c) {
                frame.insert(grey ? "Y" : names[c],
                             Imf::Slice(type, base + c * sampleBytes, floatChannels * sampleBytes,
                                        rowFloats * sampleBytes));
            }
            file.setFrameBuffer(frame);
            // Takes the file's own row numbers, which start at window.min.y, while first and last
            // count from 0.
            file.readPixels(window.min.y + first, window.min.y + last);
            const std::size_t count = std::size_t(last - first + 1) * rowFloats;
            // Assigning a half to a float converts it. When the samples were read as floats the
            // count is 0 and band already holds them.
            std::copy(halfBand.data(), halfBand.data() + (halves ? count : 0), band.data());
            for (int y = first; y <= last; ++y) {
                float* row = band.data() + std::size_t(y - first) * rowFloats;
                if (grey) {
                    for (std::size_t x = 0; x < rowFloats; x += floatChannels) {
                        // Only the first float of each pixel was filled from Y; the other two
                        // still need its value.
                        row[x + 1] = row[x + 2] = row[x];
                    }
                }
                sink.putRow(y, row);
            }
        }
    });
}

void writeExrFile(const std::string& fileName, const FloatRowSource& source, FloatSamples samples) {
    ReplacingFile file(fileName);
    // Stands outside the try block, so what it throws is not turned into a Writing error.
    const IntSize size = openFloatPictureFile(file, source);
    try {
        ReplacingStream stream(fileName, file.stream());
        Imf::Header header(size.width, size.height, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y,
                           Imf::ZIP_COMPRESSION);
        const Imf::PixelType type = samples == FloatSamples::full ? Imf::FLOAT : Imf::HALF;
        const std::array<const char*, 3> names = {"R", "G", "B"};
        for (const char* name : names) {
            header.channels().insert(name, Imf::Channel(type));
        }
        // The channels must be in the header by now, as the constructor takes its layout from it.
        // The destructor completes the file with its table of row offsets; it runs at the end of
        // the try block, while stream still exists and before commit.
        Imf::OutputFile output(stream, header);
        const std::size_t rowFloats = std::size_t(size.width) * floatChannels;
        std::vector<float> band(rowFloats * bandRows);
        // Halves are made here: OpenEXR writes a channel from samples of its own type.
        std::vector<Imath::half> halves(type == Imf::HALF ? band.size() : 0);
        const std::size_t sampleBytes = type == Imf::HALF ? sizeof(Imath::half) : sizeof(float);
        for (int first = 0; first < size.height; first += bandRows) {
            const int last = std::min(size.height, first + bandRows) - 1;
            for (int y = first; y <= last; ++y) {
                source.getRow(y, band.data() + std::size_t(y - first) * rowFloats);
            }
            // The last band may be shorter, and only its own rows are converted; what an earlier
            // band left behind them is not written.
            const std::size_t count = std::size_t(last - first + 1) * rowFloats;
            // Light beyond the largest half is written as it, never as infinity.
            std::transform(band.data(), band.data() + (halves.empty() ? 0 : count), halves.begin(),
                           [](float value) {
                               // 100000 becomes 65504 and -100000 becomes -65504.
                               return Imath::half(std::clamp(value, -largestHalf, largestHalf));
                           });
            char* const start = halves.empty() ? reinterpret_cast<char*>(band.data())
                                               : reinterpret_cast<char*>(halves.data());
            // This header's data window starts at (0, 0), so only first has to be taken off: for
            // the band starting at 32, base lies 32 rows before start and row 32 lands on start
            // itself.
            char* const base =
                start - std::ptrdiff_t(first) * std::ptrdiff_t(rowFloats * sampleBytes);
            Imf::FrameBuffer frame;
            for (std::size_t c = 0; c < names.size(); ++c) {
                frame.insert(names[c],
                             Imf::Slice(type, base + c * sampleBytes, floatChannels * sampleBytes,
                                        rowFloats * sampleBytes));
            }
            output.setFrameBuffer(frame);
            // Takes a number of rows, not a position: OpenEXR continues after the last row
            // written, so the bands must follow each other from the top without gaps.
            output.writePixels(last - first + 1);
        }
    } catch (const std::exception& error) {
        throw ioException(fileName, ioException::Writing, error.what());
    }
    // Reached only when everything above succeeded; after an exception the file is left
    // uncommitted.
    if (!file.commit()) {
        throw ioException(fileName, ioException::Writing, std::system_category().message(errno));
    }
}
