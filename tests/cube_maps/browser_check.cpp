/*
 * Runs outside programs for the tests and turns their results into values that can be compared.
 * Shell commands are built from quoted parts and their output is collected through a pipe; that is
 * how headless Chromium and halvoren-cli are run. A page reports by its title, "ok" with a result
 * or "error" with a reason, which is read from the dumped document. Pictures come back as PNG
 * files, from a data address or from the command line tool, and are then compared by mean and by
 * block. npm packages are installed once into the build folder and shared by later runs.
 */
#include "browser_check.h"

#include "codecs/png_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The text in single quotes for the shell.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The title's text as the DOM dump escapes it, unescaped.
std::string unescaped(std::string text) {
    // The ampersand comes last, so that a title holding the text "&lt;", dumped as "&amp;lt;",
    // comes back as "&lt;" and not as "<".
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
            text.replace(at, std::string_view(entity).size(), character);
        }
    }
    return text;
}

} // namespace

// Gives nothing both when the command cannot be started and when it ends with a status other than
// 0; its output is then dropped. A caller that wants the output of a failing command must make the
// status 0 itself.
std::optional<std::string> commandOutput(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // Reads to the end before closing, so that the command is not cut off while it still writes.
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, count);
    }
    return pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

std::optional<fs::path> npmModules(const std::vector<std::string>& packages) {
    std::string name = "npm";
    std::string list;
    for (const std::string& package : packages) {
        name += "-" + package;
        list += " " + quoted(package);
    }
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '@'; }, '_');
    const fs::path data = fs::path(HALVOREN_SOURCE_DIR) / "build" / "test-data";
    const fs::path folder = data / name;
    if (!fs::is_directory(folder / "node_modules")) {
        std::error_code error;
        // An error here is not looked at: the script's cd then fails and the function returns
        // nothing.
        fs::create_directories(data, error);
        const std::string install =
            "npm install --no-audit --no-fund --silent --prefix \"$t\"" + list + " >/dev/null 2>&1";
        // The lock lets one process install at a time, and the folder is checked again under it
        // because another may have finished meanwhile. The install goes to a temporary folder
        // beside the target and is renamed at the end, so a folder with the final name is a
        // finished one. The trap removes what a failed install leaves.
        const std::string script =
            "cd " + quoted(data.string()) + " && flock ." + name + ".lock sh -c " +
            quoted("[ -d " + name + " ] && exit 0; t=$(mktemp -d ." + name +
                   ".XXXXXX) && trap 'rm -rf \"$t\"' EXIT && " + install + " && mv \"$t\" " + name);
        if (std::system(script.c_str()) != 0 || !fs::is_directory(folder / "node_modules")) {
            return std::nullopt;
        }
    }
    return folder / "node_modules";
}

namespace {

PageOutcome pageOutcomeOnce(const std::string& address, int budget) {
    const auto dom =
        commandOutput(quoted(chromiumProgram) +
                      " --headless --no-sandbox --enable-unsafe-swiftshader"
                      " --use-angle=swiftshader --allow-file-access-from-files"
                      " --hide-scrollbars --virtual-time-budget=" +
                      std::to_string(budget) + " --dump-dom " + quoted(address) + " 2>/dev/null");
    if (!dom) {
        return {false, "chromium failed"};
    }
    const std::size_t start = dom->find("<title>");
    const std::size_t end = dom->find("</title>");
    if (start == std::string::npos || end == std::string::npos || end < start) {
        // Cut to 2000 characters to keep the test's message readable.
        return {false, dom->substr(0, 2000)};
    }
    const std::string title = unescaped(dom->substr(start + 7, end - start - 7));
    if (title.starts_with("ok")) {
        // A bare "ok" is a success without a result; otherwise the text after "ok " is returned.
        return {true, title.size() > 3 ? title.substr(3) : std::string()};
    }
    // A title without a known prefix is returned as it stands, which lets runHeadlessPage
    // recognise "waiting".
    return {false, title.starts_with("error ") ? title.substr(6) : title.substr(0, 2000)};
}

} // namespace

// A page must start with the exact title "waiting" to get the second run. A page that reported an
// error is not run again, and the second outcome stands whatever it is.
PageOutcome runHeadlessPage(const std::string& address, int budget) {
    PageOutcome outcome = pageOutcomeOnce(address, budget);
    // A page still "waiting" ran out of time on a loaded machine (its loads and the software
    // GL take real time); it gets one more run with four times the budget.
    if (!outcome.ok && outcome.text == "waiting") {
        outcome = pageOutcomeOnce(address, 4 * budget);
    }
    return outcome;
}

std::string filledPage(std::string page,
                       const std::vector<std::pair<std::string, std::string>>& values) {
    // Each search starts again at the top of the page, so a value must not contain its own key or
    // the loop would not end.
    const auto fill = [&](const std::string& key, const std::string& value) {
        for (std::size_t at; (at = page.find(key)) != std::string::npos;) {
            page.replace(at, key.size(), value);
        }
    };
    // The work passed to report must return a promise. The titles have the form that
    // pageOutcomeOnce reads.
    fill("@REPORT@", R"(function report(work) {
  work().then(value => { document.title = "ok " + JSON.stringify(value); },
              error => { document.title = "error " + error; });
})");
    for (const auto& [key, value] : values) {
        fill(key, value);
    }
    return page;
}

