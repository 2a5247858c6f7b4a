#include "FormFixture.h"

namespace {

// The set bar and the preview bar share one behaviour; each case runs on both.
struct Bar {
  const char* name;
  TButton* (*knob)(Ui::TForm1&);
  int travel;
  bool setBar;
  // Worked by hand for a track of 180 s: the scale is 180000 div travel (280 for the set bar,
  // 435 for the preview bar).
  int leftAtTheEnd;   // 180000 div scale
  int seekFrom50000;  // 50000 div scale × scale
};

const Bar kSetBar{"Set", [](Ui::TForm1& ui) { return ui.Button17; }, 641, true, 642, 49840};
const Bar kPreviewBar{"Preview", [](Ui::TForm1& ui) { return ui.Button4; }, 413, false, 413, 49590};

class SeekBarTest : public FormFixture, public testing::WithParamInterface<Bar> {
 protected:
  // Opens a track of the given length on the bar's player and lets it play.
  void Play(int length) {
    ListFiles({"a.mp3"});
    if (GetParam().setBar) {
      SetDevice().SetDefaultLength(length);
      Click(ui().Image2);
    } else {
      PreviewDevice().SetDefaultLength(length);
      Click(ui().Image4);
    }
  }
  FakeMediaDevice& Device() { return GetParam().setBar ? SetDevice() : PreviewDevice(); }
  TImage* FaceButton() { return GetParam().setBar ? ui().Image2 : ui().Image4; }
  QTimer& Timer() { return GetParam().setBar ? form->Timer1 : form->Timer2; }
  TButton* Knob() { return GetParam().knob(ui()); }
  void Press(int x) { emit Knob()->MouseDown(x); }
  void Move(int x) { emit Knob()->MouseMove(x); }
  void Release() { emit Knob()->MouseUp(0); }
};

TEST_P(SeekBarTest, TheTravelIsTheRailLessTheKnob) {
  Play(180000);
  Device().SetPosition(Device().Length());
  Tick(Timer());
  EXPECT_EQ(Knob()->x(), GetParam().leftAtTheEnd);  // may stand past the travel at the very end
  EXPECT_GE(Knob()->x(), GetParam().travel);
}

struct DragCase {
  int from;  // knob's Left at the press
  int grab;  // X of the press within the knob
  int to;    // X of the move, in the knob's coordinates
  int left;  // knob's Left after the move; -1 for the travel
};

TEST_P(SeekBarTest, DragsMoveTheKnobUnderThePointerWithinTheTravel) {
  const DragCase cases[] = {
      {100, 5, 55, 150}, {100, 5, -200, 0}, {100, 5, 2000, -1}, {0, 8, 8, 0}, {200, 5, 0, 195}};
  Play(180000);
  for (const DragCase& c : cases) {
    Knob()->move(c.from, 0);
    Press(c.grab);
    Move(c.to);
    EXPECT_EQ(Knob()->x(), c.left < 0 ? GetParam().travel : c.left) << c.from << "," << c.to;
    form->stisk = form->stisk2 = false;
  }
}

TEST_P(SeekBarTest, MovesAreIgnoredWithoutAPressAndWhileTheKnobStandsPastItsTravel) {
  Play(180000);
  Knob()->move(100, 0);
  Move(50);
  EXPECT_EQ(Knob()->x(), 100);
  Knob()->move(GetParam().travel + 1, 0);
  Press(5);
  Move(-100);
  EXPECT_EQ(Knob()->x(), GetParam().travel + 1);
}

struct ReleaseCase {
  const char* name;
  int face;
  int left;
  bool atEnd;  // the target is the end of the track
  TMPModes modeAfter;
  bool timerAfter;
};

TEST_P(SeekBarTest, AReleaseSeeksToTheKnobPlaysUnderThePauseFaceAndKeepsTheTimerOnShortOfTheEnd) {
  // 641 × 300 and 413 × 300: a length that the travel divides, so the travel is the end.
  const int length = GetParam().travel * 300;
  const ReleaseCase cases[] = {
      {"pause face", kPauseFace, 100, false, mpPlaying, true},
      {"play face", kPlayFace, 100, false, mpStopped, true},
      {"pause face at the end", kPauseFace, GetParam().travel, true, mpStopped, false},
      {"play face at the end", kPlayFace, GetParam().travel, true, mpStopped, false}};
  Play(length);
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Timer().stop();
    FaceButton()->SetTag(c.face);
    Knob()->move(c.left, 0);
    Press(3);
    Release();
    EXPECT_EQ(Device().Position(), 300 * c.left);
    EXPECT_EQ(Device().Position() == length, c.atEnd);
    EXPECT_EQ(Device().Mode(), c.modeAfter);
    EXPECT_EQ(Timer().isActive(), c.timerAfter);
    EXPECT_FALSE(form->stisk || form->stisk2);
  }
}

