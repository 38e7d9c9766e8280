// The names under which the editor and the plug-ins find each other: the block, its six
// events and each side's doorbell. All start with the link name, "Halvoren" unless the
// environment variable HALVOREN_LINK_NAME gives another one (tests and scripts that must not
// meet a running editor use it; a plug-in sees the paint program's environment).
#pragma once

#include <array>
#include <cstdint>
#include <string>

std::string linkName();

// The six events in the channel's order.
enum class ChannelEvent { PluginCancel, AppCancel, PluginRead, PluginWrite, AppRead, AppWrite };
inline constexpr std::size_t channelEventCount = 6;

std::string eventName(const std::string& link, ChannelEvent event);

// Each side's doorbell is named after its process, so that several channels may coexist, and
// after a random token that only the user's own processes can read (the side keeps it in an
// event object, mode 0600). A doorbell is a socket in the abstract namespace, where any local
// user may bind any name: a name nobody else can know is one nobody else can take first.
std::string doorbellName(const std::string& link, bool editorSide, std::uint32_t processId,
                         std::uint64_t token);