std::vector<std::uint8_t> base64Bytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int value = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
        if (value < 0) {
            continue; // padding and line breaks
        }
        bits = bits << 6 | std::uint32_t(value);
        // Each character adds six bits, and a byte is taken as soon as eight are there. For "TW",
        // 19 * 64 + 22 = 1238 holds 12 bits; shifted right by 4 it gives 77, and 4 bits wait for
        // the next character. Older bits above the byte are cut off by the cast, and bits left at
        // the end are dropped.
        if ((count += 6) >= 8) {
            count -= 8;
            bytes.push_back(std::uint8_t(bits >> count));
        }
    }
    return bytes;
}

std::unique_ptr<RawImage> readPngPicture(const fs::path& file) {
    auto picture = RawImage::empty();
    readPngFile(file.string(), RawImage::allocate, picture.get());
    return picture;
}

std::unique_ptr<RawImage> savedDataPicture(std::string_view address, const fs::path& file) {
    const std::string_view prefix = "data:image/png;base64,";
    const std::vector<std::uint8_t> bytes =
        base64Bytes(address.starts_with(prefix) ? address.substr(prefix.size()) : "");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read back. An address without the PNG prefix leaves an empty file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return readPngPicture(file);
}

std::string halvorenCliCommand(const std::vector<std::string>& arguments) {
    const fs::path build = HALVOREN_TEST_BINARY_DIR;
    // Configuration and state live in the build folder and the variable for further configuration
    // folders is removed, so the user's own settings do not change a test's result.
    std::string command = "HALVOREN_CONFIG_HOME=" + quoted((build / "cli").string()) +
                          " HALVOREN_STATE_HOME=" + quoted((build / "cli-state").string()) +
                          " env -u HALVOREN_CONFIG_DIRS " +
                          quoted((build / "tools" / "cli" / "halvoren-cli").string());
    for (const std::string& argument : arguments) {
        command += " " + quoted(argument);
    }
    return command;
}

std::optional<std::string> halvorenCliFailure(const std::vector<std::string>& arguments) {
    const std::string command = halvorenCliCommand(arguments);
    if (commandOutput(command + " >/dev/null 2>&1")) {
        return std::nullopt;
    }
    // The command runs a second time to collect its messages, so it must be repeatable. The
    // closing "true" makes the status 0, without which commandOutput would drop the text.
    return commandOutput(command + " 2>&1; true").value_or("halvoren-cli did not run");
}

// The mean takes each channel difference without its sign, while worstBlock compares the average
// colours of a block. Two pixels that are off by +10 and -10 give a mean of 10 but cancel within
// their block, so fine noise and a shifted area can be told apart. The block size must be above 0.
PictureDifference pictureDifference(const RawImage& a, const RawImage& b, int block) {
    PictureDifference difference;
    if (a.size() != b.size() || a.width == 0 || a.height == 0) {
        // Pictures of unequal size, or without pixels, count as wholly different; this also keeps
        // the divisions below from dividing by 0.
        difference.mean = difference.worstBlock = 255;
        return difference;
    }
    double total = 0;
    for (int top = 0; top < a.height; top += block) {
        for (int left = 0; left < a.width; left += block) {
            double sums[2][3] = {};
            int pixels = 0;
            for (int y = top; y < std::min(top + block, a.height); ++y) {
                for (int x = left; x < std::min(left + block, a.width); ++x, ++pixels) {
                    for (int c = 0; c < 3; ++c) {
                        const int p = a.row(y)[3 * x + c], q = b.row(y)[3 * x + c];
                        total += std::abs(p - q);
                        sums[0][c] += p;
                        sums[1][c] += q;
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                // Blocks at the right and top ends may be smaller, so the sums are divided by the
                // pixels counted.
                difference.worstBlock =
                    std::max(difference.worstBlock, std::fabs(sums[0][c] - sums[1][c]) / pixels);
            }
        }
    }
    difference.mean = total / (3.0 * a.width * a.height);
    return difference;
}

std::unique_ptr<RawImage> renderedView(const std::string& panorama, const RenderedView& view,
                                       const fs::path& file, std::string& failure) {
    const auto failed = halvorenCliFailure(
        {"render", panorama, file.string(), "--heading", std::to_string(view.heading), "--pitch",
         std::to_string(view.pitch), "--size",
         std::to_string(view.width) + "x" + std::to_string(view.height), "--fov",
         std::to_string(view.horizontalFov) + "x" + std::to_string(view.verticalFov)});
    // The reason is set just when null is returned; otherwise the caller's text stays as it was.
    if (failed) {
        failure = *failed;
        return nullptr;
    }
    return readPngPicture(file);
}
