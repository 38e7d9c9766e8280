#include "codecs/incomplete_decode.h"

#include "platform/message_sink.h"

namespace {

thread_local IncompleteDecodeWatch* innermostWatch = nullptr;

} // namespace

IncompleteDecodeWatch::IncompleteDecodeWatch() : enclosing_(innermostWatch) {
    innermostWatch = this;
}

IncompleteDecodeWatch::~IncompleteDecodeWatch() {
    innermostWatch = enclosing_;
}

void reportIncompleteDecode(const std::string& text) {
    showModuleMessage(text);
    for (IncompleteDecodeWatch* watch = innermostWatch; watch != nullptr;
         watch = watch->enclosing_) {
        if (watch->text_.empty()) {
            watch->text_ = text.empty() ? std::string("?") : text;
        }
    }
}
