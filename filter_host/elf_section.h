// Reads one named section of an ELF file from the file itself, without loading it: the way
// the host finds a plug-in's property list before it trusts the library enough to load it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of the section, or nothing when the file has no section of that name. Throws
// ioException: Opening when the file cannot be opened, Reading when it is not a 64-bit
// little-endian ELF file, its headers or the section lie outside the file, or the section
// is larger than maxSize.
std::optional<std::vector<std::uint8_t>>
readElfSection(const std::string& fileName, std::string_view sectionName, std::size_t maxSize);
