/*
 * Turns the command line into HostOptions, or into an error text and no options. A loop reads the
 * arguments once, checking each option's value as it comes and setting the plain names aside in
 * order. Rules that concern several options wait until the loop has ended, so the order of the
 * options does not matter to them. Only then are the names shared out as plug-in, input and
 * output. No file is opened here.
 */
#include "tools/filterhost/host_options.h"

#include <charconv>
#include <cmath>
#include <vector>

const char* const hostUsage =
    "usage: halvoren-filterhost [--answer 1003|1004|1005] [--abort-after SECONDS] [--about]\n"
    "                           [--raw WIDTHxHEIGHT [--layout rgb|bgr|bgra]] [--talk]\n"
    "                           PLUGIN|--filter NAME INPUT [OUTPUT]\n"
    "       halvoren-filterhost --list FOLDER\n";

namespace {

HostOptionsParsing refuse(std::string why) {
    return {std::nullopt, std::move(why)};
}

} // namespace

HostOptionsParsing parseHostOptions(std::span<const std::string> arguments) {
    HostOptions options;
    std::vector<std::string> positional;
    bool layoutGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The next argument counts as the value even if it starts with a dash: "--answer --about"
        // is refused for its value, not for a missing one.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--answer" || argument == "--abort-after" || argument == "--list" ||
            argument == "--filter" || argument == "--raw" || argument == "--layout") {
            if (!hasValue) {
                return refuse(argument + " needs a value");
            }
            const std::string& value = arguments[++i];
            if (argument == "--answer") {
                if (value != "1003" && value != "1004" && value != "1005") {
                    return refuse("--answer takes 1003, 1004 or 1005");
                }
                // The check above leaves three short numbers, so stoi cannot throw.
                options.answer = std::stoi(value);
            } else if (argument == "--abort-after") {
                double seconds = 0;
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), seconds);
                // from_chars also reads "inf" and "nan", and stops without an error after the 5 of
                // "5s"; the tests for a finite value and for the end turn these away.
                if (error != std::errc() || end != value.data() + value.size() ||
                    !std::isfinite(seconds) || seconds < 0 || seconds > 1e6) {
                    return refuse("--abort-after takes a number of seconds");
                }
                options.abortAfter = seconds;
            } else if (argument == "--filter") {
                options.filterName = value;
            } else if (argument == "--raw") {
                options.rawSize = rawSizeNamed(value);
                if (!options.rawSize) {
                    return refuse("--raw takes WIDTHxHEIGHT, each from 1 to 32767");
                }
            } else if (argument == "--layout") {
                const std::optional<RawLayout> layout = rawLayoutNamed(value);
                if (!layout) {
                    return refuse("--layout takes rgb, bgr or bgra");
                }
                options.rawLayout = *layout;
                // rawLayout is Rgb by default, so only this flag tells a given "--layout rgb" from
                // none.
                layoutGiven = true;
            } else {
                options.listFolder = value;
            }
        } else if (argument == "--about") {
            options.about = true;
        } else if (argument == "--talk") {
            options.talk = true;
        } else if (argument == "--") {
            positional.insert(positional.end(), arguments.begin() + std::ptrdiff_t(i) + 1,
                              arguments.end());
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return refuse("unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }

    if (options.listFolder) {
        // The optionals are tested for presence, so even "--abort-after 0" counts as given here.
        if (!positional.empty() || options.about || options.answer || options.abortAfter ||
            options.filterName || options.rawSize || layoutGiven || options.talk) {
            return refuse("--list takes a folder and nothing else");
        }
        return {options, {}};
    }
    if (layoutGiven && !options.rawSize) {
        return refuse("--layout goes with --raw");
    }
    if (options.about && options.rawSize) {
        return refuse("--about takes no picture");
    }
    // With --filter the plug-in is not among the names.
    const std::size_t plugins = options.filterName ? 0 : 1;
    // The sizes are unsigned: without the test, no names less one plug-in would wrap to a huge
    // count.
    const std::size_t pictures = positional.size() < plugins ? 0 : positional.size() - plugins;
    if (positional.size() < plugins || (options.about && pictures != 0) ||
        (!options.about && (pictures < 1 || pictures > 2))) {
        return refuse(options.about ? "--about takes the plug-in alone"
                                    : "a plug-in and an input picture are needed");
    }
    if (!options.filterName) {
        options.plugin = positional[0];
    }
    if (!options.about) {
        // The first picture follows the plug-in at index 1, or stands at 0 with --filter. With
        // "PLUGIN in.bmp" there is one picture, so output is in.bmp too and the result replaces
        // the input.
        options.input = positional[plugins];
        options.output = pictures == 2 ? positional[plugins + 1] : positional[plugins];
    }
    return {options, {}};
}
