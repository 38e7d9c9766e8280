// The key/value data of KTX files, the same in KTX 1 and KTX 2: entries of a 32-bit byte
// count, a key ending in NUL, a value (text values end in NUL too), padded to 4 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Appends one entry whose value is the text and its NUL.
void appendKtxKeyValue(std::vector<std::uint8_t>& data, const std::string& key,
                       const std::string& value);

// The value of the key (a trailing NUL dropped), or none; an entry that runs past the data
// refuses the file (ioException Reading of fileName).
std::optional<std::string> findKtxValue(std::span<const std::uint8_t> data, const std::string& key,
                                        const std::string& fileName);
