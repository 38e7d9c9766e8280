// The program's persistent settings: named string and number values in two JSON files, the
// user's and the machine's (platform/settings_paths.h), in place of a registry key in two
// hives. Reads look in the user's file first when asked to; writes go only to the user's.
// A value is typed: a string is never read as a number, nor a number as a string.
//
// A file that is not a JSON object (or is larger than 1 MiB) is damaged, and so is one that is
// no regular file (a FIFO, a device), which is never waited on: it counts as holding no values
// and is reported through the message sink once for what it holds: again when it has been
// changed and is still damaged. Settings are flat: a value that is an array or an object is
// refused with a message, however deep, and the file's other values are used. A write never
// replaces a damaged user file, or one with refused values, unseen: the file is first kept
// beside itself as "settings.json.damaged" (or ".damaged-2" …) and the box says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Room of a string value with its terminating NUL: a longer stored string counts as missing.
inline constexpr std::size_t settingTextRoom = 260;

// The text of the box shown for a value missing in every file tried.
inline constexpr const char* settingMissingText =
    "Error: Halvoren registry information missing;\nremove and then reinstall Halvoren.";

// What a read does when the value is in none of the files it tries: nothing, or show the
// missing-value box.
enum class IfMissing { Silent, ShowError };

// The files a read tries: the user's and then the machine's, or the machine's alone.
enum class SettingFiles { UserThenMachine, MachineOnly };

// The value as a string of at most 259 bytes (cut at a NUL, if any); none when no file tried
// holds it as such a string.
std::optional<std::string> readSettingString(std::string_view name, IfMissing ifMissing,
                                             SettingFiles files = SettingFiles::UserThenMachine);

// The same for a 32-bit number; a stored whole number of 2^31 to 2^32 − 1 is read as the
// negative number of the same 32 bits, as a 32-bit registry value would be.
std::optional<std::int32_t> readSettingNumber(std::string_view name, IfMissing ifMissing,
                                              SettingFiles files = SettingFiles::UserThenMachine);

// Write the value into the user's file, creating it and its folders when needed; the file is
// replaced whole, so that a crash never leaves half of it. They show nothing; false when the
// value could not be written: the user's file cannot be read or replaced, or the text (up to
// a NUL, if any) is longer than 259 bytes or not UTF-8 and so could never be read back.
bool writeSettingString(std::string_view name, std::string_view text);
bool writeSettingNumber(std::string_view name, std::int32_t number);
