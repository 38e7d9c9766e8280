// The command line of halvoren-filterhost.
#pragma once

#include "base/int_size.h"
#include "tools/filterhost/raw_picture.h"

#include <optional>
#include <span>
#include <string>

struct HostOptions {
    // The button id that answers a dialog of the plug-in.
    std::optional<int> answer;
    // Seconds after which the host's abort test says yes.
    std::optional<double> abortAfter;
    // Show the plug-in's About box instead of running it.
    bool about = false;
    // List the plug-ins of this folder instead of running one.
    std::optional<std::string> listFolder;
    // The filter of this menu name in the installation's plug-in folder ("PluginPath"),
    // instead of a plug-in file.
    std::optional<std::string> filterName;
    // The pictures are bare pixels of this size and layout instead of picture files.
    std::optional<IntSize> rawSize;
    RawLayout rawLayout = RawLayout::Rgb;
    // Boxes, dialogs and progress are told to the program that runs the host
    // (talk_user_interface.h), which answers on standard input.
    bool talk = false;
    std::string plugin;
    std::string input;
    // Where the result goes; the input file when empty.
    std::string output;
};

struct HostOptionsParsing {
    std::optional<HostOptions> options;
    std::string error;
};

HostOptionsParsing parseHostOptions(std::span<const std::string> arguments);

extern const char* const hostUsage;
