/*
 * Writes a panorama as a folder of JPEG tiles in Pannellum's multires layout, with a config.json
 * and a page that shows the tiles by itself. writeWebPanorama settles the level count and makes
 * the level folders, then cuts each face's mip levels into tiles, and writes the two text files
 * last. Levels are numbered from 1, the smallest, up to the full size, the reverse of mip levels,
 * where 0 is the largest. The tile names, the config and the page's script must all follow the
 * same naming and the same side, tile size and level count.
 */
#include "cube_maps/web_panorama.h"

#include "base/io_exception.h"
#include "codecs/jpeg_codec.h"
#include "cube_maps/mip_chain.h"
#include "cube_maps/rgba8_image.h"
#include "cube_maps/texel_encoding.h"
#include "cube_maps/texture_file_io.h"
#include "cube_maps/texture_images.h"
#include "image/raw_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Pannellum's letters in its generator's order, and the face of ours each shows.
struct WebFace {
    // Starts the tile's file name and is also the key of the page's table of turns, so a letter
    // changed here must change in the page too.
    char letter;
    CubeFace face;
};
constexpr std::array<WebFace, 6> webFaces = {{{'f', CubeFace::Front},
                                              {'b', CubeFace::Back},
                                              {'u', CubeFace::Up},
                                              {'d', CubeFace::Down},
                                              {'l', CubeFace::Left},
                                              {'r', CubeFace::Right}}};

// One tile of the level picture as a picture for the JPEG writer (bottom row first, BGR).
void writeTile(const std::string& fileName, const Rgba8Image& level, int left, int top, int width,
               int height) {
    RawImage tile({width, height});
    for (int y = 0; y < height; ++y) {
        // Turns the rows over, as the level has its top row first: in a tile 256 high, y = 0 goes
        // to row 255.
        std::uint8_t* out = tile.row(height - 1 - y);
        // Four bytes a texel, counted in rows of the whole level and not of the tile: in a level
        // 1024 wide, the tile at left 256, top 512 starts at byte (512 · 1024 + 256) · 4 =
        // 2098176.
        const std::uint8_t* in =
            &level
                 .bytes[(std::size_t(top + y) * std::size_t(level.size.width) + std::size_t(left)) *
                        4];
        for (int x = 0; x < width; ++x) {
            // Swaps red and blue and leaves out the fourth byte, alpha.
            out[3 * x] = in[4 * x + 2];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x];
        }
    }
    writeJpegFile(fileName, tile.size(), tile.stride, 3, tile.pixels);
}

// Goes through writeTextureFile, so a text file too replaces its target only once complete.
void writeText(const std::string& fileName, const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    writeTextureFile(fileName, {std::span(bytes, text.size())});
}

// The path pattern has to match the names writeWebPanorama gives its tiles: %l is the level, %s
// the face letter, %y the row and %x the column, so level 3 of the front face, row 0, column 1, is
// /3/f0_1.jpg. Only whole numbers are put in, so nothing needs JSON escaping.
std::string configText(int side, int tileSide, int levels) {
    return "{\n"
           "    \"type\": \"multires\",\n"
           "    \"autoLoad\": true,\n"
           "    \"multiRes\": {\n"
           "        \"basePath\": \".\",\n"
           "        \"path\": \"/%l/%s%y_%x\",\n"
           "        \"extension\": \"jpg\",\n"
           "        \"tileResolution\": " +
           std::to_string(tileSide) +
           ",\n"
           "        \"maxLevel\": " +
           std::to_string(levels) +
           ",\n"
           "        \"cubeResolution\": " +
           std::to_string(side) +
           "\n"
           "    }\n"
           "}\n";
}

