// The whole path of a canvas with real processes: halvoren-cli serve holds the panorama and
// the link, the test's paint program paints and saves canvases, and halvoren-filterhost runs
// the real plug-in libraries on them.
#include "base/angles.h"
#include "documents/read_from_file.h"
#include "documents/write_to_file.h"
#include "geometry/nominal_resolution.h"
#include "link/canvas_mark.h"
#include "link/tile_iterator.h"
#include "tests/editor/engine_test_support.h"
#include "tests/editor/serve_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string host = HALVOREN_FILTERHOST;
const std::string templateFolder = std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/templates";

std::string plugin(const std::string& name) {
    return std::string(HALVOREN_PLUGIN_DIR) + "/" + name + ".8bf";
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The value of a "name=value" field of a status answer.
std::string field(const std::string& answer, const std::string& name) {
    std::istringstream words(answer);
    std::string word;
    while (words >> word) {
        if (word.rfind(name + "=", 0) == 0) {
            return word.substr(name.size() + 1);
        }
    }
    return {};
}

std::uint32_t pixelOf(const RawImage& picture, int x, int y) {
    const std::uint8_t* pixel = picture.pixel(x, picture.height - 1 - y);
    return std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0];
}

// The mark as a pixel colour red-green-blue: red carries its low byte.
std::uint32_t markColour(std::uint32_t mark) {
    return (mark & 0xFF) << 16 | (mark & 0xFF00) | (mark >> 16);
}

class EndToEndTest : public EngineTest {
protected:
    // A cube whose faces differ from one another and across each face, saved as a VRML
    // Background set of PNG faces; the name to open it by.
    std::string makePanorama(int side) {
        PaintedSixImage document({side, side}, {side, side});
        for (const CubeFace face : allCubeFaces) {
            GLDIBImage& image = *document.face(face);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    std::uint8_t* pixel = image.pixel(x, y);
                    pixel[0] = std::uint8_t(40 * int(face) + 20);
                    pixel[1] = std::uint8_t(x * 200 / side);
                    pixel[2] = std::uint8_t(y * 200 / side);
                }
            }
        }
        save(document, (folder / "pano.wrl").string());
        return (folder / "pano_FR.png").string();
    }

    void save(SixImage& document, const std::string& name) {
        ASSERT_TRUE(document.setFileName(name));
        document.setSaveType(3); // VRML Background, PNG
        writeToFile(document, prompts);
    }

    // A fresh render of the view of the panorama at nominal resolution, made tile by tile
    // as the editor sends a view, as a picture.
    std::unique_ptr<RawImage> render(const std::string& panorama, float heading, float pitch,
                                     IntSize size) {
        PaintedSixImage document;
        readFromFile(document, prompts, -1, panorama);
        document.setHeading(heading);
        document.setPitch(pitch);
        document.setFieldOfView(calculateNominalFOV(document, size));
        auto picture = std::make_unique<RawImage>(size);
        std::vector<std::uint8_t> tilePixels(tilePixelBytes);
        TileRect tile;
        firstTile(size, tile);
        do {
            const IntSize tileSize{tileWidth(tile), tileHeight(tile)};
            EXPECT_TRUE(document.renderViewRegion({tile.left, tile.top}, tileSize, size, 3,
                                                  tilePixels.data()));
            const std::uint8_t* from = tilePixels.data();
            for (int y = tile.top; y < tile.bottom; ++y) {
                for (int x = tile.left; x < tile.right; ++x, from += 3) {
                    std::uint8_t* to = picture->pixel(x, size.height - 1 - y);
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                }
            }
        } while (nextTile(size, tile));
        return picture;
    }

    // The side of the faces of a panorama file.
    int faceSide(const std::string& panorama) {
        PaintedSixImage document;
        readFromFile(document, prompts, -1, panorama);
        return document.faceSize(CubeFace::Front).width;
    }

    // The paint program: the test's painter with these options after the canvas file.
    void usePainter(const std::string& options) {
        setSetting("PaintApp", writeScript("paint", std::string("exec \"") + EDITOR_TEST_PAINTER +
                                                        "\" \"$1\" " + options));
    }

    std::string run(const std::string& name) {
        return "--run \"" + host + "\" \"" + plugin(name) + "\"";
    }

    // Starts serve and reads up to its first title.
    std::unique_ptr<ServeProcess> serve(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"serve"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        auto process = std::make_unique<ServeProcess>(command);
        process->waitFor("event show");
        return process;
    }

    // Sends paint and gives the canvas file of the answer "ok launched FILE".
    std::string paintLaunched(ServeProcess& process, const std::string& command) {
        const std::string answer = process.command(command);
        EXPECT_EQ(answer.rfind("ok launched ", 0), 0u) << answer;
        return answer.size() > 12 ? answer.substr(12) : std::string();
    }

    // Whether the picture equals the fresh render but for its corners, which carry the mark
    // of the view.
    void expectViewWithMark(const RawImage& picture, const RawImage& rendered, float heading,
                            float pitch) {
        ASSERT_EQ(picture.size(), rendered.size());
        const std::uint32_t mark = markColour(canvasMark(heading, pitch));
        const int w = picture.width, h = picture.height;
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
                const std::uint32_t expected = corner ? mark : pixelOf(rendered, x, y);
                if (pixelOf(picture, x, y) != expected && ++differing < 5) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex
                                  << pixelOf(picture, x, y) << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }

    // Every pixel of the rectangle but a margin of two has the colour.
    static void expectStroke(const RawImage& picture, int x, int y, int w, int h,
                             std::uint32_t rgb) {
        int differing = 0;
        for (int row = y + 2; row < y + h - 2; ++row) {
            for (int column = x + 2; column < x + w - 2; ++column) {
                differing += pixelOf(picture, column, row) != rgb ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
};

} // namespace

TEST_F(EndToEndTest, LeftPaintsBackAndSendsTheViewTurnedBy45Degrees) {
    const std::string panorama = makePanorama(512);
    usePainter("--stroke 380,280,40,40,ff0000 --stroke 600,100,30,60,00ff00 " +
               run("HalvorenLeft"));
    auto editor = serve({panorama});
    const std::string canvas = paintLaunched(*editor, "paint 800x600");
    // The paint program ends after its run, which the editor sees as the peer's end.
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readText(canvas + ".runs"), "0\n");
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(),
                           "event title Untitled *  [h=315\u00B0 v=0\u00B0] - Halvoren"));

    const std::string painted = (folder / "painted.wrl").string();
    ASSERT_EQ(editor->command("save " + painted + " --to vrml-png"), "ok saved " + painted);
    const std::string paintedFront = (folder / "painted_FR.png").string();
    // The strokes are where the first view showed them.
    std::unique_ptr<RawImage> first = render(paintedFront, 0.0f, 0.0f, {800, 600});
    expectStroke(*first, 380, 280, 40, 40, 0xFF0000);
    expectStroke(*first, 600, 100, 30, 60, 0x00FF00);
    // The canvas now shows the view 45° to the left, with the new mark.
    const float heading = 45.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".work.bmp"),
                       *render(paintedFront, heading, 0.0f, {800, 600}), heading, 0.0f);
    EXPECT_EQ(editor->command("quit"), "ok quit");
    EXPECT_EQ(editor->finish(), 0);
    EXPECT_FALSE(fs::exists(canvas));
}

