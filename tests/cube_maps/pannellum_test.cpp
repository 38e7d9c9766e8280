// Pannellum's multiresolution viewer shows the folder of halvoren-cli export web, read through
// its config.json, in headless Chromium: each view must be the one halvoren-cli render draws
// of the same panorama at the same heading, pitch and field of view. The faces' sides take
// in whole tiles, tiles cut short at the right and bottom edges, and a face smaller than one
// tile; the narrow views are drawn from the top level's tiles, the wide ones from the levels
// below. Pannellum comes from the npm registry at the test's set-up, into the build folder,
// and is never part of the tree.
#include "browser_check.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Opens the folder's config.json in the viewer for each view and draws it once every tile
// it needs has loaded; the title gets the drawings as PNG data addresses. The page turns the
// viewer's renderer by timers (the viewer's own loop runs on animation frames, which headless
// Chromium's virtual time does not advance).
constexpr const char* page = R"(<!DOCTYPE html>
<html><head><title>waiting</title>
<link rel="stylesheet" href="pannellum/build/pannellum.css">
<script src="pannellum/build/pannellum.js"></script>
<style>body { margin: 0; } #view { width: @WIDTH@px; height: @HEIGHT@px; }</style>
</head><body><div id="view"></div>
<script>
const views = @VIEWS@;
@REPORT@
report(async () => {
    const config = await (await fetch("config.json")).json();
    const shots = [];
    for (const view of views) {
      const viewer = pannellum.viewer("view", Object.assign({}, config, {
        yaw: view.heading, pitch: view.pitch, hfov: view.fov, minHfov: 1, maxHfov: 179,
        showControls: false, sceneFadeDuration: 0}));
      const angles = [view.pitch, view.heading, view.fov].map(a => a * Math.PI / 180);
      shots.push(await new Promise((done, failed) => {
        let steps = 0;
        const step = () => {
          const renderer = viewer.isLoaded() && viewer.getRenderer();
          if (renderer) {
            renderer.render(...angles);
            if (!renderer.isLoading()) {
              done(renderer.render(...angles, {returnImage: true}));
              return;
            }
          }
          if (++steps > 1000) {
            failed("the tiles did not load");
          } else {
            setTimeout(step, 20);
          }
        };
        step();
      }));
      viewer.destroy();
    }
    return shots;
});
</script></body></html>
)";

struct View {
    int heading, pitch, horizontalFov;
};

struct Export {
    int side;
    std::vector<View> views;
};

TEST(Pannellum, ShowsTheWebExportAsTheRendererDoes) {
    const auto modules = npmModules({"pannellum@2.5.7"});
    SKIP_WITHOUT_BROWSER(modules, "Pannellum");
    const std::string panorama = "@template:orientation_FR.png";
    constexpr int width = 480, height = 300;
    // 1024: two levels of whole 512-pixel tiles; 1100: three levels (275, 550, 1100), the
    // last tile of a row 76 pixels; 300: one level, smaller than a tile.
    const Export exports[] = {
        {1024, {{0, 0, 90}, {120, 40, 90}, {250, -70, 100}, {60, 75, 90}, {200, 10, 40}}},
        {1100, {{40, 40, 40}, {300, -30, 40}, {170, 0, 90}}},
        {300, {{0, 0, 90}, {90, -80, 90}}},
    };
    const fs::path folder = freshTestFolder("cube_maps");
    for (const Export& exported : exports) {
        const fs::path web = folder / ("web" + std::to_string(exported.side));
        const auto failure = halvorenCliFailure({"export", "web", panorama, web.string(),
                                                 "--face-size", std::to_string(exported.side)});
        ASSERT_FALSE(failure) << *failure;
        nlohmann::json list = nlohmann::json::array();
        for (const View& view : exported.views) {
            list.push_back(
                {{"heading", view.heading}, {"pitch", view.pitch}, {"fov", view.horizontalFov}});
        }
        std::ofstream(web / "check.html")
            << filledPage(page, {{"@VIEWS@", list.dump()},
                                 {"@WIDTH@", std::to_string(width)},
                                 {"@HEIGHT@", std::to_string(height)}});
        fs::create_directory_symlink(*modules / "pannellum", web / "pannellum");
        const PageOutcome outcome = runHeadlessPage("file://" + (web / "check.html").string());
        ASSERT_TRUE(outcome.ok) << exported.side << ": " << outcome.text;
        const nlohmann::json shots = nlohmann::json::parse(outcome.text);
        ASSERT_EQ(shots.size(), exported.views.size());

        for (std::size_t i = 0; i < exported.views.size(); ++i) {
            const View& view = exported.views[i];
            const std::string name =
                std::to_string(exported.side) + "_" + std::to_string(view.heading) + "_" +
                std::to_string(view.pitch) + "_" + std::to_string(view.horizontalFov);
            const auto shown =
                savedDataPicture(shots[i].get<std::string>(), folder / (name + ".png"));
            // Pannellum's field of view is horizontal; the renderer takes both.
            const double vertical =
                2 * std::atan(std::tan(view.horizontalFov * M_PI / 360) * height / width) * 180 /
                M_PI;
            std::string renderFailure;
            const auto rendered = renderedView(
                panorama,
                {view.heading, view.pitch, double(view.horizontalFov), vertical, width, height},
                folder / (name + "_render.png"), renderFailure);
            ASSERT_TRUE(rendered) << renderFailure;
            const PictureDifference difference = pictureDifference(*shown, *rendered);
            // JPEG tiles, the levels below the top drawn for the wide views, and the GPU's
            // bilinear sampling against the renderer's supersampling: a mean under 3 levels
            // of 255, no block of 16 x 16 pixels over 24 in its mean colour. Faces of 300
            // pixels are the template's 512 stretched by nearest pixel, whose thin lines
            // move by up to a pixel: 6 and 32. A face or tile out of place, turned or
            // mirrored moves a label's block by 60 or more.
            const bool stretched = exported.side < 512;
            EXPECT_LT(difference.mean, stretched ? 6.0 : 3.0) << name;
            EXPECT_LT(difference.worstBlock, stretched ? 32.0 : 24.0) << name;
        }
    }
}

} // namespace