// The page: the top level's tiles on the six sides of a cube drawn by the browser's CSS 3-D
// transforms, seen from its centre; drag to turn, the wheel to zoom. The values it needs are
// written into it, so that it also opens from a file.
std::string pageText(int side, int tileSide, int levels) {
    // clang-format off
    std::string page = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Panorama</title>
<style>
html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
#view { position: absolute; inset: 0; cursor: grab; touch-action: none; }
#cube { position: absolute; left: 50%; top: 50%; transform-style: preserve-3d; }
.face { position: absolute; backface-visibility: hidden; }
</style>
</head>
<body>
<div id="view"><div id="cube"></div></div>
<script>
// The Pannellum multires tiles beside this page (config.json describes them).
const side = @SIDE@, tileSide = @TILE@, level = @LEVEL@;
const turns = { f: "", b: "rotateY(180deg) ", l: "rotateY(90deg) ", r: "rotateY(-90deg) ",
                u: "rotateX(-90deg) ", d: "rotateX(90deg) " };
const view = document.getElementById("view"), cube = document.getElementById("cube");
// Each face is one canvas the tiles are drawn into, so that no seam shows between them.
for (const letter of "fbudlr") {
  const face = document.createElement("canvas");
  face.className = "face";
  face.width = face.height = side;
  face.style.left = face.style.top = (-side / 2) + "px";
  face.style.transform = turns[letter] + "translateZ(" + (-side / 2) + "px)";
  const context = face.getContext("2d");
  const tiles = Math.ceil(side / tileSide);
  for (let row = 0; row < tiles; ++row) {
    for (let column = 0; column < tiles; ++column) {
      const tile = new Image();
      tile.onload = () => context.drawImage(tile, column * tileSide, row * tileSide);
      tile.src = level + "/" + letter + row + "_" + column + ".jpg";
    }
  }
  cube.appendChild(face);
}
// Heading to the right and pitch up in degrees, the vertical field of view.
let heading = 0, pitch = 0, fov = 75;
function draw() {
  const distance = view.clientHeight / 2 / Math.tan(fov * Math.PI / 360);
  view.style.perspective = distance + "px";
  cube.style.transform = "translateZ(" + distance + "px) rotateX(" + pitch + "deg) rotateY(" +
                         heading + "deg)";
}
let drag = null;
view.addEventListener("pointerdown", (e) => {
  drag = { x: e.clientX, y: e.clientY, heading, pitch };
  view.setPointerCapture(e.pointerId);
});
view.addEventListener("pointermove", (e) => {
  if (!drag) return;
  const degreesPerPixel = fov / view.clientHeight;
  heading = drag.heading - (e.clientX - drag.x) * degreesPerPixel;
  pitch = Math.max(-90, Math.min(90, drag.pitch + (e.clientY - drag.y) * degreesPerPixel));
  draw();
});
view.addEventListener("pointerup", () => { drag = null; });
view.addEventListener("wheel", (e) => {
  fov = Math.max(20, Math.min(110, fov + Math.sign(e.deltaY) * 5));
  draw();
  e.preventDefault();
}, { passive: false });
window.addEventListener("resize", draw);
// A heading, pitch and field of view may be given as #heading,pitch,fov.
const asked = location.hash.slice(1).split(",").map(Number);
if (asked.length === 3 && asked.every(Number.isFinite)) [heading, pitch, fov] = asked;
draw();
</script>
</body>
</html>
)page";
    // clang-format on
    const auto replace = [&](std::string_view key, const std::string& value) {
        // Replaces the first occurrence only, so each key must stand in the page exactly once. A
        // key that is not there makes find return npos, and replace then throws std::out_of_range.
        page.replace(page.find(key), key.size(), value);
    };
    replace("@SIDE@", std::to_string(side));
    replace("@TILE@", std::to_string(tileSide));
    // The page loads the tiles of this one level, the full-size one, and makes its canvases as
    // large as the face.
    replace("@LEVEL@", std::to_string(levels));
    return page;
}

} // namespace

int webLevelCount(int side, int tileSide) {
    // A face that fits into one tile needs no smaller level. Leaving here also ensures that the
    // logarithm below is above 0 and levels at least 2, so the exponent levels - 2 is not
    // negative.
    if (side <= tileSide) {
        return 1;
    }
    // The halvings needed until a face fits into one tile, plus the full size itself: 2048 with
    // tiles of 512 gives 2 + 1 = 3 levels, of sides 2048, 1024 and 512.
    int levels = int(std::ceil(std::log2(double(side) / tileSide))) + 1;
    // Rounded half to even, as the generator's Python rounds.
    if (std::nearbyint(double(side) / std::ldexp(1.0, levels - 2)) == tileSide) {
        --levels;
    }
    return std::max(levels, 1);
}

