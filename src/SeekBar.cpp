#include "SeekBar.h"

#include <algorithm>

#include "Faces.h"
#include "TimerSwitch.h"

namespace {
// The fill ends about three pixels right of the knob's left edge, under the knob.
constexpr int kFillOffset = 3;

// QProgressBar paints itself at once whenever its value changes; held back, it is painted with
// the knob's move, so the window paints once a tick instead of twice.
void SetFill(QProgressBar* fill, int value) {
  if (!fill || fill->value() == value) return;
  fill->setUpdatesEnabled(false);
  fill->setValue(value);
  fill->setUpdatesEnabled(true);
}
}  // namespace

int SeekBar::Travel() const {
  return p_.rail->width() - p_.knob->width();
}

void SeekBar::Press(int x) {
  *p_.grabOffset = x;
  *p_.dragging = true;
}

void SeekBar::Move(int x) {
  if (!*p_.dragging) return;
  const int travel = Travel();
  const int left = p_.knob->x();
  if (left < 0 || left > travel) return;
  const int d = x - *p_.grabOffset;
  const int n = left + d;
  if (n >= 0 && n <= travel) {
    SetKnob(n);
    return;
  }
  if (p_.knob->x() + d < 0) SetKnob(0);
  if (p_.knob->x() + d > travel) SetKnob(travel);
}

void SeekBar::Release() {
  struct EndDrag {
    bool* flag;
    ~EndDrag() { *flag = false; }
  } endDrag{p_.dragging};
  if (!*p_.dragging) return;
  const int scale = p_.player->Length() / Travel();
  p_.player->SetPosition(scale * p_.knob->x());
  if (p_.faceButton->Tag() == kPauseFace) p_.player->Play();
  if (p_.player->Position() != p_.player->Length()) SwitchOn(*p_.timer);
}

void SeekBar::DragTo(int position) {
  const int scale = p_.player->Length() / Travel();
  SetKnob(scale > 0 ? std::clamp(position / scale, 0, Travel()) : 0);
  *p_.dragging = true;
  Release();
}

void SeekBar::Follow() {
  const int length = p_.player->Length();
  const int scale = length / Travel();
  const int position = p_.player->Position();
  // A file shorter than the travel has no whole scale: place the knob by proportion instead.
  if (scale > 0)
    SetKnob(position / scale);
  else
    SetKnob(length > 0 ? static_cast<int>(static_cast<long long>(position) * Travel() / length)
                       : 0);
  // The bar shows a value past its end as full.
  if (p_.fill) SetFill(p_.fill, std::min(p_.knob->x() + kFillOffset, p_.fill->maximum()));
}

void SeekBar::Reset() {
  SetKnob(0);
  SetFill(p_.fill, 0);
}

void SeekBar::SetKnob(int left) {
  p_.knob->move(left, 0);
}
