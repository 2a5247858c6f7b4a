/*
 * Checks the custom title bar that TitleBar::Install adds to a frameless form. The form grows by
 * the bar's height and its existing children move down by the same amount. A border widget covers
 * the whole form without taking mouse input, and only the bar's minimize and close buttons act on
 * the window. The fixture records each direct child's position before installing, so the shift can
 * be checked afterwards.
 */
#include <QWindow>

#include "FormFixture.h"
#include "controls/TitleBar.h"

namespace {

constexpr int kBar = TitleBar::kHeight;

class TitleBarTest : public FormFixture {
 protected:
  // Positions are taken before Install, which moves the children down by the bar's height.
  void SetUp() override {
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      before_.append({child, child->pos()});
    bar = TitleBar::Install(form.get());
    Show();
  }

  // Found by object name on each call; this is null if Install added no such widget.
  QWidget* Border() const { return form->findChild<QWidget*>(QStringLiteral("TitleBarBorder")); }

  TitleBar* bar = nullptr;
  QList<QPair<QWidget*, QPoint>> before_;
};

TEST_F(TitleBarTest, TheClientAreaKeepsItsLayoutBelowTheBar) {
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form->size(), QSize(685, 608 + kBar));
  // Equal minimum and maximum sizes mean the window is fixed at that size.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_EQ(form->OuterHeight(), 608 + kBar);
  for (const auto& [child, pos] : before_) {
    SCOPED_TRACE(child->objectName().toStdString());
    EXPECT_EQ(child->pos(), pos + QPoint(0, kBar));
  }
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 685, kBar));
  EXPECT_EQ(Border()->geometry(), form->rect());
  EXPECT_TRUE(Border()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The outer height counts the bar as it counts a window system's title bar, and the window stays
// fixed at each height; the bar and the border follow the window.
TEST_F(TitleBarTest, CollapsingAndExpandingCountTheBarAsTheOuterHeight) {
  // Each click on Button3 toggles the form; these are the expected outer heights after the first,
  // second and third clicks.
  for (const int outerHeight : {300, 635, 300}) {
    QTest::mouseClick(ui().Button3, Qt::LeftButton);
    EXPECT_EQ(form->height(), outerHeight);
    EXPECT_EQ(form->OuterHeight(), outerHeight);
    EXPECT_EQ(form->windowHandle()->minimumSize(), form->windowHandle()->maximumSize());
    EXPECT_EQ(Border()->geometry(), form->rect());
    EXPECT_EQ(bar->width(), 685);
  }
}

TEST_F(TitleBarTest, TheMinimizeButtonMinimizes) {
  // The button rectangles are in the bar's coordinates; minimizing keeps the window visible.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->MinimizeButton().center());
  EXPECT_TRUE(form->isMinimized());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(TitleBarTest, TheCloseButtonClosesTheWindow) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CloseButton().center());
  EXPECT_FALSE(form->isVisible());
}

// A button acts only when press and release both land on it. Here the press is on close and the
// release on minimize, so neither fires.
TEST_F(TitleBarTest, APressThatLeavesItsButtonBeforeTheReleaseDoesNothing) {
  QTest::mousePress(bar, Qt::LeftButton, {}, bar->CloseButton().center());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->MinimizeButton().center());
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
}

// Clicks and double clicks along the whole bar, outside its two buttons: none maximizes,
// resizes, minimizes or closes the window.
TEST_F(TitleBarTest, NothingElseOnTheBarMaximizesOrResizes) {
  // Steps 8 pixels at a time from the left edge up to the minimize button, on the top, middle and
  // bottom rows.
  for (int x = 0; x < bar->MinimizeButton().left(); x += 8) {
    for (const int y : {0, kBar / 2, kBar - 1}) {
      SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
      QTest::mouseClick(bar, Qt::LeftButton, {}, {x, y});
      QTest::mouseDClick(bar, Qt::LeftButton, {}, {x, y});
      EXPECT_EQ(form->windowState(), Qt::WindowNoState);
      EXPECT_EQ(form->size(), QSize(685, 608 + kBar));
      EXPECT_TRUE(form->isVisible());
    }
  }
}

}  // namespace
