/*
 * Tests the directory list on its own, linked to a file list with an *.mp3 mask and to a guard
 * that counts user actions and records Exception messages. The list shows one line per level from
 * the root, then the folder's visible subfolders, sorted. The tests cover its icons at several
 * scales, which gestures open a line, and that a failed entry leaves the list, the file list and
 * the current directory untouched.
 */
#include <QSignalSpy>

#include "BrowserSupport.h"
#include "QtPrinters.h"
#include "controls/DirectoryListBox.h"
#include "controls/FileListBox.h"
#include "rtl/Exceptions.h"

namespace {

// How many of image's pixels (x, y) pass test.
template <typename Test>
int CountPixels(const QImage& image, Test test) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += test(x, y) ? 1 : 0;
  return count;
}

class DirectoryListTest : public BrowserTest {
 protected:
  DirectoryListTest() {
    files.SetMask(QStringLiteral("*.mp3"));
    folders.SetFileList(&files);
    // The list runs each user action through this guard. An Exception becomes a recorded message
    // and so does not escape into the test.
    folders.SetGuard([this](const std::function<void()>& action) {
      ++actions;
      try {
        action();
      } catch (const Exception& error) {
        failures.append(error.Message());
      }
    });
    // A real size and show give lines real places, which the clicks need.
    folders.resize(300, 400);
    folders.show();
  }

  // Events are processed so queued updates land before the checks.
  void Open(const QString& folder) {
    folders.SetDirectory(folder);
    QApplication::processEvents();
  }

  FileListBox files;
  DirectoryListBox folders;
  int actions = 0;
  QStringList failures;
};

TEST_F(DirectoryListTest, ShowsTheLevelsThenTheVisibleSubfoldersInOrder) {
  // Hidden folders, files and dangling links are left out, while a link to a folder is listed. The
  // order ignores letter case: alpha, Beta, Zeta. "-dash" sorts first and "Čápi" last.
  tree.Make({QStringLiteral("a/b/Zeta/"), QStringLiteral("a/b/alpha/"), QStringLiteral("a/b/Beta/"),
             QStringLiteral("a/b/.hidden/"), QStringLiteral("a/b/-dash/"),
             QStringLiteral("a/b/with space/"), QStringLiteral("a/b/Čápi/"),
             QStringLiteral("a/b/song.mp3"), QStringLiteral("a/b/link->alpha"),
             QStringLiteral("a/b/dangling->nowhere")});
  const QString folder = tree.Path(QStringLiteral("a/b"));
  Open(folder);

  const QStringList levels = LevelTexts(folder);
  const QStringList subfolders{"-dash", "alpha", "Beta", "link", "with space", "Zeta", "Čápi"};
  EXPECT_EQ(LineTexts(folders), levels + subfolders);
  ASSERT_EQ(folders.selectedItems().size(), 1);
  // The folder shown is the last level line, selected and in bold.
  EXPECT_EQ(folders.row(folders.selectedItems().first()), levels.size() - 1);
  EXPECT_TRUE(folders.selectedItems().first()->font().bold());
  EXPECT_EQ(DirectoryListBox::PathOf(folders.item(0)), QStringLiteral("/"));
  // Two lines above the last level is the parent level, whose path is a.
  EXPECT_EQ(DirectoryListBox::PathOf(folders.item(static_cast<int>(levels.size()) - 2)),
            tree.Path(QStringLiteral("a")));
  EXPECT_EQ(DirectoryListBox::PathOf(folders.item(RowOf(folders, QStringLiteral("Zeta")))),
            tree.Path(QStringLiteral("a/b/Zeta")));
}

