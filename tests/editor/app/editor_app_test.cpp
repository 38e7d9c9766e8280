// The program's window as a person meets it: started on a panorama, commands chosen through
// the menus' actions and their keys, dialogs answered with keys, the paint program and the
// desktop's opener played by scripts of the tests.
#include "base/angles.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "editor/app/editor_application.h"
#include "editor/app/help_pages.h"
#include "editor/dialogs/about_dialog.h"
#include "editor/dialogs/qt_message_sink.h"
#include "editor/engine/declining_prompts.h"
#include "editor/engine/recent_files.h"
#include "editor/models/preferences_dialog_model.h"
#include "image/gl_dib_image.h"
#include "platform/message_sink.h"
#include "platform/program_search.h"
#include "platform/settings_store.h"
#include "tests/support/desktop_entries.h"
#include "tests/support/qt/process_events_until.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"
#include "tests/view/expected_view.h"
#include "tests/view/noise_panorama.h"
#include "view/qt/window_pixel_formats.h"
#include "view/toolkit/control_bar.h"
#include "view/window/view_zoom.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDrag>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string defaultPanorama =
    std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/default/halvoren_sky_FR.png";

class EditorAppTest : public ::testing::Test {
protected:
    EditorAppTest()
        : folder(makeFolder()),
          link_("HALVOREN_LINK_NAME", "HalvorenAppTest" + std::to_string(::getpid())),
          home_("HALVOREN_CONFIG_HOME", (folder / "user").string()),
          state_("HALVOREN_STATE_HOME", (folder / "state").string()),
          dirs_("HALVOREN_CONFIG_DIRS", (folder / "machine").string()),
          tmpdir_("TMPDIR", (folder / "tmp").string()), tmp_("TMP", std::nullopt) {
        fs::create_directories(folder / "tmp");
        writeMachineSettings("");
        previousSink_ = setMessageSink([this](const Message& message) {
            messages.push_back(message.text);
            return firstButton(message.buttons) == MessageAnswer::Yes ? MessageAnswer::No
                                                                      : message.defaultAnswer;
        });
    }

    ~EditorAppTest() override {
        if (editor) {
            editor->end();
        }
        for (const pid_t program : started) {
            if (program > 0) { // 0 would be the test's own process group
                ::kill(program, SIGTERM);
            }
        }
        setMessageSink(previousSink_);
    }

    // The installation's settings: the default panorama, the manual's folder and more.
    void writeMachineSettings(const std::string& more) {
        fs::create_directories(folder / "machine/Ortlan/Halvoren");
        std::ofstream(folder / "machine/Ortlan/Halvoren/settings.json")
            << R"({"DefaultFile": ")" << defaultPanorama << R"(", "DocPath": ")"
            << (folder / "doc").string() << '"' << more << "}";
    }

    static fs::path makeFolder() {
        // A run at another scale (its own CTest test, which may run beside this one) keeps
        // its folders apart.
        const char* scale = std::getenv("QT_SCALE_FACTOR");
        const std::string run =
            scale != nullptr ? std::string("editor_app_at_scale_") + scale : "editor_app";
        return freshTestFolder(run);
    }

    int start(std::vector<std::string> tokens = {}) {
        tokens.insert(tokens.begin(), "halvoren");
        editor = std::make_unique<EditorApplication>();
        const int status = editor->start(tokens);
        if (status == 0) {
            // Without a window manager a shown window is not active: keys need the focus.
            window().activateWindow();
            window().view().setFocus();
            processEventsUntil([this] { return window().view().frameCount() > 0; });
        }
        return status;
    }

    MainWindow& window() { return editor->window(); }
    std::string title() { return window().windowTitle().toStdString(); }
    QAction* action(EditorCommand command) { return window().menus().action(command); }

    std::string writeScript(const std::string& name, const std::string& body) {
        const fs::path script = folder / name;
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }

    // Keys as the user types them into the window.
    void press(QKeySequence keys) {
        window().activateWindow();
        processEventsUntil([this] { return QApplication::activeWindow() == &window(); }, 2s);
        QTest::keySequence(window().windowHandle(), keys);
    }

    // Input as the X server gives it: xdotool's keys and pointer events on the window.
    void xdotool(const std::string& arguments) {
        window().activateWindow();
        const std::string command = "xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The events arrive through the X server: let the loop take them.
        QTest::qWait(100);
        QCoreApplication::processEvents();
    }
    std::string windowId() { return std::to_string(window().winId()); }
    // Moves the pointer to a point of the view widget, in its logical coordinates (the X
    // server's are the screen's pixels).
    void pointAt(QPoint local) {
        const QPointF at =
            QPointF(window().view().mapTo(&window(), local)) * window().devicePixelRatioF();
        xdotool("mousemove --window " + windowId() + " " + std::to_string(int(at.x())) + " " +
                std::to_string(int(at.y())));
    }
    void saveScreenshot(const std::string& name) {
        window()
            .screen()
            ->grabWindow(window().winId())
            .save(QString::fromStdString((folder / (name + ".png")).string()));
    }

    // The window's view area on the screen, kept as name.png, and how many of its pixels
    // differ from the view the document renders (at that exposure) with the position
    // indicator over it.
    int viewDiffers(const std::string& name, const Exposure& exposure = {}) {
        const QImage shot = window()
                                .screen()
                                ->grabWindow(window().winId())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB888);
        shot.save(QString::fromStdString((folder / (name + ".png")).string()));
        const ViewWidget& view = window().view();
        const IntSize size = view.viewSize();
        const IntPoint at = view.viewPosition();
        const IntSize client{view.width(), view.height()};
        SoftwareFrameBuffer expected(client);
        drawExpectedView(expected, *editor->engine().document(), at, size, view.viewHeading(),
                         view.viewPitch(), false, {}, exposure);
        const QPoint corner = view.mapTo(&window(), QPoint(0, 0));
        int wrong = 0;
        for (int y = at.y; y < at.y + size.height; ++y) {
            for (int x = at.x; x < at.x + size.width; ++x) {
                const std::uint8_t* e = expected.pixels().pixel(x, y);
                const QRgb s = shot.pixel(corner.x() + x, corner.y() + client.height - 1 - y);
                wrong += qBlue(s) != e[0] || qGreen(s) != e[1] || qRed(s) != e[2];
            }
        }
        return wrong;
    }
    // The same once the window system shows the frame, which it does shortly after it was
    // drawn: 0 when it shows the rendered view.
    int shownViewDiffers(const std::string& name, const Exposure& exposure = {}) {
        int wrong = 0;
        processEventsUntil([&] { return (wrong = viewDiffers(name, exposure)) == 0; }, 3s);
        return wrong;
    }

    // The canvas size that Paint this view proposes; its dialog is closed with Escape.
    IntSize proposedCanvas() {
        IntSize proposed;
        answerNextDialog([&](QWidget* dialog) {
            proposed = {dialog->findChild<QLineEdit*>("1039")->text().toInt(),
                        dialog->findChild<QLineEdit*>("1040")->text().toInt()};
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        action(EditorCommand::PaintThisView)->trigger();
        return proposed;
    }

    // The next modal dialog gets handled by answer once it shows; returns its object name.
    void answerNextDialog(std::function<void(QWidget*)> answer) {
        auto* timer = new QTimer(editor.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                answer(dialog);
            }
        });
        timer->start(20);
    }

    fs::path folder;
    std::vector<std::string> messages;
    std::unique_ptr<EditorApplication> editor;
    std::vector<pid_t> started;

private:
    ScopedVariable link_;
    ScopedVariable home_;
    ScopedVariable state_;
    ScopedVariable dirs_;
    ScopedVariable tmpdir_;
    ScopedVariable tmp_;
    MessageSink previousSink_;
};

} // namespace

TEST_F(EditorAppTest, StartShowsTheDefaultPanoramaAndASecondStartIsRefused) {
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(window().isVisible());
    // A panorama opened at start has no name of its own until it is saved.
    EXPECT_EQ(title(), "Untitled [h=0\u00B0 v=0\u00B0] - Halvoren");
    ASSERT_NE(editor->engine().document(), nullptr);
    EXPECT_EQ(window().view().document(), editor->engine().document());
    EXPECT_EQ(editor->engine().document()->faceSize(CubeFace::Front).width, 512);
    // The window's first size is no live resize: the first frame shows the view at once.
    EXPECT_GT(window().view().frameCount(), 0);
    EXPECT_FALSE(window().view().resizePending());
    EXPECT_TRUE(window().view().lastFrameFullResolution());

    EditorApplication second;
    const std::vector<std::string> tokens{"halvoren"};
    EXPECT_EQ(second.start(tokens), 1);
    EXPECT_FALSE(second.window().isVisible());
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("running"), std::string::npos) << messages.back();
}

// On a display whose window system offers OpenGL in no pixel format (an X server without
// GLX, as CTest runs this case), the program says that no format fits and that the set-up
// failed, in that order, and ends without showing its window.
TEST_F(EditorAppTest, WithoutOpenGLBothBoxesShowAndTheProgramEnds) {
    if (!windowPixelFormats().empty()) {
        GTEST_SKIP() << "the display offers OpenGL; run under an X server without GLX";
    }
    editor = std::make_unique<EditorApplication>();
    const std::vector<std::string> tokens{"halvoren"};
    EXPECT_EQ(editor->start(tokens), 1);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Internal error: initializing OpenGL graphics library (ChoosePixelFormat)",
                  EditorApplication::initSceneFailedText}));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(editor->engine().document(), nullptr);
}

