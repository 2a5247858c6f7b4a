// The desktop's media controls on the window: every request is a click or a knob drag.
#include <QDialog>
#include <QDir>
#include <QUrl>
#include <algorithm>

#include "FakeMediaControls.h"
#include "FormFixture.h"

namespace {

using Status = NowPlaying::Status;

// Gives a readable status for the failure message of the parameterized test below; any status
// other than Playing or Paused prints as Stopped.
const char* Name(Status status) {
  return status == Status::Playing ? "Playing" : status == Status::Paused ? "Paused" : "Stopped";
}

// Each test gets a fresh form with the fake desktop controls published on it, so every request
// below reaches the form through the same entry points the desktop uses.
class MediaControlsTest : public FormFixture {
 protected:
  // The controls member is constructed before this body runs, so it already exists when the form
  // takes it.
  MediaControlsTest() { form->PublishMediaControls(controls); }
  // Members are destroyed before the base, so without this reset the controls would go while the
  // form that holds them still lives; dropping the form first ends that link in time.
  ~MediaControlsTest() override { form.reset(); }

  MediaControlsTarget& Desktop() { return controls.Desktop(); }
  // The last report the form made to the desktop, as the fake recorded it.
  const NowPlaying& State() const { return controls.state; }
  // A running set of a.mp3 and b.mp3, its first track playing.
  void StartSet() {
    ListFiles({"a.mp3", "b.mp3"});
    // One toggle at rest starts the set at its first track.
    Desktop().PlayPause();
    ASSERT_EQ(State().status, Status::Playing);
  }
  void Pause() {
    // The same toggle on a running set pauses it.
    Desktop().PlayPause();
    ASSERT_EQ(State().status, Status::Paused);
  }

