// Cubes that engines ship, read as they are: Open3D's KTX 1 skies and lights (made by
// Filament's cmgen, R11G11B10F, with nine spherical-harmonics coefficients in their "sh"
// key) and Qt 3D's RGBA16F DDS specular and irradiance cubes, from Debian's open3d-gui-data
// and qt3d5-examples, fetched once into the build folder.
#include "cube_maps/dds_file.h"
#include "cube_maps/image_based_light.h"
#include "cube_maps/irradiance_harmonics.h"
#include "cube_maps/ktx1_file.h"
#include "cube_maps/linear_cube.h"
#include "test_textures.h"
#include "tests/support/debian_package.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The files of the package matching the pattern, extracted once beside the builds; empty
// with a message when the package cannot be had (a failure under CI, where it must).
std::vector<fs::path> packageFiles(const std::string& package, const std::string& pattern,
                                   const std::string& extension) {
    // Only the cube files are taken out of the package.
    const std::optional<fs::path> data = debianPackageFolder(package, pattern);
    std::vector<fs::path> files;
    if (data) {
        for (const auto& entry : fs::recursive_directory_iterator(*data)) {
            if (entry.path().extension() == extension) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

#define FETCH_OR_SKIP(files, package)                                                              \
    if ((files).empty()) {                                                                         \
        if (std::getenv("CI") != nullptr) {                                                        \
            FAIL() << package << " could not be fetched with apt-get download";                    \
        }                                                                                          \
        GTEST_SKIP() << package << " could not be fetched with apt-get download";                  \
    }

// How far apart the texels on the two sides of the cube's seams are, over how far apart
// neighbouring texels inside the faces are: faces laid out as GL's cube maps are meet about
// as smoothly at their edges as inside (1 to 2.2 for these skies), a face turned or mirrored
// wrongly does not.
double seamRoughness(const LinearCube& cube) {
    const int side = cube[0].size.width;
    const auto light = [](const float* t) { return double(t[0] + t[1] + t[2]); };
    double seam = 0, inside = 0;
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < side; ++i) {
            // The right and the bottom edge of each face: every seam once or twice.
            for (const bool right : {true, false}) {
                const int x = right ? side - 1 : i, y = right ? i : side - 1;
                const double s = (x + 0.5) / side + (right ? 1.0 / side : 0.0);
                const double t = (y + 0.5) / side + (right ? 0.0 : 1.0 / side);
                const FacePoint beyond = cubeFacePoint(cubeDirection(face, s, t));
                const LinearImage& other = cube[std::size_t(beyond.face)];
                const int ox = std::clamp(int(beyond.s * side), 0, side - 1);
                const int oy = std::clamp(int(beyond.t * side), 0, side - 1);
                const float* edge = cube[std::size_t(face)].texel(x, y);
                const float* before =
                    cube[std::size_t(face)].texel(right ? x - 1 : x, right ? y : y - 1);
                seam += std::fabs(light(edge) - light(other.texel(ox, oy)));
                inside += std::fabs(light(edge) - light(before));
            }
        }
    }
    return seam / std::max(inside, 1e-12);
}

constexpr double smoothSeams = 2.5;

LinearCube mirrored(LinearCube cube) {
    for (LinearImage& face : cube) {
        const int n = face.size.width;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n / 2; ++x) {
                std::swap_ranges(face.texel(x, y), face.texel(x, y) + 4, face.texel(n - 1 - x, y));
            }
        }
    }
    return cube;
}

std::string nameOf(const fs::path& file) {
    return file.filename().string();
}

