#include "editor/app/main_menus.h"

#include "editor/engine/recent_files.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The accelerators, with their commands. Text after a tab in an item is the shortcut shown.
struct Accelerator {
    EditorCommand command;
    std::initializer_list<QKeySequence> keys;
};

const Accelerator accelerators[] = {
    {EditorCommand::New, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
    {EditorCommand::Open, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
    {EditorCommand::Save, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
    {EditorCommand::Forward, {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_Home)}},
    {EditorCommand::Right, {QKeySequence(Qt::CTRL | Qt::Key_R)}},
    {EditorCommand::Back, {QKeySequence(Qt::CTRL | Qt::Key_B)}},
    {EditorCommand::Left, {QKeySequence(Qt::CTRL | Qt::Key_L)}},
    {EditorCommand::Up, {QKeySequence(Qt::CTRL | Qt::Key_U)}},
    {EditorCommand::Down, {QKeySequence(Qt::CTRL | Qt::Key_D)}},
    {EditorCommand::PaintThisView, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
    {EditorCommand::ToggleRuntimeDebugging, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)}},
    // "+" and "-" on the main keys (with or without Ctrl, "=" for "+" unshifted) and on the
    // keypad.
    {EditorCommand::ZoomIn,
     {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
      QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
      QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)}},
    {EditorCommand::ZoomOut,
     {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_Minus),
      QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)}},
    {EditorCommand::ActualPixels, {QKeySequence(Qt::Key_1), QKeySequence(Qt::CTRL | Qt::Key_0)}},
    {EditorCommand::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
    {EditorCommand::Redo,
     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
    // The exposure on the bracket keys, as image editors step a value up and down, and the
    // key beside them for its reset.
    {EditorCommand::ExposureBrighter, {QKeySequence(Qt::Key_BracketRight)}},
    {EditorCommand::ExposureDarker, {QKeySequence(Qt::Key_BracketLeft)}},
    {EditorCommand::ExposureReset, {QKeySequence(Qt::Key_Backslash)}},
};

} // namespace

void MainMenus::nameHistorySteps(const std::string& undo, const std::string& redo) {
    const auto name = [](const char* verb, const std::string& step, const char* keys) {
        return QString::fromUtf8(step.empty() ? std::string(verb) + "\t" + keys
                                              : std::string(verb) + " " + step + "\t" + keys);
    };
    action(EditorCommand::Undo)->setText(name("&Undo", undo, "Ctrl+Z"));
    action(EditorCommand::Redo)->setText(name("&Redo", redo, "Ctrl+Shift+Z"));
}