// A panorama whose nominal view is taller than the screen opens in a window that fits on
// the screen with its menu bar: the largest client area is the screen's less the window's
// decoration.
TEST_F(EditorAppTest, ALargePanoramaOpensInAWindowThatFitsOnTheScreen) {
    PaintedSixImage large({2048, 2048}, {2048, 2048});
    ASSERT_TRUE(large.setFileName((folder / "large.wrl").string()));
    large.setSaveType(3); // VRML Background, PNG
    DecliningPrompts quiet;
    writeToFile(large, quiet);
    ASSERT_EQ(start({(folder / "large_FR.png").string()}), 0);
    const QRect screen = window().screen()->availableGeometry();
    const QRect taken = window().frameGeometry();
    EXPECT_LE(taken.height(), screen.height());
    EXPECT_LE(taken.width(), screen.width());
    // The view is as large as that leaves: the window takes the screen's height, but for the
    // pixel that the sizing's truncation may cost.
    EXPECT_GE(taken.height(), screen.height() - 1);
    EXPECT_GT(window().view().viewSize().height, 800);
}

// After every turn the window shows in its view area exactly what renderWindowView gives for
// the view (with the position indicator over it), though only the view is drawn again: a
// noise panorama, a 500 x 400 client area, turns by the View menu's keys, the arrow keys and
// a drag, each checked on a screenshot of the window (editor_app/<test>/*.png).
TEST_F(EditorAppTest, EveryTurnShowsTheRenderedViewPixelForPixel) {
    const std::unique_ptr<PaintedSixImage> made = makeNoisePanorama(512);
    PaintedSixImage& noise = *made;
    ASSERT_TRUE(noise.setFileName((folder / "noise.wrl").string()));
    noise.setSaveType(3); // VRML Background, PNG
    DecliningPrompts quiet;
    writeToFile(noise, quiet);
    ASSERT_EQ(start({(folder / "noise_FR.png").string()}), 0);
    ViewWidget& view = window().view();
    window().resize(500, 400 + window().menuBar()->height());
    ASSERT_TRUE(processEventsUntil([&] {
        return view.size() == QSize(500, 400) && !view.resizePending() &&
               view.lastFrameFullResolution();
    }));
    ASSERT_EQ(view.viewSize(), (IntSize{394, 269}));
    // The resize kept the field of view; Actual Pixels shows the nominal one of this size.
    press(QKeySequence(Qt::Key_1));
    ASSERT_TRUE(processEventsUntil([&] { return view.zoomScale() == 1.0f; }));
    EXPECT_EQ(shownViewDiffers("start"), 0);
    const int fullFrames = view.fullFrameCount();
    const struct {
        const char* name;
        QKeySequence keys;
        float heading, pitch; // degrees
    } turns[] = {
        {"right", QKeySequence(Qt::CTRL | Qt::Key_R), -90, 0},
        {"left-key", QKeySequence(Qt::Key_Left), -80, 0},
        {"up-key", QKeySequence(Qt::Key_Up), -80, 10},
        {"back", QKeySequence(Qt::CTRL | Qt::Key_B), 180, 0},
        {"right-key", QKeySequence(Qt::Key_Right), 170, 0},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        press(turn.keys);
        ASSERT_TRUE(processEventsUntil([&] {
            return std::abs(view.viewHeading() - turn.heading * degreesToRadians) < 1e-4f &&
                   std::abs(view.viewPitch() - turn.pitch * degreesToRadians) < 1e-4f &&
                   view.lastFrameFullResolution();
        }));
        EXPECT_EQ(shownViewDiffers(turn.name), 0);
    }
    // A drag: preview frames while it moves, then the full view where it stops.
    QWindow* handle = window().windowHandle();
    const QPoint centre = view.mapTo(&window(), QPoint(view.width() / 2, view.height() / 2));
    QTest::mousePress(handle, Qt::LeftButton, {}, centre);
    QTest::mouseMove(handle, centre + QPoint(90, 40));
    ASSERT_TRUE(
        processEventsUntil([&] { return view.viewHeading() < 170 * degreesToRadians - 0.05f; }));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, centre + QPoint(90, 40));
    ASSERT_TRUE(processEventsUntil([&] { return view.lastFrameFullResolution(); }));
    EXPECT_EQ(shownViewDiffers("dragged"), 0);
    // All of these were partial repaints.
    EXPECT_EQ(view.fullFrameCount(), fullFrames);
}

// A float panorama is shown through the exposure that View > Exposure and its keys change,
// typed through the X server: every step shows exactly the view rendered at that exposure,
// brighter or darker than the one before, and the title says it. An 8-bit panorama has the
// menu greyed and ignores the keys. Screenshots: editor_app/<test>/*.png.
TEST_F(EditorAppTest, ExposureKeysAndMenuBrightenAndDarkenAFloatPanorama) {
    ASSERT_EQ(start(), 0);
    ViewWidget& view = window().view();
    MainMenus& menus = window().menus();
    const std::string shownView = "Untitled [h=0\u00B0 v=0\u00B0]";
    EXPECT_FALSE(menus.exposureMenu()->menuAction()->isEnabled());
    EXPECT_FALSE(action(EditorCommand::ExposureBrighter)->isEnabled());
    xdotool("windowfocus --sync " + windowId());
    xdotool("key bracketright");
    EXPECT_EQ(title(), shownView + " - Halvoren");

    // A float panorama opened (as Open Recent opens it): six OpenEXR faces of noise.
    const std::unique_ptr<PaintedSixImage> sky = makeFloatNoisePanorama(512);
    const std::string opened = (folder / "sky_Front.exr").string();
    ASSERT_TRUE(sky->setFileName(opened));
    sky->setSaveType(standardFileTypes().findSaveId("unity-exr"));
    DecliningPrompts quiet;
    writeToFile(*sky, quiet);
    ASSERT_TRUE(editor->engine().openFile(opened));
    ASSERT_TRUE(editor->engine().document()->highDynamicRange());
    EXPECT_TRUE(menus.exposureMenu()->menuAction()->isEnabled());
    EXPECT_TRUE(action(EditorCommand::ToneCurveClip)->isChecked());
    const std::string shownSky = "sky [h=0\u00B0 v=0\u00B0]";
    EXPECT_EQ(title(), shownSky + " 0 EV - Halvoren");
    window().resize(500, 400 + window().menuBar()->height());
    ASSERT_TRUE(processEventsUntil([&] {
        return view.size() == QSize(500, 400) && !view.resizePending() &&
               view.lastFrameFullResolution();
    }));
    xdotool("key 1");
    ASSERT_TRUE(processEventsUntil([&] { return view.zoomScale() == 1.0f; }));
    EXPECT_EQ(shownViewDiffers("0-ev"), 0);

    // The mean of the view area's bytes on the screen.
    const auto brightness = [&] {
        const QImage shot = window().screen()->grabWindow(window().winId()).toImage();
        const QPoint corner = view.mapTo(&window(), QPoint(0, 0));
        const IntPoint at = view.viewPosition();
        const IntSize size = view.viewSize();
        const int top = view.height() - at.y - size.height;
        double sum = 0.0;
        for (int y = top; y < top + size.height; ++y) {
            for (int x = at.x; x < at.x + size.width; ++x) {
                const QRgb p = shot.pixel(corner.x() + x, corner.y() + y);
                sum += qRed(p) + qGreen(p) + qBlue(p);
            }
        }
        return sum / (3.0 * size.width * size.height);
    };
    double before = brightness();
    const struct {
        const char* name; // of the screenshot
        const char* keys;
        const char* shown;
        Exposure exposure;
        int brighter; // +1 brighter than the step before, -1 darker, 0 either
    } steps[] = {
        {"plus-1-ev", "bracketright bracketright", "+1 EV", {1.0f}, 1},
        {"plus-1-ev-filmic", "alt+v e f", "+1 EV filmic", {1.0f, ToneCurve::filmic}, 0},
        {"0-ev-filmic", "backslash", "0 EV filmic", {0.0f, ToneCurve::filmic}, -1},
        {"minus-1.5-ev-filmic",
         "bracketleft bracketleft bracketleft",
         "-1.5 EV filmic",
         {-1.5f, ToneCurve::filmic},
         -1},
        {"minus-1.5-ev", "alt+v e c", "-1.5 EV", {-1.5f}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        xdotool(std::string("key --delay 150 ") + step.keys);
        ASSERT_TRUE(processEventsUntil([&] {
            return title() == shownSky + " " + step.shown + " - Halvoren" &&
                   view.lastFrameFullResolution();
        }));
        EXPECT_EQ(shownViewDiffers(step.name, step.exposure), 0);
        const double now = brightness();
        if (step.brighter != 0) {
            EXPECT_GT((now - before) * step.brighter, 10.0) << before << " to " << now;
        }
        before = now;
    }
    EXPECT_TRUE(action(EditorCommand::ToneCurveClip)->isChecked());
    EXPECT_FALSE(action(EditorCommand::ToneCurveFilmic)->isChecked());
    xdotool("key --delay 200 alt+v e");
    saveScreenshot("exposure-menu");
    xdotool("key Escape Escape");
    // Kept for the next start.
    EXPECT_EQ(readSettingString("Exposure", IfMissing::Silent), "-1.5");
    EXPECT_EQ(readSettingString("ToneCurve", IfMissing::Silent), "clip");
}

TEST_F(EditorAppTest, MenusCarryTheirTextsAndIds) {
    ASSERT_EQ(start(), 0);
    struct Row {
        EditorCommand command;
        const char* text;
    };
    const Row rows[] = {
        {EditorCommand::New, "&New...\tCtrl+N"},
        {EditorCommand::Open, "&Open...\tCtrl+O"},
        {EditorCommand::Save, "&Save\tCtrl+S"},
        {EditorCommand::SaveAs, "Save &As..."},
        {EditorCommand::ResizePanorama, "Resize Panorama..."},
        {EditorCommand::Preferences, "&Preferences..."},
        {EditorCommand::Exit, "E&xit"},
        {EditorCommand::PaintThisView, "&Paint this view...\tEnter"},
        {EditorCommand::Forward, "&Forward (0\u00B0)\tCntrl+F,Home"},
        {EditorCommand::Right, "&Right  (90\u00B0)\tCntrl+R"},
        {EditorCommand::Back, "&Back  (180\u00B0)\tCntrl+B"},
        {EditorCommand::Left, "&Left (270\u00B0)\tCntrl+L"},
        {EditorCommand::Up, "&Up\tCntrl+U"},
        {EditorCommand::Down, "&Down\tCntrl+D"},
        {EditorCommand::Help, "Halvoren &Help..."},
        {EditorCommand::About, "&About Halvoren..."},
    };
    for (const Row& row : rows) {
        const QString id = QString::number(int(row.command));
        auto* found = window().findChild<QAction*>(id);
        ASSERT_NE(found, nullptr) << id.toStdString();
        EXPECT_EQ(found->text().toStdString(), row.text);
        EXPECT_TRUE(found->isEnabled()) << row.text;
    }
    MainMenus& menus = window().menus();
    EXPECT_EQ(menus.fileMenu()->title(), "&File");
    EXPECT_EQ(menus.viewMenu()->title(), "&View");
    EXPECT_EQ(menus.helpMenu()->title(), "&Help");
    ASSERT_EQ(menus.paintMenu()->actions().size(), 1);
    EXPECT_EQ(menus.paintMenu()->actions()[0]->text(), "Paint this view..\tEnter");
    EXPECT_EQ(menus.paintMenu()->actions()[0]->objectName(), "40014");
}

TEST_F(EditorAppTest, ViewCommandsTurnTheViewByActionAndByKeys) {
    ASSERT_EQ(start(), 0);
    struct Row {
        EditorCommand command;
        QKeySequence keys;
        const char* shown;
    };
    const Row rows[] = {
        {EditorCommand::Back, QKeySequence(Qt::CTRL | Qt::Key_B), "[h=180\u00B0 v=0\u00B0]"},
        {EditorCommand::Left, QKeySequence(Qt::CTRL | Qt::Key_L), "[h=270\u00B0 v=0\u00B0]"},
        {EditorCommand::Right, QKeySequence(Qt::CTRL | Qt::Key_R), "[h=90\u00B0 v=0\u00B0]"},
        {EditorCommand::Up, QKeySequence(Qt::CTRL | Qt::Key_U), "[h=0\u00B0 v=90\u00B0]"},
        {EditorCommand::Down, QKeySequence(Qt::CTRL | Qt::Key_D), "[h=0\u00B0 v=-90\u00B0]"},
        {EditorCommand::Forward, QKeySequence(Qt::CTRL | Qt::Key_F), "[h=0\u00B0 v=0\u00B0]"},
    };
    for (const bool byKeys : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.shown) + (byKeys ? " by keys" : " by action"));
            if (byKeys) {
                press(row.keys);
            } else {
                action(row.command)->trigger();
            }
            EXPECT_NE(title().find(row.shown), std::string::npos) << title();
            EXPECT_EQ(window().view().viewHeading(), editor->engine().viewHeading());
            EXPECT_EQ(window().view().viewPitch(), editor->engine().viewPitch());
        }
    }
    // Home is the Forward accelerator too.
    action(EditorCommand::Back)->trigger();
    press(QKeySequence(Qt::Key_Home));
    EXPECT_NE(title().find("[h=0\u00B0 v=0\u00B0]"), std::string::npos) << title();
}

