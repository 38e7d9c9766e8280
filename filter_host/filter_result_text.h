// What a host tells the user about a filter's result that the filter has not reported itself.
#pragma once

#include <cstdint>
#include <string>

// Empty for success, a cancel and a result the filter has reported (a positive one).
std::string filterResultText(std::int16_t result);
