#include "platform/settings_store.h"

#include "base/ascii_case.h"
#include "platform/message_sink.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"
#include "platform/settings_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace {

using Json = nlohmann::json;
using std::filesystem::path;

// Settings are a few lines; anything far larger is not a settings file.
constexpr std::size_t largestSettingsFile = std::size_t(1) << 20;
constexpr std::size_t messageRoom = 1024;

// Special: a FIFO, a device, a folder or a file of the kernel's, whose reading could wait for
// ever or never end.
enum class FileState { Missing, Unreadable, Special, Damaged, Loaded };

struct SettingsFile {
    FileState state = FileState::Missing;
    Json values = Json::object();
    // Values that are not flat (arrays, objects): left out of values, and so never written
    // back from them.
    std::vector<std::string> refused;
};

// The damaged files reported in this process, each with a fingerprint of what was in it.
std::map<path, std::size_t>& reportedDamage() {
    static std::map<path, std::size_t> files;
    return files;
}

void showWarning(std::string text) {
    if (text.size() > messageRoom - 1) {
        text.resize(messageRoom - 1);
    }
    showModuleMessage(text, MessageIcon::Warning);
}

// Shows text unless it was shown for this file as it is now.
void reportOnce(const path& file, std::string_view content, const std::string& text) {
    const std::size_t fingerprint =
        std::hash<std::string_view>()(content) ^ (std::hash<std::string>()(text) << 1);
    const auto [entry, added] = reportedDamage().try_emplace(file, fingerprint);
    if (added || entry->second != fingerprint) {
        entry->second = fingerprint;
        showWarning(text);
    }
}

void reportDamageOnce(const path& file, std::string_view content, const std::string& why) {
    reportOnce(file, content,
               "The settings file " + file.string() + " is damaged; its values are ignored.\n" +
                   why);
}

// Reads the whole file into text; Missing when it does not exist, Unreadable when it exists
// but cannot be read, Special when it is no regular file, Damaged when it is too large.
FileState readWhole(const path& file, std::string& text) {
    const int descriptor = openRegularFile(file.string());
    if (descriptor < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return FileState::Missing;
        case EINVAL:
            return FileState::Special;
        default:
            return FileState::Unreadable;
        }
    }
    struct stat status {};
    FileState state = FileState::Loaded;
    if (::fstat(descriptor, &status) != 0) {
        state = FileState::Unreadable;
    } else if (std::size_t(status.st_size) > largestSettingsFile) {
        state = FileState::Damaged;
    } else {
        char buffer[16384];
        ssize_t got = 0;
        while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 &&
               text.size() <= largestSettingsFile) {
            text.append(buffer, std::size_t(got));
        }
        if (got < 0) {
            state = FileState::Unreadable;
        } else if (text.size() > largestSettingsFile) {
            state = FileState::Damaged;
        }
    }
    ::close(descriptor);
    return state;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text;
}

// Parses the file's text into flat values. An array or object inside is not kept (nor the
// values within it, however deep), only its name, so that no nesting can grow the memory or
// the file written back.
Json parseFlat(const std::string& text, std::vector<std::string>& refused) {
    std::string lastKey;
    Json values = Json::parse(text, [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth != 1) {
            return depth == 0;
        }
        if (event == Json::parse_event_t::key) {
            lastKey = parsed.get<std::string>();
        } else if (event == Json::parse_event_t::object_start ||
                   event == Json::parse_event_t::array_start) {
            refused.push_back(lastKey);
            return false;
        }
        return true;
    });
    if (values.is_object()) {
        for (auto value = values.begin(); value != values.end();) {
            value = value->is_discarded() ? values.erase(value) : std::next(value);
        }
    }
    return values;
}

SettingsFile load(const path& file) {
    SettingsFile settings;
    if (file.empty()) {
        return settings;
    }
    std::string text;
    settings.state = readWhole(file, text);
    if (settings.state == FileState::Damaged) {
        reportDamageOnce(file, text, "It is larger than 1 MiB.");
    } else if (settings.state == FileState::Special) {
        reportDamageOnce(file, text, "It is not a regular file on a disk.");
    }
    if (settings.state != FileState::Loaded) {
        return settings;
    }
    try {
        Json values = parseFlat(text, settings.refused);
        if (!values.is_object()) {
            settings.state = FileState::Damaged;
            settings.refused.clear();
            reportDamageOnce(file, text, "It does not hold a JSON object.");
            return settings;
        }
        settings.values = std::move(values);
    } catch (const Json::exception& error) {
        settings.state = FileState::Damaged;
        settings.refused.clear();
        reportDamageOnce(file, text, error.what());
        return settings;
    }
    if (settings.refused.empty()) {
        reportedDamage().erase(file);
    } else {
        reportOnce(file, text,
                   "The settings file " + file.string() +
                       " holds values that are neither a text nor a number: " +
                       joined(settings.refused) + ". They are ignored; the other values are used.");
    }
    return settings;
}