TEST_F(EditorAppTest, RuntimeDebuggingKeysShowOnThenOff) {
    ASSERT_EQ(start(), 0);
    messages.clear();
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Run-time debugging ON", "Run-time debugging OFF"}));
    // Ctrl+D alone is the Down view, not the switch.
    EXPECT_NE(title().find("v=0"), std::string::npos);
}

// Each dialog command opens its dialog, by its action and by its keys where it has some;
// cancelling leaves the panorama as it was.
TEST_F(EditorAppTest, DialogCommandsOpenTheirDialogs) {
    ASSERT_EQ(start(), 0);
    struct Row {
        EditorCommand command;
        QKeySequence keys;
        const char* dialogTitle;
    };
    const Row rows[] = {
        {EditorCommand::New, QKeySequence(Qt::CTRL | Qt::Key_N), "New Panorama"},
        {EditorCommand::Open, QKeySequence(Qt::CTRL | Qt::Key_O), "Open"},
        // The panorama opened at start has no name yet: Save asks for one.
        {EditorCommand::Save, QKeySequence(Qt::CTRL | Qt::Key_S), "Save As"},
        {EditorCommand::SaveAs, QKeySequence(), "Save As"},
        {EditorCommand::ResizePanorama, QKeySequence(), "Resize Panorama"},
        {EditorCommand::Preferences, QKeySequence(), "Halvoren Preferences"},
        {EditorCommand::About, QKeySequence(), "About Halvoren"},
        {EditorCommand::PaintThisView, QKeySequence(Qt::Key_Return), "Halvoren: Choose size"},
    };
    const PaintedSixImage* document = editor->engine().document();
    for (const bool byKeys : {false, true}) {
        for (const Row& row : rows) {
            if (byKeys && row.keys.isEmpty()) {
                continue;
            }
            SCOPED_TRACE(std::string(row.dialogTitle) + (byKeys ? " by keys" : " by action"));
            std::string shown;
            answerNextDialog([&shown](QWidget* dialog) {
                shown = dialog->windowTitle().toStdString();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            if (byKeys) {
                press(row.keys);
            } else {
                action(row.command)->trigger();
            }
            EXPECT_TRUE(processEventsUntil([&shown] { return !shown.empty(); }));
            EXPECT_EQ(shown, row.dialogTitle);
            EXPECT_EQ(editor->engine().document(), document);
            EXPECT_TRUE(editor->engine().canvasFilePath().empty());
        }
    }
}

// Resizing through the dialog, as the user types it, shows in the title as a change, and
// Exit asks before it drops it.
TEST_F(EditorAppTest, ResizedPanoramaIsAChangeThatExitAsksAbout) {
    ASSERT_EQ(start(), 0);
    answerNextDialog([](QWidget* dialog) {
        auto* width = dialog->findChild<QLineEdit*>("1075");
        auto* ok = dialog->findChild<QAbstractButton*>("1");
        if (width == nullptr || ok == nullptr) {
            ADD_FAILURE() << "the dialog has no width field or OK button";
            dialog->close();
            return;
        }
        // Without a window manager the dialog must be made active for the focus to move.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        width->setFocus(Qt::TabFocusReason);
        width->selectAll();
        QTest::keyClicks(width, "256");
        QTest::keyClick(width, Qt::Key_Tab);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    action(EditorCommand::ResizePanorama)->trigger();
    ASSERT_TRUE(processEventsUntil([this] {
        return editor->engine().document()->faceSize(CubeFace::Front) == IntSize{256, 256};
    }));
    EXPECT_EQ(title(), "Untitled *  [h=0\u00B0 v=0\u00B0] - Halvoren");
    messages.clear();
    action(EditorCommand::Exit)->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Save changes to Halvoren file?");
}

// The loop never enters the engine twice: a pass wanted while a call is under way (in a
// modal dialog's loop) runs after it.
TEST_F(EditorAppTest, PassWantedDuringACallRunsAfterIt) {
    ASSERT_EQ(start(), 0);
    EngineLoop& loop = editor->loop();
    processEventsUntil([&loop] { return loop.passesRun() > 0; });
    const int runBefore = loop.passesRun();
    const int deferredBefore = loop.passesDeferred();
    bool nestedRefused = false;
    loop.run([&] {
        // A pass asked for now, and a nested event loop, as a modal dialog runs one.
        loop.begin();
        QEventLoop nested;
        QTimer::singleShot(50, &nested, &QEventLoop::quit);
        nested.exec();
        nestedRefused = !loop.run([] {});
        EXPECT_EQ(loop.passesRun(), runBefore);
    });
    EXPECT_TRUE(nestedRefused);
    EXPECT_GT(loop.passesDeferred(), deferredBefore);
    EXPECT_TRUE(processEventsUntil([&] { return loop.passesRun() > runBefore; }));
}

TEST_F(EditorAppTest, PaintThisViewStartsThePaintProgramOnANewCanvasEachTime) {
    const fs::path log = folder / "painted";
    // A paint program that notes its file and runs until it is stopped.
    ASSERT_TRUE(writeSettingString(
        "PaintApp", writeScript("paint", "echo \"$1\" >> \"" + log.string() +
                                             "\"\nexec sleep 300 </dev/null >/dev/null 2>&1")));
    ASSERT_EQ(start(), 0);
    // The program cannot end at once: the start-up check need not wait to see it running.
    editor->loop().setLaunchCheckTime(0ms);
    std::vector<std::string> canvases;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window().showNormal();
        answerNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        action(EditorCommand::PaintThisView)->trigger();
        // The window is not frozen for the start-up check: the check ends in the event loop.
        EXPECT_TRUE(editor->loop().launchCheckPending());
        ASSERT_TRUE(processEventsUntil([this] { return !editor->loop().launchCheckPending(); }));
        started.push_back(editor->engine().recordedPeer());
        EXPECT_GT(started.back(), 0);
        EXPECT_FALSE(window().isVisible());
        canvases.push_back(editor->engine().canvasFilePath());
        EXPECT_TRUE(fs::exists(canvases.back()));
        ASSERT_TRUE(processEventsUntil(
            [&] { return readWholeFile(log).find(canvases.back()) != std::string::npos; }));
    }
    EXPECT_NE(canvases[0], canvases[1]);
    EXPECT_FALSE(fs::exists(canvases[0]));
    // Closing deletes the canvas file.
    window().showNormal();
    action(EditorCommand::Exit)->trigger();
    EXPECT_FALSE(fs::exists(canvases[1]));
    EXPECT_TRUE(editor->engine().quitRequested());
    EXPECT_FALSE(window().isVisible());
}

// Keys that come while the paint program's start-up check runs are not lost: they are
// handled once the check has ended, in the order they came.
TEST_F(EditorAppTest, KeysDuringThePaintProgramsStartUpCheckAreHandledAfterIt) {
    // The paint program holds none of the test's output, so that one a failure leaves
    // running cannot keep the test's run waiting for it.
    ASSERT_TRUE(writeSettingString(
        "PaintApp", writeScript("paint", "exec sleep 300 </dev/null >/dev/null 2>&1")));
    ASSERT_EQ(start(), 0);
    const struct {
        QKeySequence keys;
        const char* shown;
    } rounds[] = {{QKeySequence(Qt::CTRL | Qt::Key_R), "[h=90\u00B0 v=0\u00B0]"},
                  {QKeySequence(Qt::Key_Up), "[h=90\u00B0 v=10\u00B0]"}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.shown);
        window().showNormal();
        // The check is held open until the keys have been handled, then ends as its time
        // runs out.
        editor->loop().setLaunchCheckTime(24h);
        answerNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        action(EditorCommand::PaintThisView)->trigger();
        ASSERT_TRUE(editor->loop().launchCheckPending());
        press(round.keys);
        ASSERT_TRUE(processEventsUntil([this] { return editor->loop().callsWaiting() == 1u; }));
        EXPECT_TRUE(editor->loop().launchCheckPending());
        editor->loop().setLaunchCheckTime(0ms);
        ASSERT_TRUE(processEventsUntil([this] { return !editor->loop().launchCheckPending(); }));
        started.push_back(editor->engine().recordedPeer());
        EXPECT_NE(title().find(round.shown), std::string::npos) << title();
        EXPECT_EQ(editor->loop().callsWaiting(), 0u);
    }
}

TEST_F(EditorAppTest, HelpOpensTheLocalManualElseTheAddress) {
    ASSERT_EQ(start(), 0);
    const fs::path opened = folder / "opened";
    fs::create_directories(folder / "bin");
    writeScript("bin/xdg-open", "echo \"$1\" > \"" + opened.string() + "\"");
    const ScopedVariable path("PATH", (folder / "bin").string() + ":/usr/bin:/bin");
    const ScopedVariable browser("BROWSER", std::nullopt);
    fs::create_directories(folder / "doc");
    const fs::path page = folder / "doc/index.html";
    struct Row {
        const char* name;
        const char* pageText; // none: no page
        bool local;
    };
    const Row rows[] = {{"page", "<html>manual</html>", true},
                        {"empty page", "", false},
                        {"no page", nullptr, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(page);
        fs::remove(opened);
        if (row.pageText != nullptr) {
            std::ofstream(page) << row.pageText;
        }
        action(EditorCommand::Help)->trigger();
        EXPECT_EQ(readWholeFile(opened),
                  (row.local ? page.string() : onlineManualAddress()) + "\n");
    }
    EXPECT_TRUE(messages.empty());

    // The logo opens the product's local page; the About box's button the support mail.
    fs::remove(opened);
    std::ofstream(folder / "doc/Halvoren.html") << "<html>Halvoren</html>";
    emit window().view().logoClicked();
    EXPECT_EQ(readWholeFile(opened), (folder / "doc/Halvoren.html").string() + "\n");
    answerNextDialog([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QWidget*>("1065"), Qt::LeftButton);
    });
    action(EditorCommand::About)->trigger();
    EXPECT_EQ(readWholeFile(opened),
              "mailto:" + AboutDialog::supportAddress().toStdString() + "\n");

    // Nothing that can open it: the user is told.
    const ScopedVariable nowhere("PATH", (folder / "none").string());
    action(EditorCommand::Help)->trigger();
    emit window().view().logoClicked();
    answerNextDialog([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QWidget*>("1065"), Qt::LeftButton);
    });
    action(EditorCommand::About)->trigger();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "No mail program could be started to write to " +
                               AboutDialog::supportAddress().toStdString() + ".");
    EXPECT_EQ(messages[0].rfind("Could not open Halvoren user manual.", 0), 0u) << messages[0];
    // The local page exists, but nothing opens it nor the address.
    EXPECT_EQ(messages[1].rfind("Could not open Web browser to go to " + productPageAddress(), 0),
              0u)
        << messages[1];
}

