/*
 * Maps a filter's result code to the sentence a host shows, or to an empty string.
 */
#include "filter_host/filter_result_text.h"

#include "filter_interface/filter_interface.h"

std::string filterResultText(std::int16_t result) {
    switch (result) {
    case filterNoError:
    case filterUserCanceled:
        return {};
    case filterMemFull:
        return "not enough memory to run the filter";
    case filterBadMode:
        return "the filter does not work on this image";
    default:
        // A negative code without a case of its own is shown by its number.
        return result < 0 ? "the filter failed (error " + std::to_string(result) + ")"
                          : std::string();
    }
}
