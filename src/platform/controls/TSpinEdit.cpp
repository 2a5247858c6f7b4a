#include "TSpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::Change);
  connect(qApp, &QApplication::focusChanged, this, &TSpinEdit::FocusMoved);
}

int TSpinEdit::Value() const {
  bool ok = false;
  const int value = text().toInt(&ok);
  return ok ? value : minValue_;
}

void TSpinEdit::SetText(const QString& text) {
  lineEdit()->setText(text);
}

void TSpinEdit::SetValue(int value) {
  SetText(QString::number(value));
}

int TSpinEdit::Clamped(int value) const {
  return std::clamp(value, minValue_, maxValue_);
}

int TSpinEdit::Stepped(int steps) const {
  return Clamped(Clamped(Value()) + steps);
}

void TSpinEdit::stepBy(int steps) {
  SetValue(Stepped(steps));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (Stepped(1) != Value()) enabled |= StepUpEnabled;
  if (Stepped(-1) != Value()) enabled |= StepDownEnabled;
  return enabled;
}

bool TSpinEdit::IsAllowed(QChar c) const {
  return c.isDigit() || c == u'+' || c == u'-' || c == QLocale().decimalPoint().front();
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
  const bool allowed =
      std::all_of(input.begin(), input.end(), [this](QChar c) { return IsAllowed(c); });
  return allowed ? QValidator::Acceptable : QValidator::Invalid;
}

// Whatever the box holds stays as the user left it; only leaving the box corrects the range.
void TSpinEdit::fixup(QString&) const {}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = typed.size() == 1 && typed.front().isPrint();
  if (printable && !IsAllowed(typed.front())) {
    QApplication::beep();
    event->accept();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::BringIntoRange() {
  if (Clamped(Value()) != Value()) SetValue(Clamped(Value()));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  // A box or another window taking the focus is not the user leaving the box: the text stays
  // as typed until the focus goes to another control of the window.
  awayFromWindow_ =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  if (!awayFromWindow_) BringIntoRange();
  QAbstractSpinBox::focusOutEvent(event);
}

// The window may come back with the focus on another of its controls, as when no window
// manager gives the activation back after a box and the user clicks elsewhere in the window:
// no focus-out of the box's own tells of it.
void TSpinEdit::FocusMoved(QWidget*, QWidget* now) {
  if (!awayFromWindow_ || now == nullptr || now->window() != window()) return;
  awayFromWindow_ = false;
  if (now != this) BringIntoRange();
}
