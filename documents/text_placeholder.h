// The program's message texts hold one "%s" where a name goes ("Save changes to %s?").
#pragma once

#include <string>
#include <string_view>

// The text with its first "%s" replaced by value; the text unchanged when it has none.
std::string fillPlaceholder(std::string_view text, std::string_view value);
