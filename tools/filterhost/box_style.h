// What a message box's style asks for, in words a host without the original platform's
// boxes can show: its buttons, in order, and its icon.
#pragma once

#include <cstdint>
#include <vector>

// The button ids of the style's button set, the first being the one a box answers when
// nobody is there to choose.
std::vector<std::int32_t> boxButtons(std::int32_t style);

// The id a box answers when it is closed without a choice: its cancel button, else its first.
std::int32_t boxDismissAnswer(std::int32_t style);

// "error", "warning", "question", "information", or "message" for a box without an icon.
const char* boxIconWord(std::int32_t style);
