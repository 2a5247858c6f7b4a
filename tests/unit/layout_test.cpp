/*
 * Compares the window that FormFixture builds with its intended design. A table gives each
 * control's parent, position, size, text, enabled state and hidden state. Further tests cover the
 * window's caption, fixed size, title-bar hints and icon; the starting values, ranges, timers and
 * media players; the built-in pictures, sampled by tone at 1x and 2x; the three tooltips; and the
 * Tab order in both shut-down modes. The last tests check that Button3 collapses and expands the
 * window while its native size limits follow.
 */
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWindow>

#include "FormFixture.h"

namespace {

// One expected control, looked up by object name. The geometry is relative to the parent widget,
// and a width of -1 means only the position is checked.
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

// Picks the caption by the widget's kind, trying the kinds in this order. Any other widget gives
// an empty string, which matches the "" rows such as images and list boxes.
QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) return spin->text();
  return {};
}

using LayoutTest = FormFixture;

// SCOPED_TRACE puts the control's name on every failure, and ASSERT_NE stops the whole loop at the
// first control that is not found.
TEST_F(LayoutTest, EveryControlStandsWhereTheLayoutPutsItWithItsTextAndState) {
  for (const ControlCase& control : kControls) {
    SCOPED_TRACE(control.name);
    auto* widget = form->findChild<QWidget*>(QString::fromLatin1(control.name));
    ASSERT_NE(widget, nullptr);
    const QString parent = QString::fromLatin1(control.parent);
    // An empty parent in the table stands for the form itself, whose object name is "TForm1". The
    // check uses the direct parent, so a control placed one level deeper fails.
    EXPECT_EQ(widget->parentWidget()->objectName(), parent.isEmpty() ? "TForm1" : parent);
    EXPECT_EQ(widget->pos(), control.geometry.topLeft());
    // Rows with size -1, such as the labels, leave the size to the widget, so only the position is
    // compared.
    if (control.geometry.width() > 0) {
      EXPECT_EQ(widget->size(), control.geometry.size());
    }
    EXPECT_EQ(TextOf(widget), QString::fromUtf8(control.text));
    EXPECT_EQ(widget->isEnabled(), control.enabled);
    EXPECT_EQ(widget->isHidden(), control.hidden);
  }
}

// Checks the window's caption, size, flags and icon.
TEST_F(LayoutTest, TheWindowHasItsCaptionSizeAndNoMaximiseButton) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tirvo Přehrávač 1.0"));
  EXPECT_EQ(form->size(), QSize(685, 608));
  // Equal minimum and maximum sizes are what keep the size fixed.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  const Qt::WindowFlags flags = form->windowFlags();
  // Masking the type bits makes sure the form is an ordinary top-level window, not a dialog or
  // tool window.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  for (const Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                    Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_TRUE(flags & hint) << "missing hint " << hint;
  }
  for (const Qt::WindowType hint : {Qt::WindowMaximizeButtonHint, Qt::WindowFullscreenButtonHint,
                                    Qt::WindowContextHelpButtonHint}) {
    EXPECT_FALSE(flags & hint) << "unexpected hint " << hint;
  }
  // QIcon::pixmap never gives more than the requested size, so a 128x128 result needs an icon
  // source at least that large, and it must have an alpha channel.
  const QImage icon = form->windowIcon().pixmap(128, 128).toImage();
  EXPECT_EQ(icon.size(), QSize(128, 128));
  EXPECT_TRUE(icon.hasAlphaChannel());
}

// Checks the starting state before any user action: the checked radio buttons, the spin-edit
// ranges, the progress bar, the image tags, the timer intervals and the media player modes.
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
  // The maximum of 689 equals ProgressBar1's width in the control table.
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
}

// What a built-in picture looks like where it is drawn, sampled at points given as fractions
// of the control: the play triangle and the stop square are black on the light grey frame; the
// power button is a light disc bearing a darker symbol, clear outside the disc.
enum class Tone { Dark, Light, Clear };
// One sample point. The point is given as fractions of the drawn width and height, so the same
// case works at 1x and 2x.
struct LookCase {
  const char* control;
  QPointF at;
  Tone tone;
};
const LookCase kBuiltInLooks[] = {
    {"Image2", {0.68, 0.5}, Tone::Dark},   {"Image2", {0.6, 0.72}, Tone::Light},
    {"Image2", {0.02, 0.02}, Tone::Light}, {"Image4", {0.68, 0.5}, Tone::Dark},
    {"Image4", {0.6, 0.72}, Tone::Light},  {"Image4", {0.04, 0.04}, Tone::Light},
    {"Image3", {0.6, 0.6}, Tone::Dark},    {"Image3", {0.7, 0.5}, Tone::Light},
    {"Image3", {0.03, 0.03}, Tone::Light}, {"Image1", {0.5, 0.5}, Tone::Dark},
    {"Image1", {0.2, 0.5}, Tone::Light},   {"Image1", {0.03, 0.03}, Tone::Clear},
};

