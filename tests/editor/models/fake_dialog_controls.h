// Dialog controls held in maps, for testing dialog logic without a window.
#pragma once

#include "editor/models/dialog_controls.h"
#include "tests/support/captured_messages.h"

#include <functional>
#include <map>
#include <string>

class FakeDialogControls : public DialogControls {
public:
    std::string text(int id) const override {
        const auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    }
    void setText(int id, const std::string& text) override {
        texts[id] = text;
        if (afterSetText) {
            afterSetText(id);
        }
    }
    bool isChecked(int id) const override {
        const auto found = checks.find(id);
        return found != checks.end() && found->second;
    }
    void setChecked(int id, bool checked) override { checks[id] = checked; }
    void setMarked(int id, bool marked) override { marks[id] = marked; }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, bool> marks;
    // Runs after every text write, as a window's notifications would.
    std::function<void(int id)> afterSetText;
};
