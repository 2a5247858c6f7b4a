#include "ListIcons.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

namespace {
constexpr qreal kGrid = 16.0;  // the drawings' own units: a 16 x 16 square

using Drawing = void (*)(QPainter& painter);

// An icon that draws itself in the grid's units at whatever size it is asked for.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(Drawing drawing) : drawing_(drawing) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / kGrid, rect.height() / kGrid);
    if (mode == QIcon::Disabled) painter->setOpacity(0.5);
    drawing_(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new DrawnIconEngine(drawing_); }

 private:
  Drawing drawing_;
};

// A hard disk seen from the front: a grey case with its platter, and below it the connector
// strip with a green light.
void DrawDrive(QPainter& painter) {
  QLinearGradient face(0, 1, 0, 15);
  face.setColorAt(0, QColor(0xf4, 0xf5, 0xf7));
  face.setColorAt(1, QColor(0xa9, 0xae, 0xb6));
  painter.setPen(QPen(QColor(0x5d, 0x63, 0x6b), 0.8));
  painter.setBrush(face);
  painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.6, 1.6);

  painter.setPen(QPen(QColor(0x8c, 0x93, 0x9c), 0.6));
  painter.setBrush(QColor(0xdd, 0xe0, 0xe5));
  painter.drawEllipse(QPointF(8, 6.5), 4, 3.6);
  painter.drawEllipse(QPointF(8, 6.5), 1, 0.9);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x4a, 0x50, 0x58));
  painter.drawRect(QRectF(2.2, 11.2, 11.6, 2.6));
  painter.setBrush(QColor(0xc8, 0xcc, 0xd2));
  for (qreal x = 3.4; x < 10; x += 1.6) painter.drawRect(QRectF(x, 11.8, 0.7, 1.4));
  painter.setBrush(QColor(0x3c, 0xd0, 0x4a));
  painter.drawRect(QRectF(11.4, 11.9, 1.4, 1.2));
}

const QColor kFolderEdge(0xa0, 0x78, 0x18);

// A folder's back with its tab, darker than its front.
void DrawFolderBack(QPainter& painter) {
  painter.setPen(QPen(kFolderEdge, 0.8));
  painter.setBrush(QColor(0xe2, 0xb0, 0x3c));
  QPolygonF back;
  back << QPointF(1.5, 3) << QPointF(6, 3) << QPointF(7.5, 4.5) << QPointF(14.5, 4.5)
       << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
  painter.drawPolygon(back);
}

QLinearGradient FolderFront(qreal top) {
  QLinearGradient front(0, top, 0, 13.5);
  front.setColorAt(0, QColor(0xfb, 0xe0, 0x82));
  front.setColorAt(1, QColor(0xec, 0xbe, 0x44));
  return front;
}

void DrawClosedFolder(QPainter& painter) {
  DrawFolderBack(painter);
  painter.setBrush(FolderFront(6));
  painter.drawRoundedRect(QRectF(1.5, 6, 13, 7.5), 0.6, 0.6);
}

// The front leans forward, and a sheet shows inside.
void DrawOpenFolder(QPainter& painter) {
  DrawFolderBack(painter);
  painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 0.6));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(3, 5.5, 10, 5));
  painter.setPen(QPen(kFolderEdge, 0.8));
  painter.setBrush(FolderFront(7.5));
  QPolygonF front;
  front << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
  painter.drawPolygon(front);
}
}  // namespace

QIcon DriveIcon() {
  return QIcon(new DrawnIconEngine(DrawDrive));
}

QIcon OpenFolderIcon() {
  return QIcon(new DrawnIconEngine(DrawOpenFolder));
}

QIcon ClosedFolderIcon() {
  return QIcon(new DrawnIconEngine(DrawClosedFolder));
}
