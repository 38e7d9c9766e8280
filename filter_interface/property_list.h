// The plug-in property list in its published binary form: a header (word 1, version 0,
// count) and properties of vendor, key, id, padded length and data, all little-endian.
// Four-character codes are stored as little-endian numbers, so their characters read
// backwards in the file. The writer is constexpr, so that each plug-in carries its list as
// constant bytes in its library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// 'abcd' as the number a four-character code stands for.
constexpr std::uint32_t fourCharCode(std::string_view code) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

namespace propertyCodes {
inline constexpr std::uint32_t vendor = fourCharCode("8BIM");
inline constexpr std::uint32_t filterKind = fourCharCode("8BFM");
inline constexpr std::uint32_t kind = fourCharCode("kind");
inline constexpr std::uint32_t name = fourCharCode("name");
inline constexpr std::uint32_t category = fourCharCode("catg");
inline constexpr std::uint32_t version = fourCharCode("vers");
inline constexpr std::uint32_t entryX86 = fourCharCode("wx86");
inline constexpr std::uint32_t terminology = fourCharCode("hstm");
inline constexpr std::uint32_t modes = fourCharCode("mode");
inline constexpr std::uint32_t enableCondition = fourCharCode("enbl");
inline constexpr std::uint32_t filterCases = fourCharCode("fici");
} // namespace propertyCodes

inline constexpr std::uint16_t propertyListSignature = 1;
inline constexpr std::uint32_t propertyListVersion = 0;
// Interface version 4.0: major in the high half, minor in the low half.
inline constexpr std::uint32_t filterInterfaceVersion = 4u << 16;

// Image modes are a big-endian bit string: mode m is bit 0x80 >> (m % 8) of byte m / 8.
inline constexpr int rgbImageMode = 3;
using ImageModeBits = std::array<std::uint8_t, 4>;
constexpr ImageModeBits imageModes(int mode) {
    ImageModeBits bits{};
    bits[std::size_t(mode / 8)] = std::uint8_t(0x80 >> (mode % 8));
    return bits;
}
constexpr bool hasImageMode(const ImageModeBits& bits, int mode) {
    return (bits[std::size_t(mode / 8)] & (0x80 >> (mode % 8))) != 0;
}

// How the host prepares the data of one filter case.
enum FilterHandling : std::uint8_t {
    handlingCannotFilter = 0,
    handlingStraightData = 1,
};

enum FilterCaseFlags : std::uint8_t {
    caseDontCopyToDestination = 0x01,
    caseWorksWithBlankData = 0x02,
    caseFiltersLayerMasks = 0x04,
    caseWritesOutsideSelection = 0x08,
};

struct FilterCaseInfo {
    std::uint8_t inputHandling = handlingCannotFilter;
    std::uint8_t outputHandling = handlingCannotFilter;
    std::uint8_t flags1 = 0;
    std::uint8_t flags2 = 0;

    constexpr bool supported() const {
        return inputHandling != handlingCannotFilter && outputHandling != handlingCannotFilter;
    }
};

// The host cases in their order: flat image without and with selection, floating selection,
// editable transparency without and with selection, protected transparency likewise.
inline constexpr std::size_t filterCaseCount = 7;
using FilterCases = std::array<FilterCaseInfo, filterCaseCount>;

// Scripting terminology: version, class and event ids (four bytes each, as written),
// terminology resource id and scope text.
struct FilterTerminology {
    std::int32_t version = 0;
    std::array<char, 4> classId{};
    std::array<char, 4> eventId{};
    std::int16_t resourceId = 0;
    std::string_view scope;
};

// Everything one filter's property list says.
struct FilterProperties {
    std::string_view menuName;
    std::string_view category;
    std::uint32_t version = filterInterfaceVersion;
    std::string_view entryName;
    FilterTerminology terminology;
    ImageModeBits modes{};
    std::string_view enableCondition;
    FilterCases cases{};
};

