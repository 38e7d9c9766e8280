// The commands of the editor's menus and keys, numbered with their menu ids (an action's
// objectName is its id). The engine says which are available now
// (EditorEngine::isAvailable); the window asks again whenever it is told that the answer may
// have changed (EditorWindow::commandsChanged).
#pragma once

#include <array>
#include <optional>

enum class EditorCommand : int {
    New = 40001,
    Open = 40002,
    Save = 40003,
    SaveAs = 40004,
    Exit = 40005,
    Forward = 40006,
    Left = 40007,
    Right = 40008,
    Back = 40009,
    Up = 40010,
    Down = 40011,
    About = 40012,
    Help = 40013,
    PaintThisView = 40014,
    Preferences = 40016,
    ResizePanorama = 40018,
    ToggleRuntimeDebugging = 40019,
    ZoomIn = 40020,
    ZoomOut = 40021,
    ActualPixels = 40022,
    Undo = 40023,
    Redo = 40024,
    // View > Exposure, for a panorama of high dynamic range.
    ExposureBrighter = 40025,
    ExposureDarker = 40026,
    ExposureReset = 40027,
    ToneCurveClip = 40028,
    ToneCurveFilmic = 40029,
};

// Every command, in the order of their ids.
inline constexpr std::array allEditorCommands{
    EditorCommand::New,
    EditorCommand::Open,
    EditorCommand::Save,
    EditorCommand::SaveAs,
    EditorCommand::Exit,
    EditorCommand::Forward,
    EditorCommand::Left,
    EditorCommand::Right,
    EditorCommand::Back,
    EditorCommand::Up,
    EditorCommand::Down,
    EditorCommand::About,
    EditorCommand::Help,
    EditorCommand::PaintThisView,
    EditorCommand::Preferences,
    EditorCommand::ResizePanorama,
    EditorCommand::ToggleRuntimeDebugging,
    EditorCommand::ZoomIn,
    EditorCommand::ZoomOut,
    EditorCommand::ActualPixels,
    EditorCommand::Undo,
    EditorCommand::Redo,
    EditorCommand::ExposureBrighter,
    EditorCommand::ExposureDarker,
    EditorCommand::ExposureReset,
    EditorCommand::ToneCurveClip,
    EditorCommand::ToneCurveFilmic,
};

// The heading and pitch (radians) of a standard view: Forward 0, Right −90°, Back 180°,
// Left 90°, Up and Down ±90° of pitch (a positive heading turns left).
struct StandardView {
    float heading = 0.0f;
    float pitch = 0.0f;
};

// The view of one of the six view commands; none for any other command.
std::optional<StandardView> standardView(EditorCommand command);