// The control as drawn on a clear canvas at the given scale, without the window behind it.
QImage Drawn(QWidget* control, qreal scale) {
  // The canvas has scale times as many pixels, and the device pixel ratio lets render() paint in
  // the control's own coordinates. At 2x the 70x70 Image2 fills 140x140 pixels.
  QImage canvas(control->size() * scale, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(scale);
  canvas.fill(Qt::transparent);
  // Only DrawChildren is passed, so no window background is painted and unpainted pixels stay
  // transparent. That is what lets a Clear sample be told apart.
  control->render(&canvas, {}, {}, QWidget::DrawChildren);
  return canvas;
}

const char* ToneName(Tone tone) {
  switch (tone) {
    case Tone::Dark:
      return "dark";
    case Tone::Light:
      return "light";
    case Tone::Clear:
      return "clear";
  }
  return "?";
}

// Both Dark and Light need a fully opaque pixel. A gray value between 120 and 180 counts as
// neither, so a blurred edge fails both.
bool HasTone(QColor pixel, Tone tone) {
  switch (tone) {
    case Tone::Dark:
      return pixel.alpha() == 255 && qGray(pixel.rgb()) < 120;
    case Tone::Light:
      return pixel.alpha() == 255 && qGray(pixel.rgb()) > 180;
    case Tone::Clear:
      return pixel.alpha() == 0;
  }
  return false;
}

TEST_F(LayoutTest, BuiltInPicturesShowUntilTheFirstLoad) {
  // Until anything is loaded, Image2 and Image4 show the same built-in picture.
  EXPECT_EQ(ui().Image4->Picture(), ui().Image2->Picture());
  EXPECT_TRUE(ui().Image1->Picture().hasAlphaChannel());
  for (const LookCase& look : kBuiltInLooks) {
    auto* control = form->findChild<TImage*>(look.control);
    ASSERT_NE(control, nullptr) << look.control;
    for (qreal scale : {1.0, 2.0}) {
      const QImage drawn = Drawn(control, scale);
      // The point is truncated to device pixels. For Image2 at 2x, 0.68 of 140 gives x 95 and 0.5
      // gives y 70.
      const QPoint at(int(look.at.x() * drawn.width()), int(look.at.y() * drawn.height()));
      const QColor pixel = drawn.pixelColor(at);
      EXPECT_TRUE(HasTone(pixel, look.tone))
          << look.control << " at " << scale << "x, pixel " << at.x() << "," << at.y()
          << " should be " << ToneName(look.tone) << " but is rgba(" << pixel.red() << ","
          << pixel.green() << "," << pixel.blue() << "," << pixel.alpha() << ")";
    }
  }
}

// At twice the scale every picture still has a pixel of its own for each pixel drawn.
TEST_F(LayoutTest, BuiltInPicturesAreCrispAtTwiceTheScale) {
  // Each picture must be at least twice the control's size, for example 140x140 for the 70x70
  // Image2.
  for (TImage* control : {ui().Image1, ui().Image2, ui().Image3, ui().Image4}) {
    EXPECT_GE(control->Picture().width(), 2 * control->width())
        << control->objectName().toStdString();
    EXPECT_GE(control->Picture().height(), 2 * control->height())
        << control->objectName().toStdString();
  }
}

// Checks the text of each hinted control, a 2500 ms display time for each, and a 500 ms wake-up
// delay from the form's style.
TEST_F(LayoutTest, OnlyTheThreeHintedControlsShowAHint) {
  EXPECT_EQ(ui().Button3->toolTip(), QStringLiteral("přidat soubory"));
  EXPECT_EQ(ui().SpinEdit4->toolTip(), QStringLiteral("počet přehrávaných stop"));
  EXPECT_EQ(ui().Label7->toolTip(), QStringLiteral("odpočet času do vypnutí"));
  for (QWidget* hinted : std::initializer_list<QWidget*>{ui().Button3, ui().SpinEdit4, ui().Label7})
    EXPECT_EQ(hinted->toolTipDuration(), 2500);
  EXPECT_EQ(form->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
  int hints = 0;
  // Every descendant widget of the form is counted, so a tooltip on any other control makes the
  // count larger than 3.
  for (QWidget* widget : form->findChildren<QWidget*>()) hints += !widget->toolTip().isEmpty();
  EXPECT_EQ(hints, 3);
}

// The Tab key walks the controls in the layout's order; within a radio group only the checked
// button is a stop, and hidden controls are none.
struct TabCase {
  // afterTime picks the shut-down radio button; stops is the expected list of focus stops,
  // starting at FileListBox1.
  bool afterTime;
  QStringList stops;
};

class TabOrderTest : public FormFixture, public testing::WithParamInterface<TabCase> {};

// The form is shown first so that focus and Tab work. RadioButton6 is set last: in an exclusive
// group, checking it clears RadioButton7.
TEST_P(TabOrderTest, TabWalksTheControlsInLayoutOrder) {
  Show();
  ui().RadioButton7->setChecked(GetParam().afterTime);
  ui().RadioButton6->setChecked(!GetParam().afterTime);
  ui().FileListBox1->setFocus();
  QStringList stops;
  // One more step than there are stops, so the walk must wrap around and land on FileListBox1
  // again.
  for (qsizetype i = 0; i < GetParam().stops.size() + 1; ++i) {
    stops << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(stops, GetParam().stops + QStringList{"FileListBox1"});
}

// The stops that both modes share; each case puts its own shut-down controls between the two
// lists.
const QStringList kStopsBefore = {"FileListBox1", "DirectoryListBox1", "DriveComboBox1", "Button17",
                                  "Button3",      "Button4",           "SpinEdit4"};
const QStringList kStopsAfter = {"CheckBox1", "RadioButton1", "RadioButton3"};

// After the "po přehrání setu" mode, only the checked RadioButton6 is a stop. After the "po
// uplynutí času" mode, SpinEdit2 and SpinEdit3 become stops ahead of RadioButton7, although the
// table lists them as hidden at the start.
INSTANTIATE_TEST_SUITE_P(
    Modes, TabOrderTest,
    testing::Values(TabCase{false, kStopsBefore + QStringList{"RadioButton6"} + kStopsAfter},
                    TabCase{true, kStopsBefore +
                                      QStringList{"SpinEdit2", "SpinEdit3", "RadioButton7"} +
                                      kStopsAfter}));

// The number of Button3 clicks, and the outer height and caption expected after them.
struct HeightCase {
  int clicks;
  int outerHeight;
  const char* caption;
};

class Button3Test : public FormFixture, public testing::WithParamInterface<HeightCase> {};

// Only the height changes; the width stays at 685 in every state.
TEST_P(Button3Test, ClicksCollapseAndExpandTheWindow) {
  for (int i = 0; i < GetParam().clicks; ++i) QTest::mouseClick(ui().Button3, Qt::LeftButton);
  EXPECT_EQ(form->OuterHeight(), GetParam().outerHeight);
  EXPECT_EQ(form->width(), 685);
  EXPECT_EQ(ui().Button3->text(), QString::fromUtf8(GetParam().caption));
}

// What a window system reads to offer resizing or maximizing: the native window's size limits
// (X11's size hints, Wayland's minimum and maximum size), equal in either state of the window.
TEST_P(Button3Test, TheShownWindowCanNeitherGrowNorShrink) {
  // The native window only exists once the form is shown, so Show comes before the clicks and
  // windowHandle() is checked for null.
  Show();
  for (int i = 0; i < GetParam().clicks; ++i) QTest::mouseClick(ui().Button3, Qt::LeftButton);
  const QWindow* native = form->windowHandle();
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->minimumSize(), native->maximumSize());
  // The limits follow the current size, so after a collapse the native window is pinned at the
  // collapsed size, not the starting one.
  EXPECT_EQ(native->maximumSize(), form->size());
}

// Odd click counts collapse the window to 300 with the caption "v v v". Even counts above zero
// expand it to 635, not to the starting 608, and bring back "^ ^ ^".
INSTANTIATE_TEST_SUITE_P(Clicks, Button3Test,
                         testing::Values(HeightCase{0, 608, "^ ^ ^"}, HeightCase{1, 300, "v v v"},
                                         HeightCase{2, 635, "^ ^ ^"}, HeightCase{3, 300, "v v v"}));

}  // namespace
