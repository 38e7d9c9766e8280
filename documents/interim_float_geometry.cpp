#include "documents/interim_float_geometry.h"

#include "base/vec3.h"
#include "face_store/face_rows.h"
#include "geometry/face_pixel_lookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// The direction of face coordinates (u, v), each in [−1, 1], u to the right and v up.
Vec3 faceDirection(CubeFace face, double u, double v) {
    const float fu = float(u), fv = float(v);
    switch (face) {
    case CubeFace::Front:
        return {fu, fv, -1.0f};
    case CubeFace::Back:
        return {-fu, fv, 1.0f};
    case CubeFace::Left:
        return {-1.0f, fv, -fu};
    case CubeFace::Right:
        return {1.0f, fv, fu};
    case CubeFace::Up:
        return {fu, 1.0f, fv};
    default:
        return {fu, -1.0f, -fv};
    }
}

// Each face pixel the average of four samples of the flat picture, at a quarter and three
// quarters of its width and height; a sample outside the picture's elevations leaves the
// pixel as it is. rowOf gives the picture row of an elevation, or none.
template <typename RowOf>
bool flatToCube(SixImage& document, const FloatImage& picture, RowOf rowOf) {
    if (picture.empty() || !facesUsable(document.faces(), PixelFormat::rgbFloat32)) {
        return false;
    }
    SixImage::Faces faces = document.faces();
    for (CubeFace face : allCubeFaces) {
        TiledFace& target = faces[faceIndex(face)];
        const FaceWriter rows(target);
        const int w = rows.width(), h = rows.height();
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<float*>(rows.row(y));
            for (int x = 0; x < w; ++x) {
                float sum[3] = {0, 0, 0};
                int samples = 0;
                for (const double dy : {0.25, 0.75}) {
                    for (const double dx : {0.25, 0.75}) {
                        const Vec3 d =
                            faceDirection(face, (x + dx) * 2.0 / w - 1.0, (y + dy) * 2.0 / h - 1.0);
                        const double longitude = std::atan2(double(d.x), -double(d.z));
                        const double elevation =
                            std::atan2(double(d.y), std::hypot(double(d.x), double(d.z)));
                        const int r = rowOf(elevation);
                        if (r < 0) {
                            continue;
                        }
                        int c = int(std::floor((longitude + pi) / (2 * pi) * picture.width()));
                        c = std::clamp(c, 0, picture.width() - 1);
                        const float* p = picture.pixel(c, r);
                        for (int k = 0; k < 3; ++k) {
                            sum[k] += p[k];
                        }
                        ++samples;
                    }
                }
                if (samples == 4) {
                    for (int k = 0; k < 3; ++k) {
                        row[3 * x + k] = sum[k] / 4.0f;
                    }
                }
            }
        }
    }
    document.replaceFaces(std::move(faces));
    document.setModified(true);
    return true;
}

} // namespace

TiledFace faceOfFloatPicture(const FloatImage& picture) {
    TiledFace face(picture.size(), PixelFormat::rgbFloat32, {});
    const FaceWriter rows(face);
    for (int y = 0; y < rows.height(); ++y) {
        std::memcpy(rows.row(y), picture.row(y), face.rowBytes());
    }
    return face;
}

FloatImage floatPictureOfFace(const TiledFace& face) {
    FloatImage picture(face.size());
    const FaceReader rows(face);
    for (int y = 0; y < rows.height(); ++y) {
        std::memcpy(picture.row(y), rows.row(y), face.rowBytes());
    }
    return picture;
}

bool sphereToCube(SixImage& document, const FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned) {
    latitudeMin = std::max(latitudeMin, -pi / 2);
    latitudeMax = std::min(latitudeMax, pi / 2);
    if (!(latitudeMax > latitudeMin)) {
        return false;
    }
    return flatToCube(document, picture, [&](double elevation) {
        const double r = (elevation - latitudeMin) / (latitudeMax - latitudeMin) * picture.height();
        return r < 0 || r > picture.height() ? -1 : std::min(int(r), picture.height() - 1);
    });
}

bool cylinderToCube(SixImage& document, const FloatImage& picture, double elevationMin,
                    double elevationMax, unsigned) {
    const double t0 = std::tan(std::max(elevationMin, -pi / 2 + 1e-9));
    const double t1 = std::tan(std::min(elevationMax, pi / 2 - 1e-9));
    if (!(t1 > t0)) {
        return false;
    }
    return flatToCube(document, picture, [&](double elevation) {
        const double r = (std::tan(elevation) - t0) / (t1 - t0) * picture.height();
        return r < 0 || r > picture.height() ? -1 : std::min(int(r), picture.height() - 1);
    });
}

bool cubeToSphere(const FaceImages& faces, FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned) {
    if (picture.empty() || !facesUsable(faces, PixelFormat::rgbFloat32) ||
        !(latitudeMax > latitudeMin)) {
        return false;
    }
    const FaceSizes sizes = faceSizesOf(faces);
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y) {
        float* row = picture.row(y);
        for (int x = 0; x < w; ++x) {
            float sum[3] = {0, 0, 0};
            for (const double dy : {0.25, 0.75}) {
                for (const double dx : {0.25, 0.75}) {
                    const double longitude = (x + dx) / w * 2 * pi - pi;
                    const double latitude =
                        latitudeMin + (y + dy) / h * (latitudeMax - latitudeMin);
                    const Vec3 d{float(std::sin(longitude) * std::cos(latitude)),
                                 float(std::sin(latitude)),
                                 float(-std::cos(latitude) * std::cos(longitude))};
                    const FacePixel p = lookupFacePixel(d, sizes);
                    const auto* from = reinterpret_cast<const float*>(
                        faces[faceIndex(p.face)].pixel(p.column, p.row));
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += from[k];
                    }
                }
            }
            for (int k = 0; k < 3; ++k) {
                row[3 * x + k] = sum[k] / 4.0f;
            }
        }
    }
    return true;
}
