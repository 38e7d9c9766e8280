// halvoren-cli serve: the editor without its window, for scripts and tests. It holds the
// link to the plug-ins as the editor does, serves their exchanges, and takes one command per
// line on standard input, answering each with one line.
#include "base/angles.h"
#include "command_line.h"
#include "commands.h"
#include "editor/engine/command_line.h"
#include "editor/engine/declining_prompts.h"
#include "editor/engine/editor_engine.h"
#include "editor/engine/window_title.h"
#include "geometry/offered_sizes.h"
#include "image/exposure.h"
#include "output_choice.h"
#include "platform/message_sink.h"
#include "serve_output.h"
#include "serve_window.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The canvas sides the Choose size dialog takes, whose answer the paint command gives.
constexpr int smallestChosenSide = smallestOfferedCanvasSide;
constexpr int largestChosenSide = largestOfferedCanvasSide;
const std::string canvasSideRange =
    std::to_string(smallestChosenSide) + " to " + std::to_string(largestChosenSide);

const std::string usage =
    "usage: halvoren-cli serve [PANORAMA] [NAME=VALUE ...]\n"
    "  runs the editor without a window: opens PANORAMA (else the DefaultFile setting, else\n"
    "  an empty cube), serves the plug-ins, and reads one command a line on standard input:\n"
    "    view HEADING PITCH      look that way (compass degrees, as the title shows them)\n"
    "    paint [WxH]             Paint this view; without a plug-in waiting for a view, the\n"
    "                            canvas size WxH (" +
    canvasSideRange +
    ") is needed\n"
    "    save OUTPUT [--to ID]   save the panorama as OUTPUT (types: halvoren-cli types)\n"
    "    exposure STOPS [CURVE]  show a panorama of high dynamic range through an exposure\n"
    "                            (-20 to 20 stops; CURVE clip or filmic) as View > Exposure\n"
    "                            does; Paint this view sends the view through it\n"
    "    undo, redo              take back the last change to the faces, or do again the\n"
    "                            last one taken back (Edit > Undo and Redo)\n"
    "    status                  heading, pitch, modified, transfer mode, peer, the\n"
    "                            command of the exchange under way, the faces' format\n"
    "                            (8bit or float) and the exposure and tone curve\n"
    "    quit                    end, as closing the window would (nothing is saved)\n"
    "  Each command is answered with one line, \"ok ...\" or \"error ...\". What the window\n"
    "  would do is told as lines \"event show|hide|minimise|raise|redraw\", \"event title\n"
    "  TEXT\" and \"event message TEXT\" (a question is answered No, or Cancel). SIGINT and\n"
    "  SIGTERM end it as quit does.\n";

// A message box of the core as an event line; questions are answered No (or Cancel), so
// that nothing is saved or replaced unasked.
MessageAnswer answerOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

class ServeSession {
public:
    ServeSession() : window_(output_), engine_(window_, prompts_) {
        previousSink_ = setMessageSink([this](const Message& message) {
            output_.event("message", message.text);
            return answerOf(message.buttons);
        });
    }
    ~ServeSession() {
        engine_.endProgram();
        setMessageSink(previousSink_);
    }

    ServeSession(const ServeSession&) = delete;
    ServeSession& operator=(const ServeSession&) = delete;

    int run(std::span<const std::string> arguments, int signals);

private:
    void handle(const std::string& line);
    void view(const std::vector<std::string>& words);
    void paint(const std::vector<std::string>& words);
    void save(const std::vector<std::string>& words);
    void exposure(const std::vector<std::string>& words);
    void step(bool forward);
    void status();
    void quit();
    bool readInput();

    ServeOutput output_;
    ServeWindow window_;
    // No to every dialog; the paint command gives the canvas size.
    DecliningPrompts prompts_;
    EditorEngine engine_;
    MessageSink previousSink_;
    std::string pending_;
    bool inputOpen_ = true;
};

