// A second local account, for tests of what another user on the machine can do to ours: the
// throwaway user "halvoren-stranger", made with useradd when it is missing. Switching to it
// needs root (the tests run as root in CI); elsewhere the tests that need it are skipped.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

inline constexpr const char* otherUserName = "halvoren-stranger";

// The other user, made if need be; none, with the reason in why, where it cannot be had.
inline std::optional<OtherUser> otherUser(std::string& why) {
    if (::geteuid() != 0) {
        why = "acting as another user needs root";
        return std::nullopt;
    }
    if (::getpwnam(otherUserName) == nullptr) {
        const char* const arguments[] = {"useradd", "--system",          "--no-create-home",
                                         "--shell", "/usr/sbin/nologin", otherUserName,
                                         nullptr};
        pid_t child = 0;
        int status = 0;
        if (::posix_spawnp(&child, "useradd", nullptr, nullptr, const_cast<char* const*>(arguments),
                           environ) == 0) {
            ::waitpid(child, &status, 0);
        }
    }
    const passwd* entry = ::getpwnam(otherUserName);
    if (entry == nullptr || entry->pw_uid == 0) {
        why = std::string("the user ") + otherUserName + " cannot be made (useradd)";
        return std::nullopt;
    }
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

// Runs body in a child process that is the other user through and through (no groups, no
// way back), and returns its exit status, or 128 + signal when it was killed.
inline int runAsOtherUser(const OtherUser& user, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int result = 98;
        if (::setgroups(0, nullptr) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0 &&
            ::setresuid(user.uid, user.uid, user.uid) == 0) {
            try {
                result = body();
            } catch (...) {
                result = 99;
            }
        }
        ::_exit(result);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
