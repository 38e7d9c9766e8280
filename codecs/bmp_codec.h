// BMP face pictures: uncompressed bottom-up 4-, 8- and 24-bit files are read, 24-bit files
// are written. The 24-bit pixel block is the in-memory image layout byte for byte.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"
#include "codecs/bmp_headers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The message shown for a compression or pixel size the reader does not take.
inline constexpr const char* unsupportedBmpText = "LoadBMP: Unsupported pixel format";

enum class DibStatus {
    Decoded,
    // Compression or bits per pixel not taken: reported through reportIncompleteDecode (the
    // message box) and nothing written.
    Unsupported,
    // The header, colour table, colour indexes or pixel rows do not fit the memory given.
    Damaged,
};

// Reads a BMP file into the image behind context through the allocation callback, which must
// supply a 24-bit image: a block at the stride of BGRImage, or a table of rows. Throws ioException:
// Opening when the file cannot be opened or is no regular file, Reading for a short or damaged
// file, one without the "BM" signature or a width or height outside 0 … 65535, Closing when
// releasing the file fails. An unsupported pixel format is reported with reportIncompleteDecode
// (the message box) and returns normally.
void readBmpFile(const std::string& fileName, ImageAllocCallback allocate, void* context);

// The information header at headerOffset of memory holding a DIB, or nothing when the
// memory is too short for it.
std::optional<BmpInfoHeader> readBmpInfoHeader(std::span<const std::uint8_t> bytes,
                                               std::size_t headerOffset);

// False when no DIB of this many bytes could hold the header's pixels: uncompressed rows
// spend at least one bit on a pixel, run-length rows at most two bytes on 255. Checked before
// a picture of any format is allocated, so that a damaged header cannot ask for more memory
// than a few times its file's size.
bool dibFitsItsBytes(const BmpInfoHeader& header, std::size_t bytes);

// Decodes the DIB whose information header lies at headerOffset of bytes (a whole BMP file
// or resource) into destination, laid out as a 24-bit image of the header's width and height.
// pixelOffset is where the pixel rows start in bytes; 0 means right after the colour table.
// Nothing outside bytes is read and nothing is written unless the result is Decoded.
DibStatus decodeDib(std::span<const std::uint8_t> bytes, std::size_t headerOffset,
                    std::size_t pixelOffset, std::uint8_t* destination);

// Writes 3-byte pixels at the given stride as a 24-bit bottom-up BMP file; channels is not
// consulted. The block is stored as it lies, stride bytes a row. The file is written beside
// the target and renamed over it when complete. Throws ioException Opening, Writing or
// Closing.
void writeBmpFile(const std::string& fileName, IntSize size, int stride, int channels,
                  const std::uint8_t* pixels);
// The same from the rows' addresses, bottom row first: each stored row is the row's pixels
// and zero bytes to a multiple of four, as a block at BGRImage's stride with clear padding.
void writeBmpRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int channels);