TEST(EngineCubes, Open3dSkiesAndLightsOpen) {
    const auto files = packageFiles("open3d-gui-data", "*.ktx", ".ktx");
    FETCH_OR_SKIP(files, "open3d-gui-data");
    int skies = 0, lights = 0, mirroredRough = 0;
    for (const fs::path& file : files) {
        const bool sky = nameOf(file).ends_with("_skybox.ktx");
        if (!sky && !nameOf(file).ends_with("_ibl.ktx")) {
            continue;
        }
        const TextureImages texture = readKtx1File(file.string());
        EXPECT_EQ(texture.format, TexelFormat::Rg11b10Float) << file;
        EXPECT_TRUE(texture.isCube()) << file;
        EXPECT_EQ(texture.size, (IntSize{256, 256})) << file;
        // A sky alone; a light's prefiltered chain down to 16 × 16.
        EXPECT_EQ(texture.levelCount(), sky ? 1 : 5) << file;
        const LinearCube cube = linearCubeFromTexture(texture, file.string());
        bool sound = true;
        for (const LinearImage& face : cube) {
            for (const float value : face.texels) {
                sound = sound && std::isfinite(value) && value >= 0.0f;
            }
        }
        EXPECT_TRUE(sound) << file;
        if (sky) {
            EXPECT_LT(seamRoughness(cube), smoothSeams) << file;
            mirroredRough += seamRoughness(mirrored(cube)) > smoothSeams ? 1 : 0;
        }
        (sky ? skies : lights) += 1;
    }
    EXPECT_GE(skies, 10);
    EXPECT_EQ(lights, skies);
    // The check tells: the same skies with their faces mirrored meet badly (all but the plain
    // default sky).
    EXPECT_GE(mirroredRough, skies - 1);
}

TEST(EngineCubes, OurLightOfAnOpen3dSkyMeetsAtItsSeamsOnEveryLevel) {
    // Each sample of a rough level reads the sky's mip levels within one face, clamped at its
    // edges; the many samples of a lobe from several faces must still leave no seam.
    const auto files = packageFiles("open3d-gui-data", "*.ktx", ".ktx");
    FETCH_OR_SKIP(files, "open3d-gui-data");
    const auto sky = std::find_if(files.begin(), files.end(), [](const fs::path& file) {
        return nameOf(file) == "park2_skybox.ktx";
    });
    ASSERT_NE(sky, files.end());
    ImageBasedLightRequest request;
    request.specularSide = 32;
    request.levels = 5;
    request.samples = 64;
    const ImageBasedLight light =
        bakeImageBasedLight(linearCubeFromTexture(readKtx1File(sky->string()), sky->string()),
                            request)
            .light;
    for (std::size_t level = 0; level < light.specular.size(); ++level) {
        EXPECT_LT(seamRoughness(light.specular[level]), 1.5) << "level " << level;
    }
}

TEST(EngineCubes, OurGgxLevelsMatchCmgensAtFilamentsRoughness) {
    // cmgen's light holds level i of n for the perceptual roughness r with
    // i = (n − 1) r (2 − r), Filament's mapping: r = 1 − sqrt(1 − i / (n − 1)). Our GGX
    // prefilter of its sky at that roughness must come out as its level within 8 % (3 to 7 %
    // here), and below the last level a roughness 0.15 either side must come out worse. (Its
    // level 0 is not the sky box resampled, and is left out; skies whose sun was clipped, as
    // above, too.)
    const auto files = packageFiles("open3d-gui-data", "*.ktx", ".ktx");
    FETCH_OR_SKIP(files, "open3d-gui-data");
    for (const std::string name : {"hall", "park2"}) {
        const fs::path folder = files.front().parent_path();
        const fs::path skyFile = folder / (name + "_skybox.ktx");
        const fs::path lightFile = folder / (name + "_ibl.ktx");
        const CubeChain sky(linearCubeFromTexture(readKtx1File(skyFile.string()), name), 0);
        const TextureImages theirs = readKtx1File(lightFile.string());
        const int last = theirs.levelCount() - 1;
        for (int level = 2; level <= last; ++level) {
            TextureImages one = theirs;
            one.levels = {theirs.levels[std::size_t(level)]};
            one.size = mipLevelSize(theirs.size, level);
            const LinearCube expected = linearCubeFromTexture(one, lightFile.string());
            const double roughness = 1.0 - std::sqrt(1.0 - double(level) / last);
            const auto difference = [&](double r) {
                const LinearCube ours =
                    prefilteredLevel(sky, one.size.width, std::clamp(r, 0.0, 1.0), 256);
                double diff = 0, sum = 0;
                for (std::size_t face = 0; face < 6; ++face) {
                    for (std::size_t i = 0; i < ours[face].texels.size(); i += 4) {
                        for (std::size_t c = 0; c < 3; ++c) {
                            diff +=
                                std::fabs(ours[face].texels[i + c] - expected[face].texels[i + c]);
                            sum += expected[face].texels[i + c];
                        }
                    }
                }
                return diff / sum;
            };
            const double at = difference(roughness);
            EXPECT_LT(at, 0.08) << name << " level " << level << " roughness " << roughness;
            if (level < last) {
                EXPECT_LT(at, difference(roughness - 0.15)) << name << " level " << level;
                EXPECT_LT(at, difference(roughness + 0.15)) << name << " level " << level;
            }
        }
    }
}