TEST_P(SeekBarTest, AReleaseAfterATickSeeksToWhereTheTickPutTheKnob) {
  Play(180000);
  Press(5);
  Move(300);  // the knob follows the pointer ...
  Device().SetPosition(50000);
  Tick(Timer());  // ... until the tick puts it back at the play position
  Release();
  EXPECT_EQ(Device().Position(), GetParam().seekFrom50000);
  EXPECT_EQ(Device().Mode(), mpPlaying);
}

TEST_P(SeekBarTest, AReleaseWithNoOpenFileFailsAndStillEndsTheDrag) {
  Press(5);
  Move(40);
  Release();
  EXPECT_EQ(messages.Messages(), QStringList({"No MCI device open."}));
  EXPECT_EQ(Knob()->x(), 35);
  EXPECT_FALSE(form->stisk || form->stisk2);
}

TEST_P(SeekBarTest, AFileShorterThanTheTravelPlacesTheKnobByProportion) {
  Play(300);
  Device().SetPosition(150);
  Tick(Timer());
  EXPECT_EQ(Knob()->x(), GetParam().travel / 2);
  EXPECT_TRUE(messages.boxes.empty());
  Knob()->move(200, 0);
  Press(1);
  Release();
  EXPECT_EQ(Device().Position(), 0);  // 0 × Left: the start
}

INSTANTIATE_TEST_SUITE_P(Bars, SeekBarTest, testing::Values(kSetBar, kPreviewBar),
                         [](const auto& info) { return std::string(info.param.name); });

using SetBarTest = FormFixture;

TEST_F(SetBarTest, TheWorkedExampleOfATrackOf180000) {
  ListFiles({"a.mp3"});
  SetDevice().SetDefaultLength(180000);
  Click(ui().Image2);
  SetDevice().SetPosition(90000);
  Tick(form->Timer1);
  EXPECT_EQ(ui().Button17->x(), 321);
  EXPECT_EQ(ui().ProgressBar1->value(), 324);
  ui().Button17->move(320, 0);
  emit ui().Button17->MouseDown(4);
  emit ui().Button17->MouseUp(4);
  EXPECT_EQ(SetDevice().Position(), 89600);
  EXPECT_EQ(ui().ProgressBar1->value(), 324);  // only ticks move the fill
  SetDevice().FinishTrack();
  Tick(form->Timer1);
  EXPECT_EQ(ui().Button17->x(), 642);
  EXPECT_EQ(ui().ProgressBar1->value(), 645);
}

// The fill is drawn in one colour, the window's sky blue, as far as its value reaches, and the
// groove's field beyond it, also after a tick has moved it.
TEST_F(SetBarTest, TheFillIsDrawnUpToItsValue) {
  ListFiles({"a.mp3"});
  SetDevice().SetDefaultLength(180000);
  Click(ui().Image2);
  const QColor skyBlue(166, 202, 240);
  for (const int position : {90000, 135000}) {
    SetDevice().SetPosition(position);
    Tick(form->Timer1);
    const QImage drawn = ui().ProgressBar1->grab().toImage();
    const int filled = drawn.width() * ui().ProgressBar1->value() / ui().ProgressBar1->maximum();
    for (const int x : {1, filled / 2, filled - 2})
      EXPECT_EQ(drawn.pixelColor(x, 2), skyBlue) << "at " << x << " of " << filled;
    const QColor field = ui().ProgressBar1->palette().color(QPalette::Base);
    for (const int x : {filled + 2, (filled + drawn.width()) / 2})
      EXPECT_EQ(drawn.pixelColor(x, 2), field) << "at " << x << " of " << filled;
  }
}

TEST_F(SetBarTest, AReleaseInACompletedSetPlaysTheLastTrackOnAndCompletesItAgain) {
  ListFiles({"a.mp3"});
  ui().SpinEdit4->SetValue(1);
  Click(ui().Image2);
  EndTrack();
  ASSERT_FALSE(form->Timer1.isActive());
  ui().Button17->move(100, 0);
  emit ui().Button17->MouseDown(1);
  emit ui().Button17->MouseUp(1);
  EXPECT_EQ(SetDevice().Mode(), mpPlaying);
  EXPECT_TRUE(form->Timer1.isActive());
  EndTrack();
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(SetDevice().Opened().size(), 1);
}

TEST_F(SetBarTest, ARealMouseDragMovesTheKnobAndSeeksOnRelease) {
  Show();
  ListFiles({"a.mp3"});
  SetDevice().SetDefaultLength(641 * 100);
  Click(ui().Image2);
  QTest::mousePress(ui().Button17, Qt::LeftButton, {}, QPoint(8, 10));
  QTest::mouseMove(ui().Button17, QPoint(208, 10));
  QTest::mouseRelease(ui().Button17, Qt::LeftButton, {}, QPoint(208, 10));
  EXPECT_EQ(ui().Button17->x(), 200);
  EXPECT_EQ(SetDevice().Position(), 20000);
  EXPECT_FALSE(form->stisk);
}

}  // namespace
