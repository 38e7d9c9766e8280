/*
 * Moves pictures between the project's codecs and the host's image. Both directions copy every
 * pixel, turning the row order over and swapping red and blue, so a picture that is read and
 * written again keeps its orientation and colours.
 */
#include "tools/filterhost/host_picture.h"

#include "base/io_exception.h"
#include "image/raw_image.h"

HostImage readHostPicture(const std::string& fileName, const PictureFormat& format) {
    std::unique_ptr<RawImage> picture = RawImage::empty();
    format.read(fileName, RawImage::allocate, picture.get());
    // A reader can decline without throwing, which leaves the picture empty; the sizes must be
    // positive before they are cast to size_t below.
    if (picture->pixels == nullptr || picture->width <= 0 || picture->height <= 0) {
        throw ioException(fileName, ioException::Reading);
    }
    HostImage image;
    image.width = picture->width;
    image.height = picture->height;
    image.pixels.resize(image.rowBytes() * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The picture's rows run bottom first in blue, green, red.
        const std::uint8_t* from = picture->row(image.height - 1 - y);
        std::uint8_t* to = image.pixels.data() + std::size_t(y) * image.rowBytes();
        for (int x = 0; x < image.width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return image;
}

void writeHostPicture(const std::string& fileName, const PictureFormat& format,
                      const HostImage& image) {
    RawImage picture({image.width, image.height});
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* from = image.pixels.data() + std::size_t(y) * image.rowBytes();
        // With a height of 3, the host's top row 0 goes to row 2. The stride given to the writer
        // below is RawImage's own, not the host's rowBytes().
        std::uint8_t* to = picture.row(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    format.write(fileName, picture.size(), picture.stride, 3, picture.pixels);
}
