#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "documents/canvas_file.h"
#include "geometry/painted_six_image.h"
#include "image_loading/image_loaders.h"
#include "link/canvas_mark.h"
#include "tests/support/captured_messages.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> canvasOf(const PaintedSixImage& document) {
    const IntSize size = document.canvasSize();
    return {document.canvasPixels(),
            document.canvasPixels() + std::size_t(size.width) * std::size_t(size.height) * 4};
}

// A document with a canvas of 33 × 17 showing a view that is not straight ahead.
void renderTurnedView(PaintedSixImage& document) {
    document.setHeading(2.0f);
    document.setPitch(-0.4f);
    document.setFieldOfView({1.4f, 1.0f});
    document.renderSentView({33, 17});
}

} // namespace

TEST(CanvasFile, RoundTripRecordsNothingAndCarriesTheMark) {
    PaintedSixImage document({64, 64}, {64, 64});
    renderTurnedView(document);
    const std::string path = (freshTestFolder("documents") / "canvas.bmp").string();
    writeCanvasFile(document, path);

    const std::unique_ptr<RawImage> file = loadRawImage(path);
    ASSERT_EQ(file->size(), (IntSize{33, 17}));
    const std::uint32_t mark = canvasMark(2.0f, -0.4f);
    for (const auto& [x, y] : {std::pair{0, 0}, {32, 0}, {0, 16}, {32, 16}}) {
        const std::uint8_t* p = file->pixel(x, y);
        EXPECT_EQ(p[2] | (p[1] << 8) | (p[0] << 16), int(mark));
    }
    // Inside, the file shows the canvas: bottom row first, blue first.
    const std::uint8_t* inside = file->pixel(5, 16 - 3);
    const std::uint8_t* canvas = document.canvasPixels() + (3 * 33 + 5) * 4;
    EXPECT_EQ(inside[0], canvas[2]);
    EXPECT_EQ(inside[2], canvas[0]);

    loadCanvasFile(document, path);
    EXPECT_FALSE(document.paintPending());
    EXPECT_FALSE(document.modified());
}

TEST(CanvasFile, APixelPaintedInTheFileIsRecordedWhereTheCanvasHasIt) {
    PaintedSixImage document({64, 64}, {64, 64});
    renderTurnedView(document);
    const std::string path = (freshTestFolder("documents") / "canvas.bmp").string();
    writeCanvasFile(document, path);
    const std::unique_ptr<RawImage> file = loadRawImage(path);
    // Canvas pixel (5, 3), top-down, is file row 13, bottom-up; the file is blue first.
    std::uint8_t* painted = file->pixel(5, 16 - 3);
    painted[0] = 10;
    painted[1] = 20;
    painted[2] = 30;
    writeBmpFile(path, file->size(), file->stride, 3, file->pixels);

    loadCanvasFile(document, path);
    EXPECT_TRUE(document.modified());
    EXPECT_FALSE(document.paintPending()); // projected at once
    const std::vector<std::uint8_t> canvas = canvasOf(document);
    const std::uint8_t* pixel = canvas.data() + (3 * 33 + 5) * 4;
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}),
              (std::vector<int>{30, 20, 10, 255}));
    int candidates = 0;
    for (std::size_t i = 3; i < canvas.size(); i += 4) {
        candidates += canvas[i] == 255 ? 1 : 0;
    }
    EXPECT_EQ(candidates, 1);
}

TEST(CanvasFile, MissingOrBrokenFileChangesNothingAndAnUnwritablePathThrows) {
    PaintedSixImage document({32, 32}, {32, 32});
    document.setFieldOfView({1.0f, 1.0f});
    document.renderSentView({16, 16});
    const std::vector<std::uint8_t> canvas = canvasOf(document);
    const CapturedMessages messages;
    const std::filesystem::path folder = freshTestFolder("documents");
    loadCanvasFile(document, (folder / "never-written.bmp").string());
    writeWholeFile(folder / "broken.bmp", "BM not really");
    loadCanvasFile(document, (folder / "broken.bmp").string());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(canvasOf(document), canvas);
    EXPECT_FALSE(document.modified());

    EXPECT_THROW(writeCanvasFile(document, (folder / "no-folder" / "canvas.bmp").string()),
                 ioException);
}
