// The controls of a Qt dialog as the dialogs' Qt-free logic sees them: each found by its
// numeric id, its objectName. Edits, editable combo boxes, labels and buttons give and take
// their text; check boxes and radio buttons their check mark.
#pragma once

#include "editor/models/dialog_controls.h"

class QWidget;

class WidgetControls : public DialogControls {
public:
    // The controls are the children of root.
    explicit WidgetControls(QWidget& root) : root_(root) {}

    std::string text(int id) const override;
    void setText(int id, const std::string& text) override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override;
    // A red frame round the control, which also takes the keyboard focus.
    void setMarked(int id, bool marked) override;

private:
    QWidget* find(int id) const;

    QWidget& root_;
};