TEST(EngineCubes, OurHarmonicsOfOpen3dSkiesAreCmgensScaledByPiOverTheBasisConstants) {
    // cmgen stores the coefficients ready for its shader, which sums them times the bare
    // polynomials 1, y, z, x, xy, yz, 3z² − 1, xz, x² − y² and multiplies by π: its value is
    // E_lm Y_lm-constant / π, so ours = theirs × π / constant. It also damps the higher bands
    // against ringing (its windowing), which shows as ours a few percent above in band 1 and
    // some 17 % above in band 2, the same in every direction of the band. Skies whose sun the
    // R11G11B10F sky clipped (their light was measured on the unclipped picture) differ more and
    // are counted, not held to it.
    const auto files = packageFiles("open3d-gui-data", "*.ktx", ".ktx");
    FETCH_OR_SKIP(files, "open3d-gui-data");
    constexpr std::array<double, 9> constants = {0.282095, 0.488603, 0.488603, 0.488603, 1.092548,
                                                 1.092548, 0.315392, 1.092548, 0.546274};
    int agreeing = 0, skies = 0;
    std::ostringstream report;
    for (const fs::path& file : files) {
        if (!nameOf(file).ends_with("_skybox.ktx")) {
            continue;
        }
        const fs::path lightFile =
            file.parent_path() / (nameOf(file).substr(0, nameOf(file).size() - 11) + "_ibl.ktx");
        const std::vector<std::uint8_t> bytes = readWholeFile<std::vector<std::uint8_t>>(lightFile);
        std::istringstream text(ktx1Value(bytes, "sh", lightFile.string()));
        Harmonics9 theirs{};
        for (auto& coefficient : theirs) {
            text >> coefficient[0] >> coefficient[1] >> coefficient[2];
        }
        ASSERT_TRUE(text) << lightFile << " has no nine coefficients";
        const Harmonics9 ours = irradianceFromRadiance(
            radianceHarmonics(linearCubeFromTexture(readKtx1File(file.string()), file.string())));
        // Each band as one vector of its coefficients (all channels): its length against
        // theirs scaled, and the angle between the two.
        bool agrees = true;
        report << nameOf(file) << ":";
        constexpr std::array<std::size_t, 4> bands = {0, 1, 4, 9};
        constexpr std::array<double, 3> low = {0.98, 0.97, 1.08}, high = {1.02, 1.10, 1.25};
        for (std::size_t band = 0; band < 3; ++band) {
            double dot = 0, oursLength = 0, theirsLength = 0;
            for (std::size_t i = bands[band]; i < bands[band + 1]; ++i) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const double scaled = theirs[i][c] * std::numbers::pi / constants[i];
                    dot += ours[i][c] * scaled;
                    oursLength += ours[i][c] * ours[i][c];
                    theirsLength += scaled * scaled;
                }
            }
            const double ratio = std::sqrt(oursLength / theirsLength);
            const double cosine = dot / std::sqrt(oursLength * theirsLength);
            agrees = agrees && ratio > low[band] && ratio < high[band] && cosine > 0.999;
            report << " band " << band << " x" << ratio << " cos " << cosine;
        }
        report << (agrees ? "\n" : "  (differs)\n");
        agreeing += agrees ? 1 : 0;
        ++skies;
    }
    std::printf("ours / (cmgen's × π / constant), green:\n%s", report.str().c_str());
    EXPECT_GE(skies, 10);
    EXPECT_GE(agreeing, 6) << report.str();
}

