#include "image/offscreen_pixel_formats.h"
#include "image/pixel_format_chooser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The format a GL image asks for: bitmap, OpenGL, generic, RGBA, 24 colour bits.
constexpr PixelFormatDescriptor dibFormat{
    .flags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT,
    .pixelType = PFD_TYPE_RGBA,
    .colorBits = 24,
};

template <class Change>
PixelFormatDescriptor with(PixelFormatDescriptor d, Change change) {
    change(d);
    return d;
}

// An exact match of dibFormat: 113 + 30 colour + 4 accum + 4 accum channels + 2 depth
// + 1 stencil + 1 aux.
constexpr int perfect = 155;

} // namespace

TEST(PixelFormatScore, EveryRuleAddsOrSubtractsItsAmount) {
    using D = PixelFormatDescriptor;
    const auto red8 = with(dibFormat, [](D& d) { d.redBits = 8; });
    const auto accumRed8 = with(dibFormat, [](D& d) { d.accumRedBits = 8; });
    const auto layer1 = with(dibFormat, [](D& d) { d.layerMask = 1; });
    const struct {
        const char* name;
        PixelFormatDescriptor wanted, candidate;
        int score;
    } cases[] = {
        {"exact match", dibFormat, dibFormat, perfect},
        {"no generic flag", dibFormat,
         with(dibFormat, [](D& d) { d.flags &= ~PFD_GENERIC_FORMAT; }), perfect - 30},
        {"two extra flags", dibFormat,
         with(dibFormat, [](D& d) { d.flags |= PFD_DOUBLEBUFFER | PFD_SWAP_COPY; }), perfect - 60},
        {"colour index", dibFormat,
         with(dibFormat, [](D& d) { d.pixelType = PFD_TYPE_COLORINDEX; }), perfect - 100},
        {"8 colour bits fewer", dibFormat, with(dibFormat, [](D& d) { d.colorBits = 16; }),
         perfect - 30 - 8},
        {"7 colour bits more", dibFormat, with(dibFormat, [](D& d) { d.colorBits = 31; }),
         perfect - 30},
        {"8 colour bits more", dibFormat, with(dibFormat, [](D& d) { d.colorBits = 32; }),
         perfect - 30 - 1},
        {"255 colour bits", dibFormat, with(dibFormat, [](D& d) { d.colorBits = 255; }),
         perfect - 30 - 28},
        {"red not asked for", dibFormat, with(dibFormat, [](D& d) { d.redBits = 5; }), perfect},
        {"red equal", red8, red8, perfect + 1},
        {"red fewer", red8, with(red8, [](D& d) { d.redBits = 5; }), perfect - 2},
        {"red more", red8, with(red8, [](D& d) { d.redBits = 10; }), perfect},
        {"alpha fewer", with(dibFormat, [](D& d) { d.alphaBits = 8; }), dibFormat, perfect - 2},
        {"accum 64 more", dibFormat, with(dibFormat, [](D& d) { d.accumBits = 64; }),
         perfect - 4 - 8},
        {"accum 7 more", dibFormat, with(dibFormat, [](D& d) { d.accumBits = 7; }), perfect - 4},
        {"accum red more, none asked for", dibFormat,
         with(dibFormat, [](D& d) { d.accumRedBits = 16; }), perfect - 1},
        {"accum red fewer", accumRed8, dibFormat, perfect - 1 - 2},
        {"depth 24 more", dibFormat, with(dibFormat, [](D& d) { d.depthBits = 24; }),
         perfect - 2 - 3},
        {"depth 7 more", dibFormat, with(dibFormat, [](D& d) { d.depthBits = 7; }), perfect - 2},
        {"stencil 8 more", dibFormat, with(dibFormat, [](D& d) { d.stencilBits = 8; }),
         perfect - 1 - 2},
        {"stencil 3 more", dibFormat, with(dibFormat, [](D& d) { d.stencilBits = 3; }),
         perfect - 1},
        {"one aux buffer", dibFormat, with(dibFormat, [](D& d) { d.auxBuffers = 1; }), perfect - 1},
        {"layer mask not asked for", dibFormat, with(dibFormat, [](D& d) { d.layerMask = 5; }),
         perfect},
        {"layer mask differs", layer1, with(dibFormat, [](D& d) { d.layerMask = 2; }),
         perfect - 100},
        {"layer mask equal", layer1, layer1, perfect},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelFormatScore(c.wanted, c.candidate), c.score) << c.name;
    }
}

