// Dialog units, the coordinates the editor's dialogs are laid out in: a horizontal unit is
// a quarter of the dialog font's average character width, a vertical unit an eighth of its
// character height, so that a layout grows with its font.
#pragma once

#include <QFont>
#include <QRect>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;

    // The average character width and the character height in pixels.
    int baseWidth() const { return baseWidth_; }
    int baseHeight() const { return baseHeight_; }

private:
    int baseWidth_;
    int baseHeight_;
};

// The desktop's sans-serif font at a size in points: the font of the editor's dialogs.
QFont dialogFont(double points);
