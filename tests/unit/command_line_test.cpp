// The command line: --help and --version in English or Czech, and a folder to open at start.
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "CommandLine.h"
#include "FormFixture.h"

namespace {

// The expected --help text, which is compared exactly, including the final newline; the Czech text
// below has the same layout.
const char* const kEnglishHelp =
    "Usage: tirvo-prehravac [options] [folder]\n"
    "Tirvo Přehrávač 1.0: plays a set of audio files and can power the computer off "
    "afterwards.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Shows this help and ends.\n"
    "  -v, --version  Shows the version and ends.\n"
    "\n"
    "Arguments:\n"
    "  folder         The folder whose audio files the window lists at start, instead of the "
    "root.\n";

const char* const kCzechHelp =
    "Použití: tirvo-prehravac [volby] [složka]\n"
    "Tirvo Přehrávač 1.0: přehraje set zvukových souborů a poté může vypnout počítač.\n"
    "\n"
    "Volby:\n"
    "  -h, --help     Vypíše tuto nápovědu a skončí.\n"
    "  -v, --version  Vypíše verzi a skončí.\n"
    "\n"
    "Argumenty:\n"
    "  složka         Složka, jejíž zvukové soubory okno po spuštění vypíše, místo kořene.\n";

// One run of Answer holds the arguments after the program's path, the language, and what must be
// printed.
struct AnswerCase {
  QStringList arguments;
  bool czech;
  const char* printed;  // nullptr: the program is to run, nothing printed
};

// Prints the arguments with a note for Czech, so a failure names its case.
void PrintTo(const AnswerCase& c, std::ostream* out) {
  PrintTo(c.arguments, out);
  *out << (c.czech ? " in Czech" : "");
}

class AnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, HelpAndVersionArePrintedBeforeAnythingStarts) {
  QString printed;
  QTextStream out(&printed);
  CommandLine commandLine(GetParam().czech);
  // Answer tells whether it printed help or the version. A folder before --help does not stop it.
  // No arguments, a folder alone or an unknown option print nothing and return false; the unknown
  // option is left for Read, as the mistake test shows.
  const bool answered =
      commandLine.Answer(QStringList{"/usr/bin/tirvo-prehravac"} + GetParam().arguments, out);
  EXPECT_EQ(answered, GetParam().printed != nullptr);
  EXPECT_EQ(printed, QString::fromUtf8(GetParam().printed ? GetParam().printed : ""));
}

// -h and -v answer like the long forms, and the version line is the same in both languages.
INSTANTIATE_TEST_SUITE_P(Arguments, AnswerTest,
                         testing::Values(AnswerCase{{"--help"}, false, kEnglishHelp},
                                         AnswerCase{{"-h"}, true, kCzechHelp},
                                         AnswerCase{{"/music", "--help"}, false, kEnglishHelp},
                                         AnswerCase{{"--version"}, false, "Tirvo Přehrávač 1.0\n"},
                                         AnswerCase{{"-v"}, true, "Tirvo Přehrávač 1.0\n"},
                                         AnswerCase{{}, false, nullptr},
                                         AnswerCase{{"/music"}, false, nullptr},
                                         AnswerCase{{"--bogus"}, false, nullptr}));

// The arguments as the program is given them.
QList<NativeName> Arguments(const QStringList& texts) {
  // Each text becomes a NativeName through its construction from QString.
  return {texts.begin(), texts.end()};
}

// The language, and the complete text printed to err for the bogus option.
struct MistakeCase {
  bool czech;
  const char* printed;
};

class MistakeTest : public testing::TestWithParam<MistakeCase> {};

