// What a real modal error box does to the window behind it: opening it sends a leave to the
// widget last under the mouse and takes the focus from the focused one. Neither is the user's.
#include "FormFixture.h"
#include "ModalPresenter.h"
#include "rtl/Paths.h"

namespace {

constexpr double kMinute = 1.0 / 1440;

class ErrorBoxTest : public FormFixture {
 protected:
  void SetUp() override {
    MakeForm(boxes);
    ShowActive();
  }
  void TearDown() override { form.reset(); }
  // The mouse moves onto a control, then off it to a place of the window over no control, as
  // the window system reports it.
  // A move to where the pointer already is would not be reported: each lands a pixel further.
  void MoveOnto(QWidget* control) {
    QTest::mouseMove(control, control->rect().center() + QPoint(++nudge_ % 3, 0));
  }
  void MoveAway() { QTest::mouseMove(form.get(), QPoint(145, 98)); }
  QString CannotOpen(const QString& name) const {
    return QStringLiteral("Cannot open file \"%1\". No such file or directory.")
        .arg(form->ApplicationPath + QStringLiteral("Buttons/") + name);
  }

  ModalPresenter boxes;

 private:
  int nudge_ = 0;
};

struct FailedLoadCase {
  const char* name;
  TImage* Ui::TForm1::*image;
  int face;
  QStringList missing;
  bool leave;  // the mouse goes on off the picture
  const char* failed;
};

void PrintTo(const FailedLoadCase& failedLoad, std::ostream* out) {
  *out << failedLoad.name;
}

class FailedLoadTest : public ErrorBoxTest, public testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoadTest, EachFailedLoadShowsOneBoxAndItsOwnBoxLoadsNothing) {
  ListFiles({"a.mp3"});
  TImage* image = ui().*GetParam().image;
  image->SetTag(GetParam().face);
  for (const QString& name : GetParam().missing) RemoveSkin(name);
  const QString expected = CannotOpen(QString::fromUtf8(GetParam().failed));
  for (int round = 1; round <= 2; ++round) {
    boxes.boxes.clear();
    MoveOnto(image);
    if (GetParam().leave) MoveAway();
    EXPECT_EQ(boxes.Messages(), QStringList{expected}) << "round " << round;
    EXPECT_EQ(boxes.nested, 0) << "round " << round;
    boxes.nested = 0;
    ShowActive();
  }
  EXPECT_TRUE(boxes.allActivated);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FailedLoadTest,
    testing::Values(
        FailedLoadCase{
            "Image2Leave", &Ui::TForm1::Image2, kPlayFace, {"Play up.jpg"}, true, "Play up.jpg"},
        FailedLoadCase{"Image4LeaveInThePauseFace",
                       &Ui::TForm1::Image4,
                       kPauseFace,
                       {"Pause up.jpg"},
                       true,
                       "Pause up.jpg"},
        // The box of a failed move must not run the leave, whose picture is missing too.
        FailedLoadCase{"Image2Move",
                       &Ui::TForm1::Image2,
                       kPlayFace,
                       {"Play mmove.jpg", "Play up.jpg"},
                       false,
                       "Play mmove.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// How the user leaves the box once the error box has closed.
enum class Leaving {
  Tab,            // the window active again, the focus back on the box
  ClickInactive,  // a click on another box while the window is not active yet
};

struct TypedCase {
  const char* name;
  TSpinEdit* Ui::TForm1::*spin;
  Leaving leaving;
  const char* typed;  // into the selected text, key by key; the last key fails to build
  double kept;        // the length in minutes after the failure
  const char* left;   // the text once the user has left the box
  double built;       // the length in minutes then
  int boxesOnLeaving;
};

void PrintTo(const TypedCase& typed, std::ostream* out) {
  *out << typed.name;
}

class TypedTest : public ErrorBoxTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTest, TheBoxKeepsTheTextAndOnlyLeavingTheBoxBringsItIntoRange) {
  ui().RadioButton7->setChecked(true);
  TSpinEdit* spin = ui().*GetParam().spin;
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, GetParam().typed);
  EXPECT_EQ(boxes.Messages(), QStringList{"Invalid argument to time encode."});
  EXPECT_EQ(boxes.nested, 0);
  EXPECT_EQ(spin->text(), QString::fromUtf8(GetParam().typed));
  EXPECT_NEAR(form->CasInterval, GetParam().kept * kMinute, 1e-12);

  boxes.boxes.clear();
  if (GetParam().leaving == Leaving::Tab) {
    ShowActive();
    ASSERT_TRUE(spin->hasFocus());
    QTest::keyClick(spin, Qt::Key_Tab);
  } else {
    // Another window holds the activation, as none may be given back after a box.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));
    TSpinEdit* next = spin == ui().SpinEdit2 ? ui().SpinEdit3 : ui().SpinEdit2;
    next->setFocus(Qt::MouseFocusReason);
    // Coming back, the window may open a box at once, which takes the activation again.
    form->activateWindow();
    const QString left = QString::fromUtf8(GetParam().left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spin->text() == left; }, 5000))
        << "the box still reads " << spin->text().toStdString();
  }
  EXPECT_FALSE(spin->hasFocus());
  EXPECT_EQ(spin->text(), QString::fromUtf8(GetParam().left));
  EXPECT_EQ(boxes.boxes.size(), static_cast<size_t>(GetParam().boxesOnLeaving));
  EXPECT_EQ(boxes.nested, 0);
  EXPECT_NEAR(form->CasInterval, GetParam().built * kMinute, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    SpinEdits, TypedTest,
    testing::Values(TypedCase{"Minutes", &Ui::TForm1::SpinEdit3, Leaving::Tab, "75", 7, "59", 59,
                              0},
                    TypedCase{"Hours", &Ui::TForm1::SpinEdit2, Leaving::Tab, "150", 15 * 60 + 30,
                              "99", 15 * 60 + 30, 1},
                    TypedCase{"MinutesLeftWhileInactive", &Ui::TForm1::SpinEdit3,
                              Leaving::ClickInactive, "75", 7, "59", 59, 0},
                    TypedCase{"HoursLeftWhileInactive", &Ui::TForm1::SpinEdit2,
                              Leaving::ClickInactive, "150", 15 * 60 + 30, "99", 15 * 60 + 30, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorBoxTest, AnotherWindowTakingTheFocusKeepsTheTypedValue) {
  TSpinEdit* spin = ui().SpinEdit4;
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, "5000");
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));
  EXPECT_EQ(spin->text(), QStringLiteral("5000"));

  ShowActive();
  QTest::keyClick(spin, Qt::Key_Tab);
  EXPECT_EQ(spin->text(), QStringLiteral("1000"));
}