MainMenus::MainMenus(QMainWindow& window) : QObject(&window) {
    QMenuBar* bar = window.menuBar();
    fileMenu_ = bar->addMenu("&File");
    addCommand(fileMenu_, "&New...\tCtrl+N", EditorCommand::New);
    addCommand(fileMenu_, "&Open...\tCtrl+O", EditorCommand::Open);
    recentMenu_ = fileMenu_->addMenu("Open &Recent");
    recentMenu_->setObjectName("RecentMenu");
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainMenus::fillRecentMenu);
    fillRecentMenu();
    addCommand(fileMenu_, "&Save\tCtrl+S", EditorCommand::Save);
    addCommand(fileMenu_, "Save &As...", EditorCommand::SaveAs);
    fileMenu_->addSeparator();
    addCommand(fileMenu_, "Resize Panorama...", EditorCommand::ResizePanorama);
    fileMenu_->addSeparator();
    addCommand(fileMenu_, "&Preferences...", EditorCommand::Preferences);
    fileMenu_->addSeparator();
    addCommand(fileMenu_, "E&xit", EditorCommand::Exit);

    editMenu_ = bar->addMenu("&Edit");
    addCommand(editMenu_, "&Undo\tCtrl+Z", EditorCommand::Undo);
    addCommand(editMenu_, "&Redo\tCtrl+Shift+Z", EditorCommand::Redo);

    viewMenu_ = bar->addMenu("&View");
    addCommand(viewMenu_, "&Paint this view...\tEnter", EditorCommand::PaintThisView);
    viewMenu_->addSeparator();
    addCommand(viewMenu_, "&Forward (0\u00B0)\tCntrl+F,Home", EditorCommand::Forward);
    addCommand(viewMenu_, "&Right  (90\u00B0)\tCntrl+R", EditorCommand::Right);
    addCommand(viewMenu_, "&Back  (180\u00B0)\tCntrl+B", EditorCommand::Back);
    addCommand(viewMenu_, "&Left (270\u00B0)\tCntrl+L", EditorCommand::Left);
    addCommand(viewMenu_, "&Up\tCntrl+U", EditorCommand::Up);
    addCommand(viewMenu_, "&Down\tCntrl+D", EditorCommand::Down);
    viewMenu_->addSeparator();
    addCommand(viewMenu_, "Zoom &In\t+", EditorCommand::ZoomIn);
    addCommand(viewMenu_, "Zoom &Out\t-", EditorCommand::ZoomOut);
    addCommand(viewMenu_, "&Actual Pixels\t1", EditorCommand::ActualPixels);
    viewMenu_->addSeparator();
    exposureMenu_ = viewMenu_->addMenu("&Exposure");
    exposureMenu_->setObjectName("ExposureMenu");
    addCommand(exposureMenu_, "&Brighter (+\u00BD Stop)\t]", EditorCommand::ExposureBrighter);
    addCommand(exposureMenu_, "&Darker (\u2212\u00BD Stop)\t[", EditorCommand::ExposureDarker);
    addCommand(exposureMenu_, "&Reset to 0 EV\t\\", EditorCommand::ExposureReset);
    exposureMenu_->addSeparator();
    // One tone curve at a time; choosing the one in use leaves it checked.
    auto* curves = new QActionGroup(exposureMenu_);
    curves->setExclusive(true);
    for (const auto& [text, command] :
         {std::pair{"&Clip Highlights", EditorCommand::ToneCurveClip},
          std::pair{"&Filmic Curve", EditorCommand::ToneCurveFilmic}}) {
        QAction* curve = addCommand(exposureMenu_, text, command);
        curve->setCheckable(true);
        curves->addAction(curve);
    }

    helpMenu_ = bar->addMenu("&Help");
    addCommand(helpMenu_, "Halvoren &Help...", EditorCommand::Help);
    addCommand(helpMenu_, "&About Halvoren...", EditorCommand::About);

    // Run-time debugging has keys but no menu item: its action lives in the window.
    QAction* debugging =
        addCommand(nullptr, "Run-time debugging", EditorCommand::ToggleRuntimeDebugging);
    window.addAction(debugging);

    paintMenu_ = new QMenu("Paint", &window);
    paintMenu_->setObjectName("PAINT_POPUP");
    paintPopupAction_ = paintMenu_->addAction("Paint this view..\tEnter");
    paintPopupAction_->setObjectName(QString::number(int(EditorCommand::PaintThisView)));
    connect(paintPopupAction_, &QAction::triggered, this,
            [this] { emit commandChosen(EditorCommand::PaintThisView); });

    for (const Accelerator& accelerator : accelerators) {
        QAction* target = action(accelerator.command);
        target->setShortcuts(QList<QKeySequence>(accelerator.keys));
        target->setShortcutContext(Qt::WindowShortcut);
    }
}

QAction* MainMenus::addCommand(QMenu* menu, const char* text, EditorCommand command) {
    auto* action =
        new QAction(QString::fromUtf8(text), menu != nullptr ? static_cast<QObject*>(menu) : this);
    action->setObjectName(QString::number(int(command)));
    if (menu != nullptr) {
        menu->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, command] { emit commandChosen(command); });
    actions_[command] = action;
    return action;
}

void MainMenus::fillRecentMenu() {
    recentMenu_->clear();
    const std::vector<std::string> names = RecentFiles::read();
    if (names.empty()) {
        recentMenu_->addAction("No recent panoramas")->setEnabled(false);
        return;
    }
    int number = 0;
    for (const std::string& name : names) {
        const QString fileName = QString::fromStdString(name);
        // The number is the item's key; an ampersand of the name is no key.
        // The file's name, then its folder.
        const QFileInfo file(fileName);
        const auto plain = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
        const QString text = QStringLiteral("&%1 %2  (%3)")
                                 .arg(++number % 10)
                                 .arg(plain(file.fileName()), plain(file.path()));
        QAction* item = recentMenu_->addAction(text);
        item->setObjectName(QStringLiteral("Recent%1").arg(number));
        connect(item, &QAction::triggered, this, [this, fileName] { emit recentChosen(fileName); });
    }
}

QAction* MainMenus::action(EditorCommand command) const {
    const auto found = actions_.find(command);
    return found != actions_.end() ? found->second : nullptr;
}

void MainMenus::enableAvailable(const std::function<bool(EditorCommand)>& isAvailable,
                                const std::function<bool(EditorCommand)>& isChecked) {
    for (const auto& [command, action] : actions_) {
        action->setEnabled(isAvailable(command));
        if (action->isCheckable()) {
            action->setChecked(isChecked(command));
        }
    }
    const QList<QAction*> exposureItems = exposureMenu_->actions();
    exposureMenu_->menuAction()->setEnabled(
        std::any_of(exposureItems.begin(), exposureItems.end(),
                    [](const QAction* item) { return !item->isSeparator() && item->isEnabled(); }));
    paintPopupAction_->setEnabled(isAvailable(EditorCommand::PaintThisView));
}
