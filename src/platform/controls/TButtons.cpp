/*
 * Turns Qt's button signals and mouse events into the T-classes' signals. Each check box toggle
 * becomes Click, but a radio button raises Click only when it becomes checked. Each button mouse
 * event passes its X after the base handler has run.
 */
#include "TButtons.h"

#include <QMouseEvent>

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
  connect(this, &QCheckBox::toggled, this, &TCheckBox::Click);
}

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
  // A radio button starts as a click-only focus target, and the toggled handler below raises it to
  // a tab stop while checked.
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QRadioButton::toggled, this, [this](bool checked) {
    // Within a group only the checked button is a tab stop.
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    if (checked) emit Click();
  });
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::mousePressEvent(QMouseEvent* event) {
  QPushButton::mousePressEvent(event);
  // The X is rounded to whole pixels, and it is sent after the base press handler has run.
  emit MouseDown(event->position().toPoint().x());
}

void TButton::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  emit MouseMove(event->position().toPoint().x());
}

void TButton::mouseReleaseEvent(QMouseEvent* event) {
  QPushButton::mouseReleaseEvent(event);
  emit MouseUp(event->position().toPoint().x());
}