  FakeMediaControls controls;
};

TEST_F(MediaControlsTest, AtRestNothingPlaysAndAnEmptyListCannotPlay) {
  EXPECT_EQ(State(), NowPlaying{});
  // With nothing listed, neither the toggle nor Play opens a file or starts the program.
  Desktop().PlayPause();
  Desktop().Play();
  EXPECT_TRUE(SetDevice().Opened().isEmpty());
  EXPECT_FALSE(form->ProgramRunning);
  ListFiles({"a.mp3"});
  // Listing a file enables Play and Pause at once, while seeking waits for a running set.
  EXPECT_TRUE(State().canPlay);
  EXPECT_TRUE(State().canPause);
  EXPECT_FALSE(State().canSeek);
}

TEST_F(MediaControlsTest, PlayPauseStartsASetThenPausesAndResumesIt) {
  StartSet();
  EXPECT_EQ(SetDevice().Opened(), QStringList({"a.mp3"}));
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
  EXPECT_EQ(ui().Label1->text(), QStringLiteral("Přehrává se 1. stopa z 10"));
  EXPECT_TRUE(State().canSeek);
  SetDevice().Advance(5000);
  Pause();
  EXPECT_EQ(ui().Image2->Tag(), kPlayFace);
  // Pausing stops Timer1.
  EXPECT_FALSE(form->Timer1.isActive());
  Desktop().PlayPause();
  EXPECT_EQ(State().status, Status::Playing);
  // Resuming continues from the 5000 ms the fake player had reached, opens no file again, and the
  // counter still names the first track.
  EXPECT_EQ(form->MediaPlayer1.Position(), 5000);
  EXPECT_EQ(SetDevice().Opened(), QStringList({"a.mp3"}));
  EXPECT_EQ(ui().Label1->text(), QStringLiteral("Přehrává se 1. stopa z 10"));
}

// Where the set stands before the request of a PlayOrPauseCase.
enum class Before { Idle, Playing, Paused };

struct PlayOrPauseCase {
  Before before;
  bool play;  // Play, else Pause
  Status after;
};

// Indexes the names by the enum's value, so their order must follow that of Before.
void PrintTo(const PlayOrPauseCase& c, std::ostream* out) {
  const char* before[] = {"Idle", "Playing", "Paused"};
  *out << before[static_cast<int>(c.before)] << (c.play ? " + Play" : " + Pause");
}

class PlayOrPauseTest : public MediaControlsTest,
                        public testing::WithParamInterface<PlayOrPauseCase> {};

TEST_P(PlayOrPauseTest, ActsOnlyWhenTheClickWouldDoThat) {
  ListFiles({"a.mp3", "b.mp3"});
  // Playing is reached by a start, Paused by a start and then a toggle.
  if (GetParam().before != Before::Idle) StartSet();
  if (GetParam().before == Before::Paused) Pause();
  // Kept to check that a request on a running set does not restart its count.
  const QString counter = ui().Label1->text();
  GetParam().play ? Desktop().Play() : Desktop().Pause();
  EXPECT_EQ(State().status, GetParam().after) << Name(State().status);
  // 0 + play turns the flag into a count: at rest a Play opens the first file (1) and a Pause
  // opens nothing (0); on a running set the file opened by the start stays the only one.
  EXPECT_EQ(SetDevice().Opened().size(),
            GetParam().before == Before::Idle ? 0 + GetParam().play : 1);
  if (GetParam().before != Before::Idle) {
    EXPECT_EQ(ui().Label1->text(), counter);
  }
  EXPECT_TRUE(messages.boxes.empty());
}

// A request that matches the current state leaves it as it is, Play at rest starts the set, and
// Pause at rest stays stopped.
INSTANTIATE_TEST_SUITE_P(Requests, PlayOrPauseTest,
                         testing::Values(PlayOrPauseCase{Before::Idle, true, Status::Playing},
                                         PlayOrPauseCase{Before::Idle, false, Status::Stopped},
                                         PlayOrPauseCase{Before::Playing, true, Status::Playing},
                                         PlayOrPauseCase{Before::Playing, false, Status::Paused},
                                         PlayOrPauseCase{Before::Paused, true, Status::Playing},
                                         PlayOrPauseCase{Before::Paused, false, Status::Paused}));

TEST_F(MediaControlsTest, StopIsAClickOnTheStopPictureWhileASetRuns) {
  StartSet();
  Desktop().Stop();
  // After Stop the report is back at its defaults, except canPlay and canPause, which stay true
  // because the files are still listed.
  NowPlaying rest;
  rest.canPlay = rest.canPause = true;
  EXPECT_EQ(State(), rest);
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_TRUE(ui().Image3->isHidden());
  // The player is closed, not merely paused.
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  Desktop().Stop();  // at rest there is no Stop picture to click
  EXPECT_TRUE(messages.boxes.empty());
  Desktop().PlayPause();  // a new set begins at its first track
  EXPECT_EQ(ui().Label1->text(), QStringLiteral("Přehrává se 1. stopa z 10"));
}

TEST_F(MediaControlsTest, TheTrackShownFollowsTheSet) {
  ListFiles({"a.mp3", "b.mp3"});
  // b.mp3 gets its own length so the second report differs from the first, which keeps the fake's
  // length of 180000 ms.
  SetDevice().SetLength("b.mp3", 61000);
  // A set of two tracks, so the second EndTrack completes it.
  ui().SpinEdit4->SetValue(2);
  Desktop().PlayPause();
  const QString music = QDir(MusicDir()).absolutePath();
  // Track ids are numbered by place in the set, starting at 1.
  EXPECT_EQ(State().trackId, QStringLiteral("/io/github/tirvo/Prehravac/track/1"));
  EXPECT_EQ(State().title, QStringLiteral("a.mp3"));
  EXPECT_EQ(State().url, QUrl::fromLocalFile(music + "/a.mp3").toString());
  // Lengths are reported in microseconds: 180000 ms becomes 180000000.
  EXPECT_EQ(State().lengthUs, 180000000);
  EndTrack();
  EXPECT_EQ(State().status, Status::Playing);
  EXPECT_EQ(State().trackId, QStringLiteral("/io/github/tirvo/Prehravac/track/2"));
  EXPECT_EQ(State().title, QStringLiteral("b.mp3"));
  EXPECT_EQ(State().url, QUrl::fromLocalFile(music + "/b.mp3").toString());
  EXPECT_EQ(State().lengthUs, 61000000);
  EndTrack();  // the set is complete: nothing plays, the last track stays shown
  EXPECT_EQ(State().status, Status::Stopped);
  EXPECT_EQ(State().title, QStringLiteral("b.mp3"));
}

// A seek request and what it should leave; the offset is in microseconds, the positions in
// milliseconds.
struct SeekCase {
  const char* name;
  bool paused;
  int from;
  qint64 offsetUs;
  int to;  // where a knob dropped at the target's place seeks: a whole number of 280 ms steps
};

void PrintTo(const SeekCase& c, std::ostream* out) {
  *out << c.name;
}

class SeekTest : public MediaControlsTest, public testing::WithParamInterface<SeekCase> {};

// A track of 180000 ms on a travel of 641 px: one pixel is 280 ms.
TEST_P(SeekTest, MovesTheTrackAsADragOfItsKnobWould) {
  StartSet();
  if (GetParam().paused) Pause();
  // Puts the fake player at the starting position before the request.
  SetDevice().SetPosition(GetParam().from);
  const int plays = SetDevice().PlayCalls();
  Desktop().Seek(GetParam().offsetUs);
  // Forward: 10000 + 50000 = 60000 ms, pixel 214 (60000 / 280 rounded down), so 214 × 280 = 59920.
  // Backward: 80000 ms gives pixel 285 and 79800. Past the end clamps to the last pixel, 641 × 280
  // = 179480, and before the start clamps to 0.
  EXPECT_EQ(form->MediaPlayer1.Position(), GetParam().to);
  // The desktop is told of the seek once, in microseconds.
  EXPECT_EQ(controls.seeked, QList<qint64>{GetParam().to * qint64{1000}});
  EXPECT_EQ(ui().Button17->x(), GetParam().to / 280);
  EXPECT_EQ(State().status, GetParam().paused ? Status::Paused : Status::Playing);
  // A playing track gets one more Play call after the move; a paused one gets none and stays
  // paused.
  EXPECT_EQ(SetDevice().PlayCalls(), plays + (GetParam().paused ? 0 : 1));
  // Timer1 runs after the seek in both cases, even after a pause had stopped it.
  EXPECT_TRUE(form->Timer1.isActive());
  EXPECT_FALSE(form->stisk);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SeekTest,
                         testing::Values(SeekCase{"forward", false, 10000, 50000000, 59920},
                                         SeekCase{"backward while paused", true, 100000, -20000000,
                                                  79800},
                                         SeekCase{"past the end", false, 170000, 600000000, 179480},
                                         SeekCase{"before the start", false, 3000, -600000000, 0}),
                         [](const auto& info) {
                           // gtest names may hold only letters, digits and underscores, so the
                           // spaces in the case names become underscores.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(MediaControlsTest, SetPositionMovesOnlyTheTrackItNamesAndOnlyWithinIt) {
  StartSet();
  SetDevice().SetPosition(1000);
  // Three requests are refused: a track id other than the current one, a position one microsecond
  // past the 180000000 µs length, and a negative position.
  Desktop().SetPosition(QStringLiteral("/io/github/tirvo/Prehravac/track/2"), 90000000);
  Desktop().SetPosition(State().trackId, 180000001);
  Desktop().SetPosition(State().trackId, -1);
  EXPECT_EQ(form->MediaPlayer1.Position(), 1000);
  EXPECT_TRUE(controls.seeked.isEmpty());
  Desktop().SetPosition(State().trackId, 90000000);
  // 90000000 µs is 90000 ms, pixel 321 after rounding 90000 / 280 down, so the player lands at 321
  // × 280 = 89880 ms.
  EXPECT_EQ(form->MediaPlayer1.Position(), 89880);  // knob at 321
  EXPECT_EQ(controls.seeked, QList<qint64>{89880000});
  EXPECT_EQ(Desktop().PositionUs(), 89880000);
}

TEST_F(MediaControlsTest, WithoutARunningSetThereIsNothingToSeek) {
  ListFiles({"a.mp3"});
  Desktop().Seek(5000000);
  // The MPRIS path for no track names nothing that could be moved.
  Desktop().SetPosition(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"), 0);
  EXPECT_EQ(Desktop().PositionUs(), 0);
  EXPECT_TRUE(controls.seeked.isEmpty());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(MediaControlsTest, ADragOfTheKnobIsAnnouncedAsASeek) {
  StartSet();
  emit ui().Button17->MouseDown(5);
  emit ui().Button17->MouseMove(105);
  // The knob was pressed at 5 and moved to 105, a drag of 100 px from 0, so the release seeks to
  // 100 × 280 = 28000 ms, announced as 28000000 µs.
  emit ui().Button17->MouseUp(0);
  EXPECT_EQ(controls.seeked, QList<qint64>{28000000});
  emit ui().Button17->MouseUp(0);  // a release without a press seeks nothing
  EXPECT_EQ(controls.seeked.size(), 1);
}

TEST_F(MediaControlsTest, AFailingOpenShowsOneErrorBoxAndNothingPlays) {
  ListFiles({"a.mp3"});
  // Only the next open fails, so the second request below succeeds.
  SetDevice().FailNextOpen(QStringLiteral("The file cannot be played"));
  Desktop().PlayPause();
  // The device's message is shown with a full stop added.
  ASSERT_EQ(messages.Messages(), QStringList({"The file cannot be played."}));
  EXPECT_EQ(State().status, Status::Stopped);
  EXPECT_TRUE(State().trackId.isEmpty());
  EXPECT_FALSE(form->ProgramRunning);
  Desktop().PlayPause();  // as a second click, it runs the set start again
  EXPECT_EQ(State().status, Status::Playing);
  // The second start adds no box.
  EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(MediaControlsTest, RequestsAreNotTakenWhileAnErrorBoxIsOpen) {
  ListFiles({"a.mp3"});
  QDialog box;
  box.setModal(true);
  box.show();
  // A shown modal dialog becomes the active modal widget, as an error box would.
  ASSERT_EQ(QApplication::activeModalWidget(), &box);
  // While it is active the request is dropped and the program does not start.
  Desktop().PlayPause();
  EXPECT_FALSE(form->ProgramRunning);
  box.close();
  Desktop().PlayPause();
  EXPECT_TRUE(form->ProgramRunning);
}

TEST_F(MediaControlsTest, ARequestBeforeTheWindowWasEverActivatedFindsTheSkinPictures) {
  ListFiles({"a.mp3"});
  form->ApplicationPath.clear();  // as when no window manager ever activates the window
  Desktop().PlayPause();
  EXPECT_EQ(messages.Messages(), QStringList());
  // The request fills the path from the application's directory with a trailing slash, so the skin
  // pictures load and the pause face appears without an error box.
  EXPECT_EQ(form->ApplicationPath, QCoreApplication::applicationDirPath() + u'/');
  EXPECT_EQ(State().status, Status::Playing);
  EXPECT_EQ(ui().Image2->Tag(), kPauseFace);
}

// The sound output goes while the set plays and its countdown runs. The report to the desktop
// after every event reads only what the window holds, so the events that do not ask the player
// (a countdown tick, a mouse move over the pictures, a Position read over the bus) raise
// nothing; the loss shows once, at the first tick that asks the player, and escapes no barrier.
TEST_F(MediaControlsTest, ALostOutputShowsOneBoxAndEscapesNoBarrier) {
  const QString lost = QStringLiteral("Zvukové zařízení bylo odpojeno");
  ui().CheckBox1->setChecked(true);
  ui().RadioButton7->setChecked(true);
  // Arms the countdown in the after-time mode for five minutes, so Timer3 runs with the set.
  ui().SpinEdit3->SetValue(5);
  StartSet();
  ASSERT_TRUE(form->Timer3.isActive());
  SetDevice().Advance(4000);
  Tick(form->Timer1);
  // After the player reached 4000 ms and a Timer1 tick, this is the report the events below must
  // leave alone.
  const NowPlaying before = State();
  // Only the next length read fails, with a lost-device message.
  SetDevice().FailNextLength(lost);
  const auto untouched = [&](const char* event) {
    EXPECT_TRUE(messages.boxes.empty()) << event;
    EXPECT_EQ(State(), before) << event;
  };
  EXPECT_NO_THROW(Tick(form->Timer3));
  untouched("countdown tick");
  EXPECT_NO_THROW(emit ui().Image3->MouseMove());
  EXPECT_NO_THROW(emit ui().Image2->MouseMove());
  untouched("mouse moves");
  // The bus read gives the player's 4000 ms in microseconds without asking for the length.
  EXPECT_EQ(Desktop().PositionUs(), 4000000);
  untouched("Position read");
  // This tick asks the player, meets the failure and shows it once, with a full stop added.
  EXPECT_NO_THROW(Tick(form->Timer1));
  EXPECT_EQ(messages.Messages(), QStringList{lost + u'.'});
  // Two more rounds of every kind of event neither throw nor add a box.
  for (int round = 0; round < 2; ++round) {
    EXPECT_NO_THROW(Tick(form->Timer3));
    EXPECT_NO_THROW(emit ui().Image3->MouseMove());
    EXPECT_NO_THROW(Tick(form->Timer1));
  }
  EXPECT_EQ(messages.boxes.size(), 1u);
  // The report keeps the length it had before the loss, and the set still counts as running.
  EXPECT_EQ(State().lengthUs, 180000000);
  EXPECT_TRUE(form->ProgramRunning);
}

TEST_F(MediaControlsTest, QuitClosesTheWindowAndRaiseShowsIt) {
  Show();
  // Quit hides the window and Raise shows it again.
  Desktop().Quit();
  EXPECT_FALSE(form->isVisible());
  Desktop().Raise();
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
