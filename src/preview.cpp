// The preview player: one file of the list on the second media player.
#include "SeekBar.h"
#include "Unit1.h"

void TForm1::FileListBox1DblClick() {
  SetFace(Image4, kPauseFace);
  StartPreview(FileListBox1->FileName());
}

void TForm1::Image4Click() {
  // Flips the face before reading Tag, so the branch below acts on the new face: kPauseFace means
  // playback was just asked for.
  SetFace(Image4, Image4->Tag() == kPlayFace ? kPauseFace : kPlayFace);
  if (Image4->Tag() == kPauseFace) {
    const TMPModes mode = MediaPlayer2.Mode();
    if (mode == mpPaused || mode == mpSeeking || mode == mpStopped) MediaPlayer2.Play();
    if (!FileListBox1->FileName().isEmpty()) {
      // With a selection, a file is opened only when the player holds none and is not playing;
      // otherwise the Play call above resumes what is already loaded.
      if (MediaPlayer2.Mode() != mpPlaying && MediaPlayer2.FileName().isEmpty())
        StartPreview(FileListBox1->FileName());
    } else {
      // With no selection, the list's first item is previewed.
      StartPreview(FileListBox1->Item(0));
    }
  } else if (MediaPlayer2.Mode() == mpPlaying) {
    MediaPlayer2.Pause();
  }
}

void TForm1::StartPreview(const NativeName& fileName) {
  MediaPlayer2.SetFileName(fileName);
  try {
    MediaPlayer2.Open();
  } catch (...) {
    // The previous file is closed by now: a running timer would fail at every tick.
    Timer2.stop();
    throw;
  }
  MediaPlayer2.Play();
  SwitchOn(Timer2);
}

void TForm1::Timer2Timer() {
  if (MediaPlayer2.Mode() == mpNotReady) return;
  previewBar_->Follow();
  // Stops polling once the position reaches the length, which leaves the bar at the end.
  if (MediaPlayer2.Length() == MediaPlayer2.Position()) Timer2.stop();
}

void TForm1::SilencePreview() {
  if (MediaPlayer2.Mode() != mpPlaying) return;
  Timer2.stop();
  MediaPlayer2.Stop();
  MediaPlayer2.Close();
}

void TForm1::Button4MouseDown(int x) {
  previewBar_->Press(x);
}
void TForm1::Button4MouseMove(int x) {
  previewBar_->Move(x);
}
void TForm1::Button4MouseUp() {
  previewBar_->Release();
}
