/*
 * Tests the set player, which plays the number of tracks set in SpinEdit4 from the listed files,
 * in list order or random order. It counts them in Pocitadlo and shows the count and the name in
 * Label1 and Label2. Image2 starts a set and then pauses and resumes it, and Image3 stops it. Each
 * EndTrack stands for a finished track and makes the form open the next one on the fake set
 * device, whose Opened list records each file opened. Cases cover the window collapsing and the
 * settings locking, the transport in each state, the stop back to idle, and failing opens or skin
 * images.
 */
#include "FormFixture.h"
#include "rtl/Random.h"

namespace {

class SetTest : public FormFixture {
 protected:
  // Checks the order's radio button and clicks Image2, so the first track is already open and
  // playing on return.
  void StartWith(const QStringList& files, int setSize, bool randomOrder = false) {
    ListFiles(files);
    ui().SpinEdit4->SetValue(setSize);
    (randomOrder ? ui().RadioButton2 : ui().RadioButton1)->setChecked(true);
    Click(ui().Image2);
  }
  // Holds the track number and the set size, as in the strings checked below; empty while no set
  // runs.
  QString Counter() const { return form->Controls().Label1->text(); }
  QString TrackName() const { return form->Controls().Label2->text(); }
  // The state a Stop must leave: nothing running, counters and labels cleared, both timers off,
  // the device closed, the settings unlocked and no power inhibition.
  void ExpectIdle() {
    EXPECT_FALSE(form->ProgramRunning);
    EXPECT_EQ(form->Pocitadlo, 0);
    EXPECT_EQ(form->PlayListPos, 0);
    EXPECT_EQ(ui().Image2->Tag(), kPlayFace);
    EXPECT_TRUE(ui().Image3->isHidden());
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_FALSE(form->Timer3.isActive());
    EXPECT_TRUE(Counter().isEmpty());
    EXPECT_TRUE(TrackName().isEmpty());
    EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui().GroupBox4, ui().GroupBox5, ui().GroupBox6,
                                         ui().GroupBox7, ui().SpinEdit4, ui().Button3})
      EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(power.inhibited);
  }
};

TEST_F(SetTest, ListOrderWrapsAroundTheListAndCountsEveryTrack) {
  // Three files over seven tracks: list order wraps to a, b, c, a, b, c, a.
  StartWith({"a.mp3", "b.wav", "c.mid"}, 7);
  QStringList counters = {Counter()};
  QStringList names = {TrackName()};
  // Starts at two because StartWith already opened the first track; each EndTrack opens one more.
  for (int track = 2; track <= 7; ++track) {
    EndTrack();
    counters << Counter();
    names << TrackName();
  }
  EXPECT_EQ(SetDevice().Opened(),
            QStringList({"a.mp3", "b.wav", "c.mid", "a.mp3", "b.wav", "c.mid", "a.mp3"}));
  // Label2 shows each file name exactly as it was opened.
  EXPECT_EQ(names, SetDevice().Opened());
  EXPECT_EQ(counters.first(), QStringLiteral("Přehrává se 1. stopa z 7"));
  EXPECT_EQ(counters.last(), QStringLiteral("Přehrává se 7. stopa z 7"));
  EndTrack();  // the seventh track ends: the set is complete
  EXPECT_EQ(SetDevice().Opened().size(), 7);
  EXPECT_FALSE(form->Timer1.isActive());
  // A complete set still counts as running, with its last counter and the pause face; only Timer1
  // stops.
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 7. stopa z 7"));
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
  EXPECT_TRUE(messages.boxes.empty());
}

struct OrderCase {
  bool randomOrder;
  int setSize;
  // How many times the single file must have been opened.
  int tracks;
};

class OneFileTest : public SetTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(OneFileTest, PlaysTheOnlyFileAsOftenAsTheSetAsks) {
  StartWith({"only.mp3"}, GetParam().setSize, GetParam().randomOrder);
  // One EndTrack more than the set needs: for three tracks, two open tracks two and three, the
  // third completes the set and the fourth must open nothing.
  for (int i = 1; i < GetParam().tracks + 2; ++i) EndTrack();
  EXPECT_EQ(SetDevice().Opened(), QStringList(GetParam().tracks, "only.mp3"));
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se %1. stopa z %1").arg(GetParam().tracks));
  EXPECT_FALSE(form->Timer1.isActive());
}