TEST_P(MistakeTest, AnUnknownOptionIsNamedWithAHint) {
  QString printed;
  QTextStream err(&printed);
  CommandLine commandLine(GetParam().czech);
  // Read refuses the run and names the option without its dashes, followed by a hint to use
  // --help.
  EXPECT_FALSE(commandLine.Read(Arguments({"/usr/bin/tirvo-prehravac", "--bogus", "/music"}), err));
  EXPECT_EQ(printed, QString::fromUtf8(GetParam().printed));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MistakeTest,
    testing::Values(MistakeCase{false, "Unknown option 'bogus'.\nTry 'tirvo-prehravac --help'.\n"},
                    MistakeCase{true,
                                "Neznámá volba „bogus“.\nZkuste „tirvo-prehravac --help“.\n"}));

class FolderArgumentTest : public testing::Test {
 protected:
  // Each test runs with a fresh temporary folder as the current directory, so relative arguments
  // resolve inside it; the previous directory is restored afterwards.
  FolderArgumentTest() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
  ~FolderArgumentTest() override { QDir::setCurrent(previous_); }

  // The folder that these arguments name, or "!" when they are refused.
  static QString FolderOf(const QStringList& arguments) {
    QString printed;
    QTextStream err(&printed);
    CommandLine commandLine(false);
    if (!commandLine.Read(Arguments(QStringList{"tirvo-prehravac"} + arguments), err)) return "!";
    return commandLine.Folder().Text();
  }
  // The absolute path that a name inside the temporary folder has.
  QString Here(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Declared first, so it is destroyed after the destructor body has left the folder; its
  // directory is removed only once it is no longer current.
  QTemporaryDir dir_;
  QString previous_;
};

TEST_F(FolderArgumentTest, TheFolderIsTakenAsAnAbsolutePathFromWhereTheProgramStarted) {
  // No folder gives an empty name. Relative paths are made absolute from the starting folder, with
  // . and .. resolved. A file URL is decoded to its path. Only the first folder counts, and after
  // -- a name that starts with a dash is taken as a folder.
  EXPECT_EQ(FolderOf({}), QString());
  EXPECT_EQ(FolderOf({"/srv/music"}), QStringLiteral("/srv/music"));
  EXPECT_EQ(FolderOf({"music"}), Here("music"));
  EXPECT_EQ(FolderOf({"./music/../songs"}), Here("songs"));
  EXPECT_EQ(FolderOf({"file:///srv/m%C3%BAsica"}), QStringLiteral("/srv/música"));
  EXPECT_EQ(FolderOf({"/srv/first", "/srv/second"}), QStringLiteral("/srv/first"));
  EXPECT_EQ(FolderOf({"--", "-odd"}), Here("-odd"));
}

class OpenFolderTest : public FormFixture {
 protected:
  // Moves the current directory back to the root after each test, since opening a folder enters
  // it.
  ~OpenFolderTest() override { QDir::setCurrent(QStringLiteral("/")); }
};

TEST_F(OpenFolderTest, TheFolderGivenIsListedInsteadOfTheStartFolder) {
  // Leaves one audio file in the music folder, so the list has an entry to show.
  QFile(QDir(MusicDir()).filePath("a.mp3")).open(QIODevice::WriteOnly);
  form->OpenFolder(MusicDir());
  EXPECT_EQ(ui().DirectoryListBox1->Directory(), MusicDir());
  EXPECT_EQ(ui().FileListBox1->Item(0), QStringLiteral("a.mp3"));
  EXPECT_EQ(QDir::currentPath(), MusicDir());
  EXPECT_TRUE(ui().Image2->isEnabled());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(OpenFolderTest, AFolderThatCannotBeOpenedShowsTheBoxAndTheStartFolderStays) {
  const NativeName start = ui().DirectoryListBox1->Directory();
  // A missing folder shows one message box, and the folder list and the current directory stay
  // where the form started.
  form->OpenFolder(QDir(MusicDir()).filePath("missing"));
  EXPECT_EQ(messages.Messages(), QStringList{QStringLiteral("File not found.")});
  EXPECT_EQ(ui().DirectoryListBox1->Directory(), start);
  EXPECT_EQ(QDir::currentPath(), start.Text());
}

}  // namespace
