#include "editor/dialogs/halvoren_logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap halvorenLogo(QSize size) {
    QPixmap logo(size);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const double radius = std::min(area.width(), area.height()) * 0.12;

    // The sky: deep blue overhead, pale at the horizon, a warm ground below it.
    QPainterPath frame;
    frame.addRoundedRect(area, radius, radius);
    const double horizon = area.top() + area.height() * 0.62;
    QLinearGradient sky(area.topLeft(), QPointF(area.left(), horizon));
    sky.setColorAt(0.0, QColor(22, 64, 140));
    sky.setColorAt(1.0, QColor(196, 222, 244));
    painter.fillPath(frame, sky);
    painter.save();
    painter.setClipPath(frame);
    QLinearGradient ground(QPointF(area.left(), horizon), area.bottomLeft());
    ground.setColorAt(0.0, QColor(214, 186, 140));
    ground.setColorAt(1.0, QColor(150, 110, 70));
    painter.fillRect(QRectF(area.left(), horizon, area.width(), area.bottom() - horizon), ground);

    // The back face of the cube, seen from its centre, and its edges to the corners.
    const QPointF centre(area.center().x(), horizon - area.height() * 0.12);
    const double half = std::min(area.width(), area.height()) * 0.22;
    const QRectF back(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
    painter.setPen(QPen(QColor(255, 255, 255, 220), std::max(1.0, size.height() / 40.0)));
    painter.drawRect(back);
    painter.drawLine(back.topLeft(), area.topLeft());
    painter.drawLine(back.topRight(), area.topRight());
    painter.drawLine(back.bottomLeft(), area.bottomLeft());
    painter.drawLine(back.bottomRight(), area.bottomRight());

    // A sun low over the horizon, painted in.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 90));
    const double sun = half * 0.45;
    painter.drawEllipse(QPointF(back.right() - sun * 1.2, back.top() + sun * 1.4), sun, sun);
    painter.restore();
    painter.setPen(QPen(QColor(16, 40, 90), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    return logo;
}
