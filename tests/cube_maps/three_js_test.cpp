// three.js, the most used WebGL library, shows our KTX2 and DDS cubes as a sky box through its
// own loaders (KTX2Loader, DDSLoader), and the sphere's OpenEXR picture of halvoren-cli
// convert through EXRLoader, in headless Chromium: each view must be the one halvoren-cli
// render draws of the same panorama at the same heading, pitch and field of
// view. The orientation template's labels show a face out of place, turned or mirrored; its
// flat colours show sRGB decoded twice or not at all. three.js comes from the npm registry at
// the test's set-up, into the build folder, and is never part of the tree.
#include "browser_check.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Loads each view's file, puts it on the scene's background (three.js's sky box) and draws
// it; the title gets the drawings as PNG data addresses.
constexpr const char* page = R"(<!DOCTYPE html>
<html><head><title>waiting</title>
<script type="importmap">
{"imports": {"three": "./three/build/three.module.js", "three/addons/": "./three/examples/jsm/"}}
</script></head><body>
<script type="module">
import * as THREE from "three";
import { KTX2Loader } from "three/addons/loaders/KTX2Loader.js";
import { DDSLoader } from "three/addons/loaders/DDSLoader.js";
import { EXRLoader } from "three/addons/loaders/EXRLoader.js";
const views = @VIEWS@;
// KTX2Loader gives a cube of plain (not block-compressed) texels as one 2D texture whose
// levels hold the six faces one after another, as KTX2 lays them out; they are put on the
// six sides of a cube texture here, as the loader does itself for block-compressed cubes.
function cubeOfPlainTexels(texture) {
  const faces = level => Array.from({length: 6}, (_, face) => {
    const length = level.data.length / 6;
    return new THREE.DataTexture(level.data.subarray(face * length, (face + 1) * length),
                                 level.width, level.height, texture.format, texture.type);
  });
  const cube = new THREE.CubeTexture(faces(texture.mipmaps[0]));
  cube.mipmaps = texture.mipmaps.slice(1).map(level => ({image: faces(level)}));
  cube.format = texture.format;
  cube.type = texture.type;
  cube.colorSpace = texture.colorSpace;
  cube.generateMipmaps = false;
  return cube;
}
async function load(file, renderer) {
  if (file.endsWith(".exr")) {
    // The sphere's picture, which three.js turns into a cube for the background.
    const texture = await new EXRLoader().loadAsync(file);
    texture.mapping = THREE.EquirectangularReflectionMapping;
    return texture;
  }
  let cube;
  if (file.endsWith(".dds")) {
    // A DDS file does not say whether its colour is sRGB; ours is.
    const texture = await new DDSLoader().loadAsync(file);
    cube = new THREE.CompressedCubeTexture(texture.image, texture.format, texture.type);
    cube.colorSpace = THREE.SRGBColorSpace;
  } else {
    const texture = await new KTX2Loader().detectSupport(renderer).loadAsync(file);
    cube = texture.isCubeTexture ? texture : cubeOfPlainTexels(texture);
  }
  cube.minFilter = THREE.LinearMipmapLinearFilter;
  cube.magFilter = THREE.LinearFilter;
  cube.needsUpdate = true;
  return cube;
}
@REPORT@
report(async () => {
    const renderer = new THREE.WebGLRenderer({preserveDrawingBuffer: true});
    document.body.appendChild(renderer.domElement);
    const shots = [];
    for (const view of views) {
      const scene = new THREE.Scene();
      scene.background = await load(view.file, renderer);
      renderer.setSize(view.width, view.height);
      const camera = new THREE.PerspectiveCamera(view.fov, view.width / view.height, 0.1, 10);
      // three.js samples cube maps with x negated: our front lies along its +z, our right
      // along its -x. It puts the middle of a sphere's picture (our front) along +x and the
      // picture's right along +z, a quarter turn from its cube maps.
      const heading = view.heading * Math.PI / 180, pitch = view.pitch * Math.PI / 180;
      const [ahead, right] = view.file.endsWith(".exr") ? [[1, 0], [0, 1]] : [[0, 1], [-1, 0]];
      const along = [Math.cos(heading), Math.sin(heading)].map(v => v * Math.cos(pitch));
      camera.lookAt(along[0] * ahead[0] + along[1] * right[0], Math.sin(pitch),
                    along[0] * ahead[1] + along[1] * right[1]);
      renderer.render(scene, camera);
      shots.push(renderer.domElement.toDataURL("image/png"));
      scene.background.dispose();
    }
    return shots;
});
</script></body></html>
)";

struct View {
    const char* exported; // KIND, then the options of halvoren-cli export
    int heading, pitch, verticalFov, width, height;
};

// The words of the text, split at spaces.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        list.push_back(word);
    }
    return list;
}

