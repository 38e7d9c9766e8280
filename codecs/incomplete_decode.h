// A picture that a reader could not decode to its end: a BMP pixel format the reader does
// not take, JPEG data that stop early. The reader tells the user in its own words and
// returns normally, the picture left as far as it got, as the editor expects. A caller that
// must not take such a picture for a good one (a batch conversion) watches for the notice.
#pragma once

#include <string>

// Shows the reader's text in the usual box of the core and notes it for every
// IncompleteDecodeWatch alive in this thread.
void reportIncompleteDecode(const std::string& text);

// Collects the notices given in its thread while it lives; watches nest.
class IncompleteDecodeWatch {
public:
    IncompleteDecodeWatch();
    ~IncompleteDecodeWatch();

    IncompleteDecodeWatch(const IncompleteDecodeWatch&) = delete;
    IncompleteDecodeWatch& operator=(const IncompleteDecodeWatch&) = delete;

    bool seen() const { return !text_.empty(); }
    // The first notice's text; empty when there was none.
    const std::string& text() const { return text_; }

private:
    friend void reportIncompleteDecode(const std::string& text);

    IncompleteDecodeWatch* enclosing_;
    std::string text_;
};