// The stored name of a value: the name itself, else one that differs only in the case of
// ASCII letters, as registry value names are matched.
std::optional<std::string> storedName(const Json& values, std::string_view name) {
    if (values.contains(name)) {
        return std::string(name);
    }
    for (const auto& [key, value] : values.items()) {
        if (equalIgnoringAsciiCase(key, name)) {
            return key;
        }
    }
    return std::nullopt;
}

bool extract(const Json& value, std::string& text) {
    if (!value.is_string()) {
        return false;
    }
    const std::string& stored = value.get_ref<const std::string&>();
    const std::string_view upToNul(stored.c_str());
    if (upToNul.size() > settingTextRoom - 1) {
        return false;
    }
    text = upToNul;
    return true;
}

bool extract(const Json& value, std::int32_t& number) {
    if (value.is_number_unsigned()) {
        const auto stored = value.get<std::uint64_t>();
        if (stored > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        number = std::int32_t(std::uint32_t(stored));
        return true;
    }
    if (value.is_number_integer()) {
        const auto stored = value.get<std::int64_t>();
        if (stored < std::numeric_limits<std::int32_t>::min() ||
            stored > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        number = std::int32_t(stored);
        return true;
    }
    return false;
}

template <class Value>
std::optional<Value> readSetting(std::string_view name, IfMissing ifMissing, SettingFiles files) {
    const path userFile = files == SettingFiles::UserThenMachine ? userSettingsFile() : path();
    for (const path& file : {userFile, machineSettingsFile()}) {
        const SettingsFile settings = load(file);
        if (settings.state != FileState::Loaded) {
            continue;
        }
        const std::optional<std::string> key = storedName(settings.values, name);
        Value found{};
        if (key && extract(settings.values.at(*key), found)) {
            return found;
        }
    }
    if (ifMissing == IfMissing::ShowError) {
        showModuleMessage(settingMissingText);
    }
    return std::nullopt;
}

// Moves a damaged file to the first free name beside it and says where it went, and what is
// written in its place.
bool keepDamaged(const path& file, std::string_view replacement) {
    std::error_code error;
    path kept = file.string() + ".damaged";
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(kept, error));
         ++number) {
        kept = file.string() + ".damaged-" + std::to_string(number);
    }
    std::filesystem::rename(file, kept, error);
    if (error) {
        return false;
    }
    reportedDamage().erase(file);
    showWarning("The damaged settings file " + file.string() + " is kept as " + kept.string() +
                "; " + std::string(replacement) + ".");
    return true;
}

bool writeSetting(std::string_view name, Json value) {
    path file = userSettingsFile();
    if (file.empty()) {
        return false;
    }
    std::error_code error;
    // Write through a link to its target, so that a linked settings file stays linked.
    if (std::filesystem::is_symlink(file, error)) {
        file = std::filesystem::weakly_canonical(file, error);
        if (error) {
            return false;
        }
    }
    SettingsFile settings = load(file);
    switch (settings.state) {
    case FileState::Unreadable:
    case FileState::Special:
        return false;
    case FileState::Damaged:
        if (!keepDamaged(file, "a new one is started")) {
            return false;
        }
        settings.values = Json::object();
        break;
    case FileState::Missing:
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return false;
        }
        break;
    case FileState::Loaded:
        // The values left out would be lost by the rewrite: the file is kept as it was.
        if (!settings.refused.empty() &&
            !keepDamaged(file, "the new one holds its other values without " +
                                   joined(settings.refused))) {
            return false;
        }
        break;
    }
    const std::string key = storedName(settings.values, name).value_or(std::string(name));
    settings.values[key] = std::move(value);
    std::string text;
    try {
        text = settings.values.dump(4) + "\n";
    } catch (const Json::exception&) {
        return false; // a name or text that is not UTF-8
    }
    ReplacingFile out(file.string());
    if (!out.open() || std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size()) {
        return false;
    }
    return out.commit();
}

} // namespace

std::optional<std::string> readSettingString(std::string_view name, IfMissing ifMissing,
                                             SettingFiles files) {
    return readSetting<std::string>(name, ifMissing, files);
}

std::optional<std::int32_t> readSettingNumber(std::string_view name, IfMissing ifMissing,
                                              SettingFiles files) {
    return readSetting<std::int32_t>(name, ifMissing, files);
}

bool writeSettingString(std::string_view name, std::string_view text) {
    const std::string_view upToNul = text.substr(0, text.find('\0'));
    if (upToNul.size() > settingTextRoom - 1) {
        return false;
    }
    return writeSetting(name, Json(std::string(upToNul)));
}

bool writeSettingNumber(std::string_view name, std::int32_t number) {
    return writeSetting(name, Json(number));
}
