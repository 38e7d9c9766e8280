// Reading numbers from and writing figures into the texts of dialog controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Only the first 20 characters of an edit are read, as the dialogs always did.
inline constexpr std::size_t dialogTextRoom = 20;

// The decimal integer at the start of the text, read as the C library's atoi reads it
// (leading blanks, an optional sign, then digits; anything after is ignored; 0 when there
// are no digits), from the first 20 characters; values beyond int saturate.
int leadingInteger(std::string_view text);

// Whether the whole text is a number, with nothing after it that leadingInteger would pass
// over ("4000r"): blanks, an optional sign, digits and, with fractions, a decimal point and
// more digits, then blanks.
bool isNumberEntry(std::string_view text, bool fractions = false);

// The box for an entry that is not a number: the field, what was typed and an example, as
// "The width "4000r" is not a number: type digits alone, such as 1024."
std::string notANumberText(std::string_view field, std::string_view entry,
                           std::string_view example);

// printf-style formatting into a string.
[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

// Bytes as megabytes of 2^20 bytes.
inline double megabytes(double bytes) {
    return bytes / 1048576.0;
}

// The memory of six faces of three bytes per pixel, in megabytes.
inline double cubeMegabytes(int faceWidth, int faceHeight) {
    return megabytes(double(faceWidth) * double(faceHeight) * 18.0);
}
