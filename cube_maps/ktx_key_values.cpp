/*
 * Writes and searches key/value entries held in plain byte vectors and spans. Both functions step
 * by the same rule, the counted length rounded up to 4 bytes, so that what one appends the other
 * can walk.
 */
#include "cube_maps/ktx_key_values.h"

#include "base/io_exception.h"
#include "codecs/little_endian.h"

#include <algorithm>
#include <cstring>

using littleEndian::readU32;
using littleEndian::writeU32;

void appendKtxKeyValue(std::vector<std::uint8_t>& data, const std::string& key,
                       const std::string& value) {
    const std::size_t length = key.size() + 1 + value.size() + 1;
    const std::size_t start = data.size();
    // Key "ab" with value "rd" has length 6, padded to 8, so the entry takes 12 bytes. The resize
    // zeroes the padding.
    data.resize(start + 4 + (length + 3) / 4 * 4);
    writeU32(data.data() + start, std::uint32_t(length));
    std::memcpy(data.data() + start + 4, key.c_str(), key.size() + 1);
    std::memcpy(data.data() + start + 4 + key.size() + 1, value.c_str(), value.size() + 1);
}

std::optional<std::string> findKtxValue(std::span<const std::uint8_t> data, const std::string& key,
                                        const std::string& fileName) {
    const auto refuse = [&](const char* reason) {
        throw ioException(fileName, ioException::Reading, reason);
    };
    std::size_t at = 0;
    std::optional<std::string> found;
    while (at < data.size()) {
        if (data.size() - at < 4) {
            refuse("the key/value data ends inside an entry");
        }
        const std::uint32_t length = readU32(data.data() + at);
        // The loop keeps at + 4 within the data here, so the subtraction cannot wrap.
        if (length < 2 || length > data.size() - at - 4) {
            refuse("a key/value entry runs past the key/value data");
        }
        const auto entry = data.subspan(at + 4, length);
        const auto nul = std::find(entry.begin(), entry.end(), std::uint8_t(0));
        if (nul == entry.end()) {
            refuse("a key of the key/value data has no end");
        }
        if (std::string(entry.begin(), nul) == key) {
            std::string value(nul + 1, entry.end());
            if (!value.empty() && value.back() == '\0') {
                value.pop_back();
            }
            // The walk goes on after a match, so the later entries are checked too and the last
            // duplicate wins.
            found = value;
        }
        // A last entry without its padding moves past the end, which simply ends the loop.
        at += 4 + (std::size_t(length) + 3) / 4 * 4;
    }
    return found;
}
