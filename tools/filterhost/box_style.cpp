#include "tools/filterhost/box_style.h"

#include "filter_interface/host_user_interface.h"

#include <algorithm>

std::vector<std::int32_t> boxButtons(std::int32_t style) {
    switch (style & hostBoxButtonMask) {
    case hostBoxOkCancel:
        return {hostAnswerOk, hostAnswerCancel};
    case hostBoxYesNoCancel:
        return {hostAnswerYes, hostAnswerNo, hostAnswerCancel};
    case hostBoxYesNo:
        return {hostAnswerYes, hostAnswerNo};
    case hostBoxRetryCancel:
        return {hostAnswerRetry, hostAnswerCancel};
    default:
        return {hostAnswerOk};
    }
}

std::int32_t boxDismissAnswer(std::int32_t style) {
    const std::vector<std::int32_t> buttons = boxButtons(style);
    return std::find(buttons.begin(), buttons.end(), hostAnswerCancel) != buttons.end()
               ? hostAnswerCancel
               : buttons.front();
}

const char* boxIconWord(std::int32_t style) {
    switch (style & hostBoxIconMask) {
    case hostBoxIconError:
        return "error";
    case hostBoxIconWarning:
        return "warning";
    case hostBoxIconQuestion:
        return "question";
    case hostBoxIconInformation:
        return "information";
    default:
        return "message";
    }
}
