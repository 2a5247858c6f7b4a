/*
 * Tests the form's power-off feature: arming by the check box or the power picture, the time boxes
 * that build the countdown length, the countdown driven by Timer3 against a fake clock, and the
 * sleep, hibernate or shutdown request made when a set completes or the countdown expires. Times
 * are fractions of a day, as kSecond and kMinute show. The fixture's helpers arm the after-time
 * mode, start a set by clicking the play picture, and move the clock before each Timer3 tick.
 * Power requests land in power.calls and error boxes in messages.boxes.
 */
#include "FormFixture.h"

namespace {

// One day is 1, so a second is 1/86400 and a minute 1/1440.
constexpr double kSecond = 1.0 / 86400;
constexpr double kMinute = 1.0 / 1440;

class PowerOffTest : public FormFixture {
 protected:
  void ArmForTime(int hours, int minutes) {
    // Arms, picks the after-time mode, and sets the hours and minutes.
    ui().CheckBox1->setChecked(true);
    ui().RadioButton7->setChecked(true);
    ui().SpinEdit2->SetValue(hours);
    ui().SpinEdit3->SetValue(minutes);
  }
  void StartSet(int setSize = 10) {
    ListFiles({"a.mp3", "b.mp3"});
    // The set size goes into SpinEdit4 before the click on Image2 starts the set.
    ui().SpinEdit4->SetValue(setSize);
    Click(ui().Image2);
  }
  // The clock moves on and Timer3 ticks.
  void TickAfter(double seconds) {
    // The clock moves first, so the tick sees the new time.
    clock.AdvanceSeconds(seconds);
    Tick(form->Timer3);
  }
  QImage Picture() { return ui().Image1->Picture(); }
};

TEST_F(PowerOffTest, TheCheckBoxArmsAndTheImageFollows) {
  ui().Label7->show();
  ui().CheckBox1->setChecked(true);
  EXPECT_EQ(Picture(), SkinImage("power on.png"));
  ui().CheckBox1->setChecked(false);
  EXPECT_EQ(Picture(), SkinImage("power off.png"));
  EXPECT_FALSE(ui().Label7->isHidden());  // the check box leaves the countdown display alone
}

TEST_F(PowerOffTest, ThePictureTogglesTheArmingAndHidesTheCountdownWhenDisarming) {
  Click(ui().Image1);
  EXPECT_TRUE(ui().CheckBox1->isChecked());
  EXPECT_EQ(Picture(), SkinImage("power on.png"));
  ui().Label7->show();
  Click(ui().Image1);
  EXPECT_FALSE(ui().CheckBox1->isChecked());
  EXPECT_EQ(Picture(), SkinImage("power off.png"));
  // Disarming by the picture also hides the countdown, unlike the check box.
  EXPECT_TRUE(ui().Label7->isHidden());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PowerOffTest, APictureThatFailsBeforeTheCheckLeavesTheArmingAsItWas) {
  RemoveSkin("power on.png");
  Click(ui().Image1);
  // The picture loads before the box is checked, so its failure leaves the arming off with one
  // error box.
  EXPECT_FALSE(ui().CheckBox1->isChecked());
  EXPECT_EQ(messages.boxes.size(), 1u);
  ui().CheckBox1->setChecked(true);  // by the box itself: the arming holds, the picture not
  EXPECT_TRUE(ui().CheckBox1->isChecked());
  EXPECT_EQ(messages.boxes.size(), 2u);
}

TEST_F(PowerOffTest, TheModeShowsTheTimeBoxesAndBuildsTheLength) {
  ui().RadioButton7->setChecked(true);
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui().SpinEdit2, ui().SpinEdit3, ui().Label3, ui().Label4})
    EXPECT_FALSE(control->isHidden());
  // The default length is 30 minutes.
  EXPECT_DOUBLE_EQ(form->CasInterval, 30 * kMinute);
  ui().SpinEdit3->SetValue(45);
  ui().RadioButton6->setChecked(true);
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui().SpinEdit2, ui().SpinEdit3, ui().Label3, ui().Label4})
    EXPECT_TRUE(control->isHidden());
  // With the time boxes hidden the length is still built from them: 45 minutes.
  EXPECT_DOUBLE_EQ(form->CasInterval, 45 * kMinute);
}

