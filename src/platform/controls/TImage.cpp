/*
 * Shows one decoded picture stretched over the whole control and turns Qt's mouse events into the
 * control's signals. LoadFromFile hands a decoded picture to SetPicture, which stores it for
 * paintEvent. Three flags carry state between a press and its release: captured_ (the left button
 * is held), clickSuppressed_ (the press was a double-click) and leavePending_ (the pointer left
 * while captured).
 */
#include "TImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include "rtl/Exceptions.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  // With tracking on, moves arrive with no button held, so MouseMove fires on hover too.
  setMouseTracking(true);
}

void TImage::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  }
  const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
  // Qt names the JPEG decoder "jpeg", so the "jpg" extension is mapped to it; other extensions are
  // passed on as they are.
  QImageReader reader(&file, format == "jpg" ? QByteArray("jpeg") : format);
  reader.setDecideFormatFromContent(false);
  QImage picture = reader.read();
  if (picture.isNull()) throw EInvalidGraphic(reader.errorString());
  SetPicture(picture);
}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), picture_);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    captured_ = true;
    clickSuppressed_ = false;
  }
  emit MouseDown();
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click counts as one click: its second release gives none.
  if (event->button() == Qt::LeftButton) {
    captured_ = true;
    clickSuppressed_ = true;
  }
  emit MouseDown();
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint()) && !captured_) return;
  emit MouseMove();
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton && captured_) {
    captured_ = false;
    if (inside && !clickSuppressed_) emit Click();
    clickSuppressed_ = false;
  }
  emit MouseUp();
  // A leave deferred by leaveEvent is reported only once the capture ends, and only if the release
  // happened outside: a release inside means the pointer came back.
  if (leavePending_ && !captured_) {
    leavePending_ = false;
    if (!inside) emit MouseLeave();
  }
}

void TImage::leaveEvent(QEvent*) {
  if (captured_) {
    leavePending_ = true;
    return;
  }
  emit MouseLeave();
}