// The file a view's export writes: its words joined, the kind its extension.
std::string exportedFile(const View& view) {
    const std::vector<std::string> list = words(view.exported);
    std::string name = "sky";
    for (std::size_t i = 1; i < list.size(); ++i) {
        name += "_" + list[i].substr(list[i].find_first_not_of('-'));
    }
    return name + "." + list[0];
}

TEST(ThreeJs, ShowsOurKtx2AndDdsCubesAsTheRendererDoes) {
    const auto modules = npmModules({"three@0.188.0"});
    SKIP_WITHOUT_BROWSER(modules, "three.js");
    const std::string panorama = "@template:orientation_FR.png";
    // Each format three.js loads from our files, each loader's path (plain texels and block
    // compressed, Zstandard), up, down and sideways; the last view is small, so that the
    // GPU draws it from the mip levels below the faces.
    const View views[] = {
        {"ktx2", 0, 0, 60, 480, 300},
        {"ktx2 --format rgba16f --zstd 3", 120, 40, 60, 480, 300},
        {"ktx2 --format rgb9e5", 250, -70, 75, 480, 300},
        {"ktx2 --format rgba32f", 200, 10, 60, 400, 400},
        {"ktx2 --format bc1", 300, 10, 60, 480, 300},
        {"dds", 60, 75, 60, 480, 300},
        // three.js's DDSLoader reads block formats from the legacy header alone.
        {"dds --format bc3 --header legacy", 180, 0, 90, 480, 300},
        {"ktx2", 30, 20, 100, 120, 80},
        // The sphere's picture, halves and whole floats, through three.js's EXRLoader.
        {"exr", 0, 0, 60, 480, 300},
        {"exr --exr-float", 135, -30, 60, 480, 300},
    };
    const fs::path folder = freshTestFolder("cube_maps");
    nlohmann::json list = nlohmann::json::array();
    for (const View& view : views) {
        const std::string file = exportedFile(view);
        if (!fs::exists(folder / file)) {
            // export KIND, or convert to the sphere's OpenEXR picture for exr.
            std::vector<std::string> options = words(view.exported);
            const std::string kind = options[0];
            const std::string output = (folder / file).string();
            std::vector<std::string> arguments =
                kind == "exr"
                    ? std::vector<std::string>{"convert", panorama, output, "--to", "equirect-exr"}
                    : std::vector<std::string>{"export", kind, panorama, output};
            arguments.insert(arguments.end(), options.begin() + 1, options.end());
            const auto failure = halvorenCliFailure(arguments);
            ASSERT_FALSE(failure) << *failure;
        }
        list.push_back({{"file", file},
                        {"heading", view.heading},
                        {"pitch", view.pitch},
                        {"fov", view.verticalFov},
                        {"width", view.width},
                        {"height", view.height}});
    }
    std::ofstream(folder / "page.html") << filledPage(page, {{"@VIEWS@", list.dump()}});
    fs::create_directory_symlink(*modules / "three", folder / "three");
    const PageOutcome outcome = runHeadlessPage("file://" + (folder / "page.html").string());
    ASSERT_TRUE(outcome.ok) << outcome.text;
    const nlohmann::json shots = nlohmann::json::parse(outcome.text);
    ASSERT_EQ(shots.size(), std::size(views));

    for (std::size_t i = 0; i < std::size(views); ++i) {
        const View& view = views[i];
        std::string name = exportedFile(view);
        std::replace(name.begin(), name.end(), '.', '_');
        name += "_" + std::to_string(view.heading) + "_" + std::to_string(view.pitch);
        const auto shown = savedDataPicture(shots[i].get<std::string>(), folder / (name + ".png"));
        // three.js's field of view is vertical; the renderer takes both.
        const double horizontal =
            2 * std::atan(std::tan(view.verticalFov * M_PI / 360) * view.width / view.height) *
            180 / M_PI;
        std::string failure;
        const auto rendered = renderedView(panorama,
                                           {view.heading, view.pitch, horizontal,
                                            double(view.verticalFov), view.width, view.height},
                                           folder / (name + "_render.png"), failure);
        ASSERT_TRUE(rendered) << failure;
        // The GPU samples bilinearly (trilinearly between mip levels) where the renderer
        // supersamples, so edges differ by a fraction of a pixel: a mean of under 3 levels
        // of 255 (8 for the small view, which the GPU draws from blurrier mip levels), no
        // block of 16 x 16 pixels over 24 in its mean colour. A face out of place, turned or
        // mirrored moves a label's block by 60 or more; sRGB decoded twice or not at all
        // moves every colour by 30 or more.
        const PictureDifference difference = pictureDifference(*shown, *rendered);
        EXPECT_LT(difference.mean, view.width < 200 ? 8.0 : 3.0) << name;
        EXPECT_LT(difference.worstBlock, 24.0) << name;
    }
}

} // namespace
