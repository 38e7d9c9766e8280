// What the tests that load our files into web libraries share: headless Chromium (WebGL through
// SwiftShader) opening a page that says in its title when it is done, the libraries from the
// npm registry (test use only: installed into the builds' test-data folder, never the tree),
// halvoren-cli, and the comparison of a page's picture with the renderer's.
#pragma once

#include "image/raw_image.h"
#include "tests/support/required_package.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline const std::string chromiumProgram = "/usr/bin/chromium";

// Runs a shell command; its standard output, or nothing when it fails.
std::optional<std::string> commandOutput(const std::string& command);

// The node_modules folder npm installed the packages ("name@version") into. Tests that ask for
// the same packages share one folder: the first installs it under a lock while the others
// wait, and it appears whole, by a rename. Nothing when npm is missing or fails.
std::optional<std::filesystem::path> npmModules(const std::vector<std::string>& packages);

// What a page said in its title once it was done: "ok TEXT" or "error TEXT".
struct PageOutcome {
    bool ok = false;
    std::string text; // TEXT, or what went wrong when the page never said
};

// Opens the page (a file: or http: address) in headless Chromium, which may read files from
// files, and lets it run for up to budget milliseconds of virtual time; a page whose title
// still says "waiting" then runs once more with four times the budget.
PageOutcome runHeadlessPage(const std::string& address, int budget = 20000);

// The page with each @KEY@ of the values replaced, and @REPORT@ by report(work), a function
// for the page's script: it runs the async work and puts "ok " and the JSON of its value in
// the title, or "error " and what went wrong.
std::string filledPage(std::string page,
                       const std::vector<std::pair<std::string, std::string>>& values);

// The bytes the base64 text stands for (a data: address's payload).
std::vector<std::uint8_t> base64Bytes(std::string_view text);

// Writes a page's picture, given as a PNG data: address, to the file and reads it back.
std::unique_ptr<RawImage> savedDataPicture(std::string_view address,
                                           const std::filesystem::path& file);

std::unique_ptr<RawImage> readPngPicture(const std::filesystem::path& file);

// The shell command that runs halvoren-cli of the build with the arguments (each quoted),
// away from the user's settings.
std::string halvorenCliCommand(const std::vector<std::string>& arguments);

// Runs that command; its output and errors when it fails, or nothing when it succeeds.
std::optional<std::string> halvorenCliFailure(const std::vector<std::string>& arguments);

// A view as halvoren-cli render takes it: compass heading and pitch, both fields of view in
// degrees, the picture's size.
struct RenderedView {
    int heading, pitch;
    double horizontalFov, verticalFov;
    int width, height;
};

// halvoren-cli render's picture of the panorama in the view, also written to the file; or
// nothing, and why in failure.
std::unique_ptr<RawImage> renderedView(const std::string& panorama, const RenderedView& view,
                                       const std::filesystem::path& file, std::string& failure);

// How far two pictures of one size lie apart: the mean absolute difference of all channels,
// and the largest over blocks of block × block pixels of the difference of their mean
// colours (which a pixel's shift along an edge hardly moves, but a wrong colour does).
struct PictureDifference {
    double mean = 0;
    double worstBlock = 0;
};
PictureDifference pictureDifference(const RawImage& a, const RawImage& b, int block = 16);

// Skips the test without Chromium or the npm libraries; under CI, which installs chromium and
// nodejs, their absence fails it.
#define SKIP_WITHOUT_BROWSER(modules, libraries)                                                   \
    do {                                                                                           \
        SKIP_UNLESS_INSTALLED("chromium", std::filesystem::exists(chromiumProgram));               \
        if (!(modules)) {                                                                          \
            if (ciRequiresPackage("nodejs")) {                                                     \
                FAIL() << (libraries) << " could not be installed with npm";                       \
            }                                                                                      \
            GTEST_SKIP() << (libraries) << " could not be installed with npm";                     \
        }                                                                                          \
    } while (false)
