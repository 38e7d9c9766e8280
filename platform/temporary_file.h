// Files in the user's temporary folder whose names nobody else can take: $TMPDIR, else $TMP,
// else /tmp, the first in which a file can be made. The file is created empty, readable and
// writable by its owner only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Creates prefix + six random characters + suffix in the temporary folder and returns its
// path; none (errno set by the last folder tried) when no folder takes a new file.
std::optional<std::string> createTemporaryFile(std::string_view prefix, std::string_view suffix);

// Removes a file made there; true when it is gone, also when it was gone already; false with
// errno set when it stays.
bool removeTemporaryFile(const std::string& path);