TEST_F(EndToEndTest, UpTwiceFromPitch45StopsAtTheZenith) {
    const std::string panorama = makePanorama(256);
    usePainter(run("HalvorenUp") + " " + run("HalvorenUp"));
    auto editor = serve({panorama});
    EXPECT_EQ(editor->command("view 0 45"), "ok view h=0 v=45");
    const std::string canvas = paintLaunched(*editor, "paint 400x300");
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readText(canvas + ".runs"), "0\n0\n");
    const std::string status = editor->command("status");
    EXPECT_EQ(field(status, "pitch"), "90");
    EXPECT_EQ(field(status, "heading"), "0");
    expectViewWithMark(*readPicture(canvas + ".work.bmp"),
                       *render(panorama, 0.0f, halfPi, {400, 300}), 0.0f, halfPi);
}

TEST_F(EndToEndTest, ActivateShowsTheEditorAndPaintSendsTheViewIntoTheWaitingRun) {
    const std::string panorama = makePanorama(256);
    usePainter(run("HalvorenActivate"));
    auto editor = serve({panorama});
    const std::string canvas = paintLaunched(*editor, "paint 300x200");
    ASSERT_TRUE(editor->waitFor("event raise"));
    ASSERT_TRUE(editor->waitFor("event redraw"));
    EXPECT_EQ(editor->command("view 90 -20"), "ok view h=90 v=-20");
    EXPECT_EQ(editor->command("paint"), "ok sent");
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readText(canvas + ".runs"), "0\n");
    const float heading = -90.0f * degreesToRadians;
    const float pitch = -20.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".work.bmp"),
                       *render(panorama, heading, pitch, {300, 200}), heading, pitch);
}

