#pragma once

#include <QString>

// Shows the standard error box. The real one is modal: while it is open the window takes no
// input, but timers go on ticking.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows message with the error icon and an OK button under the given caption, and returns
  // when the user has closed the box. Never raises.
  virtual void ShowError(const QString& caption, const QString& message) = 0;
};

class MessageBoxPresenter : public MessagePresenter {
 public:
  void ShowError(const QString& caption, const QString& message) override;
};
