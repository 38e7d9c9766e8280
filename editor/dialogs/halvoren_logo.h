// The program's logo: a sky seen from inside the cube, the cube's edges running to the
// horizon, drawn at any size (the About box, the window's icon).
#pragma once

#include <QPixmap>
#include <QSize>

QPixmap halvorenLogo(QSize size);
