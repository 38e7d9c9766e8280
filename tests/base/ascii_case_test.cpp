#include "base/ascii_case.h"

#include <gtest/gtest.h>

// Names compare as the original platform compared them: ASCII letters without their case,
// every other byte (UTF-8 letters included) as it is.
TEST(AsciiCase, ComparesAsciiLettersWithoutCaseAndOtherBytesExactly) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {{"Sky_FR.PNG", "sky_fr.png", true},
                 {"", "", true},
                 {"sky", "skyx", false},
                 {"sky", "sk", false},
                 {"a[z", "A{Z", false},
                 {"@", "`", false},
                 {"\xc3\x84pfel", "\xc3\xa4pfel", false},
                 {"\xc3\x84", "\xc3\x84", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(equalIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(AsciiCase, EndingsMatchWithoutCaseAndNeverReachBeforeTheText) {
    const struct {
        const char* text;
        const char* ending;
        bool ends;
    } cases[] = {{"face.PCX", ".pcx", true},
                 {"face.pcx", ".PcX", true},
                 {"face.tga", ".pcx", false},
                 {"pcx", ".pcx", false},
                 {".pcx", ".pcx", true},
                 {"face.pcxx", ".pcx", false},
                 {"", "", true},
                 {"x", "", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(endsWithIgnoringAsciiCase(c.text, c.ending), c.ends)
            << c.text << " / " << c.ending;
    }
}
