#include "serve_output.h"

#include <fcntl.h>
#include <unistd.h>

ServeOutput::ServeOutput() {
    std::fflush(stdout);
    const int protocol = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (protocol >= 0) {
        stream_ = ::fdopen(protocol, "w");
        if (stream_ == nullptr) {
            ::close(protocol);
        } else {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
        }
    }
    if (stream_ == nullptr) {
        stream_ = stdout; // no descriptor to spare: share standard output
    }
}

ServeOutput::~ServeOutput() {
    if (stream_ != stdout) {
        std::fclose(stream_);
    } else {
        std::fflush(stdout);
    }
}

void ServeOutput::event(std::string_view what, std::string_view text) {
    std::string lineText = "event ";
    lineText += what;
    if (!text.empty()) {
        lineText += ' ';
        lineText += oneLine(text);
    }
    line(lineText);
}

void ServeOutput::line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

std::string oneLine(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}
