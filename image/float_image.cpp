#include "image/float_image.h"

FloatImage::FloatImage(IntSize size)
    : size_(size.width > 0 && size.height > 0 ? size : IntSize{}),
      pixels_(std::size_t(size_.width) * std::size_t(size_.height) * channels, 0.0f) {}
