#include "documents/match_pattern.h"

#include "base/ascii_case.h"
#include "documents/cube_convention.h"
#include "documents/face_tags.h"

#include <array>
#include <string_view>

namespace {

// The length of the name's ending that agrees with the alternative but for a face tag: the
// alternative starts with one tag of the family and the name ends with another tag of the
// same family followed by the rest of the alternative; 0 when it does not. Tags of one
// family may differ in length ("_Front", "_Up"), so the length is that of the name's part.
template <std::size_t N>
std::size_t otherFaceLength(std::string_view alternative, std::string_view name,
                            const std::array<const char*, N>& tags) {
    for (const char* own : tags) {
        const std::string_view tag = own;
        if (alternative.size() < tag.size() ||
            !equalIgnoringAsciiCase(alternative.substr(0, tag.size()), tag)) {
            continue;
        }
        const std::string_view rest = alternative.substr(tag.size());
        for (const char* other : tags) {
            const std::string_view candidate = other;
            const std::size_t n = candidate.size() + rest.size();
            if (name.size() >= n) {
                const std::string_view tail = name.substr(name.size() - n);
                if (equalIgnoringAsciiCase(tail.substr(0, candidate.size()), candidate) &&
                    equalIgnoringAsciiCase(tail.substr(candidate.size()), rest)) {
                    return n;
                }
            }
        }
    }
    return 0;
}

// The same over every family of face tags: ours, QuakeII's and those of the conventions.
std::size_t anyOtherFaceLength(std::string_view alternative, std::string_view name) {
    if (const std::size_t n = otherFaceLength(alternative, name, faceTags)) {
        return n;
    }
    if (const std::size_t n = otherFaceLength(alternative, name, quakeFaceTags)) {
        return n;
    }
    for (const auto& family : conventionTagFamilies()) {
        if (const std::size_t n = otherFaceLength(alternative, name, family)) {
            return n;
        }
    }
    return 0;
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
        if (text.size() >= n && equalIgnoringAsciiCase(alternative, text.substr(text.size() - n))) {
            return int(n);
        }
        if (const std::size_t other = anyOtherFaceLength(alternative, text)) {
            return int(other);
        }
        position = end;
        while (position < pattern.size() && isSeparator(pattern[position])) {
            ++position;
        }
    }
    return 0;
}