// The pictures of the manual, taken from the program itself: the window, and each dialog as
// it opens from its command. Each picture must show something.
TEST_F(EditorAppTest, PicturesOfTheWindowAndItsDialogs) {
    ASSERT_TRUE(writeSettingString("PaintApp", "/usr/bin/gimp"));
    ASSERT_TRUE(writeSettingString("PluginPath", "/usr/local/lib/halvoren/plugins"));
    ASSERT_EQ(start(), 0);
    action(EditorCommand::Right)->trigger();
    ASSERT_TRUE(processEventsUntil([this] { return window().view().lastFrameFullResolution(); }));
    const fs::path pictures = folder / "pictures";
    fs::create_directories(pictures);
    const QImage shown = window().grab().toImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_TRUE(shown.save(QString::fromStdString((pictures / "window.png").string())));
    struct Row {
        EditorCommand command;
        const char* picture;
    };
    const Row rows[] = {{EditorCommand::PaintThisView, "choose_size.png"},
                        {EditorCommand::New, "new_panorama.png"},
                        {EditorCommand::ResizePanorama, "resize_panorama.png"},
                        {EditorCommand::Preferences, "preferences.png"},
                        {EditorCommand::About, "about.png"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picture);
        bool taken = false;
        answerNextDialog([&](QWidget* dialog) {
            const QImage picture = dialog->grab().toImage();
            taken = !picture.isNull() &&
                    picture.save(QString::fromStdString((pictures / row.picture).string()));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        action(row.command)->trigger();
        EXPECT_TRUE(processEventsUntil([&taken] { return taken; }));
    }
}

TEST_F(EditorAppTest, ADamagedFaceIsToldInABoxAndSavingOverItAsksFirst) {
    // The default panorama's set copied, its back face cut short.
    const fs::path set = fs::path(defaultPanorama).parent_path();
    for (const char* tag : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        const std::string name = std::string("halvoren_sky_") + tag + ".png";
        fs::copy_file(set / name, folder / name);
    }
    const fs::path back = folder / "halvoren_sky_BK.png";
    fs::resize_file(back, fs::file_size(back) / 3);
    const std::string cut = readWholeFile(back);
    const MessageSink testSink = installQtMessageSink();
    struct Box {
        std::string text;
        QMessageBox::StandardButtons buttons;
    };
    std::vector<Box> boxes;
    const fs::path pictures = folder / "pictures";
    fs::create_directories(pictures);
    // Each box is looked at, pictured and closed with Escape, as a person would say No.
    const auto answerBox = [&](const char* picture) {
        answerNextDialog([&boxes, picture, pictures](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            boxes.push_back({box ? box->text().toStdString() : std::string(),
                             box ? box->standardButtons() : QMessageBox::NoButton});
            dialog->grab().save(QString::fromStdString((pictures / picture).string()));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    };
    answerBox("damaged_face.png");
    ASSERT_EQ(start({(folder / "halvoren_sky_FR.png").string()}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.starts_with("Some picture files of the panorama in " +
                                          folder.string() +
                                          " could not be read whole:\n"
                                          "halvoren_sky_BK.png: not read, its face is white: "
                                          "ends early\n"))
        << boxes[0].text;
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);

    answerBox("save_over_damaged.png");
    EXPECT_EQ(editor->engine().saveAsType((folder / "halvoren_sky.wrl").string(), 3),
              SaveOutcome::Cancelled);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.starts_with("Saving replaces files that could not be read whole"))
        << boxes[1].text;
    EXPECT_EQ(boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(readWholeFile(back), cut);
    setMessageSink(testSink);
}

// The whole path: Paint this view starts the painter of the tests, which paints a stroke and
// runs HalvorenLeft in halvoren-filterhost; the stroke lands on the front face and the view
// turns by the shift amount.
TEST_F(EditorAppTest, PaintedStrokeLandsOnTheFacesAndTheViewTurnsByTheShiftAmount) {
    ASSERT_TRUE(writeSettingNumber("shiftAmount", 30));
    ASSERT_TRUE(writeSettingString(
        "PaintApp", writeScript("paint", std::string("exec \"") + EDITOR_TEST_PAINTER +
                                             "\" \"$1\" --stroke 100,80,40,30,ff0000 --run \"" +
                                             HALVOREN_FILTERHOST + "\" \"" + HALVOREN_PLUGIN_DIR +
                                             "/HalvorenLeft.8bf\"")));
    ASSERT_EQ(start(), 0);
    answerNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    action(EditorCommand::PaintThisView)->trigger();
    const std::string canvas = editor->engine().canvasFilePath();
    ASSERT_FALSE(canvas.empty());
    // The painter ends after its run; the editor shows itself again, turned 30° to the left.
    ASSERT_TRUE(processEventsUntil([this] {
        return window().isVisible() && !editor->loop().launchCheckPending() &&
               title().find("h=330") != std::string::npos;
    })) << title();
    EXPECT_EQ(title(), "Untitled *  [h=330\u00B0 v=0\u00B0] - Halvoren");
    EXPECT_EQ(readWholeFile(canvas + ".runs"), "0\n");
    const auto redPixels = [this](CubeFace face) {
        const FaceReader image(editor->engine().document()->face(face));
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const std::uint8_t* pixel = image.pixel(x, y);
                count += pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60;
            }
        }
        return count;
    };
    // 40 x 30 canvas pixels near the front face's scale.
    EXPECT_GT(redPixels(CubeFace::Front), 600);
    EXPECT_EQ(redPixels(CubeFace::Back), 0);
    EXPECT_EQ(window().view().viewHeading(), editor->engine().viewHeading());
}

// Preferences' OK through the dialog as the user fills it in: the plug-in folder and the turn.
TEST_F(EditorAppTest, PreferencesStoreTheTurnAndInstallThePlugInsIntoANewFolder) {
    const fs::path machineFolder = folder / "machine-plugins";
    fs::create_directories(machineFolder);
    for (const char* name : {"HalvorenActivate.8bf", "HalvorenLeft.8bf", "HalvorenRight.8bf",
                             "HalvorenUp.8bf", "HalvorenDown.8bf"}) {
        std::ofstream(machineFolder / name) << name;
    }
    fs::create_directories(folder / "install");
    writeMachineSettings(R"(, "PaintApp": "/usr/bin/true", "PluginPath": ")" +
                         machineFolder.string() + R"(", "HalvorenPath": ")" +
                         (folder / "install").string() + '"');
    ASSERT_EQ(start(), 0);
    const fs::path log = folder / "install/Install.log";
    struct Row {
        const char* name;
        std::string pluginFolder; // typed into the plug-in folder's field
        const char* turn;         // typed into the turn's field
        std::optional<std::string> storedFolder;
        int storedTurn;
        bool copied;
        bool logUnavailable;
    };
    const std::string upper = [&] {
        std::string text = machineFolder.string();
        for (char& c : text) {
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    }();
    const Row rows[] = {
        {"case-only change", upper, "30.7", std::nullopt, 30, false, false},
        {"turn too large", machineFolder.string(), "180", std::nullopt, 30, false, false},
        {"turn too small", machineFolder.string(), "5", std::nullopt, 30, false, false},
        {"new folder", (folder / "new").string(), "45", (folder / "new").string(), 45, true, false},
        {"machine folder again", machineFolder.string() + "/", "45", machineFolder.string() + "/",
         45, false, false},
        {"log cannot be opened", (folder / "other").string(), "45", (folder / "other").string(), 45,
         true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        fs::remove_all(log);
        if (row.logUnavailable) {
            fs::create_directories(log); // a folder where the log would be: it cannot open
        }
        const fs::path target = row.copied ? fs::path(*row.storedFolder) : fs::path();
        bool done = false;
        answerNextDialog([&](QWidget* dialog) {
            for (const auto& [id, text] :
                 {std::pair{"1048", row.pluginFolder.c_str()}, std::pair{"1049", row.turn}}) {
                auto* edit = dialog->findChild<QWidget*>(id);
                ASSERT_NE(edit, nullptr) << id;
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, QString::fromStdString(text));
            }
            QTest::mouseClick(dialog->findChild<QWidget*>("1045"), Qt::LeftButton);
            done = true;
        });
        action(EditorCommand::Preferences)->trigger();
        ASSERT_TRUE(processEventsUntil([&done] { return done; }));
        // What the user's own file holds (the machine's holds the old folder).
        const std::string user = readWholeFile(folder / "user/Ortlan/Halvoren/settings.json");
        if (row.storedFolder) {
            EXPECT_EQ(readSettingString("PluginPath", IfMissing::Silent), *row.storedFolder);
        } else {
            EXPECT_EQ(user.find("PluginPath"), std::string::npos) << user;
        }
        EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), row.storedTurn);
        if (row.copied) {
            EXPECT_EQ(readWholeFile(target / "HalvorenDown.8bf"), "HalvorenDown.8bf");
            if (!row.logUnavailable) {
                const std::string text = readWholeFile(log);
                EXPECT_EQ(text.rfind("Made Dir: " + target.string(), 0), 0u) << text;
                EXPECT_NE(text.find("File Copy: " + (target / "HalvorenActivate.8bf").string()),
                          std::string::npos)
                    << text;
            }
        } else {
            EXPECT_FALSE(fs::exists(log) && fs::is_regular_file(log));
        }
        EXPECT_EQ(messages.size(), row.logUnavailable ? 1u : 0u);
        if (row.logUnavailable && !messages.empty()) {
            EXPECT_EQ(
                messages[0].rfind("Notice: Halvoren Install.log file could not be opened.", 0), 0u);
        }
    }
}

