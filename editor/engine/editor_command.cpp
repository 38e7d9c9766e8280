#include "editor/engine/editor_command.h"

#include "base/angles.h"

std::optional<StandardView> standardView(EditorCommand command) {
    switch (command) {
    case EditorCommand::Forward:
        return StandardView{0.0f, 0.0f};
    case EditorCommand::Right:
        return StandardView{-halfPi, 0.0f};
    case EditorCommand::Back:
        return StandardView{pi, 0.0f};
    case EditorCommand::Left:
        return StandardView{halfPi, 0.0f};
    case EditorCommand::Up:
        return StandardView{0.0f, halfPi};
    case EditorCommand::Down:
        return StandardView{0.0f, -halfPi};
    default:
        return std::nullopt;
    }
}
