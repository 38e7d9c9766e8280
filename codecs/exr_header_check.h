// OpenEXR 3.1 makes room for an attribute as its header claims before it reads it, and reads
// attributes of known types by their type rather than by their stated length, so a file of a
// few hundred bytes can make it ask for gigabytes. The headers are therefore walked first, as
// OpenEXR reads them, and a file is given to OpenEXR only when every attribute's stated
// length is what its type holds and lies inside the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The first bytes of a file (all of its headers, if it has any room for them) and the file's
// size: why OpenEXR must not read it, or empty when it may.
std::string exrHeaderProblem(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