struct BuildCase {
  const char* name;
  // Each entry names a spin box by member pointer and the text typed into it, applied in order.
  std::vector<std::pair<TSpinEdit * Ui::TForm1::*, const char*>> texts;
  double interval;  // in minutes
  int errors;
};

class BuildTest : public PowerOffTest, public testing::WithParamInterface<BuildCase> {};

TEST_P(BuildTest, EveryChangeRebuildsTheLengthOrKeepsTheLastGoodOne) {
  ui().RadioButton7->setChecked(true);
  for (const auto& [spin, text] : GetParam().texts) (ui().*spin)->SetText(QString::fromUtf8(text));
  // Hours 23 with the default 30 minutes give 23 × 60 + 30 = 1410; typing 24 next fails and 1410
  // stays. 7 then 75 keeps 7 with one box. Empty hours count as 0 and empty minutes as 1, and -5
  // fails.
  EXPECT_NEAR(form->CasInterval, GetParam().interval * kMinute, 1e-12);
  EXPECT_EQ(messages.boxes.size(), static_cast<size_t>(GetParam().errors));
  for (const auto& box : messages.boxes)
    EXPECT_EQ(box.second, QStringLiteral("Invalid argument to time encode."));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BuildTest,
    testing::Values(BuildCase{"Default", {}, 30, 0},
                    BuildCase{
                        "TwentyThreeHours", {{&Ui::TForm1::SpinEdit2, "23"}}, 23 * 60 + 30, 0},
                    BuildCase{"TwentyFourFails",
                              {{&Ui::TForm1::SpinEdit2, "23"}, {&Ui::TForm1::SpinEdit2, "24"}},
                              23 * 60 + 30,
                              1},
                    BuildCase{"TypedSevenThenFive",
                              {{&Ui::TForm1::SpinEdit3, "7"}, {&Ui::TForm1::SpinEdit3, "75"}},
                              7,
                              1},
                    BuildCase{"EmptyHoursAreZero", {{&Ui::TForm1::SpinEdit2, ""}}, 30, 0},
                    BuildCase{"EmptyMinutesAreOne", {{&Ui::TForm1::SpinEdit3, ""}}, 1, 0},
                    BuildCase{"NegativeFails", {{&Ui::TForm1::SpinEdit3, "-5"}}, 30, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerOffTest, LeavingTheMinutesBoxAtSeventyFiveBuildsFiftyNine) {
  ui().RadioButton7->setChecked(true);
  ui().SpinEdit3->SetText("75");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(ui().SpinEdit3, &out);
  // Leaving the box with 75 in it corrects the text to 59 and builds 59 minutes.
  EXPECT_EQ(ui().SpinEdit3->text(), QStringLiteral("59"));
  EXPECT_DOUBLE_EQ(form->CasInterval, 59 * kMinute);
}

TEST_F(PowerOffTest, TheCountdownShowsItselfAfterTheFirstSecond) {
  ArmForTime(0, 30);
  StartSet();
  EXPECT_TRUE(form->Timer3.isActive());
  EXPECT_DOUBLE_EQ(form->CasOdpocet, 30 * kMinute);
  // At the start the whole length remains and the label stays hidden.
  EXPECT_TRUE(ui().Label7->isHidden());
  TickAfter(1.2);
  EXPECT_FALSE(ui().Label7->isHidden());
  EXPECT_NEAR(form->CasOdpocet, 30 * kMinute - 1.2 * kSecond, 1e-9);
  // After 1.2 s, 30 minutes less 1.2 s remain, yet the label shows TimeToStr of 30 minutes less 2
  // s.
  EXPECT_EQ(ui().Label7->text(), TimeToStr(30 * kMinute - 2 * kSecond));
}

TEST_F(PowerOffTest, ARemainingTimeOfExactlyZeroDoesNotExpireTheNextTickDoes) {
  ArmForTime(0, 1);
  ui().RadioButton4->setChecked(true);
  clock.SetNow(0.5);  // a moment where the sum comes out exact
  StartSet();
  // The clock is put exactly at the expiry, so the remaining time comes out 0.0.
  clock.SetNow(form->CasStart + form->CasInterval);
  Tick(form->Timer3);
  EXPECT_EQ(form->CasOdpocet, 0.0);
  // Zero is not expiry; the request comes once the remaining time is below zero, at the next tick.
  EXPECT_TRUE(power.calls.isEmpty());
  TickAfter(1);
  EXPECT_EQ(power.calls, QStringList({"SetSuspendState(false,false,false)"}));
}

TEST_F(PowerOffTest, APauseFreezesTheCountdownAndTheResumeMovesTheExpiryByThePause) {
  ArmForTime(0, 30);
  ui().RadioButton5->setChecked(true);
  StartSet();
  TickAfter(60);
  const QString shown = ui().Label7->text();
  Click(ui().Image2);  // pause
  // Pausing stops Timer3, and the label keeps its value through ten minutes.
  EXPECT_FALSE(form->Timer3.isActive());
  clock.AdvanceSeconds(600);
  EXPECT_EQ(ui().Label7->text(), shown);
  Click(ui().Image2);  // resume ten minutes later
  EXPECT_TRUE(form->Timer3.isActive());
  TickAfter(1);
  // 30 minutes less the 60 s before the pause and the 1 s after the resume; the 600 s paused do
  // not count.
  EXPECT_NEAR(form->CasOdpocet, 29 * kMinute - kSecond, 1e-9);
  TickAfter(29 * 60 - 2);
  EXPECT_TRUE(power.calls.isEmpty());
  // The 29 × 60 − 2 s before this leave 1 s and no request; 2 s more pass the expiry and hibernate
  // is asked.
  TickAfter(2);
  EXPECT_EQ(power.calls, QStringList({"SetSuspendState(true,false,false)"}));
}

TEST_F(PowerOffTest, APauseBeforeTheFirstTickKeepsTheWholeLength) {
  ArmForTime(1, 5);
  StartSet();
  clock.AdvanceSeconds(0.4);
  Click(ui().Image2);
  clock.AdvanceSeconds(300);
  Click(ui().Image2);
  TickAfter(1);
  // The 0.4 s before the pause is not taken off: 65 minutes less only the 1 s after the resume.
  EXPECT_NEAR(form->CasOdpocet, 65 * kMinute - kSecond, 1e-9);
}

TEST_F(PowerOffTest, ResumingASetArmedForAfterTheSetStartsNoCountdown) {
  ui().CheckBox1->setChecked(true);
  StartSet();
  Click(ui().Image2);
  Click(ui().Image2);
  // Armed without the after-time mode, a resume starts no countdown.
  EXPECT_FALSE(form->Timer3.isActive());
}

TEST_F(PowerOffTest, StopEndsTheCountdownAndTheNextSetCountsAfresh) {
  ArmForTime(0, 10);
  StartSet();
  TickAfter(120);
  Click(ui().Image3);
  EXPECT_TRUE(ui().Label7->isHidden());
  EXPECT_FALSE(form->Timer3.isActive());
  // Stop ends the countdown but keeps the arming.
  EXPECT_TRUE(ui().CheckBox1->isChecked());
  clock.AdvanceSeconds(3600);
  Click(ui().Image2);
  TickAfter(1);
  // An hour later a new set counts the whole 10 minutes again.
  EXPECT_NEAR(form->CasOdpocet, 10 * kMinute - kSecond, 1e-9);
}

TEST_F(PowerOffTest, ASetThatCompletesUnderTheCountdownWaitsForTheExpiry) {
  ArmForTime(0, 5);
  ui().RadioButton4->setChecked(true);
  StartSet(1);
  EndTrack();
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_TRUE(form->Timer3.isActive());
  // A set completing before the expiry requests nothing; the countdown goes on and power stays
  // inhibited.
  EXPECT_TRUE(power.inhibited);
  TickAfter(5 * 60 + 1);
  // Once 5 minutes and 1 s have passed, sleep is asked and the set stops.
  EXPECT_EQ(power.calls, QStringList({"SetSuspendState(false,false,false)"}));
  EXPECT_FALSE(form->ProgramRunning);
}

// Each power action from each trigger: disarmed, the set stopped, one request.
struct ActionCase {
  const char* name;
  bool afterTime;
  TRadioButton* Ui::TForm1::*action;
  const char* request;
};

class ActionTest : public PowerOffTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, DisarmsStopsTheSetThenAsksOnce) {
  const ActionCase& c = GetParam();
  ui().CheckBox1->setChecked(true);
  (c.afterTime ? ui().RadioButton7 : ui().RadioButton6)->setChecked(true);
  (ui().*c.action)->setChecked(true);
  StartSet(2);
  EndTrack();
  EndTrack();  // the set completes
  // The after-time cases need a tick at 31 minutes, past the default 30.
  if (c.afterTime) TickAfter(31 * 60);
  EXPECT_EQ(power.calls, QStringList({QString::fromLatin1(c.request)}));
  // After the request the feature is disarmed and the set stopped, with the inhibitor released and
  // the player closed.
  EXPECT_FALSE(ui().CheckBox1->isChecked());
  EXPECT_EQ(Picture(), SkinImage("power off.png"));
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_TRUE(ui().Image3->isHidden());
  EXPECT_TRUE(ui().Label7->isHidden());
  EXPECT_FALSE(form->Timer3.isActive());
  EXPECT_FALSE(power.inhibited);
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  // Without arming again, the next set ends with no action at all.
  Click(ui().Image2);
  EndTrack();
  EndTrack();
  TickAfter(31 * 60);
  // The second set adds no request.
  EXPECT_EQ(power.calls.size(), 1);
}

// RadioButton3 asks UkoncitWindows(8), RadioButton4 sleep and RadioButton5 hibernate, the same for
// either trigger.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTest,
    testing::Values(
        ActionCase{"ShutDownAfterSet", false, &Ui::TForm1::RadioButton3, "UkoncitWindows(8)"},
        ActionCase{"SleepAfterSet", false, &Ui::TForm1::RadioButton4,
                   "SetSuspendState(false,false,false)"},
        ActionCase{"HibernateAfterSet", false, &Ui::TForm1::RadioButton5,
                   "SetSuspendState(true,false,false)"},
        ActionCase{"ShutDownAfterTime", true, &Ui::TForm1::RadioButton3, "UkoncitWindows(8)"},
        ActionCase{"SleepAfterTime", true, &Ui::TForm1::RadioButton4,
                   "SetSuspendState(false,false,false)"},
        ActionCase{"HibernateAfterTime", true, &Ui::TForm1::RadioButton5,
                   "SetSuspendState(true,false,false)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerOffTest, ACompletionArmedForATimeTakesNoAction) {
  ArmForTime(2, 0);
  StartSet(1);
  EndTrack();
  // In the after-time mode the completion of the set takes no action and the arming stays.
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_TRUE(ui().CheckBox1->isChecked());
}

struct FailureCase {
  const char* name;
  const char* missing;
};

class ActionFailureTest : public PowerOffTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ActionFailureTest, APictureThatFailsDuringTheActionKeepsTheComputerOn) {
  ui().CheckBox1->setChecked(true);
  ui().RadioButton4->setChecked(true);
  StartSet(1);
  // The picture is removed after the start, so only the load made during the action fails.
  RemoveSkin(QString::fromLatin1(GetParam().missing));
  EndTrack();
  // The failure comes before the request: no request, one box, disarmed and Timer1 stopped.
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_FALSE(ui().CheckBox1->isChecked());
  EXPECT_FALSE(form->Timer1.isActive());
  // The failure ends the stop of the set before it comes to rest.
  EXPECT_TRUE(form->ProgramRunning);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ActionFailureTest,
                         testing::Values(FailureCase{"PowerOff", "power off.png"},
                                         FailureCase{"PlayFace", "Play up.jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerOffTest, AFailedSetStartStillRunsTheCountdownToItsAction) {
  ArmForTime(0, 1);
  ListFiles({"a.mp3"});
  // Only the open fails; the countdown started by the click still runs.
  SetDevice().FailNextOpen("gone");
  Click(ui().Image2);
  ASSERT_FALSE(form->ProgramRunning);
  TickAfter(61);
  // 61 s against the 1-minute length passes the expiry, and shutdown is asked.
  EXPECT_EQ(power.calls, QStringList({"UkoncitWindows(8)"}));
}

}  // namespace
