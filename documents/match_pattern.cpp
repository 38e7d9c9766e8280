#include "documents/match_pattern.h"

#include "documents/face_tags.h"

#include <array>
#include <string_view>

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Whether alternative and tail agree but for the front tag of one family in the alternative
// and another tag of the same family at the start of the tail.
template <std::size_t N>
bool matchesOtherFace(std::string_view alternative, std::string_view tail,
                      const std::array<const char*, N>& tags) {
    const std::string_view front = tags[0];
    if (alternative.size() < front.size() ||
        !equalIgnoringCase(alternative.substr(0, front.size()), front)) {
        return false;
    }
    const std::string_view rest = alternative.substr(front.size());
    for (std::size_t i = 1; i < N; ++i) {
        const std::string_view tag = tags[i];
        if (tail.size() >= tag.size() && equalIgnoringCase(tail.substr(0, tag.size()), tag) &&
            equalIgnoringCase(tail.substr(tag.size()), rest)) {
            return true;
        }
    }
    return false;
}

bool isSeparator(char c) {
    return c == '*' || c == ';';
}

} // namespace

int matchPattern(const std::string& name, const std::string& pattern) {
    const std::string_view text = name;
    std::size_t position = 0;
    while (position < pattern.size() && pattern[position] == '*') {
        ++position;
    }
    while (position < pattern.size()) {
        std::size_t end = position;
        while (end < pattern.size() && !isSeparator(pattern[end])) {
            ++end;
        }
        const std::string_view alternative(pattern.data() + position, end - position);
        const std::size_t n = alternative.size();
        if (text.size() >= n) {
            const std::string_view tail = text.substr(text.size() - n);
            if (equalIgnoringCase(alternative, tail) ||
                matchesOtherFace(alternative, tail, faceTags) ||
                matchesOtherFace(alternative, tail, quakeFaceTags)) {
                return int(n);
            }
        }
        position = end;
        while (position < pattern.size() && isSeparator(pattern[position])) {
            ++position;
        }
    }
    return 0;
}