// Each order runs a set of three and a set of one, both from a single file.
INSTANTIATE_TEST_SUITE_P(Orders, OneFileTest,
                         testing::Values(OrderCase{false, 3, 3}, OrderCase{true, 3, 3},
                                         OrderCase{false, 1, 1}, OrderCase{true, 1, 1}));

TEST_F(SetTest, RandomOrderDrawsEveryTrackFromTheList) {
  // A fixed seed makes the random draws repeat on every run.
  RandSeed(7);
  const QStringList files = {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"};
  StartWith(files, 60, true);
  // Fifty-nine ends open tracks two to sixty; with sixty draws over five files, each file is
  // expected at least once.
  for (int i = 1; i < 60; ++i) EndTrack();
  ASSERT_EQ(SetDevice().Opened().size(), 60);
  for (const QString& file : files)
    EXPECT_TRUE(SetDevice().Opened().contains(file)) << file.toStdString();
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 60. stopa z 60"));
}

TEST_F(SetTest, ASetStartCollapsesTheWindowAndLocksTheSettings) {
  QTest::mouseClick(ui().Button3, Qt::LeftButton);  // collapsed by the user first
  StartWith({"a.mp3"}, 10);
  // Starting the set collapses the window even though the user had already collapsed it, and the
  // button shows the collapsed label.
  EXPECT_EQ(form->OuterHeight(), 300);
  EXPECT_EQ(ui().Button3->text(), QStringLiteral("v v v"));
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui().GroupBox4, ui().GroupBox5, ui().GroupBox6,
                                       ui().GroupBox7, ui().SpinEdit4, ui().Button3})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_FALSE(ui().Image3->isHidden());
  EXPECT_EQ(SetDevice().Mode(), mpPlaying);
  EXPECT_TRUE(form->Timer1.isActive());
  // A running set inhibits power saving.
  EXPECT_TRUE(power.inhibited);
  EXPECT_EQ(ui().Image2->Picture(), SkinImage("Pause up.jpg"));
}

TEST_F(SetTest, PauseAndResumeKeepThePlaceTheCounterAndTheName) {
  StartWith({"a.mp3", "b.mp3"}, 5);
  // Moves the position to 42000 so the resume can be checked against it.
  SetDevice().Advance(42000);
  Click(ui().Image2);
  EXPECT_EQ(SetDevice().Mode(), mpPaused);
  EXPECT_EQ(ui().Image2->Tag(), kPlayFace);
  EXPECT_FALSE(form->Timer1.isActive());
  Click(ui().Image2);
  EXPECT_EQ(SetDevice().Mode(), mpPlaying);
  // Resumes where it paused rather than reopening or starting over.
  EXPECT_EQ(SetDevice().Position(), 42000);
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
  EXPECT_TRUE(form->Timer1.isActive());
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 5"));
  EXPECT_EQ(TrackName(), QStringLiteral("a.mp3"));
  EXPECT_EQ(form->Pocitadlo, 1);
  EXPECT_EQ(SetDevice().Opened().size(), 1);
}

// What a click on Image2 does in each state of the set player's transport.
struct TransportCase {
  const char* name;
  // The face, mode and position describe the state before the click.
  int face;
  TMPModes mode;
  int position;
  // After the click:
  int faceAfter;
  TMPModes modeAfter;
  bool timerAfter;
};

class TransportTest : public SetTest, public testing::WithParamInterface<TransportCase> {};

TEST_P(TransportTest, AClickActsOnTheStateItFinds) {
  const TransportCase& c = GetParam();
  StartWith({"a.mp3", "b.mp3"}, 5);
  // Stops Timer1 so that timerAfter shows only what the click itself starts.
  form->Timer1.stop();
  // The device is seeked and put in the wanted mode directly, without going through the form.
  SetDevice().Seek(c.position);
  if (c.mode == mpPlaying) SetDevice().Play();
  if (c.mode == mpPaused) SetDevice().Pause();
  ui().Image2->SetTag(c.face);
  Click(ui().Image2);
  EXPECT_EQ(ui().Image2->Tag(), c.faceAfter);
  EXPECT_EQ(SetDevice().Mode(), c.modeAfter);
  EXPECT_EQ(form->Timer1.isActive(), c.timerAfter);
  EXPECT_EQ(SetDevice().Position(), c.position);
  EXPECT_EQ(SetDevice().Opened().size(), 1);  // never starts another set
}

