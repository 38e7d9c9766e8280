// Babylon.js, the first reader of EXT_lights_image_based, loads our glTF light in headless
// Chromium (WebGL through SwiftShader): its environment cube must hold our specular chain
// texel for texel, laid out as GL's cube maps are, within RGBD's 8-bit steps; and the
// diffuse light it makes of our nine coefficients must be the one it works out itself from
// that cube (its spherical polynomial), sign and scale. Babylon.js
// comes from the npm registry at the test's set-up, into the build folder, and is never
// part of the tree.
#include "browser_check.h"
#include "cube_maps/ibl_files.h"
#include "cube_maps/image_based_light.h"
#include "cube_maps/linear_cube.h"
#include "test_textures.h"

#include <gtest/gtest.h>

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

TEST(BabylonLight, HoldsOurSpecularChainAsGlLaysOutCubeMaps) {
    // Babylon.js 9.28.
    const auto modules = npmModules({"babylonjs@9.28.0", "babylonjs-loaders@9.28.0"});
    SKIP_WITHOUT_BROWSER(modules, "Babylon.js");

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
    fs::copy_file(*modules / "babylonjs" / "babylon.js", folder / "babylon.js");
    fs::copy_file(*modules / "babylonjs-loaders" / "babylonjs.loaders.min.js",
                  folder / "babylonjs.loaders.min.js");
    const PageOutcome outcome = runHeadlessPage("file://" + (folder / "page.html").string());
    ASSERT_TRUE(outcome.ok) << outcome.text;
    const nlohmann::json read = nlohmann::json::parse(outcome.text);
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
