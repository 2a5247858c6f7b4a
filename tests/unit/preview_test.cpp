/*
 * Exercises the preview player through the form fixture. Rows of a three-file list are selected or
 * double-clicked, the Image4 face is clicked or the Button4 knob is dragged. Each test then checks
 * what the fake preview device opened, its mode and position, the face's tag and picture, and
 * whether Timer2 runs. Later cases start a set with Image2 to show how the preview and set players
 * leave each other alone. Failing opens are fed in to check the message boxes.
 */
#include "FormFixture.h"

namespace {

class PreviewTest : public FormFixture {
 protected:
  // No row is current after the listing; the cases without a selection depend on that.
  void SetUp() override { ListFiles({"a.mp3", "b.mp3", "c.mp3"}); }
  // Only moves the current index; nothing is opened until a double-click or a face click.
  void Select(int row) {
    ui().FileListBox1->setCurrentIndex(ui().FileListBox1->model()->index(row, 0));
  }
  // The selection comes first because the double-click plays whatever row is current.
  void DoubleClick(int row) {
    Select(row);
    emit ui().FileListBox1->DblClick();
  }
  // Selected files are opened by their full path under the music directory.
  QString Path(const char* name) const { return QDir(MusicDir()).filePath(name); }
  FakeMediaDevice& Preview() { return PreviewDevice(); }
};

TEST_F(PreviewTest, ADoubleClickPlaysTheSelectedFileFromItsStart) {
  DoubleClick(1);
  EXPECT_EQ(Preview().Opened(), QStringList({Path("b.mp3")}));
  EXPECT_EQ(Preview().Mode(), mpPlaying);
  EXPECT_EQ(ui().Image4->Tag(), kPauseFace);
  EXPECT_EQ(ui().Image4->Picture(), SkinImage("Pause up.jpg"));
  EXPECT_TRUE(form->Timer2.isActive());
  // Moves the position off zero so the second double-click is seen to restart rather than resume.
  Preview().Advance(5000);
  DoubleClick(1);  // the same file again: from its beginning
  EXPECT_EQ(Preview().Opened().size(), 2);
  EXPECT_EQ(Preview().Position(), 0);
  EXPECT_EQ(Preview().Mode(), mpPlaying);
}

TEST_F(PreviewTest, WithoutASelectionEveryClickToThePauseFacePlaysTheFirstEntryAnew) {
  Click(ui().Image4);
  // Without a selection the first entry's bare name is opened, with no directory in front.
  EXPECT_EQ(Preview().Opened(), QStringList({"a.mp3"}));
  Preview().Advance(3000);
  Click(ui().Image4);  // to the play face: pauses
  EXPECT_EQ(Preview().Mode(), mpPaused);
  EXPECT_TRUE(form->Timer2.isActive());  // ticks on while paused
  Click(ui().Image4);                    // resumed, then opened anew from the start
  EXPECT_EQ(Preview().Opened(), QStringList({"a.mp3", "a.mp3"}));
  EXPECT_EQ(Preview().Position(), 0);
  EXPECT_EQ(Preview().Mode(), mpPlaying);
}

TEST_F(PreviewTest, WithASelectionAClickStartsOnlyAPreviewNeverStarted) {
  Select(2);
  Click(ui().Image4);
  EXPECT_EQ(Preview().Opened(), QStringList({Path("c.mp3")}));
  // The second click pauses c.mp3 and turns the face to play.
  Click(ui().Image4);
  Select(0);
  Preview().Advance(1000);
  Click(ui().Image4);  // resumes c.mp3; a.mp3 is not opened
  EXPECT_EQ(Preview().Opened(), QStringList({Path("c.mp3")}));
  EXPECT_EQ(Preview().Mode(), mpPlaying);
}

TEST_F(PreviewTest, AFinishedPreviewKeepsThePauseFaceAndPlaysNothingUntilDoubleClicked) {
  DoubleClick(0);
  Preview().FinishTrack();
  // The tick notices the finished track and switches Timer2 off, but leaves the face unchanged.
  Tick(form->Timer2);
  EXPECT_FALSE(form->Timer2.isActive());
  EXPECT_EQ(ui().Image4->Tag(), kPauseFace);
  EXPECT_EQ(Preview().Mode(), mpStopped);
  Click(ui().Image4);
  EXPECT_EQ(ui().Image4->Tag(), kPlayFace);
  // This click asks the stopped device to play at the track's end, so nothing plays and nothing is
  // reopened.
  Click(ui().Image4);
  EXPECT_EQ(Preview().Mode(), mpStopped);
  EXPECT_EQ(Preview().Opened().size(), 1);
  // Dragged back under the pause face, it plays again.
  ui().Button4->move(0, 0);
  emit ui().Button4->MouseDown(1);
  emit ui().Button4->MouseUp(1);
  EXPECT_EQ(Preview().Mode(), mpPlaying);
  EXPECT_TRUE(form->Timer2.isActive());
}

TEST_F(PreviewTest, ASetStartSilencesAPlayingPreview) {
  DoubleClick(0);
  // Starting a set closes the preview device yet keeps its file name on MediaPlayer2.
  Click(ui().Image2);
  EXPECT_EQ(Preview().Mode(), mpNotReady);
  EXPECT_FALSE(form->Timer2.isActive());
  EXPECT_EQ(ui().Image4->Tag(), kPauseFace);
  EXPECT_EQ(form->MediaPlayer2.FileName(), Path("a.mp3"));
  Click(ui().Image4);
  Click(ui().Image4);  // with a selection, a closed preview stays silent
  EXPECT_EQ(Preview().Mode(), mpNotReady);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PreviewTest, APausedPreviewStaysOpenThroughASetStartAndResumesDuringTheSet) {
  DoubleClick(0);
  Preview().Advance(2000);
  Click(ui().Image4);
  // Unlike a playing preview, a paused one stays open through the set start.
  Click(ui().Image2);
  EXPECT_EQ(Preview().Mode(), mpPaused);
  EXPECT_TRUE(form->ProgramRunning);
  Click(ui().Image4);
  EXPECT_EQ(Preview().Mode(), mpPlaying);
  EXPECT_EQ(Preview().Position(), 2000);
  EndTrack();  // the set's next track leaves the preview alone
  EXPECT_EQ(Preview().Mode(), mpPlaying);
  EXPECT_EQ(SetDevice().Mode(), mpPlaying);
}

TEST_F(PreviewTest, AFailedOpenSwitchesTheTimerOffAndShowsTheError) {
  DoubleClick(0);
  // Only the open of b.mp3 fails; a.mp3 was opened normally.
  Preview().FailNextOpen("Not an audio file");
  DoubleClick(1);
  // The device's error text is shown with a full stop added.
  EXPECT_EQ(messages.Messages(), QStringList({"Not an audio file."}));
  EXPECT_FALSE(form->Timer2.isActive());
  EXPECT_EQ(Preview().Mode(), mpNotReady);
  EXPECT_EQ(form->MediaPlayer2.FileName(), Path("b.mp3"));
  Tick(form->Timer2);  // a late tick on the closed player does nothing
  EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(PreviewTest, ADoubleClickWithNothingSelectedFailsToOpen) {
  // With no current row the double-click still tries an open, with an empty file name.
  Preview().FailNextOpen("No file name");
  emit ui().FileListBox1->DblClick();
  EXPECT_EQ(form->MediaPlayer2.FileName(), QString());
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(ui().Image4->Tag(), kPauseFace);
}

}  // namespace