// Two cases differ from a plain toggle: a stopped device under the pause face is played without
// restarting Timer1, and the play face over a playing device changes nothing.
INSTANTIATE_TEST_SUITE_P(
    States, TransportTest,
    testing::Values(
        TransportCase{"PlayingPauses", kPauseFace, mpPlaying, 1000, kPlayFace, mpPaused, false},
        TransportCase{"PausedResumes", kPlayFace, mpPaused, 1000, kPauseFace, mpPlaying, true},
        TransportCase{"StoppedWithPlayFaceResumes", kPlayFace, mpStopped, 1000, kPauseFace,
                      mpPlaying, true},
        TransportCase{"StoppedWithPauseFacePlaysOn", kPauseFace, mpStopped, 1000, kPauseFace,
                      mpPlaying, false},
        TransportCase{"AtTheEndPlaysNothing", kPauseFace, mpStopped, 180000, kPauseFace, mpStopped,
                      false},
        TransportCase{"PlayFaceWhilePlayingDoesNothing", kPlayFace, mpPlaying, 1000, kPlayFace,
                      mpPlaying, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetTest, TheFirstClickAfterStartUpStartsASet) {
  ListFiles({"a.mp3"});
  // Nothing is open before the first click.
  ASSERT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  Click(ui().Image2);
  EXPECT_TRUE(form->ProgramRunning);
  // The set size was never set, so the counter shows the default of ten.
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 10"));
}

// Brings a running set of two tracks into a state; Stop must end Idle from each.
enum class Before { Playing, Paused, BetweenTracks, Completed };

class StopTest : public SetTest, public testing::WithParamInterface<Before> {};

TEST_P(StopTest, StopEndsIdleAndTheNextSetStartsAtTrackOne) {
  // Size two over three files; the EndTrack below moves on to b.mp3, the second and last track.
  StartWith({"a.mp3", "b.mp3", "c.mp3"}, 2);
  EndTrack();
  switch (GetParam()) {
    case Before::Playing:
      break;
    case Before::Paused:
      Click(ui().Image2);
      break;
    case Before::BetweenTracks:
      // The device finishes b.mp3 without the EndTrack that the other cases use.
      SetDevice().FinishTrack();
      break;
    case Before::Completed:
      // The second EndTrack completes the two-track set.
      EndTrack();
      break;
  }
  Click(ui().Image3);
  ExpectIdle();
  EXPECT_EQ(ui().Image2->Picture(), SkinImage("Play up.jpg"));
  // Stop returns the knob and the fill to zero.
  EXPECT_EQ(ui().Button17->x(), 0);
  EXPECT_EQ(ui().ProgressBar1->value(), 0);
  Click(ui().Image2);
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 2"));
  // The next set starts over at the list's first file.
  EXPECT_EQ(SetDevice().Opened().last(), QStringLiteral("a.mp3"));
  EXPECT_TRUE(messages.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(States, StopTest,
                         testing::Values(Before::Playing, Before::Paused, Before::BetweenTracks,
                                         Before::Completed));

TEST_F(SetTest, ACompletedSetIgnoresClicksUntilStop) {
  StartWith({"a.mp3"}, 1);
  EndTrack();
  // Counts the Play calls so far, to show that the click below asks once more.
  const int plays = SetDevice().PlayCalls();
  Click(ui().Image2);
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
  EXPECT_EQ(SetDevice().Mode(), mpStopped);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(SetDevice().PlayCalls(), plays + 1);  // asked, but at the end it plays nothing
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 1"));
  EXPECT_TRUE(form->ProgramRunning);
  // Nothing keeps the machine awake for a set that has nothing more to play.
  EXPECT_FALSE(power.inhibited);
}

TEST_F(SetTest, ASetSizeThatReadsZeroPlaysOneTrackAndCountsOn) {
  ListFiles({"a.mp3", "b.mp3"});
  // Typed text rather than SetValue, so the size reads zero.
  ui().SpinEdit4->SetText("0");
  Click(ui().Image2);
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 0"));
  // After one track nothing more is opened, yet the counter moves to 2 and the set stays running
  // with Timer1 off.
  EndTrack();
  EXPECT_EQ(SetDevice().Opened(), QStringList({"a.mp3"}));
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 2. stopa z 0"));
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_FALSE(form->Timer1.isActive());
}

TEST_F(SetTest, TheCounterFollowsTheSetSizeOnlyWhileShown) {
  ListFiles({"a.mp3"});
  ui().SpinEdit4->SetValue(12);
  EXPECT_TRUE(Counter().isEmpty());
  Click(ui().Image2);
  // Sets the count directly to show the counter rebuilt from Pocitadlo and the new size.
  form->Pocitadlo = 3;
  ui().SpinEdit4->SetValue(20);
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 3. stopa z 20"));
}

TEST_F(SetTest, AnOpenThatFailsAtTheStartLeavesTheSetHalfStarted) {
  ListFiles({"a.mp3"});
  // Only the next open fails, and the failed open is not recorded in Opened.
  SetDevice().FailNextOpen("The file cannot be played");
  Click(ui().Image2);
  EXPECT_EQ(messages.Messages(), QStringList({"The file cannot be played."}));
  // The failure leaves the settings locked and the stop button shown, but no set is counted as
  // running.
  EXPECT_FALSE(ui().GroupBox6->isEnabled());
  EXPECT_FALSE(ui().Image3->isHidden());
  EXPECT_EQ(ui().Image2->Tag(), kPlayFace);
  EXPECT_TRUE(Counter().isEmpty());
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_FALSE(form->Timer1.isActive());
  Click(ui().Image2);  // the whole start again, with the same first file
  EXPECT_EQ(SetDevice().Opened(), QStringList({"a.mp3"}));
  EXPECT_TRUE(form->ProgramRunning);
}

TEST_F(SetTest, AnOpenThatFailsAtTheNextTrackHaltsTheSetUntilStop) {
  StartWith({"a.mp3", "b.mp3"}, 5);
  SetDevice().FailNextOpen("Cannot open b.mp3");
  // The end of a.mp3 tries to open b.mp3, which fails.
  EndTrack();
  EXPECT_EQ(messages.Messages(), QStringList({"Cannot open b.mp3."}));
  EXPECT_FALSE(form->Timer1.isActive());
  // The count stays at 1 because the second track never opened.
  EXPECT_EQ(form->Pocitadlo, 1);
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 5"));
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  Click(ui().Image2);  // nothing: no file, and the pause face starts no set
  EXPECT_EQ(SetDevice().Opened().size(), 1);
  Click(ui().Image3);
  ExpectIdle();
}

TEST_F(SetTest, APauseFaceThatFailsToLoadLeavesTheTrackPlayingButTheSetUncounted) {
  ListFiles({"a.mp3"});
  // With the pause image gone, loading the face fails after the track has already started.
  RemoveSkin("Pause up.jpg");
  Click(ui().Image2);
  ASSERT_EQ(messages.boxes.size(), 1u);
  // The box's text names the missing image.
  EXPECT_TRUE(messages.boxes[0].second.contains("Pause up.jpg"));
  EXPECT_EQ(SetDevice().Mode(), mpPlaying);
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_TRUE(Counter().isEmpty());
  EXPECT_FALSE(form->ProgramRunning);
}

TEST_F(SetTest, APlayFaceThatFailsToLoadStopsTheStopAfterThePause) {
  StartWith({"a.mp3"}, 5);
  RemoveSkin("Play up.jpg");
  // Stop pauses the track first, then fails on the play image and goes no further.
  Click(ui().Image3);
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(SetDevice().Mode(), mpPaused);
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_FALSE(ui().Image3->isHidden());
  EXPECT_EQ(Counter(), QStringLiteral("Přehrává se 1. stopa z 5"));
}

TEST_F(SetTest, APickNeverLeavesAListThatShrankDuringTheSet) {
  StartWith({"a.mp3", "b.mp3", "c.mp3"}, 6);
  EndTrack();
  EndTrack();  // now on c.mp3, PlayListPos 2
  QFile::remove(QDir(MusicDir()).filePath("b.mp3"));
  QFile::remove(QDir(MusicDir()).filePath("c.mp3"));
  // Switching to the root and back makes the list read the directory again.
  ui().FileListBox1->SetDirectory(QDir::rootPath());
  ui().FileListBox1->SetDirectory(MusicDir());  // read again: only a.mp3 is left
  // From position 2 in a list of one, the next pick wraps to a.mp3 without an error box.
  EndTrack();
  EXPECT_EQ(SetDevice().Opened().last(), QStringLiteral("a.mp3"));
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
