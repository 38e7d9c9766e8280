#include "documents/match_pattern.h"

#include <gtest/gtest.h>

TEST(MatchPattern, CountsTheMatchedTailIgnoringCaseAndFaceTags) {
    const struct {
        const char* name;
        const char* pattern;
        int length;
    } cases[] = {
        {"/pics/sky_FR.bmp", "*_FR.bmp", 7},
        {"sky_bk.BMP", "*_FR.bmp", 7},
        {"sky_lf.bmp", "*_FR.bmp", 7},
        {"sky_DN.tga", "*_FR.tga", 7},
        {"skyup.pcx", "*ft.pcx;*ft.tga", 6},
        {"skyRT.TGA", "*ft.pcx;*ft.tga", 6},
        {"sky.bmp", "*_FR.bmp", 0},
        {"sky.bmp", "*.bmp", 4},
        {"sky.tga", "*ft.pcx;*ft.tga", 0},
        {"sky_xx.bmp", "*_FR.bmp", 0},
        {"skyft.bmp", "*_FR.bmp", 0}, // the quake tags stand only for "ft"
        {"sky_bk.bmp", "*ft.bmp", 6}, // "bk.bmp" is a quake face name too
        {"sky.ivr", "*.wrl", 0},
        {"sky.WRL", "*.wrl", 4},
        {"wrl", "*.wrl", 0}, // shorter than the alternative
        {".wrl", "*.wrl", 4},
        {"", "*.bmp", 0},
        {"sky.bmp", "", 0},
        {"sky.tga", "**.pcx;;*.tga", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchPattern(c.name, c.pattern), c.length) << c.name << " ~ " << c.pattern;
    }
}