// The control bar's File, Paint and Help buttons open the menus of the menu bar (Paint its
// popup) where they are pressed.
TEST_F(EditorAppTest, ControlBarButtonsOpenTheMenus) {
    ASSERT_EQ(start(), 0);
    ControlBar& bar = window().controlBar();
    ViewWidget& view = window().view();
    struct Row {
        PushButton& button;
        QMenu* menu;
    };
    const Row rows[] = {{bar.fileButton(), window().menus().fileMenu()},
                        {bar.paintButton(), window().menus().paintMenu()},
                        {bar.helpButton(), window().menus().helpMenu()}};
    // The bar measures in the screen's pixels, the widget's events in units.
    const qreal ratio = view.devicePixelRatioF();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menu->title().toStdString());
        const IntSize client{int(std::lround(view.width() * ratio)),
                             int(std::lround(view.height() * ratio))};
        const IntPoint corner = row.button.resolvePosition(client);
        const QPoint centre(
            int((corner.x + row.button.size().width / 2) / ratio),
            int((client.height - 1 - (corner.y + row.button.size().height / 2)) / ratio));
        QWidget* shown = nullptr;
        auto* timer = new QTimer(editor.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &shown] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                timer->stop();
                timer->deleteLater();
                shown = popup;
                QTest::keyClick(popup, Qt::Key_Escape);
            }
        });
        timer->start(20);
        QTest::mousePress(&view, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(processEventsUntil([&shown] { return shown != nullptr; }));
        EXPECT_EQ(shown, row.menu);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, centre);
    }
}

// The view zooms by the wheel over it, by + and -, by the View menu, and back to actual pixels
// by 1; the zoom stays when the window grows; Paint this view proposes the canvas that shows
// what the window shows, at nominal resolution. Screenshots: editor_app/<test>/*.png.
TEST_F(EditorAppTest, ZoomFollowsTheWheelTheKeysAndTheMenuAndPaintThisViewUsesIt) {
    ASSERT_EQ(start(), 0);
    ViewWidget& view = window().view();
    ASSERT_FLOAT_EQ(view.zoomScale(), 1.0f);
    const auto scaleIs = [&](float scale) {
        return processEventsUntil([&] { return std::abs(view.zoomScale() - scale) < 1e-3f; }, 5s);
    };
    xdotool("windowfocus --sync " + windowId());
    pointAt(QPoint(view.width() / 2, view.height() / 2));
    saveScreenshot("actual-pixels");
    // Four notches away from the user: twice as close.
    xdotool("click --repeat 4 --delay 50 4");
    EXPECT_TRUE(scaleIs(2.0f)) << view.zoomScale();
    ASSERT_TRUE(processEventsUntil([&] { return view.lastFrameFullResolution(); }));
    saveScreenshot("wheel-closer");
    xdotool("key minus");
    EXPECT_TRUE(scaleIs(std::sqrt(2.0f))) << view.zoomScale();
    xdotool("key plus");
    EXPECT_TRUE(scaleIs(2.0f)) << view.zoomScale();
    xdotool("key 1");
    EXPECT_TRUE(scaleIs(1.0f)) << view.zoomScale();
    // Two notches towards the user, then View > Zoom In through the menu's keys.
    xdotool("click --repeat 2 --delay 50 5");
    EXPECT_TRUE(scaleIs(1.0f / std::sqrt(2.0f))) << view.zoomScale();
    xdotool("key --delay 200 alt+v i");
    EXPECT_TRUE(scaleIs(1.0f)) << view.zoomScale();
    xdotool("key --delay 100 alt+v");
    saveScreenshot("view-menu");
    xdotool("key Escape Escape");
    // Zoom out as far as it goes: the view's width covers 160 degrees at most.
    for (int i = 0; i < 12; ++i) {
        action(EditorCommand::ZoomOut)->trigger();
    }
    EXPECT_NEAR(view.shownFieldOfView().horizontal, ViewZoom::widestAngle, 1e-3f);
    ASSERT_TRUE(processEventsUntil([&] { return view.lastFrameFullResolution(); }));
    saveScreenshot("widest");

    // Closer again, then the window grows as a maximised one: the same field of view, larger.
    action(EditorCommand::ActualPixels)->trigger();
    action(EditorCommand::ZoomIn)->trigger();
    const FieldOfView before = view.shownFieldOfView();
    const float scaleBefore = view.zoomScale();
    const QRect screen = window().screen()->availableGeometry();
    window().resize(screen.width() - 40, screen.height() - 80);
    ASSERT_TRUE(processEventsUntil([&] {
        return view.viewSize().width > 1500 && !view.resizePending() &&
               view.lastFrameFullResolution();
    }));
    saveScreenshot("grown");
    EXPECT_NEAR(view.shownFieldOfView().horizontal, before.horizontal, 1e-5f);
    EXPECT_GT(view.zoomScale(), 2.5f * scaleBefore);

    // Paint this view proposes the canvas of the field of view shown.
    const FieldOfView shown = view.shownFieldOfView();
    const IntSize expected = calculateNominalSize(*editor->engine().document(), shown);
    const IntSize proposed = proposedCanvas();
    EXPECT_EQ(proposed, expected);
    EXPECT_LT(proposed.width, view.viewSize().width / 2);
}

namespace {

// Starts a drag of one file when it is pressed, as a file manager's window does.
class DragSource : public QWidget {
public:
    explicit DragSource(QString path) : path_(std::move(path)) {
        setWindowTitle("Drag source");
        resize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* carried = new QMimeData;
        carried->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(carried);
        drag->exec(Qt::CopyAction);
    }

private:
    QString path_;
};

} // namespace

