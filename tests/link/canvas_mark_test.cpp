#include "link/canvas_check.h"
#include "link/canvas_mark.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A canvas of a plain colour, with padded rows.
struct Canvas {
    Canvas(int width, int height, ByteOrder order = ByteOrder::RedGreenBlue)
        : bytes(std::size_t(height) * (std::size_t(width) * 3 + 2), 0x40) {
        rows = {bytes.data(), width, height, std::size_t(width) * 3 + 2, 3, order};
    }
    std::vector<std::uint8_t> bytes;
    PixelRows rows;
};

struct MarkFixture : LinkTest {
    std::unique_ptr<IPCBlock> block = std::make_unique<IPCBlock>();
};

using CanvasMarkCheck = MarkFixture;

} // namespace

TEST(CanvasMark, AngleBytes) {
    const struct {
        float angle;
        int byte;
    } cases[] = {
        {0.0f, 128},
        {2.0f, 209},
        {2.0f + pi, 209}, // reduced in steps of pi
        {2.0f - 2 * pi, 81},
        {pi / 2, 192},
        {-pi / 2, 64},
        {-2.0f, 46},
        {pi, 0},
        {-pi, 0},
        {3 * pi + 0.5f, 148},
        // Beyond a thousand turns the angle is reduced by one division, not step by step:
        // 1e30 leaves 0.3145, 1e7 leaves 2.4293.
        {1e30f, 140},
        {-1e30f, 115},
        {1e7f, 226},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(angleByte(c.angle), c.byte);
    }
    EXPECT_EQ(angleByte(std::numeric_limits<float>::infinity()), 128);
    EXPECT_EQ(angleByte(std::numeric_limits<float>::quiet_NaN()), 128);
}

TEST(CanvasMark, GreenCarriesTheHeadingAndRedThePitch) {
    EXPECT_EQ(canvasMark(0, 0) ^ markMask, 128u * 256 + 128);
    EXPECT_EQ(canvasMark(2.0f, 0) ^ markMask, 209u * 256 + 128);
    EXPECT_EQ(canvasMark(0, pi / 2) ^ markMask, 128u * 256 + 192);
    EXPECT_EQ(canvasMark(2.0f, 0), canvasMark(2.0f + pi, 0));
    EXPECT_EQ(canvasMark(0.3f, -0.2f) >> 16, markMask >> 16); // blue is the mask's
    EXPECT_LE(markMask, 0xFFFFFFu);
}

TEST(CanvasMark, StampWritesTheCornersInTheBuffersByteOrder) {
    const std::uint32_t mark = 0x123456;
    for (ByteOrder order : {ByteOrder::RedGreenBlue, ByteOrder::BlueGreenRed}) {
        Canvas canvas(5, 4, order);
        stampCanvasMark(canvas.rows, mark);
        const bool bgr = order == ByteOrder::BlueGreenRed;
        for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {0, 3}, {4, 3}}) {
            const std::uint8_t* p = canvas.rows.pixel(x, y);
            EXPECT_EQ(p[0], bgr ? 0x12 : 0x56);
            EXPECT_EQ(p[1], 0x34);
            EXPECT_EQ(p[2], bgr ? 0x56 : 0x12);
            EXPECT_EQ(pixelNumber(canvas.rows, x, y), mark);
        }
        EXPECT_EQ(canvas.rows.pixel(1, 0)[0], 0x40);
        EXPECT_EQ(canvas.rows.row(0)[15], 0x40); // padding untouched
        EXPECT_TRUE(hasCanvasMark(canvas.rows, mark));
    }
    Canvas single(1, 1);
    stampCanvasMark(single.rows, mark);
    EXPECT_TRUE(hasCanvasMark(single.rows, mark));
}

TEST_F(CanvasMarkCheck, MarkInAnyCornerIsTheRightCanvas) {
    block->heading = 1.1f;
    block->pitch = -0.4f;
    block->command = cmdShift;
    for (int keep = 0; keep < 4; ++keep) {
        Canvas canvas(600, 300);
        stampCanvasMark(canvas.rows, canvasMark(block->heading, block->pitch));
        // Painted over in every corner but one.
        const std::pair<int, int> corners[] = {{0, 0}, {599, 0}, {0, 299}, {599, 299}};
        for (int i = 0; i < 4; ++i) {
            if (i != keep) {
                setPixelNumber(canvas.rows, corners[i].first, corners[i].second, 0x010203);
            }
        }
        block->canvasKind = 0;
        EXPECT_EQ(checkCanvas(canvas.rows, *block), CanvasCheck::Marked);
        EXPECT_EQ(block->canvasKind, paintedCanvas);
        EXPECT_EQ(block->command, cmdShift);
    }
    Canvas foreign(600, 300);
    EXPECT_EQ(checkCanvas(foreign.rows, *block), CanvasCheck::Mismatch);
    EXPECT_EQ(block->canvasKind, paintedCanvas);
    EXPECT_EQ(block->command, cmdShift);
}