TEST(ChoosePixelFormatByScore, PicksTheBestAcceptableIndex) {
    using D = PixelFormatDescriptor;
    const auto noOpenGL = with(dibFormat, [](D& d) { d.flags &= ~PFD_SUPPORT_OPENGL; });
    const auto noGeneric = with(dibFormat, [](D& d) { d.flags &= ~PFD_GENERIC_FORMAT; });
    const auto poor = with(dibFormat, [](D& d) { d.pixelType = PFD_TYPE_COLORINDEX; });
    // 155 − 30 (one extra flag) − 100 (pixel type) − 2 − 23 (depth 184): exactly 0.
    const auto scoresZero = with(dibFormat, [](D& d) {
        d.flags |= PFD_DOUBLEBUFFER;
        d.pixelType = PFD_TYPE_COLORINDEX;
        d.depthBits = 184;
    });
    const auto window = with(dibFormat, [](D& d) { d.flags |= PFD_DRAW_TO_WINDOW; });
    const struct {
        const char* name;
        PixelFormatDescriptor wanted;
        std::vector<PixelFormatDescriptor> candidates;
        int index;
    } cases[] = {
        {"no formats", dibFormat, {}, 0},
        {"one match", dibFormat, {dibFormat}, 1},
        {"without OpenGL never", dibFormat, {noOpenGL}, 0},
        {"without OpenGL even when it scores best", dibFormat, {noOpenGL, poor}, 2},
        {"without a wanted window flag never", window, {dibFormat, noOpenGL}, 0},
        {"generic wins after", dibFormat, {noGeneric, dibFormat}, 2},
        {"generic wins before", dibFormat, {dibFormat, noGeneric}, 1},
        {"equal scores give the lower index", dibFormat, {poor, dibFormat, dibFormat}, 2},
        {"a score of 0 is not acceptable", dibFormat, {scoresZero}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choosePixelFormatByScore(c.candidates, c.wanted), c.index) << c.name;
    }
}

TEST(OffscreenPixelFormats, ConfigsAreDescribedInTheChoosersTerms) {
    const struct {
        const char* name;
        OffscreenGLConfig config;
        PixelFormatDescriptor described;
    } cases[] = {
        {"desktop GL, RGB 888, depth and stencil",
         {.redBits = 8,
          .greenBits = 8,
          .blueBits = 8,
          .alphaBits = 0,
          .depthBits = 24,
          .stencilBits = 8,
          .rgbColourBuffer = true,
          .rendersDesktopGL = true},
         {.flags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT,
          .pixelType = PFD_TYPE_RGBA,
          .colorBits = 24,
          .redBits = 8,
          .greenBits = 8,
          .blueBits = 8,
          .depthBits = 24,
          .stencilBits = 8}},
        {"ES only, 10-bit with 2 alpha bits",
         {.redBits = 10,
          .greenBits = 10,
          .blueBits = 10,
          .alphaBits = 2,
          .rgbColourBuffer = true,
          .rendersDesktopGL = false},
         {.flags = PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT,
          .pixelType = PFD_TYPE_RGBA,
          .colorBits = 30,
          .redBits = 10,
          .greenBits = 10,
          .blueBits = 10,
          .alphaBits = 2}},
        {"luminance",
         {.redBits = 8, .rgbColourBuffer = false, .rendersDesktopGL = true},
         {.flags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT,
          .pixelType = PFD_TYPE_COLORINDEX,
          .colorBits = 8,
          .redBits = 8}},
    };
    for (const auto& c : cases) {
        const PixelFormatDescriptor d = describeOffscreenGLConfig(c.config);
        const PixelFormatDescriptor& e = c.described;
        EXPECT_EQ(d.flags, e.flags) << c.name;
        EXPECT_EQ(d.pixelType, e.pixelType) << c.name;
        EXPECT_EQ(d.colorBits, e.colorBits) << c.name;
        EXPECT_EQ(d.redBits, e.redBits) << c.name;
        EXPECT_EQ(d.greenBits, e.greenBits) << c.name;
        EXPECT_EQ(d.blueBits, e.blueBits) << c.name;
        EXPECT_EQ(d.alphaBits, e.alphaBits) << c.name;
        EXPECT_EQ(d.depthBits, e.depthBits) << c.name;
        EXPECT_EQ(d.stencilBits, e.stencilBits) << c.name;
        EXPECT_EQ(d.accumBits, 0) << c.name;
    }
}

TEST(OffscreenPixelFormats, TheDisplaysBestFormatRendersTrueColourGL) {
    ASSERT_TRUE(offscreenGLAvailable());
    const std::vector<PixelFormatDescriptor>& formats = offscreenPixelFormats();
    ASSERT_EQ(formats.size(), offscreenGLConfigs().size());
    const int index = choosePixelFormatByScore(formats, dibFormat);
    ASSERT_GT(index, 0);
    const OffscreenGLConfig& chosen = offscreenGLConfigs()[std::size_t(index - 1)];
    EXPECT_TRUE(chosen.rendersDesktopGL);
    EXPECT_TRUE(chosen.rgbColourBuffer);
    EXPECT_EQ(chosen.redBits + chosen.greenBits + chosen.blueBits, 24);
    EXPECT_EQ(chosen.depthBits, 0);
    EXPECT_EQ(chosen.stencilBits, 0);
}
