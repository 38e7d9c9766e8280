// Makes the panoramas the installation ships: the default panorama, a sky that shows at a
// glance where up and front are, and the templates a new panorama can start from (a
// labelled orientation cube, a graded sky with a horizon, an empty white cube). Each is a
// "VRML Background, PNG" set: six faces and the scene file.
//
//   halvoren-make-panoramas FOLDER    writes FOLDER/default and FOLDER/templates

#include "base/vec3.h"
#include "codecs/png_codec.h"
#include "documents/face_tags.h"
#include "documents/scene_files.h"
#include "glyphs.h"
#include "image/raw_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string_view>

namespace {

struct Colour {
    float red = 0;
    float green = 0;
    float blue = 0;
};

Colour mix(Colour a, Colour b, float t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

// What a panorama shows at a point (s, t) ∈ [−1, 1]² of a face, looking along direction.
using Shader = std::function<Colour(int face, float s, float t, Vec3 direction)>;

// The direction through point (s, t) of a face: the inverse of the face lookup of the cube.
Vec3 faceDirection(int face, float s, float t) {
    switch (face) {
    case 0:
        return {s, t, -1};
    case 1:
        return {-s, t, 1};
    case 2:
        return {-1, t, -s};
    case 3:
        return {1, t, s};
    case 4:
        return {s, 1, t};
    default:
        return {s, -1, -t};
    }
}

float degrees(double radians) {
    return float(radians * 180 / std::numbers::pi);
}

// Longitude (0 at the front, 90 at the right) and elevation of a direction, in degrees.
float longitudeOf(Vec3 d) {
    return degrees(std::atan2(d.x, -d.z));
}
float elevationOf(Vec3 d) {
    return degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

// Whether (u, v) falls on the ink of text written upright with its centre at (0, 0) and
// capital letters height units high.
bool onText(std::string_view text, float u, float v, float height) {
    const float cell = height / 7;
    const float width = (float(text.size()) * 6 - 1) * cell;
    const float x = (u + width / 2) / cell;
    const float y = (height / 2 - v) / cell;
    if (x < 0 || y < 0 || y >= 7) {
        return false;
    }
    const auto column = std::size_t(x);
    const std::size_t letter = column / 6;
    if (letter >= text.size() || column % 6 == 5) {
        return false;
    }
    const Glyph* glyph = findGlyph(text[letter]);
    return glyph != nullptr && glyph->rows[std::size_t(y)][column % 6] == '#';
}

// The difference a − b of two longitudes, wrapped into −180 … 180.
float longitudeDifference(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    return d;
}

// A clear sky over a plain: deep blue at the zenith, pale at the horizon, the ground darker
// towards the nadir, with a thin horizon line.
Colour gradedSky(Vec3 direction) {
    const float elevation = elevationOf(direction);
    if (std::fabs(elevation) < 0.25f) {
        return {70, 75, 85};
    }
    if (elevation > 0) {
        return mix({214, 230, 246}, {28, 78, 168}, std::pow(elevation / 90, 0.6f));
    }
    return mix({128, 140, 88}, {52, 62, 36}, std::pow(-elevation / 90, 0.6f));
}

Colour defaultSky(int face, float s, float t, Vec3 direction) {
    const float longitude = longitudeOf(direction);
    const float elevation = elevationOf(direction);
    // The sun, high in the front right, so that up and front are plain at a glance.
    const Vec3 sun{0.41f, 0.574f, -0.709f}; // 30° right of front, 35° up
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                   direction.z * direction.z);
    const float cosine = (direction.x * sun.x + direction.y * sun.y + direction.z * sun.z) / length;
    const float fromSun = degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    Colour colour = gradedSky(direction);
    if (fromSun < 4) {
        return {255, 244, 200};
    }
    if (fromSun < 20 && elevation > 0) {
        colour = mix(colour, {255, 236, 190}, std::pow(1 - fromSun / 20, 2.0f) * 0.7f);
    }
    // Compass ticks on the horizon: every 10 degrees, taller every 45.
    const float tick = std::fabs(std::remainder(longitude, 10.0f));
    const bool major = std::fabs(std::remainder(longitude, 45.0f)) < 0.3f;
    if (tick < 0.25f && std::fabs(elevation) < (major ? 3.0f : 1.5f)) {
        return {40, 40, 50};
    }
    // The names of the four side faces just above the horizon, in their middles.
    const Colour ink{18, 36, 92};
    const struct {
        const char* name;
        float longitude;
    } labels[] = {{"FRONT", 0}, {"RIGHT", 90}, {"BACK", 180}, {"LEFT", -90}};
    for (const auto& label : labels) {
        if (onText(label.name, longitudeDifference(longitude, label.longitude), elevation - 7, 7)) {
            return ink;
        }
    }
    // On the caps, in their own upright writing: UP at the zenith, DOWN at the nadir.
    if (face == 4 && onText("UP", s, t, 0.16f)) {
        return ink;
    }
    if (face == 5 && onText("DOWN", s, t, 0.16f)) {
        return {230, 230, 210};
    }
    return colour;
}

// A cube whose faces have colours and names of their own, with the names of their
// neighbours along their edges and a frame along the seams.
Colour orientationCube(int face, float s, float t, Vec3) {
    static const Colour colours[] = {{232, 122, 110}, {122, 200, 122}, {122, 152, 232},
                                     {232, 202, 100}, {202, 230, 250}, {172, 142, 112}};
    static const char* const names[] = {"FRONT", "BACK", "LEFT", "RIGHT", "UP", "DOWN"};
    // Neighbours at the left, right, top and bottom edges of each face as seen from inside.
    static const char* const neighbours[6][4] = {
        {"LEFT", "RIGHT", "UP", "DOWN"},    {"RIGHT", "LEFT", "UP", "DOWN"},
        {"BACK", "FRONT", "UP", "DOWN"},    {"FRONT", "BACK", "UP", "DOWN"},
        {"LEFT", "RIGHT", "BACK", "FRONT"}, {"LEFT", "RIGHT", "FRONT", "BACK"}};
    const Colour ink{30, 30, 40};
    if (std::fabs(s) > 0.985f || std::fabs(t) > 0.985f) {
        return ink;
    }
    if (onText(names[face], s, t, 0.24f)) {
        return ink;
    }
    if (onText("^", s, t - 0.42f, 0.3f)) {
        // Which way is up: the sky on the side faces, the top of the picture on the caps,
        // so that a face stored turned or mirrored shows at a glance.
        return ink;
    }
    const auto& edge = neighbours[face];
    if (onText(edge[0], s + 0.78f, t, 0.07f) || onText(edge[1], s - 0.78f, t, 0.07f) ||
        onText(edge[2], s, t - 0.85f, 0.07f) || onText(edge[3], s, t + 0.85f, 0.07f)) {
        return ink;
    }
    return colours[face];
}

std::uint8_t toByte(float value) {
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

// Renders one face with 3 × 3 samples a pixel and writes it as PNG.
void writeFace(const std::string& fileName, int face, int size, const Shader& shader) {
    constexpr int samples = 3;
    RawImage image({size, size});
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            Colour sum;
            for (int i = 0; i < samples; ++i) {
                for (int j = 0; j < samples; ++j) {
                    const float s =
                        (float(column) + (float(j) + 0.5f) / samples) * 2 / float(size) - 1;
                    const float t =
                        (float(row) + (float(i) + 0.5f) / samples) * 2 / float(size) - 1;
                    const Colour c = shader(face, s, t, faceDirection(face, s, t));
                    sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue};
                }
            }
            constexpr float count = samples * samples;
            std::uint8_t* pixel = image.pixel(column, row);
            pixel[0] = toByte(sum.blue / count);
            pixel[1] = toByte(sum.green / count);
            pixel[2] = toByte(sum.red / count);
        }
    }
    writePngFile(fileName, image.size(), image.stride, 3, image.pixels);
}

void writeSet(const std::filesystem::path& folder, const std::string& name, int size,
              const Shader& shader) {
    std::filesystem::create_directories(folder);
    const std::string stem = (folder / name).string();
    for (int face = 0; face < 6; ++face) {
        writeFace(stem + faceTags[std::size_t(face)] + ".png", face, size, shader);
    }
    writeBackgroundScene(stem + ".wrl", stem, ".png");
    std::printf("%s_*.png\n", stem.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: halvoren-make-panoramas FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        writeSet(folder / "default", "halvoren_sky", 512, defaultSky);
        writeSet(folder / "templates", "orientation", 512, orientationCube);
        writeSet(folder / "templates", "graded_sky", 512,
                 [](int, float, float, Vec3 direction) { return gradedSky(direction); });
        writeSet(folder / "templates", "white", 512, [](int, float, float, Vec3) {
            return Colour{255, 255, 255};
        });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
