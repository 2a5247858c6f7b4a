/*
 * Tests the main form's browsing: the drive box, the directory and file lists, and the play
 * controls that follow whether audio files are listed. FormFixture supplies the form, a fake media
 * device and a recorder of shown messages. The tests click the shown window and check that the
 * lists, the process's current directory and the recorded boxes agree. Refusal cases spoil a
 * folder after it was listed. Some of them then run the thread as "nobody", so that permissions
 * refuse entry even when the tests run as root.
 */
#include <QSignalSpy>
#include <optional>

#include "BrowserSupport.h"
#include "FormFixture.h"

namespace {

class BrowserFormTest : public FormFixture {
 protected:
  // The form moves the current directory into the music folder, so it goes back to the root for
  // the next test.
  ~BrowserFormTest() override { QDir::setCurrent(QStringLiteral("/")); }

  QString Music(const QString& name) const { return MusicDir() + u'/' + name; }
  // Reads the file list through its own Count and Item accessors rather than as a QListWidget.
  QStringList Items() {
    QStringList items;
    for (int i = 0; i < ui().FileListBox1->Count(); ++i)
      items.append(ui().FileListBox1->Item(i).Text());
    return items;
  }
  // Processing events after show lays the lists out, so visualRect gives real places for clicks.
  void Show() {
    form->show();
    QApplication::processEvents();
  }
  void OpenLine(const QString& text) {
    // RowOf returns -1 for text that no line has.
    DoubleClickLine(ui().DirectoryListBox1, RowOf(*ui().DirectoryListBox1, text));
  }
  bool PlayEnabled() {
    // Image2 gives the answer. Image4 and MediaPlayer1 must agree with it, so a mismatch fails
    // wherever this is called.
    const bool image2 = ui().Image2->isEnabled();
    EXPECT_EQ(ui().Image4->isEnabled(), image2);
    EXPECT_EQ(form->MediaPlayer1.Enabled(), image2);
    return image2;
  }
};

TEST_F(BrowserFormTest, StartsOnTheRootWhateverTheCurrentDirectory) {
  // The music folder is made current before the form is rebuilt. The new form must still open on
  // the root, with no box shown.
  QDir::setCurrent(MusicDir());
  form.reset();
  const MediaDeviceFactory factory = [] { return std::make_unique<FakeMediaDevice>(); };
  form = std::make_unique<TForm1>(Services{factory, power, clock, messages});
  EXPECT_EQ(ui().DriveComboBox1->Drive(), QStringLiteral("/"));
  EXPECT_EQ(ui().DriveComboBox1->currentIndex(), 0);
  EXPECT_EQ(ui().DirectoryListBox1->Directory(), QStringLiteral("/"));
  EXPECT_EQ(ui().FileListBox1->Directory(), QStringLiteral("/"));
  EXPECT_EQ(GetCurrentDir(), QStringLiteral("/"));
  EXPECT_EQ(messages.Messages(), QStringList());
}

struct EnablingCase {
  QStringList files;
  bool enabled;
};

// A case is printed by its file list alone.
void PrintTo(const EnablingCase& enabling, std::ostream* out) {
  PrintTo(enabling.files, out);
}

class EnablingTest : public BrowserFormTest, public testing::WithParamInterface<EnablingCase> {};

TEST_P(EnablingTest, ThePlayButtonsFollowTheList) {
  ListFiles(GetParam().files);
  EXPECT_EQ(PlayEnabled(), GetParam().enabled);
  EXPECT_EQ(GetCurrentDir(), MusicDir());
}

// An empty folder and one with only .mp4 and .txt files disable play. Extensions match whatever
// their letter case, so "A.MP3" and "x.MIDI" enable it.
INSTANTIATE_TEST_SUITE_P(Folders, EnablingTest,
                         testing::Values(EnablingCase{{}, false},
                                         EnablingCase{{"song.mp4", "notes.txt"}, false},
                                         EnablingCase{{"a.mp3"}, true},
                                         EnablingCase{{"A.MP3", "b.txt"}, true},
                                         EnablingCase{{"x.MIDI"}, true}));

TEST_F(BrowserFormTest, AFolderWithoutAudioFilesDisablesThemAgain) {
  QDir(MusicDir()).mkdir(QStringLiteral("empty"));
  ListFiles({QStringLiteral("a.mp3")});
  ASSERT_TRUE(PlayEnabled());
  Show();
  OpenLine(QStringLiteral("empty"));
  EXPECT_FALSE(PlayEnabled());
  EXPECT_EQ(GetCurrentDir(), Music(QStringLiteral("empty")));
  EXPECT_EQ(ui().FileListBox1->Directory(), Music(QStringLiteral("empty")));
}

TEST_F(BrowserFormTest, OpeningTheFolderShownOrChoosingTheDriveChosenReadsNothing) {
  ListFiles({QStringLiteral("a.mp3")});
  Show();
  // b.mp3 appears after the listing. Any reread would show it and emit Change, so the checks below
  // catch one.
  QFile(Music(QStringLiteral("b.mp3"))).open(QIODevice::WriteOnly);
  QSignalSpy change(ui().FileListBox1, &FileListBox::Change);

  // Setting the folder already shown, double-clicking its own level line and choosing the drive
  // already chosen must each read nothing.
  ui().DirectoryListBox1->SetDirectory(MusicDir());
  OpenLine(MusicDir().section(u'/', -1));
  ui().DriveComboBox1->SetDrive(QStringLiteral("/"));
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(Items(), QStringList{QStringLiteral("a.mp3")});
  EXPECT_EQ(GetCurrentDir(), MusicDir());
  EXPECT_EQ(messages.Messages(), QStringList());
}

TEST_F(BrowserFormTest, OddNamesAreOpenedAndListedAsTheyAre) {
  // A leading dash, a leading space and non-ASCII letters must reach the file system as they are.
  // The list sorts the space name first, then the dash, then "Čaj".
  const QString folder = QStringLiteral("-Píseň a ž");
  QDir(MusicDir()).mkdir(folder);
  for (const char* name : {"-x.mp3", "Čaj.MP3", " lead.wav"})
    QFile(Music(folder + u'/' + QString::fromUtf8(name))).open(QIODevice::WriteOnly);
  ListFiles({});
  Show();
  OpenLine(folder);
  EXPECT_EQ(messages.Messages(), QStringList());
  EXPECT_EQ(Items(), (QStringList{" lead.wav", "-x.mp3", "Čaj.MP3"}));
  EXPECT_EQ(GetCurrentDir(), Music(folder));
  // Row 2 holds "Čaj.MP3", and FileName gives its full path.
  ClickLine(ui().FileListBox1, 2);
  EXPECT_EQ(ui().FileListBox1->FileName(), Music(folder + QStringLiteral("/Čaj.MP3")));
}

class BlankDoubleClickFormTest : public BrowserFormTest,
                                 public testing::WithParamInterface<QStringList> {};

// The preview is asked for the empty name, which the device refuses.
TEST_P(BlankDoubleClickFormTest, ADoubleClickWhereNoEntryIsTriesToPreviewNothing) {
  ListFiles(GetParam());
  Show();
  // The fake device refuses the next open with this text, and the box shows it with BoxText's full
  // stop added.
  PreviewDevice().FailNextOpen(QStringLiteral("The file name is empty"));
  // Below the last line no entry is hit. With an empty list this is the top left corner.
  DoubleClickAt(ui().FileListBox1, BelowTheLines(ui().FileListBox1));
  // After the refused preview, Image4 still shows the pause face and MediaPlayer2 holds no file
  // name.
  EXPECT_EQ(ui().Image4->Tag(), kPauseFace);
  EXPECT_EQ(ui().Image4->Picture(), SkinImage(QStringLiteral("Pause up.jpg")));
  EXPECT_EQ(form->MediaPlayer2.FileName(), QString());
  EXPECT_EQ(messages.Messages(), QStringList{QStringLiteral("The file name is empty.")});
}

INSTANTIATE_TEST_SUITE_P(Lists, BlankDoubleClickFormTest,
                         testing::Values(QStringList{}, QStringList{"a.mp3", "b.mp3"}));

// Ways a folder listed a moment ago can refuse to be entered, even for root.
struct RefusalCase {
  const char* what;
  // Spoils the folder at the given path after it was listed.
  void (*spoil)(const QString& path);
  // When set, the folder is entered as "nobody", because root passes permission checks.
  bool asOrdinaryUser;
  const char* box;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.what;
}

void RemoveFolder(const QString& path) {
  QDir(path).removeRecursively();
}
void ReplaceByFile(const QString& path) {
  RemoveFolder(path);
  QFile(path).open(QIODevice::WriteOnly);
}
void ReplaceByLoop(const QString& path) {
  RemoveFolder(path);
  // The link points at itself, so entering it loops instead of finding a folder.
  QFile::link(path, path);
}
void Close(const QString& path) {
  // Only the owner, root here, may enter. The "nobody" user is refused.
  QFile::setPermissions(path,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Others may pass through the folder and the one above it, but not read it.
void PassOnly(const QString& path) {
  // The parent's execute bit for others lets the refusal come from the folder itself and not from
  // the level above it.
  chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0711);
  chmod(QFile::encodeName(path).constData(), 0111);
}

class RefusalTest : public BrowserFormTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, TheBoxShowsTheErrorAndEverythingStaysOnThePreviousFolder) {
  QDir(MusicDir()).mkdir(QStringLiteral("x"));
  ListFiles({QStringLiteral("a.mp3")});
  Show();
  // Taken before spoiling, to show later that the directory list did not change.
  const QStringList lines = LineTexts(*ui().DirectoryListBox1);
  GetParam().spoil(Music(QStringLiteral("x")));
  QSignalSpy change(ui().FileListBox1, &FileListBox::Change);
  std::optional<AsOrdinaryUser> nobody;
  // The thread drops to "nobody" only for cases that ask, and the test is skipped if it cannot.
  if (GetParam().asOrdinaryUser && !nobody.emplace().Active())
    GTEST_SKIP() << "cannot take an ordinary user's permissions";
  OpenLine(QStringLiteral("x"));
  // Root permissions come back before the checks and before the fixture removes its folders.
  nobody.reset();
  EXPECT_EQ(messages.Messages(), QStringList{QString::fromUtf8(GetParam().box)});
  EXPECT_EQ(ui().DirectoryListBox1->Directory(), MusicDir());
  EXPECT_EQ(LineTexts(*ui().DirectoryListBox1), lines);
  EXPECT_EQ(ui().FileListBox1->Directory(), MusicDir());
  EXPECT_EQ(Items(), QStringList{QStringLiteral("a.mp3")});
  EXPECT_EQ(change.count(), 0);
  EXPECT_TRUE(PlayEnabled());
  EXPECT_EQ(GetCurrentDir(), MusicDir());
}

// Labels are the case index, because gtest test names cannot hold the spaces in what.
INSTANTIATE_TEST_SUITE_P(
    Folders, RefusalTest,
    testing::Values(RefusalCase{"removed", RemoveFolder, false, "File not found."},
                    RefusalCase{"now a file", ReplaceByFile, false, "Invalid filename."},
                    RefusalCase{"now a link to itself", ReplaceByLoop, false, "I/O error 40."},
                    RefusalCase{"closed to others", Close, true, "File access denied."},
                    RefusalCase{"open to pass through only", PassOnly, true,
                                "File access denied."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::to_string(info.index); });

class DriveRefusalTest : public BrowserFormTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DriveRefusalTest, ADriveThatCannotBeEnteredIsShownInTheBox) {
  QDir(MusicDir()).mkdir(QStringLiteral("drive"));
  // A second drive that is a folder inside the music folder, so the test can spoil it.
  ui().DriveComboBox1->SetDriveSource([this] {
    return std::vector<DriveInfo>{{"/", ""}, {Music(QStringLiteral("drive")), ""}};
  });
  ListFiles({QStringLiteral("a.mp3")});
  GetParam().spoil(Music(QStringLiteral("drive")));
  std::optional<AsOrdinaryUser> nobody;
  if (GetParam().asOrdinaryUser && !nobody.emplace().Active())
    GTEST_SKIP() << "cannot take an ordinary user's permissions";

  // Choosing the drive tries to enter it. On refusal the box shows the error, the combo returns to
  // "/" at index 0, and the lists stay on the music folder.
  ui().DriveComboBox1->setCurrentIndex(1);
  nobody.reset();
  EXPECT_EQ(messages.Messages(), QStringList{QString::fromUtf8(GetParam().box)});
  EXPECT_EQ(ui().DriveComboBox1->Drive(), QStringLiteral("/"));
  EXPECT_EQ(ui().DriveComboBox1->currentIndex(), 0);
  EXPECT_EQ(ui().DirectoryListBox1->Directory(), MusicDir());
  EXPECT_EQ(ui().FileListBox1->Directory(), MusicDir());
  EXPECT_EQ(Items(), QStringList{QStringLiteral("a.mp3")});
  EXPECT_EQ(GetCurrentDir(), MusicDir());
}

INSTANTIATE_TEST_SUITE_P(
    Drives, DriveRefusalTest,
    testing::Values(RefusalCase{"removed", RemoveFolder, false, "File not found."},
                    RefusalCase{"open to pass through only", PassOnly, true,
                                "File access denied."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::to_string(info.index); });

}  // namespace
