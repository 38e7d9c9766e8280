// The folder where a user's programs meet: files there are reachable by nobody else. The
// user's runtime folder ($XDG_RUNTIME_DIR) when it is private to the user; otherwise a folder
// of mode 0700 in /dev/shm named after the user, made when missing; and when another user made
// that name first, ~/.cache/halvoren-link in the account's home folder. A folder that another
// user owns, that others may enter, or that is a link is never used: the refusal says why.
#pragma once

#include <string>

struct PrivateFolder {
    // The folder's path, empty when there is none to use.
    std::string path;
    // Why there is none: a text for the user.
    std::string refusal;
};

// Looks the folder up, making a fallback folder when it is missing. Every process of the user
// with the same runtime folder comes to the same folder.
PrivateFolder userPrivateFolder();

// Why the folder at path is not private to this user, or empty when it is: an existing
// directory, not a link, owned by the effective user, with no access for group or others.
std::string folderRefusal(const std::string& path);
