// Set playback: the set start, the transport of the set player, the end of each track, the
// stop of a set, and the set player's seek bar.
#include "SeekBar.h"
#include "Unit1.h"
#include "rtl/Paths.h"
#include "rtl/Random.h"

void TForm1::Image2Click() {
  Transport();
  // Transport acts first; a set starts only if the face still shows play afterwards, the list has
  // tracks and no set is running.
  if (Image2->Tag() == kPlayFace && FileListBox1->Count() > 0 && !ProgramRunning) StartSet();
}

void TForm1::Transport() {
  if (MediaPlayer1.Mode() == mpNotReady) return;
  const auto stoppedOrPaused = [this] {
    return MediaPlayer1.Mode() == mpPaused || MediaPlayer1.Mode() == mpStopped;
  };
  // Pause face while playing pauses and freezes the countdown; play face while stopped or paused
  // plays and resumes it; pause face while stopped or paused only plays.
  if (Image2->Tag() == kPauseFace && MediaPlayer1.Mode() == mpPlaying) {
    MediaPlayer1.Pause();
    SetFace(Image2, kPlayFace);
    Timer1.stop();
    FreezeCountdown();
  } else if (Image2->Tag() == kPlayFace && stoppedOrPaused()) {
    MediaPlayer1.Play();
    // The countdown resumes only under the conditions StartSet checks before starting it, and only
    // while a set runs.
    if (CheckBox1->isChecked() && RadioButton7->isChecked() && ProgramRunning) ResumeCountdown();
    SetFace(Image2, kPauseFace);
    SwitchOn(Timer1);
  } else if (Image2->Tag() == kPauseFace && stoppedOrPaused()) {
    MediaPlayer1.Play();
  }
}

void TForm1::StartSet() {
  // The settings stay locked while the set runs; Image3Click unlocks the same controls.
  for (QWidget* frame : {GroupBox5, GroupBox6, GroupBox4, GroupBox7}) frame->setEnabled(false);
  SpinEdit4->setEnabled(false);
  SilencePreview();
  Button3->setText(kExpandedCaption);
  Button3Click();
  Button3->setEnabled(false);
  Image3->show();
  // Keeps the machine's idle timer from suspending it before the set or its countdown ends.
  services_.power.HoldIdleInhibitor();
  if (CheckBox1->isChecked() && RadioButton7->isChecked()) StartCountdown();
  if (RadioButton1->isChecked()) {
    // A stored position outside 0..Count-1 falls back to the first track.
    if (PlayListPos < 0 || PlayListPos >= FileListBox1->Count()) PlayListPos = 0;
    StartTrack(FileListBox1->Item(PlayListPos));
    SetFace(Image2, kPauseFace);
    SwitchOn(Timer1);
  }
  if (RadioButton2->isChecked()) {
    StartTrack(FileListBox1->Item(Random(FileListBox1->Count())));
    SetFace(Image2, kPauseFace);
    SwitchOn(Timer1);
  }
  // Pocitadlo counts the started tracks; Timer1Timer compares it with SpinEdit4 to end the set.
  ++Pocitadlo;
  ShowTrack();
  ProgramRunning = true;
}

void TForm1::StartTrack(const NativeName& item) {
  MediaPlayer1.SetFileName(item);
  MediaPlayer1.Open();
  MediaPlayer1.Play();
}

void TForm1::Timer1Timer() {
  setBar_->Follow();
  // A track has ended only when its position equals its length; until then each tick only moves
  // the seek bar.
  if (MediaPlayer1.Position() != MediaPlayer1.Length()) return;
  Timer1.stop();
  // Example: with SpinEdit4 at 3, the end of the third track (Pocitadlo 3) runs the power checks
  // instead of starting a fourth track.
  if (Pocitadlo == SpinEdit4->Value()) {
    PowerChecks(RadioButton6);
    // A completed set with no countdown to wait for no longer keeps the machine awake.
    if (!Timer3.isActive()) services_.power.ReleaseIdleInhibitor();
    return;
  }
  const int count = FileListBox1->Count();
  // No next track starts unless the set is playing and running, yet the counter still advances.
  if (Image2->Tag() == kPauseFace && count > 0 && SpinEdit4->Value() > 0 && ProgramRunning) {
    if (RadioButton1->isChecked()) {
      ++PlayListPos;
      if (PlayListPos >= count) PlayListPos = 0;
      StartTrack(FileListBox1->Item(PlayListPos));
    } else {
      StartTrack(FileListBox1->Item(Random(count)));
    }
    SwitchOn(Timer1);
  }
  ++Pocitadlo;
  ShowTrack();
}

void TForm1::Image3Click() {
  if (Image2->Tag() == kPauseFace) {
    if (MediaPlayer1.Mode() == mpPlaying) MediaPlayer1.Pause();
    SetFace(Image2, kPlayFace);
  }
  // The counter and position are reset, so the next set starts from the first track, and the
  // inhibitor StartSet took is released.
  Pocitadlo = 0;
  PlayListPos = 0;
  ProgramRunning = false;
  Timer3.stop();
  Timer1.stop();
  SetCaption(Label1, QString());
  SetCaption(Label2, QString());
  Label7->hide();
  setBar_->Reset();
  for (QWidget* control : {GroupBox4, GroupBox5, GroupBox6, GroupBox7}) control->setEnabled(true);
  SpinEdit4->setEnabled(true);
  Button3->setEnabled(true);
  MediaPlayer1.Close();
  Image3->hide();
  services_.power.ReleaseIdleInhibitor();
}

void TForm1::SpinEdit4Change() {
  if (!Label1->text().isEmpty()) SetCaption(Label1, CounterText());
}

QString TForm1::CounterText() const {
  return QStringLiteral("Přehrává se %1. stopa z %2").arg(Pocitadlo).arg(SpinEdit4->Value());
}

void TForm1::ShowTrack() {
  SetCaption(Label2, ExtractFileName(MediaPlayer1.FileName()));
  SetCaption(Label1, CounterText());
}

void TForm1::Button17MouseDown(int x) {
  setBar_->Press(x);
}
void TForm1::Button17MouseMove(int x) {
  setBar_->Move(x);
}
void TForm1::Button17MouseUp() {
  // stisk is read before Release, so AnnounceSeek follows the state of the drag that just ended.
  const bool seeks = stisk;
  setBar_->Release();
  if (seeks) AnnounceSeek();
}
