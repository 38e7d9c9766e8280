#include "documents/face_format_change.h"

#include "face_store/face_rows.h"

#include <cstdio>

namespace {

// Each face made anew in the format, row by row through convert(from, to, width).
template <typename Convert>
SixImage::Faces convertedFaces(const SixImage::Faces& faces, PixelFormat format, Convert convert) {
    SixImage::Faces result;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        result[i] = TiledFace(faces[i].size(), format, {});
        const FaceReader from(faces[i]);
        const FaceWriter to(result[i]);
        for (int y = 0; y < from.height(); ++y) {
            convert(from.row(y), to.row(y), from.width());
        }
    }
    return result;
}

} // namespace

SixImage::Faces facesShownAt(const SixImage::Faces& faces, const Exposure& exposure) {
    return convertedFaces(
        faces, PixelFormat::bgr8, [&](const std::uint8_t* from, std::uint8_t* to, int width) {
            showPixels(reinterpret_cast<const float*>(from), width, exposure, to, 3);
        });
}

SixImage::Faces facesInLinearLight(const SixImage::Faces& faces) {
    const ShownToLinear linear(Exposure{});
    return convertedFaces(faces, PixelFormat::rgbFloat32,
                          [&](const std::uint8_t* from, std::uint8_t* to, int width) {
                              auto* rgb = reinterpret_cast<float*>(to);
                              for (int x = 0; x < width; ++x, from += 3, rgb += 3) {
                                  rgb[0] = linear[from[2]];
                                  rgb[1] = linear[from[1]];
                                  rgb[2] = linear[from[0]];
                              }
                          });
}

std::string toneMappedMessage(const std::string& fileName, const Exposure& exposure) {
    char stops[32];
    std::snprintf(stops, sizeof stops, "%+.1f", double(exposure.stops));
    return fileName +
           " holds 8-bit pictures: the panorama's float light was tone-mapped into "
           "them at an exposure of " +
           stops + " stops with the " + std::string(toneCurveName(exposure.curve)) +
           " curve. Light brighter than that exposure shows as white is not kept in the file; "
           "save as OpenEXR or Radiance HDR to keep it.";
}
