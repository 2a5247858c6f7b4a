/*
 * Tests FileListBox: which entries of a folder it lists for a mask and in what order, when it
 * rereads a folder and raises Change, how FileName follows the selection, and what a double-click
 * reports. It also tests that a folder which cannot be entered or read leaves the list, its
 * directory and the process's current directory as they were. The fixture sets the audio mask and
 * shows the list at a fixed size, so clicks on line positions land on entries. List goes through
 * the root first, because setting the folder already listed does not read it again. Several checks
 * rely on the list making each folder it reads the current directory.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryFile>

#include "BrowserSupport.h"
#include "QtPrinters.h"
#include "controls/FileListBox.h"
#include "rtl/Exceptions.h"

namespace {

// Pieces are separated by semicolons, and each piece is a wildcard pattern matched against whole
// file names.
const QString kMask = QStringLiteral("*.mp3;*.wav;*.wma;*.au;*.aiff;*.mid;*.midi");

// The listed texts in row order.
QStringList Items(const FileListBox& list) {
  QStringList items;
  for (int i = 0; i < list.Count(); ++i) items.append(list.Item(i).Text());
  return items;
}

class FileListTest : public BrowserTest {
 protected:
  FileListTest() {
    list.SetMask(kMask);
    // A fixed size keeps the line positions, and the blank area below them, the same for every
    // test.
    list.resize(300, 200);
    list.show();
  }
  // Lists the folder, coming from another one so that it is read afresh.
  void List(const QString& folder) {
    list.SetDirectory(QStringLiteral("/"));
    list.SetDirectory(folder);
    // Lets the view handle the events queued by the refill before the test reads or clicks it.
    QApplication::processEvents();
  }

  FileListBox list;
};

// One case holds a folder's entries, the mask, and the texts expected in the list in order. In the
// entries a trailing slash makes a folder, "a->b" makes a link named a pointing to b, and a
// trailing "|" makes a pipe.
struct ListingCase {
  const char* what;
  const char* mask;
  QStringList entries;
  QStringList listed;
};

void PrintTo(const ListingCase& listing, std::ostream* out) {
  *out << listing.what;
}

class ListingTest : public FileListTest, public testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTest, ListsTheMatchingFilesInOrder) {
  tree.Make(GetParam().entries);
  // The case's mask replaces the fixture's before listing, and List forces a fresh read.
  list.SetMask(QString::fromUtf8(GetParam().mask));
  List(tree.Path());
  EXPECT_EQ(Items(list), GetParam().listed);
}

// Matching ignores letter case and must cover the whole name, so x.mp3.txt and z.au2 fail, and the
// order is alphabetical with case ignored. Each piece matches on its own, so a name that two
// pieces match appears once per piece, and an empty piece matches nothing. Links to files are
// listed; links to folders, dangling links, pipes, folders and names starting with a dot are not.
INSTANTIATE_TEST_SUITE_P(
    Folders, ListingTest,
    testing::Values(
        ListingCase{"every kind of the mask, letter case ignored",
                    "*.mp3;*.wav;*.wma;*.au;*.aiff;*.mid;*.midi",
                    {"h.MiDi", "a.mp3", "B.MP3", "c.Wav", "d.wma", "e.AU", "f.aiff", "g.mid"},
                    {"a.mp3", "B.MP3", "c.Wav", "d.wma", "e.AU", "f.aiff", "g.mid", "h.MiDi"}},
        ListingCase{"other kinds are left out",
                    "*.mp3;*.wav;*.wma;*.au;*.aiff;*.mid;*.midi",
                    {"song.mp4", "x.mp3.txt", "y.aif", "z.au2", "mp3", "w.midi.bak", "v.mp"},
                    {}},
        ListingCase{"folders, hidden files and what is no file are left out",
                    "*.mp3;*.wav;*.wma;*.au;*.aiff;*.mid;*.midi",
                    {"x.mp3/", ".h.mp3", "a.mp3", "dir.mp3->x.mp3", "gone.mp3->nothing",
                     "pipe.mp3|", "link.mp3->a.mp3"},
                    {"a.mp3", "link.mp3"}},
        ListingCase{"alphabetical order with letter case ignored, whatever the pieces' order",
                    "*.wav;*.mp3",
                    {"b.mp3", "A.mp3", "c.MP3", "a2.wav", "B.wav", "a.mp3"},
                    {"A.mp3", "a.mp3", "a2.wav", "b.mp3", "B.wav", "c.MP3"}},
        ListingCase{"a file that two pieces match is listed twice",
                    "*.mp3;a*",
                    {"a.mp3", "b.mp3", "aa.txt"},
                    {"a.mp3", "a.mp3", "aa.txt", "b.mp3"}},
        ListingCase{"the same piece in two cases", "*.MP3;*.mp3", {"x.Mp3"}, {"x.Mp3", "x.Mp3"}},
        ListingCase{"? stands for one character", "?.mp3", {"a.mp3", "ab.mp3"}, {"a.mp3"}},
        ListingCase{"* inside a piece",
                    "t*k.mp3",
                    {"track.mp3", "tk.mp3", "tracks.mp3", "tkk.mp3"},
                    {"tk.mp3", "tkk.mp3", "track.mp3"}},
        ListingCase{"Czech letters in names and pieces",
                    "*.mp3;Ž*",
                    {"žluť.txt", "Píseň.MP3", "čaj.mp3", "zima.txt"},
                    {"Píseň.MP3", "čaj.mp3", "žluť.txt"}},
        ListingCase{"odd names are listed as they are",
                    "*.mp3",
                    {"-a.mp3", "with space.mp3", "semi;colon.mp3", "star*.mp3", "q?.mp3"},
                    {"-a.mp3", "q?.mp3", "semi;colon.mp3", "star*.mp3", "with space.mp3"}},
        ListingCase{"empty pieces match nothing", "*.mp3;;", {"a.mp3", "b"}, {"a.mp3"}},
        ListingCase{"an empty folder", "*.mp3", {}, {}}),
    [](const testing::TestParamInfo<ListingCase>& info) { return std::to_string(info.index); });

TEST_F(FileListTest, ReadingAFolderMakesItTheCurrentDirectoryAndRaisesChangeOnce) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("sub/")});
  QSignalSpy change(&list, &FileListBox::Change);
  // The first read of a folder raises Change once and makes the folder both the list's directory
  // and the process's current directory.
  list.SetDirectory(tree.Path());
  EXPECT_EQ(change.count(), 1);
  EXPECT_EQ(list.Directory(), tree.Path());
  EXPECT_EQ(GetCurrentDir(), tree.Path());

  // Entering a folder with no matching files still raises Change and leaves the list empty.
  list.SetDirectory(tree.Path(QStringLiteral("sub")));
  EXPECT_EQ(change.count(), 2);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("sub")));
}

TEST_F(FileListTest, TheListedFolderIsNotReadAgain) {
  List(tree.Path());
  // The new file appears after the listing and the current directory is moved away, to show that
  // setting the same folder again neither reads it nor enters it.
  tree.Make(QStringLiteral("new.mp3"));
  QDir::setCurrent(QStringLiteral("/"));
  QSignalSpy change(&list, &FileListBox::Change);

  list.SetDirectory(tree.Path());
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(GetCurrentDir(), QStringLiteral("/"));

  // Only coming from another folder makes the list read the tree afresh and see new.mp3.
  List(tree.Path());
  EXPECT_EQ(Items(list), QStringList{QStringLiteral("new.mp3")});
}

#ifndef _WIN32
// File names keep their letter case here: Music and music are two folders.
TEST_F(FileListTest, FoldersThatDifferInLetterCaseAreBothRead) {
  // music holds a file and Music holds none, so an empty list proves that Music was read and not
  // taken for the folder already listed.
  tree.Make({QStringLiteral("music/a.mp3"), QStringLiteral("Music/")});
  list.SetDirectory(tree.Path(QStringLiteral("music")));
  list.SetDirectory(tree.Path(QStringLiteral("Music")));
  EXPECT_EQ(list.Directory(), tree.Path(QStringLiteral("Music")));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("Music")));
}
#endif

TEST_F(FileListTest, ADoubleClickOnAnEntryIsReportedAndEditsNothing) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
  List(tree.Path());
  QSignalSpy dblClick(&list, &FileListBox::DblClick);
  // Double-clicking the second line raises DblClick once and selects b.mp3, so FileName gives its
  // full path; no line editor is opened on the entry.
  DoubleClickLine(&list, 1);
  EXPECT_EQ(dblClick.count(), 1);
  EXPECT_EQ(list.findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(list.FileName(), tree.Path(QStringLiteral("b.mp3")));
}

// The parameter is the folder's entries: none, or two files.
class BlankDoubleClickTest : public FileListTest,
                             public testing::WithParamInterface<QStringList> {};

// Where no entry is, the double-click is reported all the same, with no entry selected.
TEST_P(BlankDoubleClickTest, ADoubleClickBelowTheEntriesIsReported) {
  tree.Make(GetParam());
  List(tree.Path());
  QSignalSpy dblClick(&list, &FileListBox::DblClick);
  DoubleClickAt(&list, BelowTheLines(&list));
  EXPECT_EQ(dblClick.count(), 1);
  // FileName stays empty because the refill selected nothing and the click hit no entry.
  EXPECT_EQ(list.FileName(), QString());
}

INSTANTIATE_TEST_SUITE_P(Lists, BlankDoubleClickTest,
                         testing::Values(QStringList{}, QStringList{"a.mp3", "b.mp3"}));

TEST_F(FileListTest, AnotherMaskRereadsTheListedFolder) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("b.txt")});
  List(tree.Path());
  QSignalSpy change(&list, &FileListBox::Change);
  // The mask ignores letter case, so *.TXT takes b.txt; a new mask rereads the folder already
  // listed and raises Change once.
  list.SetMask(QStringLiteral("*.TXT"));
  EXPECT_EQ(Items(list), QStringList{QStringLiteral("b.txt")});
  EXPECT_EQ(change.count(), 1);
}

TEST_F(FileListTest, ChangeFollowsTheSelectionToAnotherEntryOnly) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
  List(tree.Path());
  QSignalSpy change(&list, &FileListBox::Change);

  // Change is raised only when the selection moves to another entry: clicking the selected line
  // again adds nothing, while the Down key and a click on another line each add one.
  ClickLine(&list, 1);
  EXPECT_EQ(change.count(), 1);
  ClickLine(&list, 1);
  EXPECT_EQ(change.count(), 1);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(change.count(), 2);
  EXPECT_EQ(list.FileName(), tree.Path(QStringLiteral("c.mp3")));
  ClickLine(&list, 0);
  EXPECT_EQ(change.count(), 3);
  // The list keeps a single selection, so after moving around exactly one index is selected.
  EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(FileListTest, FileNameIsEmptyAfterEveryRefillUntilAnEntryIsSelected) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("Music/a.mp3")});
  List(tree.Path());
  // A refill selects nothing, so FileName is empty until a click, and giving the list focus does
  // not select an entry either.
  EXPECT_EQ(list.FileName(), QString());
  ClickLine(&list, 0);
  EXPECT_EQ(list.FileName(), tree.Path(QStringLiteral("a.mp3")));

  List(tree.Path(QStringLiteral("Music")));
  EXPECT_EQ(list.FileName(), QString());
  list.setFocus();
  EXPECT_EQ(list.FileName(), QString());
  ClickLine(&list, 0);
  EXPECT_EQ(list.FileName(), tree.Path(QStringLiteral("Music/a.mp3")));
}

TEST_F(FileListTest, TheFirstArrowKeyAfterARefillSelectsTheFirstEntry) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
  List(tree.Path());
  QSignalSpy change(&list, &FileListBox::Change);
  // With nothing selected after the refill, the first Down selects row 0 rather than row 1, and
  // both key presses raise Change.
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.FileName(), tree.Path(QStringLiteral("a.mp3")));
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.FileName(), tree.Path(QStringLiteral("b.mp3")));
  EXPECT_EQ(change.count(), 2);
}

TEST_F(FileListTest, FileNameInTheRootHasOneSeparator) {
  // The file is made in the root itself, so its full name must be one separator followed by the
  // name, not two separators; the test is skipped where the user may not write there.
  QTemporaryFile file(QStringLiteral("/tirvo-root-XXXXXX.mp3"));
  if (!file.open()) GTEST_SKIP() << "the root folder takes no files from this user";
  // Asking for its name gives the file its place in the folder.
  const QString name = QFileInfo(file.fileName()).fileName();
  List(QStringLiteral("/"));
  // The row is looked up by name because the root holds other entries, of unknown number.
  const int row = Items(list).indexOf(name);
  ASSERT_GE(row, 0);
  ClickLine(&list, row);
  EXPECT_EQ(list.FileName(), file.fileName());
}

TEST_F(FileListTest, AFolderThatCannotBeEnteredLeavesEverythingAsItWas) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("gone/")});
  List(tree.Path());
  // gone is removed after its parent was listed, so entering it fails as a missing folder.
  tree.Remove(QStringLiteral("gone"));
  QSignalSpy change(&list, &FileListBox::Change);
  // SetDirectory throws EInOutError with "File not found", and nothing else may change: no Change,
  // the same directory and list, and the same current directory.
  try {
    list.SetDirectory(tree.Path(QStringLiteral("gone")));
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("File not found"));
  }
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(list.Directory(), tree.Path());
  EXPECT_EQ(Items(list), QStringList{QStringLiteral("a.mp3")});
  EXPECT_EQ(GetCurrentDir(), tree.Path());
}

// A folder that may be entered but not read: the list and the current directory stay on the
// folder listed before.
TEST_F(FileListTest, AFolderThatCanBeEnteredButNotReadLeavesEverythingAsItWas) {
  tree.Make({QStringLiteral("a.mp3"), QStringLiteral("closed/b.mp3")});
  List(tree.Path());
  // Others may pass through both folders but not read the inner one.
  ASSERT_EQ(chmod(QFile::encodeName(tree.Path()).constData(), 0711), 0);
  ASSERT_EQ(chmod(QFile::encodeName(tree.Path(QStringLiteral("closed"))).constData(), 0311), 0);
  QSignalSpy change(&list, &FileListBox::Change);
  QString message;
  {
    // Root ignores permission bits, so the attempt runs inside this block with an ordinary user's
    // permissions, and the test is skipped where those cannot be taken.
    const AsOrdinaryUser nobody;
    if (!nobody.Active()) GTEST_SKIP() << "cannot take an ordinary user's permissions";
    try {
      list.SetDirectory(tree.Path(QStringLiteral("closed")));
    } catch (const EInOutError& error) {
      message = error.Message();
    }
  }
  // Reading fails with "File access denied", and the list, its directory and the current directory
  // all stay on the tree.
  EXPECT_EQ(message, QStringLiteral("File access denied"));
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(Items(list), QStringList{QStringLiteral("a.mp3")});
  EXPECT_EQ(list.Directory(), tree.Path());
  EXPECT_EQ(GetCurrentDir(), tree.Path());
}

}  // namespace
