// The names under which the editor and the plug-ins find each other: the block, its six
// events and each side's doorbell. All are files in the user's private folder
// (platform/private_folder.h), where no other user can make, open or ring anything, and all
// start with the link name, "Halvoren" unless the environment variable HALVOREN_LINK_NAME gives
// another one (tests and scripts that must not meet a running editor use it; a plug-in sees
// the paint program's environment).
#pragma once

#include <array>
#include <cstdint>
#include <string>

std::string linkName();

// The path of the block, which starts the path of every object of the link: the user's
// private folder and the link name. Empty, with the text for the user, when there is no
// private folder to use.
struct LinkLocation {
    std::string prefix;
    std::string refusal;
};
LinkLocation linkLocation();

// The six events in the channel's order.
enum class ChannelEvent { PluginCancel, AppCancel, PluginRead, PluginWrite, AppRead, AppWrite };
inline constexpr std::size_t channelEventCount = 6;

// link is the location's prefix (or, for a name alone, the link name).
std::string eventName(const std::string& link, ChannelEvent event);

// Each side's doorbell is named after its process, so that several channels may coexist, and
// after a random token that the side leaves in an event object for the other side, so that a
// doorbell left behind by a process that crashed is never rung by mistake.
std::string doorbellName(const std::string& link, bool editorSide, std::uint32_t processId,
                         std::uint64_t token);

// The process whose doorbell of this link the path names, or 0 when it names none.
std::uint32_t doorbellProcess(const std::string& link, const std::string& path);
