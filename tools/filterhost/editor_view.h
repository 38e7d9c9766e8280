// The view the running editor last named in the link's block, looked up without taking part
// in an exchange: after a filter received a view, the view it received. A paint program that
// runs the host names what it received by it.
#pragma once

#include <optional>

struct EditorView {
    float heading = 0; // radians
    float pitch = 0;
};

// None when no editor holds the block (or it is not one of this version).
std::optional<EditorView> editorView();
