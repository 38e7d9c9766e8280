// Draws the editor's pictures into a resource folder: the control bar's buttons (32-bit
// Targa with alpha, TARGA32/, also at 2x and 3x as NAME-2x and NAME-3x), the window background (an
// 8-bit BMP, BITMAP24/, also at 2x and 3x) and the program icon at the desktop's sizes (PNG, ICON/)
// and scalable (ICON/halvoren.svg). resources/editor holds its output; run it again after changing
// a picture:
//   halvoren-make-pictures resources/editor [--preview FOLDER]
// With --preview it also writes each button drawn over the background, enlarged, as PNG.
#include "background_picture.h"
#include "base/io_exception.h"
#include "button_pictures.h"
#include "button_preview.h"
#include "picture_canvas.h"
#include "program_icon.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: halvoren-make-pictures FOLDER [--preview FOLDER]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        for (const char* type : {"TARGA32", "BITMAP24", "ICON"}) {
            std::filesystem::create_directories(folder / type);
        }
        const BackgroundPicture background = drawBackground();
        writeBackgroundBmp((folder / "BITMAP24" / "BACKGROUND.bmp").string(), background);
        for (const ButtonPicture& button : buttonPictures()) {
            auto canvas = button.draw(1);
            writeTarga((folder / "TARGA32" / (button.name + ".tga")).string(), canvas->width(),
                       canvas->height(), canvas->bgraBottomUp());
            if (argc == 4) {
                std::filesystem::create_directories(argv[3]);
                writePreview((std::filesystem::path(argv[3]) / (button.name + ".png")).string(),
                             *canvas, background);
            }
        }
        for (int size : programIconSizes) {
            drawProgramIcon(size)->writePng(
                (folder / "ICON" / ("HalvorenIcon-" + std::to_string(size) + ".png")).string());
        }
        writeProgramIconSvg((folder / "ICON" / "halvoren.svg").string());
        // The same drawings for screens of higher pixel ratios; drawn last, so that what was
        // written before (the scalable icon's ids) stays as it was.
        for (const ButtonPicture& button : buttonPictures()) {
            for (int scale : pictureScales) {
                if (scale == 1) {
                    continue;
                }
                auto sharper = button.draw(scale);
                writeTarga((folder / "TARGA32" / (scaledPictureName(button.name, scale) + ".tga"))
                               .string(),
                           sharper->width(), sharper->height(), sharper->bgraBottomUp());
            }
        }
        for (int scale : pictureScales) {
            if (scale > 1) {
                writeBackgroundBmp(
                    (folder / "BITMAP24" / (scaledPictureName("BACKGROUND", scale) + ".bmp"))
                        .string(),
                    drawBackground(scale));
            }
        }
    } catch (const ioException& e) {
        std::fprintf(stderr, "halvoren-make-pictures: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "halvoren-make-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
