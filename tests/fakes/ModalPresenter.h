#pragma once

#include "FakeServices.h"

// Records every box and shows it as the real presenter does: modal over the active window, so
// that opening it sends the window what a real box sends (a leave to the widget last under the
// mouse, a focus-out to the focused one). It is activated as a window manager activates it, and
// closes once it has become the active window, or after five seconds. A box asked for while another
// is open is recorded as nested and not shown: a handler that its own box re-enters then shows in
// the record instead of overflowing the stack.
class ModalPresenter : public RecordingPresenter {
 public:
  void ShowError(const QString& caption, const QString& message) override;

  int nested = 0;
  // Whether every box shown became the active window.
  bool allActivated = true;

 private:
  bool open_ = false;
};
