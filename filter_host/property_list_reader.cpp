/*
 * Decodes a plug-in's property list and decides whether this host can offer the filter.
 * readPropertyList walks the properties once, checks each length before it touches the data, and
 * copies known values into a FilterDescription while flags record which ones appeared. Missing
 * properties, version, modes and cases are judged after the walk, so properties may come in any
 * order. The first problem ends the reading with a reason and no filter.
 */
#include "filter_host/property_list_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t headerSize = 10;
constexpr std::size_t propertyHeaderSize = 16;

// Little-endian and without a bounds check: callers make sure that at + 1 lies within bytes.
std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Low half first: the bytes 4D 49 42 38 give 0x3842494D, which is '8BIM'.
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(get16(bytes, at)) | std::uint32_t(get16(bytes, at + 2)) << 16;
}

// The first byte counts the text and anything after the text is ignored: 03 'a' 'b' 'c' 00 gives
// "abc", while a count of 5 in 4 bytes of data gives nothing.
std::optional<std::string> pascalString(std::span<const std::uint8_t> data) {
    if (data.empty() || std::size_t(data[0]) + 1 > data.size()) {
        return std::nullopt;
    }
    return std::string(data.begin() + 1, data.begin() + 1 + data[0]);
}

// The first NUL ends the text, so padding drops out; data without a NUL, or empty data, gives
// nothing.
std::optional<std::string> cString(std::span<const std::uint8_t> data) {
    const void* end = std::memchr(data.data(), 0, data.size());
    if (end == nullptr) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(data.data()),
                       static_cast<const std::uint8_t*>(end) - data.data());
}

// Takes the high byte first, so that a code reads forward; unprintable bytes become '?'.
std::string codeText(std::uint32_t code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xff);
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text + "'";
}

PropertyListReading refuse(std::string why) {
    return {std::nullopt, std::move(why)};
}

} // namespace

PropertyListReading readPropertyList(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < headerSize) {
        return refuse("the property list is truncated");
    }
    if (get16(bytes, 0) != propertyListSignature || get32(bytes, 2) != propertyListVersion) {
        return refuse("the property list has an unknown version");
    }
    const std::uint32_t count = get32(bytes, 6);
    // Dividing avoids the overflow that count * 16 could have in 32 bits: a list of 42 bytes holds
    // at most (42 - 10) / 16 = 2 properties.
    if (count > (bytes.size() - headerSize) / propertyHeaderSize) {
        return refuse("the property list counts more properties than it holds");
    }

    FilterDescription filter;
    bool haveKind = false;
    bool haveName = false;
    bool haveVersion = false;
    bool haveEntry = false;
    bool haveModes = false;
    bool haveCases = false;
    std::size_t at = headerSize;
    for (std::uint32_t index = 0; index < count; ++index) {
        // The count check leaves out the properties' data, which may have used up the room for
        // this header. at never passes bytes.size(), so the subtraction cannot wrap.
        if (bytes.size() - at < propertyHeaderSize) {
            return refuse("the property list is truncated");
        }
        const std::uint32_t vendor = get32(bytes, at);
        const std::uint32_t key = get32(bytes, at + 4);
        const std::uint32_t length = get32(bytes, at + 12);
        at += propertyHeaderSize;
        if (length > bytes.size() - at) {
            return refuse("property " + codeText(key) + " runs past the end of the list");
        }
        // data keeps the stored length, while at moves on by that length rounded up to 4 and
        // clamped to the end: 5 advances by 8, or by 5 if only 5 bytes remain.
        const std::span<const std::uint8_t> data = bytes.subspan(at, length);
        // Lengths are stored padded; a list that stores them unpadded still reads.
        at += std::min<std::size_t>((std::size_t(length) + 3) & ~std::size_t(3), bytes.size() - at);
        // Tested after at has moved on, so that a foreign property is stepped over whole. Unknown
        // keys of the known vendor are passed over too.
        if (vendor != propertyCodes::vendor) {
            continue;
        }

        const std::string damaged = "property " + codeText(key) + " is damaged";
        if (key == propertyCodes::kind) {
            if (length < 4) {
                return refuse(damaged);
            }
            if (get32(data, 0) != propertyCodes::filterKind) {
                return refuse("the library is not a filter (kind " + codeText(get32(data, 0)) +
                              ")");
            }
            haveKind = true;
        } else if (key == propertyCodes::name || key == propertyCodes::category) {
            std::optional<std::string> text = pascalString(data);
            // An empty category is refused, but a missing one is accepted and stays empty. If a
            // property is repeated, the last one wins.
            if (!text || text->empty()) {
                return refuse(damaged);
            }
            (key == propertyCodes::name ? filter.menuName : filter.category) = std::move(*text);
            haveName = haveName || key == propertyCodes::name;
        } else if (key == propertyCodes::version) {
            if (length < 4) {
                return refuse(damaged);
            }
            filter.version = get32(data, 0);
            haveVersion = true;
        } else if (key == propertyCodes::entryX86 || key == propertyCodes::enableCondition) {
            // An empty text passes here; an empty entry name is caught after the loop.
            std::optional<std::string> text = cString(data);
            if (!text) {
                return refuse(damaged);
            }
            (key == propertyCodes::entryX86 ? filter.entryName : filter.enableCondition) =
                std::move(*text);
            haveEntry = haveEntry || key == propertyCodes::entryX86;
        } else if (key == propertyCodes::modes) {
            if (length < filter.modes.size()) {
                return refuse(damaged);
            }
            std::memcpy(filter.modes.data(), data.data(), filter.modes.size());
            haveModes = true;
        } else if (key == propertyCodes::filterCases) {
            if (length < 4 * filterCaseCount) {
                return refuse(damaged);
            }
            for (std::size_t i = 0; i < filterCaseCount; ++i) {
                filter.cases[i] = {data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
            }
            haveCases = true;
        }
    }

    if (!haveKind) {
        return refuse("the property list does not say what kind of plug-in the library is");
    }
    if (!haveName) {
        return refuse("the property list names no menu entry");
    }
    if (!haveEntry || filter.entryName.empty()) {
        return refuse("the property list names no entry point");
    }
    if (!haveVersion) {
        return refuse("the property list gives no interface version");
    }
    // The major number is the high half: 0x00040001 is 4.1 and is refused, while any 3.x passes.
    const std::uint32_t major = filter.version >> 16;
    const std::uint32_t minor = filter.version & 0xffff;
    if (major > 4 || (major == 4 && minor > 0)) {
        return refuse("the filter needs interface version " + std::to_string(major) + "." +
                      std::to_string(minor) + "; this host speaks 4.0");
    }
    // A list without modes passes. RGB is mode 3, so the bit tested is 0x80 >> 3 = 0x10 of the
    // first byte.
    if (haveModes && !hasImageMode(filter.modes, rgbImageMode)) {
        return refuse("the filter does not work on RGB images");
    }
    // The initial cases all say that the filter cannot run, so without this default the next check
    // would refuse the list.
    if (!haveCases) {
        // Without case information a filter takes flat images as they are.
        filter.cases[0] = {handlingStraightData, handlingStraightData, 0, 0};
    }
    if (!filter.cases[0].supported()) {
        return refuse("the filter cannot filter a flat image");
    }
    return {std::move(filter), {}};
}