// Open Recent lists what was opened and saved, newest first, and drops a file that is gone
// with a message; a panorama dropped on the window opens after the save question. Input
// through the X server; the menu's screenshot is editor_app/<test>/recent-menu.png.
TEST_F(EditorAppTest, OpenRecentAndADroppedFileOpenAsOpenWould) {
    DecliningPrompts quiet;
    std::vector<std::string> names;
    for (const char* stem : {"first", "second", "gone"}) {
        PaintedSixImage panorama({64, 64}, {64, 64});
        ASSERT_TRUE(panorama.setFileName((folder / (std::string(stem) + ".wrl")).string()));
        panorama.setSaveType(3); // VRML Background, PNG
        writeToFile(panorama, quiet);
        names.push_back((folder / (std::string(stem) + "_FR.png")).string());
    }
    // Opened one after the other: the last first in the list.
    ASSERT_EQ(start({names[2]}), 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(editor->engine().openFile(names[std::size_t(i)]));
    }
    EXPECT_EQ(RecentFiles::read(), (std::vector<std::string>{names[1], names[0], names[2]}));
    // Chosen in the menu by its keys: File, Open Recent, the second.
    xdotool("windowfocus --sync " + windowId());
    xdotool("key --delay 200 alt+f r");
    saveScreenshot("recent-menu");
    xdotool("key 2");
    ASSERT_TRUE(processEventsUntil([&] { return title().rfind("first", 0) == 0; }, 5s)) << title();
    EXPECT_EQ(RecentFiles::read().front(), names[0]);

    // A file that has gone is taken off the list, and the user is told.
    for (const char* face : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        fs::remove(folder / ("gone_" + std::string(face) + ".png"));
    }
    messages.clear();
    xdotool("key --delay 200 alt+f r 3");
    ASSERT_TRUE(processEventsUntil([&] { return !messages.empty(); }, 5s));
    EXPECT_NE(messages[0].find(names[2]), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Open Recent"), std::string::npos) << messages[0];
    EXPECT_EQ(RecentFiles::read(), (std::vector<std::string>{names[0], names[1]}));
    EXPECT_EQ(title().rfind("first", 0), 0u) << title();

    // A drop from another window: a modified panorama asks first (the sink answers No).
    editor->engine().document()->setModified(true);
    DragSource source(QString::fromStdString(names[1]));
    source.move(window().frameGeometry().right() + 20, 0);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    const QPoint from = source.mapToGlobal(QPoint(60, 40));
    const QPoint to = window().mapToGlobal(window().rect().center());
    messages.clear();
    QProcess drag;
    drag.start("xdotool",
               {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                "sleep", "0.3", "mousemove", QString::number(to.x() - 30), QString::number(to.y()),
                "sleep", "0.3", "mousemove", QString::number(to.x()), QString::number(to.y()),
                "sleep", "0.3", "mouseup", "1"});
    ASSERT_TRUE(processEventsUntil([&] { return title().rfind("second", 0) == 0; }, 10s))
        << title();
    drag.waitForFinished();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Save changes to first?");
    EXPECT_EQ(RecentFiles::read().front(), names[1]);
}

// The open dialog lists every panorama first and any file last; Save As of an untitled
// panorama proposes a name in the type last used.
TEST_F(EditorAppTest, OpenDialogListsAllPanoramasAndSaveAsProposesAName) {
    ASSERT_EQ(start(), 0);
    QStringList filters;
    answerNextDialog([&](QWidget* dialog) {
        filters = static_cast<QFileDialog*>(dialog)->nameFilters();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    action(EditorCommand::Open)->trigger();
    ASSERT_GT(filters.size(), 2);
    EXPECT_TRUE(filters.first().startsWith("All panoramas (")) << filters.first().toStdString();
    for (const char* pattern : {"*_FR.png", "*_px.jpg", "*.tga"}) {
        EXPECT_TRUE(filters.first().contains(pattern)) << pattern;
    }
    EXPECT_EQ(filters.last(), "All files (*)");

    ASSERT_TRUE(writeSettingNumber("LastType", 1));
    QString proposed, filter;
    answerNextDialog([&](QWidget* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        proposed = fs::path(files->selectedFiles().value(0).toStdString()).filename().c_str();
        filter = files->selectedNameFilter();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    action(EditorCommand::SaveAs)->trigger();
    const QString pattern = filter.section('(', 1).section(' ', 0, 0).remove(')');
    EXPECT_EQ(proposed, QString(pattern).replace("*", "Untitled"));
    EXPECT_TRUE(
        filter.startsWith(QString::fromStdString(standardFileTypes().saveType(1).description)))
        << filter.toStdString();
}

// Edit > Undo and Redo by their keys take a resize back and do it again; the title's mark
// follows, and the Edit menu greys out what cannot be done. Screenshot: edit-menu.png.
TEST_F(EditorAppTest, UndoAndRedoKeysTakeBackAResizeAndDoItAgain) {
    ASSERT_EQ(start(), 0);
    PaintedSixImage& document = *editor->engine().document();
    const IntSize original = document.faceSize(CubeFace::Front);
    ASSERT_TRUE(editor->engine().resizePanorama({64, 64}));
    ASSERT_TRUE(processEventsUntil([this] { return title().find('*') != std::string::npos; }))
        << title();
    EXPECT_EQ(action(EditorCommand::Undo)->text(), "&Undo Resize Panorama\tCtrl+Z");
    xdotool("windowfocus --sync " + windowId());
    xdotool("key ctrl+z");
    EXPECT_TRUE(processEventsUntil([&] { return document.faceSize(CubeFace::Front) == original; }));
    EXPECT_TRUE(processEventsUntil([this] { return title().find('*') == std::string::npos; }))
        << title();
    EXPECT_FALSE(action(EditorCommand::Undo)->isEnabled());
    EXPECT_TRUE(action(EditorCommand::Redo)->isEnabled());
    EXPECT_EQ(action(EditorCommand::Redo)->text(), "&Redo Resize Panorama\tCtrl+Shift+Z");
    xdotool("key ctrl+shift+z");
    EXPECT_TRUE(processEventsUntil([&] {
        return document.faceSize(CubeFace::Up) == IntSize{64, 64};
    }));
    xdotool("key ctrl+z");
    xdotool("key ctrl+y");
    EXPECT_TRUE(processEventsUntil([&] {
        return document.faceSize(CubeFace::Down) == IntSize{64, 64};
    }));
    EXPECT_TRUE(processEventsUntil([this] { return title().find('*') != std::string::npos; }))
        << title();
    xdotool("key --delay 200 alt+e");
    saveScreenshot("edit-menu");
    xdotool("key Escape Escape");
}

// Preferences offer the paint programs of the machine's desktop entries in the paint program's
// list: a wrong program and a turn with a letter after it are refused with their fields
// marked, then a program chosen from the list with the keys and a turn put right are stored.
TEST_F(EditorAppTest, PreferencesOfferThePaintProgramsFoundAndRefuseWhatCannotRun) {
    // xdotool is found before $PATH names the test's programs alone.
    const std::string xdotool = findProgram("xdotool").value_or("xdotool");
    const DesktopEntriesMachine machine(folder);
    const ScopedVariable dataHome("XDG_DATA_HOME", machine.userData.string());
    const ScopedVariable dataDirs("XDG_DATA_DIRS", machine.machineData.string());
    const ScopedVariable path("PATH", machine.programs.string());
    writeMachineSettings(R"(, "PaintApp": "/usr/bin/true", "PluginPath": "/opt/plugins")");
    ASSERT_EQ(start(), 0);
    const fs::path pictures = folder / "pictures";
    fs::create_directories(pictures);
    QStringList offered;
    bool refusedStayedOpen = false;
    bool marked = false;
    std::string chosen;
    bool done = false;
    answerNextDialog([&](QWidget* dialog) {
        auto* programs = dialog->findChild<QComboBox*>("1047");
        auto* programEdit = dialog->findChild<QLineEdit*>("1047");
        auto* turn = dialog->findChild<QLineEdit*>("1049");
        ASSERT_NE(programs, nullptr);
        ASSERT_NE(programEdit, nullptr);
        ASSERT_NE(turn, nullptr);
        for (int i = 0; i < programs->count(); ++i) {
            offered.push_back(programs->itemText(i));
        }
        // The user's input through the X server: the pointer on a point of a control, keys.
        const std::string window = std::to_string(dialog->winId());
        const auto user = [&xdotool](const std::string& arguments) {
            const std::string command = xdotool + " " + arguments;
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            QTest::qWait(150);
            QCoreApplication::processEvents();
        };
        const auto clickAt = [&](QWidget* control, QPoint point) {
            const QPoint at = control->mapTo(dialog, point);
            user("mousemove --window " + window + " " + std::to_string(at.x()) + " " +
                 std::to_string(at.y()) + " click 1");
        };
        const auto click = [&](QWidget* control) { clickAt(control, control->rect().center()); };
        const auto type = [&](QWidget* field, const std::string& text) {
            click(field);
            user("key ctrl+a");
            user("type --delay 20 '" + text + "'");
        };
        user("windowfocus --sync " + window);
        type(programEdit, "/nowhere/paint");
        type(turn, "4000r");
        click(dialog->findChild<QWidget*>("1045"));
        refusedStayedOpen = dialog->isVisible();
        marked = programs->property("halvorenMarked").toBool() &&
                 turn->property("halvorenMarked").toBool();
        dialog->grab().save(QString::fromStdString((pictures / "refused.png").string()));
        // The list opened with a click on its arrow, Krita taken with the keys.
        clickAt(programs, QPoint(programs->width() - 6, programs->height() / 2));
        processEventsUntil([programs] { return programs->view()->isVisible(); }, 5s);
        user("key Home Down");
        programs->view()->window()->grab().save(
            QString::fromStdString((pictures / "programs.png").string()));
        user("key Return");
        chosen = programEdit->text().toStdString();
        type(turn, "40");
        click(dialog->findChild<QWidget*>("1045"));
        done = true;
    });
    action(EditorCommand::Preferences)->trigger();
    ASSERT_TRUE(processEventsUntil([&done] { return done; }));
    const std::string bin = machine.programs.string() + "/";
    EXPECT_EQ(offered, QStringList({QString::fromStdString("GNU Image Manipulation Program (" +
                                                           bin + "gimp-2.10)"),
                                    QString::fromStdString("Krita (" + bin + "krita)"),
                                    QString::fromStdString("Picture Viewer (" + bin + "viewer)")}));
    EXPECT_TRUE(refusedStayedOpen);
    EXPECT_TRUE(marked);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], PreferencesDialogModel::programRefusedText("/nowhere/paint") + "\n" +
                               PreferencesDialogModel::shiftRefusedText);
    EXPECT_EQ(chosen, bin + "krita");
    EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent), bin + "krita");
    EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), 40);
}