TEST_F(EndToEndTest, CanvasSavedBeforeThePaintProgramEndsIsPaintedBack) {
    const std::string panorama = makePanorama(256);
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        fs::remove(folder / "gate");
        const std::string gate = makeFifo("gate");
        usePainter("--gate \"" + gate + "\" --stroke 100,80,50,40,0000ff" +
                   (saved ? " --save" : ""));
        auto editor = serve({panorama});
        paintLaunched(*editor, "paint 300x200");
        // Still running after the start-up check: the program is the peer, the editor hides.
        EXPECT_NE(field(editor->command("status"), "peer"), "none");
        EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(), "event hide"));
        std::ofstream(gate) << "go\n";
        ASSERT_TRUE(editor->waitFor("event show"));
        EXPECT_EQ(field(editor->command("status"), "modified"), saved ? "1" : "0");
        const std::string result = (folder / "result.wrl").string();
        ASSERT_EQ(editor->command("save " + result + " --to vrml-png"), "ok saved " + result);
        std::unique_ptr<RawImage> view =
            render((folder / "result_FR.png").string(), 0, 0, {300, 200});
        if (saved) {
            expectStroke(*view, 100, 80, 50, 40, 0x0000FF);
        } else {
            EXPECT_TRUE(std::equal(view->pixels, view->pixels + view->byteCount(),
                                   render(panorama, 0, 0, {300, 200})->pixels));
        }
        EXPECT_EQ(editor->command("quit"), "ok quit");
        EXPECT_EQ(editor->finish(), 0);
    }
}

TEST_F(EndToEndTest, AbortInTheHostDuringAnActivateWaitHidesTheEditorAgain) {
    const std::string hold = makeFifo("hold");
    usePainter(run("HalvorenActivate") + " --hold \"" + hold + "\"");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 200x200");
    ASSERT_TRUE(editor->waitFor("event raise"));
    const std::string waiting = editor->command("status");
    const pid_t hostProcess = std::stoi(field(waiting, "peer"));
    EXPECT_EQ(field(waiting, "command"), "20");
    // The user's cancel key in the host.
    ASSERT_EQ(::kill(hostProcess, SIGINT), 0);
    ASSERT_TRUE(editor->waitFor("event hide"));
    EXPECT_EQ(field(editor->command("status"), "command"), "0");
    std::ofstream(hold) << "go\n";
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readText(canvas + ".runs"), "1\n");
}

TEST_F(EndToEndTest, CommandCanvasesReplaceThePanorama) {
    setSetting("TemplatePath", templateFolder);
    const std::string panorama = makePanorama(128);
    const struct {
        std::string painting;
        int faceSide;
        std::string message;
    } cases[] = {
        {"--new-face 512", 512, ""},
        {"--template graded_sky_FR.png", 512, ""},
        {"--template ../templates/graded_sky_FR.png", 128,
         "event message Could not open template \"../templates/graded_sky_FR.png\""},
        {"--template graded_sky", 128, "event message Could not open template \"graded_sky\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.painting);
        usePainter(c.painting + " " + run("HalvorenActivate"));
        auto editor = serve({panorama});
        editor->command("view 30 10");
        paintLaunched(*editor, "paint 200x100");
        // The editor comes to the front, with the new panorama shown from the front.
        ASSERT_TRUE(editor->waitFor("event raise"));
        if (!c.message.empty()) {
            EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(), c.message));
        }
        EXPECT_EQ(field(editor->command("status"), "heading"), c.faceSide == 128 ? "30" : "0");
        EXPECT_EQ(editor->command("paint"), "ok sent");
        ASSERT_TRUE(editor->waitFor("event show"));
        const std::string result = (folder / "result.wrl").string();
        ASSERT_EQ(editor->command("save " + result + " --to vrml-png"), "ok saved " + result);
        EXPECT_EQ(faceSide((folder / "result_FR.png").string()), c.faceSide);
        EXPECT_EQ(editor->command("quit"), "ok quit");
    }
}

TEST_F(EndToEndTest, SecondServeIsRefused) {
    auto first = serve({});
    ServeProcess second({"serve"});
    EXPECT_EQ(second.finish(), 1);
    ASSERT_FALSE(second.lines().empty());
    EXPECT_EQ(second.lines()[0].rfind("event message Halvoren is already running.\\n\\n", 0), 0u)
        << second.lines()[0];
    EXPECT_EQ(first->command("quit"), "ok quit");
}

TEST_F(EndToEndTest, TerminationEndsAsClosingTheWindowWould) {
    const std::string hold = makeFifo("hold");
    usePainter(run("HalvorenActivate") + " --hold \"" + hold + "\"");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 100x100");
    ASSERT_TRUE(editor->waitFor("event raise"));
    editor->signal(SIGTERM);
    EXPECT_EQ(editor->finish(), 0);
    // The canvas file is gone and the waiting run was cancelled.
    EXPECT_FALSE(fs::exists(canvas));
    // Opening the hold waits for the painter to reach it, after its run was told.
    std::ofstream(hold) << "go\n";
    EXPECT_EQ(readText(canvas + ".runs"), "1\n");
}
