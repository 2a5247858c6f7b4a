// Names whose bytes are no UTF-8 (a folder copied from an old Windows disk): the window shows
// them readably, and plays, enters and reports them with exactly the bytes the file system gave.
#include <QUrl>

#include "BrowserSupport.h"
#include "CommandLine.h"
#include "FakeMediaControls.h"
#include "FormFixture.h"
#include "RawNames.h"

namespace {

// Each instance takes one entry from RawNames, holding its bytes and the text the window must show
// for them; the form publishes its playback state to controls, which the URL test reads.
class RawNameTest : public FormFixture, public testing::WithParamInterface<RawName> {
 protected:
  RawNameTest() { form->PublishMediaControls(controls); }
  // Destroys the form first, then moves the current directory off the music folder that the tests
  // enter.
  ~RawNameTest() override {
    form.reset();
    QDir::setCurrent(QStringLiteral("/"));
  }

  QByteArray Music() const { return MusicDir().toUtf8(); }
  QByteArray Raw() const { return GetParam().bytes; }
  // The music folder, holding a file of the name, listed.
  void ListRawFile() {
    // The name is joined to the folder as bytes, so it reaches the file system without any text
    // conversion.
    ASSERT_TRUE(MakeRawFile(Music() + '/' + Raw()));
    ListFiles({});
    ASSERT_EQ(ui().FileListBox1->Count(), 1);
  }
  // The text the model holds for a row, which is the text the list draws.
  QString ListedText(int row) {
    return ui().FileListBox1->model()->index(row, 0).data().toString();
  }
  void Select(int row) {
    ui().FileListBox1->setCurrentIndex(ui().FileListBox1->model()->index(row, 0));
  }
  // The name a device was asked to open, which must name an existing file by its bytes.
  static void ExpectOpenedFile(const FakeMediaDevice& device, const QByteArray& bytes) {
    ASSERT_FALSE(device.OpenedNames().isEmpty());
    // The last name opened is compared by its bytes and then checked to exist from the current
    // directory, since a bare name is resolved against it.
    EXPECT_EQ(device.OpenedNames().last(), NativeName::FromBytes(bytes));
    EXPECT_TRUE(IsFileAt(device.OpenedNames().last().Bytes()))
        << "no file at " << bytes.toHex(' ').toStdString() << " from "
        << CurrentDirBytes().toStdString();
  }

  FakeMediaControls controls;
  EmptiedAtEnd emptied{Music()};
};

TEST_P(RawNameTest, TheListShowsTheNameReadablyAndASetPlaysThatVeryFile) {
  ListRawFile();
  EXPECT_EQ(ListedText(0), GetParam().shown);
  EXPECT_FALSE(ListedText(0).contains(QChar::ReplacementCharacter));
  EXPECT_EQ(ui().FileListBox1->Item(0).Bytes(), Raw());
  // Clicking Image2 plays the set from the listed folder. The current directory must be the music
  // folder, the set device must get the bare name with its bytes intact, and Label2 must show the
  // readable text.
  Click(ui().Image2);
  EXPECT_EQ(CurrentDirBytes(), Music());
  ExpectOpenedFile(SetDevice(), Raw());
  EXPECT_EQ(ui().Label2->text(), GetParam().shown);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_P(RawNameTest, TheDesktopIsToldTheTrackUrlWithItsBytesPercentEncoded) {
  ListRawFile();
  Click(ui().Image2);
  const QString url = controls.state.url;
  // A URL whose Latin-1 and UTF-8 encodings are equal holds only ASCII, so the raw bytes must have
  // been percent-encoded; decoding the URL must give back the full path's bytes.
  EXPECT_EQ(url.toLatin1(), url.toUtf8()) << "not plain ASCII: " << url.toStdString();
  EXPECT_EQ(LocalFileName(QUrl(url)).Bytes(), Music() + '/' + Raw()) << url.toStdString();
  EXPECT_EQ(controls.state.title, GetParam().shown);
}

TEST_P(RawNameTest, APreviewPlaysThatVeryFileWhetherSelectedOrFirst) {
  ListRawFile();
  Click(ui().Image4);  // no entry selected: the first entry, by its bare name
  ExpectOpenedFile(PreviewDevice(), Raw());
  Select(0);
  emit ui().FileListBox1->DblClick();  // the selected entry's full path
  ExpectOpenedFile(PreviewDevice(), Music() + '/' + Raw());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_P(RawNameTest, AFolderSoNamedIsEnteredAndItsFilesPlay) {
  const QByteArray folder = Music() + '/' + Raw();
  ASSERT_TRUE(MakeRawFolder(folder));
  ASSERT_TRUE(MakeRawFile(folder + '/' + Raw()));
  ListFiles({});
  Show();
  DirectoryListBox* folders = ui().DirectoryListBox1;
  const int row = RowOf(*folders, GetParam().shown);
  ASSERT_GE(row, 0) << LineTexts(*folders).join(" | ").toStdString();
  // Double-clicking the folder's row enters it by its bytes; the folder list shows the readable
  // name selected, and the file list shows the inner file.
  DoubleClickLine(folders, row);
  EXPECT_EQ(CurrentDirBytes(), folder);
  EXPECT_EQ(folders->Directory().Bytes(), folder);
  EXPECT_EQ(folders->selectedItems().value(0)->text(), GetParam().shown);
  EXPECT_EQ(ListedText(0), GetParam().shown);
  Click(ui().Image2);
  ExpectOpenedFile(SetDevice(), Raw());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_P(RawNameTest, AFolderSoNamedOnTheCommandLineIsOpened) {
  const QByteArray folder = Music() + '/' + Raw();
  ASSERT_TRUE(MakeRawFolder(folder));
  ASSERT_TRUE(MakeRawFile(folder + '/' + Raw()));
  QDir::setCurrent(MusicDir());
  const QByteArray url = "file://" + folder.toPercentEncoding("/");
  // The folder is accepted in three forms: its absolute bytes, its bare name relative to the
  // current directory, and a file URL with its bytes percent-encoded. Each form must resolve to
  // the same bytes.
  for (const QByteArray& argument : {folder, Raw(), url}) {
    QString printed;
    QTextStream err(&printed);
    CommandLine commandLine(false);
    ASSERT_TRUE(commandLine.Read(
        {NativeName(QStringLiteral("tirvo-prehravac")), NativeName::FromBytes(argument)}, err))
        << printed.toStdString();
    EXPECT_EQ(commandLine.Folder().Bytes(), folder) << argument.toStdString();
  }
  // Opening the folder enters it by its bytes and lists its file, without any message box.
  form->OpenFolder(NativeName::FromBytes(folder));
  EXPECT_EQ(CurrentDirBytes(), folder);
  EXPECT_EQ(ListedText(0), GetParam().shown);
  EXPECT_TRUE(messages.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Names, RawNameTest, testing::ValuesIn(RawNames()));

}  // namespace
