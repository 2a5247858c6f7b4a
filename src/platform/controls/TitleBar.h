#pragma once

#include <QRect>
#include <QWidget>

// The window's own title bar, for window systems that leave the frame to the program: Qt's
// Wayland platform then draws a frame of its own, which always offers a maximize button and
// resizing at every edge. This bar shows the window's icon and title, a minimize and a close
// button, and nothing that maximizes or resizes; a drag on it moves the window, a right click
// opens a window menu. A single line borders the whole window.
class TitleBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 26;

  // Whether the window system in use leaves the frame to the program (Wayland).
  static bool FrameLeftToProgram();

  // Makes a fixed-size top-level window frameless and gives it this bar on top: the window
  // grows by the bar's height and its children move down by it, so its client area keeps its
  // size and layout. From then on the window's height counts the bar, as an outer height counts
  // a window system's title bar. Returns the bar, a child of the window.
  static TitleBar* Install(QWidget* window);

  // Where the buttons stand, in the bar's coordinates.
  QRect MinimizeButton() const;
  QRect CloseButton() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Button { None, Minimize, Close };

  explicit TitleBar(QWidget* window);
  Button ButtonAt(const QPoint& point) const;
  void Press(Button button);
  void ShowWindowMenu(const QPoint& globalPos);
  void PaintButton(QPainter& painter, Button button, const QColor& ink);

  QWidget* border_;
  Button hovered_ = Button::None;
  Button pressed_ = Button::None;
};
