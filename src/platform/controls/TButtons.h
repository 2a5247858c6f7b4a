#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

// A check box whose Click fires on every change of its check state, made by the user or by
// code; setting the state it already has fires nothing. The new state is in place first.
class TCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit TCheckBox(QWidget* parent = nullptr);

 signals:
  void Click();
};

// A radio button whose Click fires whenever it becomes checked, by the user or by code, and
// not when it becomes unchecked because a sibling was checked. Only while checked is it a tab
// stop; a click still gives it the focus.
class TRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit TRadioButton(QWidget* parent = nullptr);

 signals:
  void Click();
};

// A push button that reports the mouse with its X in the button's own coordinates. A press
// captures the mouse, so moves are reported outside the button until the release.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

 signals:
  void MouseDown(int x);
  void MouseMove(int x);
  void MouseUp(int x);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
