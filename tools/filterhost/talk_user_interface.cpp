/*
 * Shows the plug-in's boxes, dialogs and progress to another program as lines of JSON on the
 * output, and takes the answers from HostInput. The plug-in's calls arrive at static functions,
 * which get the object back from the context pointer and pass on to its methods. A question is
 * told first, then answer lines are awaited until one names a button that was offered. If no more
 * answers can come, a fallback stands in, so the plug-in gets a reply either way.
 */
#include "tools/filterhost/talk_user_interface.h"

#include "base/shown_angles.h"
#include "filter_host/dialog_contents.h"
#include "tools/filterhost/box_style.h"
#include "tools/filterhost/user_interface_table.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// The window that owns the plug-in's boxes: the program that runs the host shows them.
constexpr char hostWindowToken = 0;

// Text from the plug-in; bytes that are not UTF-8 become replacement characters when the
// line is written.
std::string text(const char* from) {
    // A std::string must not be built from null.
    return from != nullptr ? from : "";
}

// The whole line must be a number: "1003 ok" or an empty line gives none.
std::optional<std::int32_t> number(const std::string& line) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

TalkUserInterface::TalkUserInterface(HostInput& input, std::FILE* output)
    : input_(input), output_(output) {
    // this comes back as the context of the callbacks, so the object must stay at its address
    // while the table is in use.
    bindUserInterface(table_, platformData_, this, &hostWindowToken, input.descriptor(),
                      {messageBox, dialogBox, processInput});
}

void TalkUserInterface::tell(const std::string& line) {
    std::fputs(line.c_str(), output_);
    std::fputc('\n', output_);
    // The stream may be a pipe, which stdio buffers; unflushed, a question would stay here while
    // both programs wait.
    std::fflush(output_);
}

void TalkUserInterface::progress(std::int32_t done, std::int32_t total) {
    tell(nlohmann::json{{"progress", {{"done", done}, {"total", total}}}}.dump());
}

void TalkUserInterface::view(float heading, float pitch) {
    tell(nlohmann::json{{"view",
                         {{"heading", shownHeadingDegrees(heading)},
                          {"pitch", shownPitchDegrees(pitch)},
                          {"name", shownView(heading, pitch)}}}}
             .dump());
}

std::int32_t TalkUserInterface::answerBox(const char* caption, const char* boxText,
                                          std::int32_t style) {
    const std::vector<std::int32_t> buttons = boxButtons(style);
    // Indent -1 keeps the JSON on one line, and line breaks in the text are escaped, so one
    // message is one line.
    tell(nlohmann::json{{"box",
                         {{"caption", text(caption)},
                          {"text", text(boxText)},
                          {"icon", boxIconWord(style)},
                          {"buttons", buttons}}}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    while (const std::optional<std::string> line = input_.awaitAnswer()) {
        const std::optional<std::int32_t> answer = number(*line);
        // An answer that names no offered button is dropped and the wait goes on; the question is
        // not told again.
        if (answer && std::find(buttons.begin(), buttons.end(), *answer) != buttons.end()) {
            return *answer;
        }
    }
    return boxDismissAnswer(style);
}

std::int32_t TalkUserInterface::answerDialog(const HostDialog& dialog) {
    const std::optional<DialogContents> contents = dialogContents(dialog);
    // Without contents there is nothing to tell, so -1 is returned without asking.
    if (!contents) {
        return -1;
    }
    nlohmann::json texts = nlohmann::json::array();
    for (const std::string& line : contents->texts) {
        texts.push_back(text(line.c_str()));
    }
    nlohmann::json buttons = nlohmann::json::array();
    for (const DialogButton& button : contents->buttons) {
        buttons.push_back(
            {{"id", button.id}, {"text", text(button.text.c_str())}, {"default", button.marked}});
    }
    tell(nlohmann::json{{"dialog",
                         {{"name", text(dialog.name)},
                          {"caption", text(dialog.caption)},
                          {"texts", texts},
                          {"buttons", buttons}}}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    while (const std::optional<std::string> line = input_.awaitAnswer()) {
        const std::optional<std::int32_t> answer = number(*line);
        if (answer && contents->button(*answer) != nullptr) {
            return *answer;
        }
    }
    // Reached when the input ended, the host is closing or an abort was asked for: the default
    // button then answers.
    return contents->defaultButton().id;
}

std::int32_t TalkUserInterface::messageBox(void* context, const void*, const char* caption,
                                           const char* boxText, std::int32_t style) {
    return static_cast<TalkUserInterface*>(context)->answerBox(caption, boxText, style);
}

std::int32_t TalkUserInterface::dialogBox(void* context, const void*, const HostDialog* dialog) {
    return dialog != nullptr ? static_cast<TalkUserInterface*>(context)->answerDialog(*dialog) : -1;
}

std::int32_t TalkUserInterface::processInput(void* context) {
    // 1 tells the caller that the host is being closed.
    return static_cast<TalkUserInterface*>(context)->input_.process() ? 1 : 0;
}