TEST(EngineCubes, Qt3dSpecularAndIrradianceCubesOpen) {
    const auto files = packageFiles("qt3d5-examples", "*.dds", ".dds");
    FETCH_OR_SKIP(files, "qt3d5-examples");
    int cubes = 0;
    for (const fs::path& file : files) {
        const bool specular = nameOf(file).ends_with("_specular.dds");
        if (!specular && !nameOf(file).ends_with("_irradiance.dds")) {
            continue;
        }
        const TextureImages texture = readDdsFile(file.string());
        EXPECT_EQ(texture.format, TexelFormat::Rgba16Float) << file;
        EXPECT_TRUE(texture.isCube()) << file;
        EXPECT_EQ(texture.size.width, specular ? 128 : 64) << file;
        EXPECT_EQ(texture.levelCount(), fullMipLevelCount(texture.size)) << file;
        const LinearCube cube = linearCubeFromTexture(texture, file.string());
        for (const LinearImage& face : cube) {
            for (const float value : face.texels) {
                ASSERT_TRUE(std::isfinite(value)) << file;
            }
        }
        EXPECT_LT(seamRoughness(cube), smoothSeams) << file;
        ++cubes;
    }
    EXPECT_GE(cubes, 4);
}

TEST(EngineCubes, Qt3dIrradianceCubesArePiTimesBelowOurIrradianceOfTheirSpecularCubes) {
    // Qt 3D's irradiance cube holds E / π, the light a white diffuse surface sends back; our
    // nine coefficients of its specular cube's sharpest level give E. Nine coefficients ring
    // a little where the sky is dark, and their cube was convolved from a sharper sky than
    // the 128-texel level, so single directions stray by up to a quarter; the mean holds.
    const auto files = packageFiles("qt3d5-examples", "*.dds", ".dds");
    FETCH_OR_SKIP(files, "qt3d5-examples");
    int pairs = 0;
    for (const fs::path& file : files) {
        if (!nameOf(file).ends_with("_specular.dds")) {
            continue;
        }
        const std::string stem = nameOf(file).substr(0, nameOf(file).size() - 13);
        const fs::path irradianceFile = file.parent_path() / (stem + "_irradiance.dds");
        const Harmonics9 ours = irradianceFromRadiance(
            radianceHarmonics(linearCubeFromTexture(readDdsFile(file.string()), file.string())));
        const LinearCube theirs =
            linearCubeFromTexture(readDdsFile(irradianceFile.string()), irradianceFile.string());
        const int side = theirs[0].size.width;
        double low = 1e9, high = 0, sum = 0;
        int count = 0;
        for (int face = 0; face < 6; ++face) {
            for (int y = 2; y < side; y += 8) {
                for (int x = 2; x < side; x += 8) {
                    const Direction d = cubeDirection(face, (x + 0.5) / side, (y + 0.5) / side);
                    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                    const auto e =
                        evaluateHarmonics(ours, {d.x / length, d.y / length, d.z / length});
                    const float* t = theirs[std::size_t(face)].texel(x, y);
                    const double ratio = (e[0] + e[1] + e[2]) / double(t[0] + t[1] + t[2]);
                    low = std::min(low, ratio);
                    high = std::max(high, ratio);
                    sum += ratio;
                    ++count;
                }
            }
        }
        const double pi = std::numbers::pi;
        EXPECT_NEAR(sum / count, pi, 0.03 * pi) << stem;
        EXPECT_GT(low, 0.65 * pi) << stem;
        EXPECT_LT(high, 1.25 * pi) << stem;
        ++pairs;
    }
    EXPECT_GE(pairs, 2);
}

} // namespace
