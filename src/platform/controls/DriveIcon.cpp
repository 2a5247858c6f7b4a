/*
 * Builds the drive picture as a vector drawing rather than a bitmap. DriveIcon wraps a fresh
 * engine in a QIcon, and Qt asks the engine to paint at each size it needs, either directly or
 * through pixmap, which paints into a transparent pixmap of that size. Every shape is laid out on
 * a 16 by 16 grid that paint stretches to the target rectangle.
 */
#include "DriveIcon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr qreal kGrid = 16.0;  // the drawing's own units: a 16 x 16 square

// A hard disk seen from the front: a grey case with its platter, and below it the connector
// strip with a green light.
class DriveIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Scaling by width/16 and height/16 maps the grid onto the rectangle. In a 32 x 32 rectangle
    // each grid unit is 2 pixels, so the 13-unit case is drawn 26 pixels wide.
    painter->scale(rect.width() / kGrid, rect.height() / kGrid);
    if (mode == QIcon::Disabled) painter->setOpacity(0.5);

    QLinearGradient face(0, 1, 0, 15);
    face.setColorAt(0, QColor(0xf4, 0xf5, 0xf7));
    face.setColorAt(1, QColor(0xa9, 0xae, 0xb6));
    painter->setPen(QPen(QColor(0x5d, 0x63, 0x6b), 0.8));
    painter->setBrush(face);
    painter->drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.6, 1.6);

    painter->setPen(QPen(QColor(0x8c, 0x93, 0x9c), 0.6));
    painter->setBrush(QColor(0xdd, 0xe0, 0xe5));
    painter->drawEllipse(QPointF(8, 6.5), 4, 3.6);
    painter->drawEllipse(QPointF(8, 6.5), 1, 0.9);

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x4a, 0x50, 0x58));
    painter->drawRect(QRectF(2.2, 11.2, 11.6, 2.6));
    painter->setBrush(QColor(0xc8, 0xcc, 0xd2));
    // The pins fall at x = 3.4, 5.0, 6.6, 8.2 and 9.8, five in all. The last one ends at 10.5,
    // clear of the green light at 11.4.
    for (qreal x = 3.4; x < 10; x += 1.6) painter->drawRect(QRectF(x, 11.8, 0.7, 1.4));
    painter->setBrush(QColor(0x3c, 0xd0, 0x4a));
    painter->drawRect(QRectF(11.4, 11.9, 1.4, 1.2));
    // Restoring undoes this call's translation, scale and opacity, so the caller's painter comes
    // back as it was passed in.
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // The pixmap is cleared to transparent first, so the corners outside the rounded case stay
    // see-through instead of showing whatever the new pixmap held.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  // The engine keeps no state, so a fresh engine is a full copy.
  QIconEngine* clone() const override { return new DriveIconEngine; }
};
}  // namespace

QIcon DriveIcon() {
  return QIcon(new DriveIconEngine);
}
