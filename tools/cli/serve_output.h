// What halvoren-cli serve says on its standard output, one line each: the answer to every
// command ("ok ..." or "error ..."), and event lines ("event show", "event message TEXT")
// for what the editor's window would have done. Texts are kept to one line: a backslash is
// written as \\ and a line break as \n.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// text with backslashes and line breaks escaped.
std::string oneLine(std::string_view text);

class ServeOutput {
public:
    // Takes over standard output for the protocol: the lines go to a descriptor of their
    // own, and standard output itself is pointed at standard error, so that nothing else the
    // program or a program it starts prints can be taken for an answer.
    ServeOutput();
    ~ServeOutput();

    ServeOutput(const ServeOutput&) = delete;
    ServeOutput& operator=(const ServeOutput&) = delete;

    void answer(std::string_view text) { line(oneLine(text)); }
    void event(std::string_view what, std::string_view text = {});

private:
    void line(std::string_view text);

    std::FILE* stream_ = nullptr;
};
