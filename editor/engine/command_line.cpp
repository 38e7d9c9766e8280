#include "editor/engine/command_line.h"

#include <cstdlib>

namespace {

bool aboveSpace(char c) {
    return static_cast<unsigned char>(c) > ' ';
}

// One token: an assignment goes to the environment, anything else is an argument.
class TokenSink {
public:
    explicit TokenSink(std::span<std::string> arguments) : arguments_(arguments) {}

    void take(std::string_view token) {
        const std::size_t equals = token.find('=');
        if (equals != std::string_view::npos) {
            const std::string name(token.substr(0, equals));
            const std::string value(token.substr(equals + 1));
            if (!name.empty()) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            return;
        }
        if (std::size_t(count_) < arguments_.size()) {
            arguments_[std::size_t(count_)] = std::string(token);
        }
        ++count_;
    }

    int count() const { return count_; }

private:
    std::span<std::string> arguments_;
    int count_ = 0;
};

} // namespace

std::vector<std::string_view> splitQuotedWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    for (;;) {
        // Blanks and tabs separate words; so does any other control character, which would
        // otherwise start an empty word that never ends.
        while (at < line.size() && !aboveSpace(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            words.push_back(line.substr(at + 1, end - at - 1));
            at = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            const std::size_t start = at;
            while (at < line.size() && aboveSpace(line[at])) {
                ++at;
            }
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

int applyCommandLine(std::string_view line, std::span<std::string> arguments) noexcept {
    TokenSink sink(arguments);
    try {
        // The first word is the program.
        const std::vector<std::string_view> words = splitQuotedWords(line);
        for (std::size_t i = 1; i < words.size(); ++i) {
            sink.take(words[i]);
        }
    } catch (...) {
        // Out of memory: what was read so far stands.
    }
    return sink.count();
}

int applyCommandLine(int argc, const char* const* argv, std::span<std::string> arguments) noexcept {
    TokenSink sink(arguments);
    try {
        for (int i = 1; i < argc; ++i) {
            if (argv[i] != nullptr) {
                sink.take(argv[i]);
            }
        }
    } catch (...) {
    }
    return sink.count();
}
