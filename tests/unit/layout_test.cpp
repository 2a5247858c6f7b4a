#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWindow>

#include "FormFixture.h"

namespace {

struct ControlCase {
  const char* name;
  const char* parent;  // "" for the window
  QRect geometry;
  const char* text;  // caption, title or "" when it has none
  bool enabled;
  bool hidden;
};

// Every control of the window with its frame, place, size, text and initial state.
const ControlCase kControls[] = {
    {"Image2", "", {8, 21, 70, 70}, "", false, false},
    {"Image3", "", {92, 35, 44, 44}, "", true, true},
    {"Image4", "", {8, 274, 29, 28}, "", false, false},
    {"FileListBox1", "", {8, 310, 465, 280}, "", true, false},
    {"DirectoryListBox1", "", {479, 335, 187, 255}, "", true, false},
    {"DriveComboBox1", "", {479, 310, 187, 19}, "", true, false},
    {"GroupBox1", "", {8, 155, 658, 36}, "", true, false},
    {"Button17", "GroupBox1", {0, 0, 17, 35}, "", true, false},
    {"ProgressBar1", "GroupBox1", {0, 15, 689, 5}, "", true, false},
    {"Button3", "", {8, 245, 54, 22}, "^ ^ ^", true, false},
    {"GroupBox2", "", {43, 279, 430, 20}, "", true, false},
    {"Button4", "GroupBox2", {0, 0, 17, 20}, "", true, false},
    {"GroupBox3", "", {157, 23, 98, 68}, "Počet stop", true, false},
    {"SpinEdit4", "GroupBox3", {13, 23, 73, 30}, "10", true, false},
    {"GroupBox4", "", {435, 23, 117, 102}, "Režim vypnutí ", true, false},
    {"RadioButton6", "GroupBox4", {10, 23, 113, 17}, "po přehrání setu", true, false},
    {"RadioButton7", "GroupBox4", {10, 42, 113, 17}, "po uplynutí času", true, false},
    {"SpinEdit2", "GroupBox4", {10, 62, 41, 26}, "0", true, true},
    {"SpinEdit3", "GroupBox4", {63, 62, 41, 26}, "30", true, true},
    {"Label3", "GroupBox4", {10, 87, -1, -1}, "hodiny", true, true},
    {"Label4", "GroupBox4", {64, 87, -1, -1}, "minuty", true, true},
    {"GroupBox5", "", {356, 23, 70, 102}, "Vypnout PC", true, false},
    {"CheckBox1", "GroupBox5", {4, 18, 63, 18}, "aktivovat", true, false},
    {"Image1", "GroupBox5", {9, 34, 50, 50}, "", true, false},
    {"Label7", "GroupBox5", {21, 85, -1, -1}, "", true, true},
    {"GroupBox6", "", {259, 23, 91, 68}, "Režim přehrávání", true, false},
    {"RadioButton1", "GroupBox6", {14, 19, 75, 17}, "postupně", true, false},
    {"RadioButton2", "GroupBox6", {14, 42, 75, 17}, "náhodně", true, false},
    {"GroupBox7", "", {556, 23, 111, 102}, "Mód vypnutí", true, false},
    {"RadioButton3", "GroupBox7", {14, 23, 84, 17}, "vypnout ", true, false},
    {"RadioButton4", "GroupBox7", {14, 46, 84, 17}, "režim spánku", true, false},
    {"RadioButton5", "GroupBox7", {14, 69, 76, 17}, "hibernace", true, false},
    {"Label1", "", {8, 110, -1, -1}, "", true, false},
    {"Label2", "", {8, 129, -1, -1}, "", true, false},
};

QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) return spin->text();
  return {};
}

using LayoutTest = FormFixture;

TEST_F(LayoutTest, EveryControlStandsWhereTheLayoutPutsItWithItsTextAndState) {
  for (const ControlCase& control : kControls) {
    SCOPED_TRACE(control.name);
    auto* widget = form->findChild<QWidget*>(QString::fromLatin1(control.name));
    ASSERT_NE(widget, nullptr);
    const QString parent = QString::fromLatin1(control.parent);
    EXPECT_EQ(widget->parentWidget()->objectName(), parent.isEmpty() ? "TForm1" : parent);
    EXPECT_EQ(widget->pos(), control.geometry.topLeft());
    if (control.geometry.width() > 0) {
      EXPECT_EQ(widget->size(), control.geometry.size());
    }
    EXPECT_EQ(TextOf(widget), QString::fromUtf8(control.text));
    EXPECT_EQ(widget->isEnabled(), control.enabled);
    EXPECT_EQ(widget->isHidden(), control.hidden);
  }
}

TEST_F(LayoutTest, TheWindowHasItsCaptionSizeAndNoMaximiseButton) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tirvo Přehrávač 1.0"));
  EXPECT_EQ(form->size(), QSize(685, 608));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  for (const Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                    Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_TRUE(flags & hint) << "missing hint " << hint;
  }
  for (const Qt::WindowType hint : {Qt::WindowMaximizeButtonHint, Qt::WindowFullscreenButtonHint,
                                    Qt::WindowContextHelpButtonHint}) {
    EXPECT_FALSE(flags & hint) << "unexpected hint " << hint;
  }
  const QImage icon = form->windowIcon().pixmap(128, 128).toImage();
  EXPECT_EQ(icon.size(), QSize(128, 128));
  EXPECT_TRUE(icon.hasAlphaChannel());
}