TEST_F(CanvasMarkCheck, TemplateCanvasNamesItsTemplate) {
    const std::string longName(300, 'k');
    const struct {
        const char* what;
        int width;
        std::string payload; // written from the fourth byte of the first row
        std::string name;    // what reaches the block
    } cases[] = {
        {"stopped by its NUL", 100, std::string("Sky.ivr\0junk", 12), "Sky.ivr"},
        {"stopped after 259 bytes", 200, longName, std::string(259, 'k')},
        {"stopped by the end of the row", 5, "abcdefghijklmnop", "abcdefghijkl"},
        {"one pixel wide", 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(c.width, 3);
        setPixelNumber(canvas.rows, 0, 0, templateCanvasTag);
        const std::size_t room = canvas.rows.rowBytes() > 3 ? canvas.rows.rowBytes() - 3 : 0;
        std::memcpy(canvas.rows.row(0) + 3, c.payload.data(), std::min(room, c.payload.size()));
        std::memset(block->templateName, 'x', sizeof block->templateName);
        EXPECT_EQ(checkCanvas(canvas.rows, *block), CanvasCheck::OpenTemplate);
        EXPECT_EQ(std::string(block->templateName), c.name);
        for (std::size_t i = c.name.size(); i < sizeof block->templateName; ++i) {
            ASSERT_EQ(block->templateName[i], 0) << i;
        }
        EXPECT_EQ(block->command, cmdOpenTemplate);
        EXPECT_EQ(block->canvasKind, commandCanvas);
    }
}

TEST_F(CanvasMarkCheck, NewPanoramaCanvasGivesItsFaceSize) {
    Canvas canvas(64, 64);
    ASSERT_TRUE(makeNewPanoramaCommandCanvas(canvas.rows, 512));
    EXPECT_EQ(canvas.rows.row(0)[3], 0x00);
    EXPECT_EQ(canvas.rows.row(0)[4], 0x02);
    EXPECT_EQ(checkCanvas(canvas.rows, *block), CanvasCheck::NewEmpty);
    EXPECT_EQ(block->newFaceSize, 512);
    EXPECT_EQ(block->command, cmdNewEmpty);
    EXPECT_EQ(block->canvasKind, commandCanvas);

    Canvas narrow(1, 8); // no room for the payload
    setPixelNumber(narrow.rows, 0, 0, newPanoramaCanvasTag);
    EXPECT_FALSE(makeNewPanoramaCommandCanvas(narrow.rows, 512));
    EXPECT_EQ(checkCanvas(narrow.rows, *block), CanvasCheck::NewEmpty);
    EXPECT_EQ(block->newFaceSize, 0);
}

TEST_F(CanvasMarkCheck, MadeTemplateCanvasReadsBack) {
    Canvas canvas(40, 2, ByteOrder::RedGreenBlue);
    ASSERT_TRUE(makeTemplateCommandCanvas(canvas.rows, "Mountains.wrl"));
    EXPECT_EQ(checkCanvas(canvas.rows, *block), CanvasCheck::OpenTemplate);
    EXPECT_STREQ(block->templateName, "Mountains.wrl");
    Canvas small(4, 2);
    EXPECT_FALSE(makeTemplateCommandCanvas(small.rows, "Mountains.wrl"));
    EXPECT_FALSE(makeTemplateCommandCanvas(canvas.rows, std::string(260, 'a')));
}

TEST_F(CanvasMarkCheck, MismatchAnswers) {
    const struct {
        int answer;
        bool goOn;
        std::uint32_t applyPaint;
    } cases[] = {
        {mismatchApplyPaint, true, 1}, {mismatchIgnorePaint, true, 0},
        {mismatchCancel, false, 1},    {2, true, 1}, // closed with the keyboard's cancel key
        {mismatchNotShown, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        block->applyPaint = 1;
        shownTexts.clear();
        EXPECT_EQ(applyMismatchAnswer(c.answer, *block), c.goOn);
        EXPECT_EQ(block->applyPaint, c.applyPaint);
        if (c.answer == mismatchNotShown) {
            ASSERT_EQ(shownTexts.size(), 1u);
            // The cause, not the text of an error number that nothing set.
            EXPECT_EQ(shownTexts[0], "WATERMARKMISMATCH dialog:\nThe paint program could not "
                                     "show the plug-in's dialog.");
        } else {
            EXPECT_TRUE(shownTexts.empty());
        }
    }
}
