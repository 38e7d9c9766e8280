// Comparing names without regard to the case of ASCII letters, as the original platform
// compared file, resource and registry value names.
#pragma once

#include <algorithm>
#include <string_view>

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Whether the text ends with the ending, letter case ignored (a file name's extension).
constexpr bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           equalIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}
