/*
 * Drives the form's skin picture buttons with real Qt mouse events and checks which skin picture
 * each shows, when a press and release count as a click, and how a picture that fails to load is
 * reported. Perform turns each Step into one QTest mouse call, or a sent Leave event, at a point
 * inside or well outside the image. The parameterized Image2 sequences check the picture after
 * every step and the face held in Tag at the end. The other tests cover the order of a leave while
 * the mouse is captured, disabled buttons, the Stop button hiding itself, and the loader's errors
 * and path resolution. FormFixture supplies the form, the skin files and the recorded message
 * boxes.
 */
#include <QEvent>

#include "FormFixture.h"
#include "rtl/Exceptions.h"

namespace {

// One mouse step on a picture button, as a user makes it.
enum class Step {
  Press,
  Release,
  Move,
  MoveOut,
  ReleaseOut,
  RightPress,
  RightRelease,
  Double,
  Leave
};

void Perform(TImage* image, Step step) {
  const QPoint inside(5, 5);
  // 40 px past the bottom right corner lies outside the image whatever its size.
  const QPoint outside(image->width() + 40, image->height() + 40);
  switch (step) {
    case Step::Press:
      return QTest::mousePress(image, Qt::LeftButton, {}, inside);
    case Step::Release:
      return QTest::mouseRelease(image, Qt::LeftButton, {}, inside);
    case Step::Move: {
      // The system drops a move to where the pointer already is.
      static int nudge = 0;
      return QTest::mouseMove(image, inside + QPoint(++nudge % 2, 0));
    }
    case Step::MoveOut:
      return QTest::mouseMove(image, outside);
    case Step::ReleaseOut:
      return QTest::mouseRelease(image, Qt::LeftButton, {}, outside);
    case Step::RightPress:
      return QTest::mousePress(image, Qt::RightButton, {}, inside);
    case Step::RightRelease:
      return QTest::mouseRelease(image, Qt::RightButton, {}, inside);
    case Step::Double:
      return QTest::mouseDClick(image, Qt::LeftButton, {}, inside);
    case Step::Leave: {
      // The leave is sent straight to the image rather than produced by moving the pointer.
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(image, &leave);
      return;
    }
  }
}

struct SequenceCase {
  const char* name;
  std::vector<std::pair<Step, const char*>> steps;  // each step and the picture after it
  int faceAfter;
};

class Image2SequenceTest : public FormFixture, public testing::WithParamInterface<SequenceCase> {
 protected:
  // The window is shown so it takes real mouse input, and one file is listed so a click on Image2
  // can start a set.
  void SetUp() override {
    Show();
    ListFiles({"a.mp3"});
  }
};

TEST_P(Image2SequenceTest, ShowsThePictureOfEachStep) {
  for (const auto& [step, picture] : GetParam().steps) {
    Perform(ui().Image2, step);
    // After each step the picture must equal the named skin file, loaded fresh.
    EXPECT_EQ(ui().Image2->Picture(), SkinImage(QString::fromUtf8(picture))) << picture;
  }
  // The Tag holds the face, play or pause, that the next click acts on.
  EXPECT_EQ(ui().Image2->Tag(), GetParam().faceAfter);
  EXPECT_TRUE(messages.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, Image2SequenceTest,
    testing::Values(
        // The click comes between the press and the release's own picture, and turns the face.
        SequenceCase{"ClickTurnsTheFace",
                     {{Step::Press, "Play down.jpg"}, {Step::Release, "Pause up.jpg"}},
                     kPauseFace},
        SequenceCase{"ReleaseOutsideGivesNoClick",
                     {{Step::Press, "Play down.jpg"},
                      {Step::MoveOut, "Play mmove.jpg"},
                      {Step::ReleaseOut, "Play up.jpg"}},
                     kPlayFace},
        SequenceCase{"RightButtonGivesNoClick",
                     {{Step::RightPress, "Play down.jpg"}, {Step::RightRelease, "Play up.jpg"}},
                     kPlayFace},
        SequenceCase{"MovesShowTheHoverPicture",
                     {{Step::Move, "Play mmove.jpg"}, {Step::Leave, "Play up.jpg"}},
                     kPlayFace},
        // The second press of a double-click shows its picture, but its release clicks no more.
        SequenceCase{"DoubleClickCountsOnce",
                     {{Step::Press, "Play down.jpg"},
                      {Step::Release, "Pause up.jpg"},
                      {Step::Double, "Pause down.jpg"},
                      {Step::Release, "Pause up.jpg"}},
                     kPauseFace}),
    [](const auto& info) { return std::string(info.param.name); });

using PictureButtonTest = FormFixture;

TEST_F(PictureButtonTest, LeaveIsDeferredWhileTheMouseIsCaptured) {
  Show();
  ListFiles({"a.mp3"});
  QStringList seen;
  QObject::connect(ui().Image2, &TImage::MouseLeave, [&] { seen << "leave"; });
  QObject::connect(ui().Image2, &TImage::MouseUp, [&] { seen << "up"; });
  Perform(ui().Image2, Step::Press);
  Perform(ui().Image2, Step::MoveOut);
  Perform(ui().Image2, Step::Leave);
  // Pressed, moved out and left while the button holds the mouse: the leave waits.
  EXPECT_TRUE(seen.isEmpty());
  Perform(ui().Image2, Step::ReleaseOut);
  // On release the up comes first and the deferred leave follows.
  EXPECT_EQ(seen, QStringList({"up", "leave"}));
}

TEST_F(PictureButtonTest, ADisabledButtonTakesOnlyTheLeave) {
  Show();
  ASSERT_FALSE(ui().Image4->isEnabled());
  const QImage builtIn = ui().Image4->Picture();
  // A disabled button ignores moves, presses and releases, so its picture and face stay as built.
  for (Step step : {Step::Move, Step::Press, Step::Release}) Perform(ui().Image4, step);
  EXPECT_EQ(ui().Image4->Picture(), builtIn);
  EXPECT_EQ(ui().Image4->Tag(), kPlayFace);
  Perform(ui().Image4, Step::Leave);
  // A leave still loads the up picture of the play face.
  EXPECT_EQ(ui().Image4->Picture(), SkinImage("Play up.jpg"));
}

TEST_F(PictureButtonTest, LeavingShowsTheUpPictureOfTheFaceInForce) {
  // A leave picks the up picture by the Tag, for Image4 and Image2 alike, even with the window not
  // shown.
  ui().Image4->SetTag(kPauseFace);
  Perform(ui().Image4, Step::Leave);
  EXPECT_EQ(ui().Image4->Picture(), SkinImage("Pause up.jpg"));
  ui().Image2->SetTag(kPauseFace);
  Perform(ui().Image2, Step::Leave);
  EXPECT_EQ(ui().Image2->Picture(), SkinImage("Pause up.jpg"));
}

TEST_F(PictureButtonTest, StopHidesItselfAndShowsItsUpPictureNextTime) {
  Show();
  ListFiles({"a.mp3"});
  Perform(ui().Image2, Step::Press);
  Perform(ui().Image2, Step::Release);
  ASSERT_TRUE(ui().Image3->isVisible());
  Perform(ui().Image3, Step::Press);
  EXPECT_EQ(ui().Image3->Picture(), SkinImage("Stop down.jpg"));
  Perform(ui().Image3, Step::Release);
  EXPECT_TRUE(ui().Image3->isHidden());
  // The release hides the button and puts its up picture back for the next time it shows.
  EXPECT_EQ(ui().Image3->Picture(), SkinImage("Stop up.jpg"));
}

TEST_F(PictureButtonTest, AMissingPictureIsReportedWithItsFullPathAtEveryMoveAndTheOldOneStays) {
  Show();
  ListFiles({"a.mp3"});
  RemoveSkin("Play mmove.jpg");
  const QImage before = ui().Image2->Picture();
  Perform(ui().Image2, Step::Move);
  Perform(ui().Image2, Step::Move);
  // The path is ApplicationPath plus Buttons/ and the file name. Each of the two moves gives its
  // own box titled with the application's title, and the picture in place stays.
  const QString expected = QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                               .arg(form->ApplicationPath + "Buttons/Play mmove.jpg");
  EXPECT_EQ(messages.Messages(), QStringList({expected, expected}));
  EXPECT_EQ(messages.boxes.front().first, Application::Title());
  EXPECT_EQ(ui().Image2->Picture(), before);
}

TEST_F(PictureButtonTest, AFileTheDecoderRejectsIsReportedAndThePictureStays) {
  QFile garbage(Skin("Stop up.jpg"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
  garbage.write("not a picture");
  garbage.close();
  const QImage before = ui().Image3->Picture();
  // A decoder failure is thrown from LoadFromFile as EInvalidGraphic rather than shown in a box,
  // and the old picture stays.
  EXPECT_THROW(ui().Image3->LoadFromFile(Skin("Stop up.jpg")), EInvalidGraphic);
  EXPECT_EQ(ui().Image3->Picture(), before);
}

TEST_F(PictureButtonTest, TheDecoderFollowsTheExtensionWhateverItsCase) {
  QFile::copy(Skin("Play up.jpg"), Skin("copy.JPG"));
  // A capitalized .JPG extension still reaches the JPEG decoder.
  ui().Image3->LoadFromFile(Skin("copy.JPG"));
  EXPECT_EQ(ui().Image3->Picture(), SkinImage("Play up.jpg"));
  // A JPEG named .png goes to the PNG decoder, which rejects it.
  QFile::copy(Skin("Play up.jpg"), Skin("wrong.png"));
  EXPECT_THROW(ui().Image3->LoadFromFile(Skin("wrong.png")), EInvalidGraphic);
}

TEST_F(PictureButtonTest, SkinPicturesAreFoundWhateverTheCurrentDirectory) {
  QDir::setCurrent(MusicDir());
  // Skin pictures are read under ApplicationPath, so moving the current directory to the music
  // folder changes nothing.
  Perform(ui().Image3, Step::Leave);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(ui().Image3->Picture(), SkinImage("Stop up.jpg"));
  form->FormActivate();
  // FormActivate sets ApplicationPath with a trailing separator, under which the Buttons folder is
  // found.
  EXPECT_TRUE(form->ApplicationPath.endsWith(QDir::separator()));
  EXPECT_TRUE(QFileInfo::exists(form->ApplicationPath + "Buttons/Play up.jpg"));
}

}  // namespace
