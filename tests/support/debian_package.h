// Files of a Debian package that nobody here wrote, for the tests that check our readers and
// writers against them: fetched with apt-get download once into the builds' test-data folder
// and unpacked there. Tests that run at once share one fetch: the first takes a lock on the
// package and the others wait for it, and the package's folder appears whole, by a rename,
// only once it is unpacked, so that no test ever reads half a package.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// The folder the package's files were unpacked into (as under /), or nothing when it could not
// be had. members, when given, is a tar wildcard of the files to take (the rest are left out).
inline std::optional<std::filesystem::path> debianPackageFolder(const std::string& package,
                                                                const std::string& members = "") {
    const std::filesystem::path data =
        std::filesystem::path(HALVOREN_SOURCE_DIR) / "build" / "test-data";
    const std::filesystem::path folder = data / package;
    if (std::filesystem::is_directory(folder)) {
        return folder;
    }
    std::error_code error;
    std::filesystem::create_directories(data, error);
    const std::string script =
        "cd '" + data.string() + "' && flock '." + package + ".lock' sh -c '" + "[ -d " + package +
        " ] && exit 0; " + "t=$(mktemp -d ." + package +
        ".XXXXXX) && trap \"rm -rf $t\" EXIT && cd \"$t\" && apt-get download " + package +
        " >/dev/null 2>&1 && dpkg --fsys-tarfile " + package + "_*.deb | tar -x" +
        // The wildcard's quotes close and reopen the script's.
        (members.empty() ? std::string() : " --wildcards '\\''" + members + "'\\''") +
        " && rm -f " + package + "_*.deb && cd .. && mv \"$t\" " + package + "'";
    if (std::system(script.c_str()) != 0 || !std::filesystem::is_directory(folder)) {
        return std::nullopt;
    }
    return folder;
}
