#pragma once

#include <QImage>
#include <QWidget>

// A picture control used as a button: holds one decoded picture drawn stretched to its size,
// and reports the mouse as the handlers expect it. A press of any button gives MouseDown; the
// left button also captures the mouse, so moves outside are reported until its release. A left
// release inside after a press gives Click, then MouseUp; a release outside gives only MouseUp.
// The second press of a double-click gives MouseDown but its release no Click. Leaving gives
// MouseLeave, deferred to after the release while the mouse is captured. A disabled control
// reports only MouseLeave; a hidden one nothing.
class TImage : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)

 public:
  explicit TImage(QWidget* parent = nullptr);

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Reads and decodes the file whole, choosing the decoder by the extension (case ignored),
  // and on success replaces the picture. Raises EFOpenError "Cannot open file "%s". %s" when
  // the file cannot be opened, EInvalidGraphic with the decoder's message when it cannot be
  // decoded; the picture is then kept.
  void LoadFromFile(const QString& path);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

 signals:
  void Click();
  void MouseDown();
  void MouseMove();
  void MouseUp();
  void MouseLeave();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QImage picture_;
  int tag_ = 0;
  bool captured_ = false;
  bool clickSuppressed_ = false;
  bool leavePending_ = false;
};