TEST_F(ErrorBoxTest, ASetStartTakesTheFocusFromTheBoxAndBringsItIntoRange) {
  ListFiles({"a.mp3"});
  TSpinEdit* spin = ui().SpinEdit4;
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, "5000");
  Click(ui().Image2);
  EXPECT_FALSE(spin->hasFocus());
  EXPECT_EQ(spin->text(), QStringLiteral("1000"));
  EXPECT_EQ(boxes.Messages(), QStringList());
}

// Keeps the window from learning that it has been activated.
class NoActivation : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++eaten;
    return event->type() == QEvent::WindowActivate;
  }
  int eaten = 0;
};

// A window system may leave a new window inactive (no window manager, focus-stealing
// prevention) while the mouse already crosses it.
class BeforeActivationTest : public ErrorBoxTest {
 protected:
  void SetUp() override {
    QDir::setCurrent(QStringLiteral("/"));
    const MediaDeviceFactory factory = [] { return std::make_unique<FakeMediaDevice>(); };
    form = std::make_unique<TForm1>(Services{factory, power, clock, boxes});
    form->installEventFilter(&inactive);
    form->show();
    QApplication::processEvents();
  }
  NoActivation inactive;
};

TEST_F(BeforeActivationTest, ThePicturesComeFromTheProgramFolder) {
  EXPECT_EQ(form->ApplicationPath, ApplicationFolder());
  MoveOnto(ui().Image2);
  MoveAway();
  MoveOnto(ui().Image4);
  MoveAway();
  EXPECT_EQ(boxes.Messages(), QStringList());
  const QImage up(ApplicationFolder() + QStringLiteral("Buttons/Play up.jpg"));
  ASSERT_FALSE(up.isNull());
  EXPECT_EQ(ui().Image2->Picture(), up);
  EXPECT_EQ(ui().Image4->Picture(), up);
  EXPECT_GT(inactive.eaten, 0) << "the window was never activated: nothing was tried";
}

}  // namespace