TEST_F(DirectoryListTest, TheRootHasOneLineForItsLevel) {
  Open(QStringLiteral("/"));
  // The root appears once and is both the first line and the selected one. The check assumes that
  // /tmp exists.
  EXPECT_EQ(LineTexts(folders).count(QStringLiteral("/")), 1);
  EXPECT_EQ(folders.row(folders.selectedItems().first()), 0);
  EXPECT_EQ(DirectoryListBox::PathOf(folders.item(RowOf(folders, QStringLiteral("tmp")))),
            QStringLiteral("/tmp"));
}

// On a scaled screen each picture of the list (the drive, an open level, a closed subfolder) has as
// many pixels as the screen gives it, with detail of its own, not the 100% picture blown up; and
// the three look each their own.
TEST_F(DirectoryListTest, ThePicturesAreSharpAtEveryScaleAndEachItsOwn) {
  tree.Make({QStringLiteral("a/b/Zeta/")});
  Open(tree.Path(QStringLiteral("a/b")));
  const QSize logical(16, 16);
  const std::vector<std::pair<QString, QIcon>> pictures{
      {"drive", folders.item(0)->icon()},
      {"open level", folders.item(RowOf(folders, QStringLiteral("b")))->icon()},
      {"closed subfolder", folders.item(RowOf(folders, QStringLiteral("Zeta")))->icon()}};
  std::vector<QImage> plains;
  // Each picture at 1x must be 16×16 and more than a quarter opaque, and it must differ from the
  // pictures before it.
  for (const auto& [name, picture] : pictures) {
    SCOPED_TRACE(name.toStdString());
    const QImage plain =
        picture.pixmap(logical, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(plain.size(), logical);
    const int opaque =
        CountPixels(plain, [&](int x, int y) { return qAlpha(plain.pixel(x, y)) == 255; });
    EXPECT_GT(opaque, plain.width() * plain.height() / 4);
    for (const QImage& other : plains) EXPECT_NE(plain, other);
    plains.push_back(plain);
    // At 2x the pixmap is 32×32, yet it keeps a 16×16 device-independent size. More than 102 of
    // its 1024 pixels must differ from the 1x picture enlarged by pixel repetition.
    for (const int scale : {2, 3}) {
      SCOPED_TRACE(testing::Message() << "at " << scale << "x");
      const QPixmap sharp = picture.pixmap(logical, scale);
      ASSERT_EQ(sharp.size(), logical * scale);
      EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(logical));
      const QImage image = sharp.toImage().convertToFormat(QImage::Format_ARGB32);
      const QImage blownUp =
          plain.scaled(logical * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      const int differing = CountPixels(
          image, [&](int x, int y) { return image.pixel(x, y) != blownUp.pixel(x, y); });
      EXPECT_GT(differing, image.width() * image.height() / 10);
    }
  }
}

TEST_F(DirectoryListTest, OpeningAFolderEntersItAndPassesItOnToTheFileList) {
  tree.Make({QStringLiteral("Music/a.mp3")});
  // The temporary root holds only the Music folder, so the file list there counts 0.
  Open(tree.Path());
  EXPECT_EQ(GetCurrentDir(), tree.Path());
  EXPECT_EQ(files.Directory(), tree.Path());
  EXPECT_EQ(files.Count(), 0);

  // The trailing slash is dropped, so Directory reads the same as without it.
  Open(tree.Path(QStringLiteral("Music/")));
  EXPECT_EQ(folders.Directory(), tree.Path(QStringLiteral("Music")));
  EXPECT_EQ(files.Directory(), tree.Path(QStringLiteral("Music")));
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("Music")));
  EXPECT_EQ(files.Count(), 1);
}

enum class Gesture { SingleClick, DoubleClick, Enter };

struct GestureCase {
  Gesture gesture;
  bool opens;
};

void PrintTo(const GestureCase& gesture, std::ostream* out) {
  // Indexed by the order of Gesture's values.
  const char* const names[] = {"single click", "double-click", "Enter"};
  *out << names[static_cast<int>(gesture.gesture)];
}