int ServeSession::run(std::span<const std::string> arguments, int signals) {
    std::vector<std::string> commandLine{"halvoren-cli serve"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    // Nobody to ask whether kept work should come back: serve neither keeps nor offers it.
    engine_.setRecoveryKept(false);
    if (engine_.start(commandLine) != 0) {
        return exitFailure;
    }
    while (!engine_.quitRequested()) {
        while (engine_.runPass()) {
        }
        if (engine_.quitRequested()) {
            break;
        }
        std::vector<pollfd> watched;
        watched.push_back({.fd = signals, .events = POLLIN, .revents = 0});
        watched.push_back({.fd = inputOpen_ ? STDIN_FILENO : -1, .events = POLLIN, .revents = 0});
        for (const int descriptor : engine_.waitDescriptors()) {
            watched.push_back({.fd = descriptor, .events = POLLIN, .revents = 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("halvoren-cli serve: poll");
            return exitFailure;
        }
        if (watched[0].revents != 0) {
            signalfd_siginfo signal{};
            while (::read(signals, &signal, sizeof signal) == ssize_t(sizeof signal)) {
            }
            quit();
            continue;
        }
        if (watched[1].revents != 0 && !readInput()) {
            quit(); // the end of the commands ends the session as quit does
        }
    }
    return exitSuccess;
}

// Takes what waits on standard input and handles every complete line; false at its end.
bool ServeSession::readInput() {
    char buffer[4096];
    const ssize_t length = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (length < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (length == 0) {
        inputOpen_ = false;
        if (!pending_.empty()) {
            handle(pending_);
            pending_.clear();
        }
        return false;
    }
    pending_.append(buffer, std::size_t(length));
    std::size_t end = 0;
    while (!engine_.quitRequested() && (end = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        handle(line);
    }
    return true;
}

void ServeSession::handle(const std::string& line) {
    const std::vector<std::string_view> split = splitQuotedWords(line);
    const std::vector<std::string> words(split.begin(), split.end());
    if (words.empty()) {
        return;
    }
    const std::string& command = words[0];
    if (command == "view") {
        view(words);
    } else if (command == "paint") {
        paint(words);
    } else if (command == "save") {
        save(words);
    } else if (command == "exposure") {
        exposure(words);
    } else if (command == "undo" || command == "redo") {
        step(command == "redo");
    } else if (command == "status") {
        status();
    } else if (command == "quit") {
        quit();
    } else {
        output_.answer("error unknown command " + command +
                       " (view, paint, save, exposure, undo, redo, status or quit)");
    }
}

void ServeSession::view(const std::vector<std::string>& words) {
    const std::optional<double> heading =
        words.size() == 3 ? parseNumber(words[1], -1e6, 1e6) : std::nullopt;
    const std::optional<double> pitch =
        words.size() == 3 ? parseNumber(words[2], -90.0, 90.0) : std::nullopt;
    if (!heading || !pitch) {
        output_.answer("error usage: view HEADING PITCH (compass degrees; pitch -90 to 90)");
        return;
    }
    // The title shows the heading clockwise; the view's heading turns to the left.
    engine_.setView(-float(*heading) * degreesToRadians, float(*pitch) * degreesToRadians);
    output_.answer("ok view h=" + std::to_string(shownHeadingDegrees(engine_.viewHeading())) +
                   " v=" + std::to_string(shownPitchDegrees(engine_.viewPitch())));
}

void ServeSession::paint(const std::vector<std::string>& words) {
    prompts_.canvasSize.reset();
    if (words.size() > 2) {
        output_.answer("error usage: paint [WxH]");
        return;
    }
    if (words.size() == 2) {
        const auto size = parsePair<int>(words[1], [](const std::string& text) {
            return parseWholeNumber(text, smallestChosenSide, largestChosenSide);
        });
        if (!size) {
            output_.answer("error the canvas size is WxH, each side " + canvasSideRange +
                           " pixels");
            return;
        }
        prompts_.canvasSize = IntSize{size->first, size->second};
    }
    const PaintOutcome outcome = engine_.paintThisView();
    prompts_.canvasSize.reset();
    switch (outcome) {
    case PaintOutcome::Sent:
        output_.answer("ok sent");
        return;
    case PaintOutcome::Launched:
    case PaintOutcome::Launching:
        output_.answer("ok launched " + engine_.canvasFilePath());
        return;
    case PaintOutcome::Cancelled:
        output_.answer("error no plug-in waits for a view: paint needs the canvas size WxH");
        return;
    case PaintOutcome::Failed:
        output_.answer("error the view was not painted");
        return;
    }
}

void ServeSession::save(const std::vector<std::string>& words) {
    const ParsedCommandLine parsed = parseCommandLine(std::span(words).subspan(1), {{"--to"}, 1});
    if (!parsed.problem.empty() || parsed.line.help) {
        output_.answer("error usage: save OUTPUT [--to ID]" +
                       (parsed.problem.empty() ? "" : " (" + parsed.problem + ")"));
        return;
    }
    const std::string& output = parsed.line.positionals[0];
    const OutputChoice target = chooseOutput(parsed.line, output);
    if (!target.problem.empty()) {
        output_.answer("error " + target.problem);
        return;
    }
    try {
        if (engine_.saveAsType(output, target.saveIndex) == SaveOutcome::Cancelled) {
            output_.answer("error " + output + " was not saved");
            return;
        }
    } catch (const ioException& error) {
        output_.answer(std::string("error ") + error.what());
        return;
    }
    output_.answer("ok saved " + output);
}

void ServeSession::exposure(const std::vector<std::string>& words) {
    const std::optional<double> stops =
        words.size() == 2 || words.size() == 3
            ? parseNumber(words[1], Exposure::minStops, Exposure::maxStops)
            : std::nullopt;
    const std::optional<ToneCurve> curve =
        words.size() == 3 ? toneCurveNamed(words[2]) : engine_.exposure().curve;
    if (!stops || !curve) {
        output_.answer("error usage: exposure STOPS [clip|filmic] (stops -20 to 20)");
        return;
    }
    if (!engine_.isAvailable(EditorCommand::ExposureReset)) {
        output_.answer("error the panorama has 8-bit faces, which are shown as they are");
        return;
    }
    engine_.setExposure({float(*stops), *curve});
    output_.answer("ok exposure " + shownExposure(engine_.exposure()));
}

void ServeSession::step(bool forward) {
    const FaceHistory& history = engine_.document()->history();
    const std::string name = forward ? history.redoName() : history.undoName();
    if (forward ? engine_.redo() : engine_.undo()) {
        output_.answer(std::string(forward ? "ok redone " : "ok undone ") +
                       (forward ? name : engine_.document()->history().redoName()));
    } else {
        output_.answer(std::string("error nothing to ") + (forward ? "redo" : "undo"));
    }
}

void ServeSession::status() {
    const pid_t peer = engine_.recordedPeer();
    output_.answer("ok heading=" + std::to_string(shownHeadingDegrees(engine_.viewHeading())) +
                   " pitch=" + std::to_string(shownPitchDegrees(engine_.viewPitch())) +
                   " modified=" + (engine_.document()->modified() ? "1" : "0") + " transfer=" +
                   (engine_.transferMode() == TransferMode::Sending ? "sending" : "receiving") +
                   " peer=" + (peer != 0 && engine_.peerAlive() ? std::to_string(peer) : "none") +
                   " command=" + std::to_string(engine_.channel()->block().command) +
                   " format=" + (engine_.document()->highDynamicRange() ? "float" : "8bit") +
                   " exposure=" + exposureStopsText(engine_.exposure().stops) +
                   " tone=" + std::string(toneCurveName(engine_.exposure().curve)));
}

void ServeSession::quit() {
    if (engine_.requestClose()) {
        output_.answer("ok quit");
    } else {
        output_.answer("error the panorama was not closed");
    }
}

} // namespace

int runServe(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage.c_str(), stdout);
            return exitSuccess;
        }
    }
    // SIGINT and SIGTERM arrive as input of the loop; programs started get them unblocked.
    sigset_t ending;
    ::sigemptyset(&ending);
    ::sigaddset(&ending, SIGINT);
    ::sigaddset(&ending, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
    const int signals = ::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        std::perror("halvoren-cli serve: signalfd");
        return exitFailure;
    }
    // A reader of the answers that went away must not end the session unseen.
    ::signal(SIGPIPE, SIG_IGN);
    int status = exitFailure;
    {
        ServeSession session;
        status = session.run(arguments, signals);
    }
    ::close(signals);
    return status;
}