namespace {

// The children of this process: all of them, or those that have ended and were not collected.
std::vector<pid_t> childProcesses(bool endedOnly) {
    std::vector<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = readWholeFile(entry.path() / "stat");
        // pid (name) state ppid ...: the name may hold blanks and brackets, so read after it.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos || nameEnd + 4 >= stat.size()) {
            continue;
        }
        const char state = stat[nameEnd + 2];
        if ((state == 'Z' || !endedOnly) && std::atoi(stat.c_str() + nameEnd + 4) == ::getpid()) {
            children.push_back(std::atoi(stat.c_str()));
        }
    }
    return children;
}

} // namespace

// What the user meets when the programs the editor starts cannot do their part: a paint
// program that cannot be run or fails at once, and Help with no browser, each told in a real
// box that says what to do, answered with the X server's keys; the window stays shown, and
// every program started is collected as it ends. Pictures: editor_app/<test>/*.png.
TEST_F(EditorAppTest, ProgramsThatCannotRunAreToldWithWhatToDoAndNoneIsLeftAZombie) {
    // Children of the tests before, which their fixtures stopped and left: not this test's.
    const std::vector<pid_t> before = childProcesses(false);
    const auto children = [&before](bool endedOnly) {
        std::vector<pid_t> now = childProcesses(endedOnly);
        std::erase_if(now, [&](pid_t id) { return std::ranges::count(before, id) > 0; });
        return now;
    };
    const auto zombies = [&children] { return children(true); };
    const MessageSink testSink = installQtMessageSink();
    ASSERT_EQ(start(), 0);
    xdotool("windowfocus --sync " + windowId());
    std::vector<std::string> boxes;
    // The next box is pictured and closed with Return, as the X server gives the key.
    const auto answerBox = [&](const std::string& picture) {
        auto* timer = new QTimer(editor.get());
        QObject::connect(timer, &QTimer::timeout, timer, [=, this, &boxes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            boxes.push_back(box->text().toStdString());
            box->grab().save(QString::fromStdString((folder / (picture + ".png")).string()));
            const std::string keys =
                "xdotool windowfocus --sync " + std::to_string(box->winId()) + " key Return";
            EXPECT_EQ(std::system(keys.c_str()), 0);
        });
        timer->start(20);
    };
    // Return in the Choose size dialog, once it shows.
    const auto acceptSize = [&] {
        answerNextDialog([](QWidget* dialog) {
            const std::string keys =
                "xdotool windowfocus --sync " + std::to_string(dialog->winId()) + " key Return";
            EXPECT_EQ(std::system(keys.c_str()), 0);
        });
    };

    struct Row {
        const char* name;
        std::string program;
        const char* reason;
    } const rows[] = {
        {"missing", (folder / "no such program").string(), "No such file or directory"},
        {"failing", writeScript("failing paint", "exit 2"),
         "The program ended at once with exit status 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeSettingString("PaintApp", row.program));
        boxes.clear();
        acceptSize();
        answerBox(std::string("paint-program-") + row.name);
        xdotool("windowfocus --sync " + windowId());
        xdotool("key Return");
        ASSERT_TRUE(processEventsUntil([&] { return boxes.size() == 1; }));
        EXPECT_EQ(boxes[0].rfind("Error starting paint program: \"" + row.program + "\" ", 0), 0u)
            << boxes[0];
        EXPECT_NE(boxes[0].find(std::string(":\n") + row.reason + "\n\n"), std::string::npos)
            << boxes[0];
        EXPECT_TRUE(boxes[0].ends_with("open File > Preferences.")) << boxes[0];
        ASSERT_TRUE(
            processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(window().isMinimized());
        EXPECT_EQ(editor->engine().recordedPeer(), 0);
        EXPECT_EQ(zombies(), std::vector<pid_t>{});
    }

    // A paint program that runs past its start-up check and then ends: collected.
    ASSERT_TRUE(writeSettingString("PaintApp", writeScript("short paint", "exec sleep 1")));
    acceptSize();
    xdotool("windowfocus --sync " + windowId());
    xdotool("key Return");
    ASSERT_TRUE(processEventsUntil([this] { return editor->engine().recordedPeer() != 0; }));
    ASSERT_TRUE(processEventsUntil([this] { return window().isVisible(); }));
    EXPECT_TRUE(processEventsUntil([&] { return zombies().empty(); }, 5s));

    // Help with nothing that opens a page: the box names the address and what to install.
    // Only xdotool on the PATH, for the test's own keys.
    fs::create_directories(folder / "bin");
    const std::string xdotoolPath = QStandardPaths::findExecutable("xdotool").toStdString();
    ASSERT_FALSE(xdotoolPath.empty());
    fs::create_symlink(xdotoolPath, folder / "bin/xdotool");
    const ScopedVariable nowhere("PATH", (folder / "bin").string());
    const ScopedVariable noBrowser("BROWSER", std::nullopt);
    boxes.clear();
    answerBox("help-without-browser");
    window().showNormal();
    xdotool("windowfocus --sync " + windowId());
    xdotool("key F1");
    ASSERT_TRUE(processEventsUntil([&] { return boxes.size() == 1; }));
    EXPECT_EQ(boxes[0],
              "Could not open Halvoren user manual.\n\n" + noBrowserText(onlineManualAddress()));
    EXPECT_NE(boxes[0].find(onlineManualAddress()), std::string::npos);

    // A browser that shows the page and ends a moment later is collected without another
    // Help, as it ends.
    const fs::path shown = folder / "shown";
    const ScopedVariable browser(
        "BROWSER",
        writeScript("browser", "echo \"$1\" > \"" + shown.string() + "\"\n/bin/sleep 1"));
    ASSERT_TRUE(processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    xdotool("windowfocus --sync " + windowId());
    xdotool("key F1");
    ASSERT_TRUE(
        processEventsUntil([&] { return readWholeFile(shown) == onlineManualAddress() + "\n"; }));
    EXPECT_EQ(boxes.size(), 1u);
    // Once it has ended it is collected: no child of this test is left, running or not.
    EXPECT_TRUE(processEventsUntil([&] { return children(false).empty(); }, 5s))
        << children(false).size();
    setMessageSink(testSink);
}

// A number with text after it, typed into each dialog that takes numbers and confirmed with
// Return, as the X server gives the keys: a real box says what is wrong, and once it is
// closed the field has the keyboard focus with its text selected and a red frame. Pictures:
// editor_app/<test>/*.png.
TEST_F(EditorAppTest, ANumberWithTextAfterItIsRefusedWithTheFieldMarked) {
    const MessageSink testSink = installQtMessageSink();
    ASSERT_EQ(start(), 0);
    const auto run = [](const std::string& arguments) {
        const std::string command = "xdotool " + arguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    struct Row {
        const char* dialog; // its objectName
        int field;
        const char* entry;
        const char* box;
        std::function<void()> open;
    };
    const Row rows[] = {
        {"RESAMPLE", 1075, "4000r", "The new width \"4000r\" is not a number",
         [this] { action(EditorCommand::ResizePanorama)->trigger(); }},
        {"RESAMPLE", 1078, "300 px", "The new height \"300 px\" is not a number",
         [this] { action(EditorCommand::ResizePanorama)->trigger(); }},
        {"GETSIZEFOV", 1040, "4000r", "The height \"4000r\" is not a number",
         [this] {
             xdotool("windowfocus --sync " + windowId());
             xdotool("key Return");
         }},
        {"NEWDIALOG", 1044, "4000r x 512", "The size \"4000r x 512\" is not two numbers",
         [this] {
             xdotool("windowfocus --sync " + windowId());
             xdotool("key ctrl+n");
         }},
        // As opening a cylinder asks.
        {"GETFOV", 1070, "90r", "The field of view \"90r\" is not a number",
         [this] { EXPECT_EQ(editor->prompts().askVerticalFieldOfView(60), std::nullopt); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.dialog) + " " + row.entry);
        const std::string picture = std::string(row.dialog) + "-" + std::to_string(row.field);
        int step = 0;
        std::string boxText, focused, selected;
        auto* timer = new QTimer(editor.get());
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) {
                return;
            }
            const std::string window = std::to_string(modal->winId());
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (step == 0 && modal->objectName() == row.dialog) {
                // A click into the field, its text selected and replaced by the entry.
                auto* field = modal->findChild<QLineEdit*>(QString::number(row.field));
                ASSERT_NE(field, nullptr);
                const QPoint centre = field->mapTo(modal, field->rect().center());
                run("windowfocus --sync " + window);
                run("mousemove --window " + window + " " + std::to_string(centre.x()) + " " +
                    std::to_string(centre.y()) + " click 1");
                run("key --delay 30 ctrl+a");
                run("type --delay 30 '" + std::string(row.entry) + "'");
                run("key Return");
                step = 1;
            } else if (step == 1 && box != nullptr) {
                boxText = box->text().toStdString();
                box->grab().save(
                    QString::fromStdString((folder / (picture + "-box.png")).string()));
                run("windowfocus --sync " + window);
                run("key Return");
                step = 2;
            } else if (step == 2 && box == nullptr && modal->objectName() == row.dialog) {
                // The window keeps the field as its focus (without a window manager the
                // X server may not give the focus back to the dialog itself).
                QWidget* focus = modal->focusWidget();
                focused = focus != nullptr ? focus->objectName().toStdString() : std::string();
                if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
                    selected = edit->selectedText().toStdString();
                }
                modal->grab().save(QString::fromStdString((folder / (picture + ".png")).string()));
                run("windowfocus --sync " + window);
                run("key Escape");
                step = 3;
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(50);
        row.open();
        ASSERT_TRUE(processEventsUntil([&] { return step == 3; }, 20s)) << "step " << step;
        ASSERT_TRUE(
            processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(boxText.rfind(row.box, 0), 0u) << boxText;
        EXPECT_EQ(focused, std::to_string(row.field));
        EXPECT_EQ(selected, row.entry);
    }
    // Nothing was changed: the panorama is as it was opened.
    EXPECT_EQ(editor->engine().document()->faceSize(CubeFace::Front), (IntSize{512, 512}));
    setMessageSink(testSink);
}

// The pointer resting on each part of the control bar, moved there by the X server, shows a
// tooltip that says what it does; none shows while the view is dragged. Pictures:
// editor_app/<test>/*.png.
TEST_F(EditorAppTest, ThePointerRestingOnTheControlBarShowsWhatEachPartDoes) {
    ASSERT_EQ(start(), 0);
    ControlBar& bar = window().controlBar();
    ViewWidget& view = window().view();
    // The bar measures in the screen's pixels, the pointer moves in units.
    const qreal ratio = view.devicePixelRatioF();
    const IntSize client{int(std::lround(view.width() * ratio)),
                         int(std::lround(view.height() * ratio))};
    const auto centreOf = [&](const Widget& widget) {
        const IntPoint corner = widget.resolvePosition(client);
        return QPoint(int((corner.x + widget.size().width / 2) / ratio),
                      int((client.height - 1 - (corner.y + widget.size().height / 2)) / ratio));
    };
    const QPoint viewCentre = centreOf(bar.view());
    const IntPoint viewCorner = bar.view().resolvePosition(client);
    // Just above the view's bottom edge, over the heading's marker strip.
    const QPoint strip(viewCentre.x(), int((client.height - 1 - (viewCorner.y + 4)) / ratio));
    struct Row {
        const char* name;
        QPoint point;
        const char* starts;
    };
    const Row rows[] = {
        {"file", centreOf(bar.fileButton()), "File: new, open, save"},
        {"paint", centreOf(bar.paintButton()), "Paint this view in your paint program"},
        {"help", centreOf(bar.helpButton()), "Help: the user manual"},
        {"left", centreOf(bar.leftArrow()), "Turn left"},
        {"right", centreOf(bar.rightArrow()), "Turn right"},
        {"compass", centreOf(bar.compass()), "Look forward, right, back or left"},
        {"up", centreOf(bar.upArrow()), "Tilt up"},
        {"horizon", centreOf(bar.horizon()), "Look straight up, at the horizon"},
        {"down", centreOf(bar.downArrow()), "Tilt down"},
        {"logo", centreOf(bar.logo()), "Halvoren's web page"},
        {"view", viewCentre, "Drag to look around"},
        {"indicator", strip, "Where you look: the marker along the bottom shows the heading"},
    };
    xdotool("windowfocus --sync " + windowId());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Away first, so that the tooltip of the last part goes.
        pointAt(QPoint(2, view.height() / 2));
        QToolTip::hideText();
        pointAt(row.point);
        ASSERT_TRUE(processEventsUntil([] { return QToolTip::isVisible(); }, 5s));
        EXPECT_EQ(QToolTip::text().toStdString().rfind(row.starts, 0), 0u)
            << QToolTip::text().toStdString();
        if (std::string(row.name) == "compass" || std::string(row.name) == "indicator") {
            const QPoint at = view.mapToGlobal(row.point);
            window()
                .screen()
                ->grabWindow(0, at.x() - 250, at.y() - 60, 640, 140)
                .save(QString::fromStdString((folder / (std::string(row.name) + ".png")).string()));
        }
    }
    // Dragging the view: no tooltip comes while the button is held.
    pointAt(QPoint(2, view.height() / 2));
    QToolTip::hideText();
    pointAt(viewCentre);
    xdotool("mousedown 1");
    QTest::qWait(1500);
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    xdotool("mouseup 1");
}

// A window left partly off its screen while the paint program ran comes back wholly on it
// when the paint program ends, and one larger than the screen is made to fit. Pictures:
// editor_app/<test>/*.png.
TEST_F(EditorAppTest, AWindowShownAgainLiesWhollyOnItsScreen) {
    ASSERT_TRUE(writeSettingString("PaintApp", writeScript("paint", "exec /bin/sleep 1")));
    ASSERT_EQ(start(), 0);
    const QRect screen = window().screen()->availableGeometry();
    struct Row {
        const char* name;
        QPoint position;
        QSize size; // empty: as it is
    } const rows[] = {
        {"off the bottom left", QPoint(-300, screen.bottom() - 100), QSize()},
        {"off the top right", QPoint(screen.right() - 50, -200), QSize()},
        {"larger than the screen", QPoint(100, 100), screen.size() + QSize(300, 200)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window().showNormal();
        answerNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        action(EditorCommand::PaintThisView)->trigger();
        ASSERT_TRUE(processEventsUntil([this] { return !editor->loop().launchCheckPending(); }));
        ASSERT_FALSE(window().isVisible());
        // While hidden the window is moved away, as a screen gone or a resize would leave it.
        if (row.size.isValid()) {
            window().resize(row.size);
        }
        window().move(row.position);
        ASSERT_TRUE(processEventsUntil([this] { return window().isVisible(); }));
        ASSERT_TRUE(
            processEventsUntil([&] { return screen.contains(window().frameGeometry()); }, 5s))
            << window().frameGeometry().x() << "," << window().frameGeometry().y() << " "
            << window().frameGeometry().width() << "x" << window().frameGeometry().height();
        QTest::qWait(200);
        window()
            .screen()
            ->grabWindow(0)
            .scaled(screen.size() / 4)
            .save(QString::fromStdString((folder / (std::string(row.name) + ".png")).string()));
    }
}

// The control bar and the view follow the screen's pixels per unit: under QT_SCALE_FACTOR=2
// (a CTest run of its own) the bar is built from the pictures drawn at 2x, its margins twice
// as wide, so that it is as large beside the menus as at 1; the view shows the field of view
// of its size in units, with the screen's pixels. Pictures: editor_app/<test>/*.png.
TEST_F(EditorAppTest, TheControlBarAndTheViewFollowThePixelRatio) {
    ASSERT_EQ(start(), 0);
    const qreal ratio = window().devicePixelRatioF();
    if (const char* asked = std::getenv("QT_SCALE_FACTOR")) {
        ASSERT_DOUBLE_EQ(ratio, std::atof(asked)) << "the scale asked for is not in effect";
    }
    const int scale = int(std::lround(ratio));
    ViewWidget& view = window().view();
    ControlBar& bar = window().controlBar();
    EXPECT_EQ(bar.scale(), scale);
    EXPECT_EQ(view.pixelScale(), scale);
    // The pictures drawn for the scale: the File button is 64 x 40 units.
    EXPECT_EQ(bar.fileButton().size(), (IntSize{64 * scale, 40 * scale}));
    EXPECT_EQ(bar.logo().size(), (IntSize{153 * scale, 47 * scale}));
    // As large as at 1 beside the menu bar: 40 units high, taller than the menu bar.
    const double buttonUnits = bar.fileButton().size().height / ratio;
    EXPECT_DOUBLE_EQ(buttonUnits, 40.0);
    EXPECT_GT(buttonUnits, window().menuBar()->height());
    // The margins follow: the view starts 47 units from the left edge.
    EXPECT_EQ(bar.view().resolvePosition({view.width(), view.height()}).x, 47 * scale);
    // The view's pixels are the screen's; its field of view is that of its size in units.
    EXPECT_EQ(view.viewUnits(),
              (IntSize{view.viewSize().width / scale, view.viewSize().height / scale}));
    EXPECT_EQ(view.viewSize().width, int(std::lround((view.width() * ratio))) -
                                         (47 * scale + bar.metrics().arrowColumnWidth));
    const FieldOfView shown = view.shownFieldOfView();
    const FieldOfView nominal = calculateNominalFOV(*editor->engine().document(), view.viewUnits());
    EXPECT_FLOAT_EQ(shown.horizontal, nominal.horizontal);
    EXPECT_FLOAT_EQ(shown.vertical, nominal.vertical);
    // Paint this view proposes the canvas of the view's units.
    const IntSize proposed = proposedCanvas();
    EXPECT_EQ(proposed, view.viewUnits());
    // The frame is drawn at the screen's pixels.
    ASSERT_TRUE(processEventsUntil([&] { return view.lastFrameFullResolution(); }));
    const QImage frame = view.grabFramebuffer();
    EXPECT_EQ(frame.width(), int(std::lround(view.width() * ratio)));
    frame.save(QString::fromStdString(
        (folder / ("window-at-" + std::to_string(scale) + "x.png")).string()));
    window()
        .screen()
        ->grabWindow(window().winId())
        .save(QString::fromStdString(
            (folder / ("screen-at-" + std::to_string(scale) + "x.png")).string()));
}
