// Babylon.js, the first reader of EXT_lights_image_based, loads our glTF light in headless
// Chromium (WebGL through SwiftShader): its environment cube must hold our specular chain
// texel for texel, laid out as GL's cube maps are, within RGBD's 8-bit steps; and the
// diffuse light it makes of our nine coefficients must be the one it works out itself from
// that cube (its spherical polynomial), sign and scale. Babylon.js
// comes from the npm registry at the test's set-up, into the build folder, and is never
// part of the tree.
#include "cube_maps/ibl_files.h"
#include "cube_maps/image_based_light.h"
#include "cube_maps/linear_cube.h"
#include "test_textures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// The page reads each level of each face back from the GPU and puts it all in its title.
constexpr const char* page = R"(<!DOCTYPE html>
<html><head><title>waiting</title></head><body>
<canvas id="c" width="64" height="64"></canvas>
<script src="babylon.js"></script><script src="babylonjs.loaders.min.js"></script>
<script>
(async () => {
  try {
    const engine = new BABYLON.Engine(document.getElementById("c"));
    const scene = new BABYLON.Scene(engine);
    await BABYLON.SceneLoader.AppendAsync("./", "sky.gltf", scene);
    const texture = scene.environmentTexture;
    await new Promise(done => {
      const wait = () => (texture && texture.isReady()) ? done() : setTimeout(wait, 20);
      wait();
    });
    const levels = [];
    for (let level = 0; level < 3; ++level) {
      const faces = [];
      for (let face = 0; face < 6; ++face) {
        faces.push(Array.from(await texture.readPixels(face, level)));
      }
      levels.push(faces);
    }
    // Its diffuse light from our coefficients, and its own from the sharpest level (read as
    // the linear light it is).
    const ours = texture.sphericalPolynomial;
    texture.gammaSpace = false;
    const own =
        await BABYLON.CubeMapToSphericalPolynomialTools.ConvertCubeMapTextureToSphericalPolynomial(texture);
    const terms = p => ["x", "y", "z", "xx", "yy", "zz", "xy", "yz", "zx"].map(
        k => [p[k].x, p[k].y, p[k].z]);
    document.title = "ok " + JSON.stringify({size: texture.getSize().width,
                                             intensity: texture.level, levels: levels,
                                             ours: terms(ours), own: terms(own)});
  } catch (error) {
    document.title = "error " + error;
  }
})();
</script></body></html>
)";

// Runs the command; its standard output, or none when it fails.
std::optional<std::string> output(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, count);
    }
    return pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

TEST(BabylonLight, HoldsOurSpecularChainAsGlLaysOutCubeMaps) {
    const std::string chromium = "/usr/bin/chromium";
    const bool ci = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
    if (access(chromium.c_str(), X_OK) != 0) {
        if (ci) {
            FAIL() << chromium << " is missing; .ci/packages lists chromium";
        }
        GTEST_SKIP() << chromium << " is missing (Debian package chromium)";
    }
    // Babylon.js 9.28, fetched once beside the builds.
    const fs::path npm = fs::path(HALVOREN_SOURCE_DIR) / "build" / "test-data" / "npm-babylonjs";
    const fs::path babylon = npm / "node_modules" / "babylonjs" / "babylon.js";
    const fs::path loaders =
        npm / "node_modules" / "babylonjs-loaders" / "babylonjs.loaders.min.js";
    if (!fs::exists(babylon) || !fs::exists(loaders)) {
        fs::create_directories(npm);
        const std::string install = "npm install --no-audit --no-fund --silent --prefix '" +
                                    npm.string() +
                                    "' babylonjs@9.28.0 babylonjs-loaders@9.28.0 >/dev/null 2>&1";
        if (std::system(install.c_str()) != 0 || !fs::exists(babylon) || !fs::exists(loaders)) {
            if (ci) {
                FAIL() << "Babylon.js could not be installed with npm";
            }
            GTEST_SKIP() << "Babylon.js could not be installed with npm";
        }
    }

    const TestFaces faces(16, true);
    ImageBasedLightRequest request;
    request.specularSide = 16;
    request.levels = 3;
    request.samples = 16;
    const ImageBasedLight light =
        bakeImageBasedLight(linearCubeFromFaces(faces.images()), request).light;
    const fs::path folder = freshTestFolder("cube_maps");
    writeIblGltf((folder / "sky.gltf").string(), light, {1.0, {0, 0, 0, 1}});
    std::ofstream(folder / "page.html") << page;
    fs::copy_file(babylon, folder / "babylon.js");
    fs::copy_file(loaders, folder / "babylonjs.loaders.min.js");
    const auto dom = output(chromium +
                            " --headless --no-sandbox --enable-unsafe-swiftshader"
                            " --use-angle=swiftshader --allow-file-access-from-files"
                            " --virtual-time-budget=20000 --dump-dom 'file://" +
                            (folder / "page.html").string() + "' 2>/dev/null");
    ASSERT_TRUE(dom.has_value()) << "chromium failed";
    const std::size_t start = dom->find("<title>ok ");
    ASSERT_NE(start, std::string::npos) << dom->substr(0, 2000);
    const std::size_t end = dom->find("</title>", start);
    const nlohmann::json read = nlohmann::json::parse(dom->substr(start + 10, end - start - 10));
    EXPECT_EQ(read["size"], 16);
    EXPECT_EQ(read["intensity"], 1.0);
    // The polynomial's nine terms a channel: from our coefficients as from its own projection
    // of the cube, within 1 % of the largest (the cube's 8-bit steps).
    double largest = 0;
    for (const auto& term : read["own"]) {
        for (const double value : term) {
            largest = std::max(largest, std::fabs(value));
        }
    }
    ASSERT_GT(largest, 0.01);
    for (std::size_t term = 0; term < 9; ++term) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(read["ours"][term][c].get<double>(), read["own"][term][c].get<double>(),
                        0.01 * largest)
                << "term " << term << " channel " << c;
        }
    }
    for (std::size_t level = 0; level < 3; ++level) {
        for (std::size_t face = 0; face < 6; ++face) {
            const LinearImage& ours = light.specular[level][face];
            const auto& theirs = read["levels"][level][face];
            const int side = ours.size.width;
            ASSERT_EQ(theirs.size(), std::size_t(side * side * 4));
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    for (std::size_t c = 0; c < 3; ++c) {
                        const double expected = ours.texel(x, y)[c];
                        const double got = theirs[std::size_t((y * side + x) * 4) + c];
                        // RGBD's 8-bit steps with a gamma of 2.2: under 3 % of the value.
                        ASSERT_NEAR(got, expected, 0.03 * expected + 0.002)
                            << "level " << level << " face " << face << " " << x << "," << y;
                    }
                }
            }
        }
    }
}

} // namespace
