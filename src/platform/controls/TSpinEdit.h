#pragma once

#include <QAbstractSpinBox>

// A spin edit whose value is its text taken as a whole number, or MinValue when the text is
// not one. Typing is not held within the range: the box takes digits, "+", "-" and the decimal
// separator and refuses anything else with a beep. The arrows and the Up and Down keys step by
// 1, from the nearer end of the range when the value lies outside it, and stop at the ends.
// Leaving the box for another control of the window (or losing the focus as it is disabled)
// brings a value outside the range to the nearer end; another window or a box taking the focus
// leaves the text as it is. Change fires on every change of the text, typed, stepped or
// replaced.
class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int Value READ Value WRITE SetValue)

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  // The box's text, as typed or set.
  void SetText(const QString& text);
  int Value() const;
  void SetValue(int value);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 signals:
  void Change();

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool IsAllowed(QChar c) const;
  int Clamped(int value) const;
  void BringIntoRange();
  void FocusMoved(QWidget* old, QWidget* now);
  // The value after that many steps of the arrows.
  int Stepped(int steps) const;

  int minValue_ = 0;
  int maxValue_ = 100;
  // The focus went to another window; the box is left once it comes back elsewhere.
  bool awayFromWindow_ = false;
};