class GestureTest : public DirectoryListTest, public testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, OnlyADoubleClickOrEnterOpensALine) {
  tree.Make({QStringLiteral("sub/"), QStringLiteral("other/")});
  Open(tree.Path());
  const int row = RowOf(folders, QStringLiteral("sub"));
  switch (GetParam().gesture) {
    case Gesture::SingleClick:
      ClickLine(&folders, row);
      break;
    case Gesture::DoubleClick:
      DoubleClickLine(&folders, row);
      break;
    case Gesture::Enter:
      // Enter acts on the current line, so a click selects it first.
      ClickLine(&folders, row);
      QTest::keyClick(&folders, Qt::Key_Return);
      break;
  }
  const QString expected = GetParam().opens ? tree.Path(QStringLiteral("sub")) : tree.Path();
  EXPECT_EQ(folders.Directory(), expected);
  EXPECT_EQ(GetCurrentDir(), expected);
  // Only an open passes through the guard. A single click counts no action.
  EXPECT_EQ(actions, GetParam().opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, GestureTest,
                         testing::Values(GestureCase{Gesture::SingleClick, false},
                                         GestureCase{Gesture::DoubleClick, true},
                                         GestureCase{Gesture::Enter, true}));

TEST_F(DirectoryListTest, ALevelLineOpensThatLevel) {
  tree.Make(QStringLiteral("a/b/"));
  Open(tree.Path(QStringLiteral("a/b")));
  DoubleClickLine(&folders, RowOf(folders, QStringLiteral("a")));
  EXPECT_EQ(folders.Directory(), tree.Path(QStringLiteral("a")));
  EXPECT_EQ(files.Directory(), tree.Path(QStringLiteral("a")));
  // After the climb, the list shows the levels down to a, then its one subfolder b.
  EXPECT_EQ(LineTexts(folders), LevelTexts(tree.Path(QStringLiteral("a"))) + QStringList{"b"});
}

TEST_F(DirectoryListTest, TheFolderShownIsNotOpenedAgain) {
  tree.Make(QStringLiteral("sub/"));
  Open(tree.Path());
  // Made after the first listing, so any reread would show "new" or count new.mp3.
  tree.Make({QStringLiteral("new/"), QStringLiteral("new.mp3")});
  QSignalSpy change(&files, &FileListBox::Change);

  Open(tree.Path());
  DoubleClickLine(&folders, RowOf(folders, tree.Path().section(u'/', -1)));
  EXPECT_EQ(RowOf(folders, QStringLiteral("new")), -1);
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(files.Count(), 0);
}

TEST_F(DirectoryListTest, AFolderThatCannotBeEnteredIsReportedThroughTheGuard) {
  tree.Make({QStringLiteral("gone/"), QStringLiteral("a.mp3")});
  Open(tree.Path());
  const QStringList lines = LineTexts(folders);
  tree.Remove(QStringLiteral("gone"));
  QSignalSpy change(&files, &FileListBox::Change);

  DoubleClickLine(&folders, RowOf(folders, QStringLiteral("gone")));
  // The guard gets the message without a full stop.
  EXPECT_EQ(failures, QStringList{QStringLiteral("File not found")});
  EXPECT_EQ(folders.Directory(), tree.Path());
  EXPECT_EQ(LineTexts(folders), lines);
  EXPECT_EQ(files.Directory(), tree.Path());
  EXPECT_EQ(files.Count(), 1);
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(GetCurrentDir(), tree.Path());
}

TEST_F(DirectoryListTest, SettingAFolderByCodeRaisesWhatEnteringItRaises) {
  Open(tree.Path());
  // Without the guard, the exception reaches the caller, and the folder and the current directory
  // stay as they were.
  EXPECT_THROW(folders.SetDirectory(tree.Path(QStringLiteral("missing"))), EInOutError);
  EXPECT_EQ(folders.Directory(), tree.Path());
  EXPECT_EQ(GetCurrentDir(), tree.Path());
}

}  // namespace
