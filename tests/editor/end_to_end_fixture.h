// The pieces of the end-to-end tests with real processes: halvoren-cli serve holding a test
// panorama and the link, a paint program started on its canvas, and an independent render of
// any view of a panorama file to compare canvases and faces with.
#pragma once

#include "image/raw_image.h"
#include "tests/editor/engine_test_support.h"
#include "tests/editor/serve_process.h"
#include "tests/support/whole_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A built plug-in by its library name ("HalvorenLeft").
std::string builtPlugin(const std::string& name);

// The value of a "name=value" field of a status answer.
std::string field(const std::string& answer, const std::string& name);

// The red, green, blue of a picture's pixel (x, y from the top).
std::uint32_t pixelOf(const RawImage& picture, int x, int y);

// The mark as a pixel colour red-green-blue: red carries its low byte.
std::uint32_t markColour(std::uint32_t mark);

class ServeTest : public EngineTest {
protected:
    // A cube whose faces differ from one another and across each face, saved as a VRML
    // Background set of PNG faces; the name to open it by.
    std::string makePanorama(int side);

    void save(SixImage& document, const std::string& name);

    // A fresh render of the view of the panorama at nominal resolution, made tile by tile
    // as the editor sends a view, as a picture.
    std::unique_ptr<RawImage> render(const std::string& panorama, float heading, float pitch,
                                     IntSize size);

    // The side of the faces of a panorama file.
    int faceSide(const std::string& panorama);

    // Starts serve and reads up to its first title.
    std::unique_ptr<ServeProcess> serve(const std::vector<std::string>& arguments);

    // Sends paint and gives the canvas file of the answer "ok launched FILE".
    std::string paintLaunched(ServeProcess& process, const std::string& command);

    // Whether the picture equals the fresh render but for its corners, which carry the mark
    // of the view.
    void expectViewWithMark(const RawImage& picture, const RawImage& rendered, float heading,
                            float pitch);

    // Every pixel of the rectangle but a margin of two has the colour.
    static void expectStroke(const RawImage& picture, int x, int y, int w, int h,
                             std::uint32_t rgb);
};
