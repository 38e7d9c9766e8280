// The paint program of the end-to-end tests: started by the editor on a canvas file, it
// paints strokes or a command canvas into its copy of the canvas, saves it into the canvas
// file when asked, and runs filter plug-ins on its copy through halvoren-filterhost, as the
// user would from the paint program's Filter menu.
//
//   editor_test_painter CANVAS [--gate FIFO] [--stroke X,Y,W,H,RRGGBB]... [--template NAME]
//                       [--new-face SIDE] [--save] [--run HOST PLUGIN]... [--hold FIFO]
//
// --gate waits for a line in the FIFO first; --hold waits for one before it ends. Its copy of
// the canvas is CANVAS.work.bmp, where every plug-in run leaves its result; the exit status of
// each run is appended to CANVAS.runs.
#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "image/raw_image.h"
#include "image_loading/image_loaders.h"
#include "link/canvas_check.h"
#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Blocks until a line comes through the FIFO (or its writer closes it).
void waitForLine(const std::string& fifo) {
    std::ifstream in(fifo);
    std::string line;
    std::getline(in, line);
}

// The canvas top row first, red first, as the link's pixel rows describe it.
struct TopDownCanvas {
    IntSize size;
    std::vector<std::uint8_t> bytes;

    PixelRows rows() {
        return {bytes.data(),           size.width, size.height, std::size_t(size.width) * 3, 3,
                ByteOrder::RedGreenBlue};
    }
};

TopDownCanvas topDown(const RawImage& picture) {
    TopDownCanvas canvas{picture.size(), {}};
    canvas.bytes.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    std::uint8_t* to = canvas.bytes.data();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x, to += 3) {
            const std::uint8_t* from = picture.pixel(x, picture.height - 1 - y);
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return canvas;
}

void writeCanvas(const std::string& path, const TopDownCanvas& canvas) {
    RawImage picture(canvas.size);
    const std::uint8_t* from = canvas.bytes.data();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x, from += 3) {
            std::uint8_t* to = picture.pixel(x, picture.height - 1 - y);
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    writeBmpFile(path, picture.size(), picture.stride, 3, picture.pixels);
}

bool stroke(TopDownCanvas& canvas, const std::string& spec) {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned rgb = 0;
    if (std::sscanf(spec.c_str(), "%d,%d,%d,%d,%x", &x, &y, &width, &height, &rgb) != 5) {
        return false;
    }
    for (int row = std::max(y, 0); row < std::min(y + height, canvas.size.height); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + width, canvas.size.width);
             ++column) {
            std::uint8_t* pixel =
                canvas.bytes.data() +
                (std::size_t(row) * std::size_t(canvas.size.width) + std::size_t(column)) * 3;
            pixel[0] = std::uint8_t(rgb >> 16);
            pixel[1] = std::uint8_t(rgb >> 8);
            pixel[2] = std::uint8_t(rgb);
        }
    }
    return true;
}

int runPlugin(const std::string& host, const std::string& plugin, const std::string& work) {
    int error = 0;
    ChildProcess run = ChildProcess::spawn({host, plugin, work, work}, error);
    if (!run.valid()) {
        return 127;
    }
    while (!run.waitForEnd(60'000)) {
    }
    const std::optional<int> status = run.collect();
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : 128;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_test_painter CANVAS [options]\n");
        return 2;
    }
    const std::string canvasFile = argv[1];
    const std::vector<std::string> options(argv + 2, argv + argc);
    const auto value = [&options](std::size_t& i) {
        return i + 1 < options.size() ? options[++i] : std::string();
    };
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "--gate") {
            waitForLine(value(i));
        }
    }

    std::unique_ptr<RawImage> picture;
    try {
        picture = loadRawImage(canvasFile);
    } catch (const ioException& error) {
        std::fprintf(stderr, "editor_test_painter: %s\n", error.what());
        return 2;
    }
    TopDownCanvas canvas = topDown(*picture);
    const std::string work = canvasFile + ".work.bmp";
    std::string hold;
    try {
        for (std::size_t i = 0; i < options.size(); ++i) {
            const std::string& option = options[i];
            if (option == "--gate") {
                value(i);
            } else if (option == "--stroke") {
                if (!stroke(canvas, value(i))) {
                    std::fprintf(stderr, "editor_test_painter: bad stroke\n");
                    return 2;
                }
            } else if (option == "--template") {
                // A command canvas is a picture of its own, without the editor's mark.
                std::fill(canvas.bytes.begin(), canvas.bytes.end(), std::uint8_t(255));
                makeTemplateCommandCanvas(canvas.rows(), value(i));
            } else if (option == "--new-face") {
                std::fill(canvas.bytes.begin(), canvas.bytes.end(), std::uint8_t(255));
                makeNewPanoramaCommandCanvas(canvas.rows(),
                                             std::uint16_t(std::atoi(value(i).c_str())));
            } else if (option == "--save") {
                writeCanvas(canvasFile, canvas);
            } else if (option == "--run") {
                const std::string host = value(i);
                const std::string plugin = value(i);
                writeCanvas(work, canvas);
                const int status = runPlugin(host, plugin, work);
                std::ofstream(canvasFile + ".runs", std::ios::app) << status << "\n";
                canvas = topDown(*loadRawImage(work));
            } else if (option == "--hold") {
                hold = value(i);
            }
        }
    } catch (const ioException& error) {
        std::fprintf(stderr, "editor_test_painter: %s\n", error.what());
        return 2;
    }
    if (!hold.empty()) {
        waitForLine(hold);
    }
    return 0;
}
