/*
 * Checks the form's custom controls on their own, outside the form. A TSpinEdit is driven by
 * SetText, key clicks and focus-out events built by hand. The tests fix how its text, Value(),
 * arrow steps and Change signal relate: typed text is held in range only when the user tabs out of
 * the box. TCheckBox and TRadioButton are checked from code while QSignalSpy counts their Click
 * signals.
 */
#include <QLineEdit>
#include <QSignalSpy>

#include "FormFixture.h"

namespace {

// One text given to the box and the Value() it must then read. With the range 1..59, "75" and "-3"
// read as they are, because reading does not clamp. Text that is not a whole number, such as
// "2.5", "-" or "", reads as the minimum 1.
struct ValueCase {
  const char* text;
  int value;
};

class SpinValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(SpinValueTest, ReadsTheTextAsAWholeNumberOrTheMinimum) {
  TSpinEdit spin;
  spin.SetMinValue(1);
  spin.SetMaxValue(59);
  spin.SetText(QString::fromUtf8(GetParam().text));
  EXPECT_EQ(spin.Value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinValueTest,
                         testing::Values(ValueCase{"30", 30}, ValueCase{"75", 75},
                                         ValueCase{"-3", -3}, ValueCase{"+7", 7}, ValueCase{"", 1},
                                         ValueCase{"-", 1}, ValueCase{"2.5", 1}));

class SpinEditTest : public testing::Test {
 protected:
  // The box is shown and focused with all of its text selected, so the first typed key replaces
  // the "30" instead of adding to it.
  void SetUp() override {
    spin.SetMinValue(1);
    spin.SetMaxValue(59);
    spin.SetValue(30);
    spin.show();
    spin.setFocus();
    spin.selectAll();
  }
  TSpinEdit spin;
  QLineEdit other;
};

TEST_F(SpinEditTest, TypingTakesDigitsAndSignsAndIsNotHeldInRange) {
  // The "x" is dropped, and 75 is not cut down to the maximum 59 while the box keeps the focus.
  QTest::keyClicks(&spin, "7x5");
  EXPECT_EQ(spin.text(), QStringLiteral("75"));
  EXPECT_EQ(spin.Value(), 75);
}

TEST_F(SpinEditTest, TheArrowKeysStepByOneAndStopAtTheEnds) {
  // Each press moves one step, and a press at 59 or at 1 leaves the value where it is.
  spin.SetValue(58);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.Value(), 59);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.Value(), 59);
  spin.SetValue(2);
  QTest::keyClick(&spin, Qt::Key_Down);
  QTest::keyClick(&spin, Qt::Key_Down);
  EXPECT_EQ(spin.Value(), 1);
}

struct StepCase {
  const char* typed;
  Qt::Key key;
  const char* after;
};

class SpinStepTest : public testing::TestWithParam<StepCase> {};

// A typed value outside the range steps from the nearer end.
TEST_P(SpinStepTest, TheArrowKeysStepFromTheValueOrTheNearerEnd) {
  TSpinEdit spin;
  spin.SetMinValue(1);
  spin.SetMaxValue(1000);
  spin.SetText(QString::fromUtf8(GetParam().typed));
  QTest::keyClick(&spin, GetParam().key);
  EXPECT_EQ(spin.text(), QString::fromUtf8(GetParam().after));
}

// 5000 is above 1000 and is taken as 1000, so Up stays at 1000 and Down gives 999. -7 is below 1
// and is taken as 1, so Up gives 2 and Down stays at 1. Empty text reads as the minimum and steps
// to 2, while "x" is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Values, SpinStepTest,
    testing::Values(StepCase{"5000", Qt::Key_Up, "1000"}, StepCase{"5000", Qt::Key_Down, "999"},
                    StepCase{"-7", Qt::Key_Up, "2"}, StepCase{"-7", Qt::Key_Down, "1"},
                    StepCase{"1000", Qt::Key_Up, "1000"}, StepCase{"", Qt::Key_Up, "2"},
                    StepCase{"x", Qt::Key_Down, "x"}));

struct LeaveCase {
  const char* typed;
  const char* after;
};

class SpinLeaveTest : public SpinEditTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(SpinLeaveTest, LeavingBringsTheValueIntoRange) {
  spin.SetText(QString::fromUtf8(GetParam().typed));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&spin, &out);
  EXPECT_EQ(spin.text(), QString::fromUtf8(GetParam().after));
}

// A Tab focus-out brings the text into range: 75 becomes 59, and 0 or -4 become 1. An in-range 12
// stays, and empty text stays empty instead of becoming the minimum.
INSTANTIATE_TEST_SUITE_P(Values, SpinLeaveTest,
                         testing::Values(LeaveCase{"75", "59"}, LeaveCase{"-4", "1"},
                                         LeaveCase{"0", "1"}, LeaveCase{"12", "12"},
                                         LeaveCase{"", ""}));

// Another window or a box taking the focus is not the user leaving the box.
TEST_F(SpinEditTest, LosingTheFocusToAnotherWindowKeepsTheText) {
  spin.SetText(QStringLiteral("75"));
  // Both reasons are sent in turn to the same box, so the text must survive both of them.
  for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(&spin, &out);
    EXPECT_EQ(spin.text(), QStringLiteral("75")) << reason;
  }
}

TEST_F(SpinEditTest, ChangeFiresOnEveryChangeOfTheText) {
  QSignalSpy changes(&spin, &TSpinEdit::Change);
  QTest::keyClicks(&spin, "75");  // typed: two changes
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&spin, &out);  // replaced by 59
  QTest::keyClick(&spin, Qt::Key_Down);      // stepped to 58
  // Four changes: "7" and "75" while typing, 59 on leaving, and 58 from the arrow key.
  EXPECT_EQ(changes.count(), 4);
  EXPECT_EQ(spin.Value(), 58);
}

// Click is counted here for setChecked from code. The second setChecked(true) changes nothing and
// fires nothing, so the box counts 2. Both radio buttons share one parent, so checking the second
// clears the first without a Click from the first.
TEST(CheckAndRadioTest, ClickFiresOnChangesByCodeAndOnlyOnChanges) {
  QWidget frame;
  TCheckBox box(&frame);
  TRadioButton first(&frame);
  TRadioButton second(&frame);
  first.setChecked(true);
  QSignalSpy boxClicks(&box, &TCheckBox::Click);
  QSignalSpy firstClicks(&first, &TRadioButton::Click);
  QSignalSpy secondClicks(&second, &TRadioButton::Click);
  box.setChecked(true);
  box.setChecked(true);
  box.setChecked(false);
  EXPECT_EQ(boxClicks.count(), 2);
  second.setChecked(true);  // checks one, clears the other
  EXPECT_EQ(secondClicks.count(), 1);
  EXPECT_EQ(firstClicks.count(), 0);
  EXPECT_FALSE(first.isChecked());
}

}  // namespace
