#pragma once

#include <QGroupBox>
#include <QProgressBar>
#include <QTimer>

#include "controls/TButtons.h"
#include "controls/TImage.h"
#include "media/TMediaPlayer.h"

// A seek bar: a knob sliding on a rail, whose distance from the rail's left edge stands for the
// play position of its player. The window has two (the set bar and the preview bar); the grab
// offset and the drag flag are the window's shared state, so the bar holds references to them.
class SeekBar {
 public:
  struct Parts {
    QGroupBox* rail;
    TButton* knob;
    TMediaPlayer* player;
    QTimer* timer;
    TImage* faceButton;  // whose face the release reads
    std::int32_t* grabOffset;
    bool* dragging;
    QProgressBar* fill;  // the set bar's progress fill; none on the preview bar
  };

  explicit SeekBar(const Parts& parts) : p_(parts) {}

  // Rail width less knob width, read afresh at every use.
  int Travel() const;
  // A press on the knob starts a drag; the knob does not move and the player is not touched.
  void Press(int x);
  // While dragging, moves the knob under the pointer within the travel.
  void Move(int x);
  // Seeks to the knob's place; plays under the pause face; the timer goes on unless at the end.
  // Ends the drag in every case, also when the seek raises.
  void Release();
  // A drag that ends at the position: the knob goes to the place that stands for it (held
  // within the travel) and is released there.
  void DragTo(int position);
  // Puts the knob (and the fill) where the player stands.
  void Follow();
  // The knob to the left end and the fill to 0.
  void Reset();

 private:
  void SetKnob(int left);

  Parts p_;
};