TEST_F(LayoutTest, DefaultsRangesFacesAndTimersStartAsDesigned) {
  EXPECT_TRUE(ui().RadioButton6->isChecked());
  EXPECT_TRUE(ui().RadioButton1->isChecked());
  EXPECT_TRUE(ui().RadioButton3->isChecked());
  EXPECT_FALSE(ui().CheckBox1->isChecked());
  EXPECT_EQ(ui().SpinEdit4->MinValue(), 1);
  EXPECT_EQ(ui().SpinEdit4->MaxValue(), 1000);
  EXPECT_EQ(ui().SpinEdit2->MinValue(), 0);
  EXPECT_EQ(ui().SpinEdit2->MaxValue(), 99);
  EXPECT_EQ(ui().SpinEdit3->MinValue(), 1);
  EXPECT_EQ(ui().SpinEdit3->MaxValue(), 59);
  EXPECT_EQ(ui().ProgressBar1->minimum(), 0);
  EXPECT_EQ(ui().ProgressBar1->maximum(), 689);
  EXPECT_EQ(ui().ProgressBar1->value(), 0);
  EXPECT_EQ(ui().Image2->Tag(), kPlayFace);
  EXPECT_EQ(ui().Image4->Tag(), kPlayFace);
  EXPECT_EQ(form->Timer1.interval(), 500);
  EXPECT_EQ(form->Timer2.interval(), 500);
  EXPECT_EQ(form->Timer3.interval(), 1000);
  for (const QTimer* timer : {&form->Timer1, &form->Timer2, &form->Timer3})
    EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  EXPECT_EQ(form->MediaPlayer2.Mode(), mpNotReady);
  EXPECT_TRUE(form->MediaPlayer1.Notify());
}

TEST_F(LayoutTest, BuiltInPicturesShowUntilTheFirstLoad) {
  EXPECT_EQ(ui().Image2->Picture().size(), QSize(208, 197));
  EXPECT_EQ(ui().Image4->Picture(), ui().Image2->Picture());
  EXPECT_EQ(ui().Image3->Picture().size(), QSize(200, 200));
  EXPECT_EQ(ui().Image1->Picture().size(), QSize(860, 900));
  EXPECT_TRUE(ui().Image1->Picture().hasAlphaChannel());
}

TEST_F(LayoutTest, OnlyTheThreeHintedControlsShowAHint) {
  EXPECT_EQ(ui().Button3->toolTip(), QStringLiteral("přidat soubory"));
  EXPECT_EQ(ui().SpinEdit4->toolTip(), QStringLiteral("počet přehrávaných stop"));
  EXPECT_EQ(ui().Label7->toolTip(), QStringLiteral("odpočet času do vypnutí"));
  for (QWidget* hinted : std::initializer_list<QWidget*>{ui().Button3, ui().SpinEdit4, ui().Label7})
    EXPECT_EQ(hinted->toolTipDuration(), 2500);
  EXPECT_EQ(form->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
  int hints = 0;
  for (QWidget* widget : form->findChildren<QWidget*>()) hints += !widget->toolTip().isEmpty();
  EXPECT_EQ(hints, 3);
}

// The Tab key walks the controls in the layout's order; within a radio group only the checked
// button is a stop, and hidden controls are none.
struct TabCase {
  bool afterTime;
  QStringList stops;
};

class TabOrderTest : public FormFixture, public testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, TabWalksTheControlsInLayoutOrder) {
  Show();
  ui().RadioButton7->setChecked(GetParam().afterTime);
  ui().RadioButton6->setChecked(!GetParam().afterTime);
  ui().FileListBox1->setFocus();
  QStringList stops;
  for (qsizetype i = 0; i < GetParam().stops.size() + 1; ++i) {
    stops << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(stops, GetParam().stops + QStringList{"FileListBox1"});
}

const QStringList kStopsBefore = {"FileListBox1", "DirectoryListBox1", "DriveComboBox1", "Button17",
                                  "Button3",      "Button4",           "SpinEdit4"};
const QStringList kStopsAfter = {"CheckBox1", "RadioButton1", "RadioButton3"};

INSTANTIATE_TEST_SUITE_P(
    Modes, TabOrderTest,
    testing::Values(TabCase{false, kStopsBefore + QStringList{"RadioButton6"} + kStopsAfter},
                    TabCase{true, kStopsBefore +
                                      QStringList{"SpinEdit2", "SpinEdit3", "RadioButton7"} +
                                      kStopsAfter}));

struct HeightCase {
  int clicks;
  int outerHeight;
  const char* caption;
};

class Button3Test : public FormFixture, public testing::WithParamInterface<HeightCase> {};

TEST_P(Button3Test, ClicksCollapseAndExpandTheWindow) {
  for (int i = 0; i < GetParam().clicks; ++i) QTest::mouseClick(ui().Button3, Qt::LeftButton);
  EXPECT_EQ(form->OuterHeight(), GetParam().outerHeight);
  EXPECT_EQ(form->width(), 685);
  EXPECT_EQ(ui().Button3->text(), QString::fromUtf8(GetParam().caption));
}

// What a window system reads to offer resizing or maximizing: the native window's size limits
// (X11's size hints, Wayland's minimum and maximum size), equal in either state of the window.
TEST_P(Button3Test, TheShownWindowCanNeitherGrowNorShrink) {
  Show();
  for (int i = 0; i < GetParam().clicks; ++i) QTest::mouseClick(ui().Button3, Qt::LeftButton);
  const QWindow* native = form->windowHandle();
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->minimumSize(), native->maximumSize());
  EXPECT_EQ(native->maximumSize(), form->size());
}

INSTANTIATE_TEST_SUITE_P(Clicks, Button3Test,
                         testing::Values(HeightCase{0, 608, "^ ^ ^"}, HeightCase{1, 300, "v v v"},
                                         HeightCase{2, 635, "^ ^ ^"}, HeightCase{3, 300, "v v v"}));

}  // namespace