int webLevelSide(int side, int levelCount, int level) {
    // One halving for each level below the top, rounded down each time as for mip levels: with 3
    // levels, 1500 stays 1500 at level 3 and becomes 750 at level 2 and 375 at level 1.
    for (int step = level; step < levelCount; ++step) {
        side = std::max(1, side / 2);
    }
    return side;
}

void writeWebPanorama(const std::string& folder, const FaceImages& faces,
                      const WebPanoramaRequest& request) {
    // Comes first because the side may be taken from faces[0] just below.
    if (!facesUsable(faces)) {
        throw ioException(folder, ioException::Writing, "the panorama has no faces");
    }
    const int side = request.side > 0 ? request.side : faces[0].width();
    if (side > maxTextureSide || request.tileSide < 1) {
        throw ioException(folder, ioException::Writing,
                          "faces of " + std::to_string(side) + " pixels are too large");
    }
    const int levels = webLevelCount(side, request.tileSide);
    std::error_code error;
    for (int level = 1; level <= levels; ++level) {
        // A folder that already exists is no error, so writing into the same folder again works.
        // The overload with an error code is used so that a failure is reported as an ioException
        // naming the folder.
        fs::create_directories(fs::path(folder) / std::to_string(level), error);
        if (error) {
            throw ioException((fs::path(folder) / std::to_string(level)).string(),
                              ioException::Writing, error.message());
        }
    }
    // Each face's levels are its mip levels: the same halving, filtered in linear light.
    const int tile = request.tileSide;
    int levelsDone = 0;
    for (const WebFace& web : webFaces) {
        const Rgba8Image top = rgbaTopFirst(faces[faceIndex(web.face)], {side, side});
        // chain[0] is the full size and the last entry the smallest, so web level n is
        // chain[levels - n]: with 4 levels, level 1 is chain[3], an eighth of the side.
        const std::vector<LinearImage> chain =
            buildMipChain(linearFromSrgb8(top), levels, request.threads);
        for (int level = levels; level >= 1; --level) {
            // The top level is cut from the face's own 8-bit texels, without a trip through linear
            // light and back; only the smaller levels are converted.
            const Rgba8Image picture =
                level == levels ? top : srgb8FromLinear(chain[std::size_t(levels - level)]);
            // Taken from the picture itself, so the tile grid fits the pixels that are there.
            const int levelSide = picture.size.width;
            // Rounded up to take in a partial tile at the edge: 1100 pixels in tiles of 512 make 3
            // tiles, the last one 1100 - 1024 = 76 wide.
            const int tiles = (levelSide + tile - 1) / tile;
            for (int row = 0; row < tiles; ++row) {
                for (int column = 0; column < tiles; ++column) {
                    // FACE{row}_{column}.jpg, built without a sum of strings (GCC 12's optimiser
                    // takes one for overlapping copies).
                    char name[32];
                    // Fits the buffer: a letter, two numbers of at most 10 digits, an underscore,
                    // the extension and the closing zero come to 27 characters.
                    std::snprintf(name, sizeof name, "%c%d_%d.jpg", web.letter, row, column);
                    // Tiles at the right and bottom edges are cut to what is left of the level,
                    // not padded. The page draws each tile at column and row times the tile size,
                    // so the smaller ones still land in place.
                    writeTile((fs::path(folder) / std::to_string(level) / name).string(), picture,
                              column * tile, row * tile, std::min(tile, levelSide - column * tile),
                              std::min(tile, levelSide - row * tile));
                }
            }
            // One step is one level of one face, told after its last tile is written, hence 6 *
            // levels in all.
            if (request.progress) {
                request.progress(++levelsDone, 6 * levels);
            }
        }
    }
    // Written after the tiles: if a tile fails, the exception leaves before this, and a new folder
    // gets no config or page pointing to tiles that were not written.
    writeText((fs::path(folder) / "config.json").string(), configText(side, tile, levels));
    writeText((fs::path(folder) / "index.html").string(), pageText(side, tile, levels));
}