namespace propertyListDetail {

struct ByteCounter {
    std::size_t size = 0;
    constexpr void put(std::uint8_t) { ++size; }
};

template <std::size_t N>
struct ByteFiller {
    std::array<std::uint8_t, N> bytes{};
    std::size_t at = 0;
    constexpr void put(std::uint8_t byte) { bytes[at++] = byte; }
};

template <class Out>
constexpr void put16(Out& out, std::uint16_t value) {
    out.put(std::uint8_t(value));
    out.put(std::uint8_t(value >> 8));
}

template <class Out>
constexpr void put32(Out& out, std::uint32_t value) {
    put16(out, std::uint16_t(value));
    put16(out, std::uint16_t(value >> 16));
}

template <class Out>
constexpr void putText(Out& out, std::string_view text) {
    for (char c : text) {
        out.put(std::uint8_t(c));
    }
}

template <class Out>
constexpr void putZeros(Out& out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out.put(0);
    }
}

// Pascal strings always get one to four NULs; C strings are padded up to a multiple of 4.
constexpr std::size_t pascalLength(std::string_view text) {
    return (1 + text.size()) / 4 * 4 + 4;
}
constexpr std::size_t cLength(std::string_view text) {
    return (text.size() + 1 + 3) / 4 * 4;
}
constexpr std::size_t terminologyLength(const FilterTerminology& terminology) {
    return (14 + terminology.scope.size() + 1 + 3) / 4 * 4;
}

template <class Out>
constexpr void putHeader(Out& out, std::uint32_t key, std::size_t length) {
    put32(out, propertyCodes::vendor);
    put32(out, key);
    put32(out, 0);
    put32(out, std::uint32_t(length));
}

template <class Out>
constexpr void putPascal(Out& out, std::uint32_t key, std::string_view text) {
    const std::size_t length = pascalLength(text);
    putHeader(out, key, length);
    out.put(std::uint8_t(text.size()));
    putText(out, text);
    putZeros(out, length - 1 - text.size());
}

template <class Out>
constexpr void putCString(Out& out, std::uint32_t key, std::string_view text) {
    const std::size_t length = cLength(text);
    putHeader(out, key, length);
    putText(out, text);
    putZeros(out, length - text.size());
}

template <class Out>
constexpr void writePropertyList(Out& out, const FilterProperties& filter) {
    put16(out, propertyListSignature);
    put32(out, propertyListVersion);
    put32(out, 9);

    putHeader(out, propertyCodes::kind, 4);
    put32(out, propertyCodes::filterKind);
    putPascal(out, propertyCodes::name, filter.menuName);
    putPascal(out, propertyCodes::category, filter.category);
    putHeader(out, propertyCodes::version, 4);
    put32(out, filter.version);
    putCString(out, propertyCodes::entryX86, filter.entryName);

    const FilterTerminology& terminology = filter.terminology;
    const std::size_t termLength = terminologyLength(terminology);
    putHeader(out, propertyCodes::terminology, termLength);
    put32(out, std::uint32_t(terminology.version));
    putText(out, std::string_view(terminology.classId.data(), 4));
    putText(out, std::string_view(terminology.eventId.data(), 4));
    put16(out, std::uint16_t(terminology.resourceId));
    putText(out, terminology.scope);
    putZeros(out, termLength - 14 - terminology.scope.size());

    putHeader(out, propertyCodes::modes, 4);
    for (std::uint8_t bits : filter.modes) {
        out.put(bits);
    }
    putCString(out, propertyCodes::enableCondition, filter.enableCondition);
    putHeader(out, propertyCodes::filterCases, 4 * filterCaseCount);
    for (const FilterCaseInfo& info : filter.cases) {
        out.put(info.inputHandling);
        out.put(info.outputHandling);
        out.put(info.flags1);
        out.put(info.flags2);
    }
}

} // namespace propertyListDetail

// The size in bytes of the encoded list.
constexpr std::size_t propertyListSize(const FilterProperties& filter) {
    propertyListDetail::ByteCounter counter;
    propertyListDetail::writePropertyList(counter, filter);
    return counter.size;
}

// The encoded list; N must be propertyListSize(filter).
template <std::size_t N>
constexpr std::array<std::uint8_t, N> encodePropertyList(const FilterProperties& filter) {
    propertyListDetail::ByteFiller<N> filler;
    propertyListDetail::writePropertyList(filler, filter);
    return filler.bytes;
}
