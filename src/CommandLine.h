#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "rtl/NativeName.h"

// The command line: --help, --version and an optional folder for the browser to open instead
// of the root. Its texts are English, or Czech for a user whose language is Czech.
class CommandLine {
 public:
  explicit CommandLine(bool czech);

  // Whether the user's language for messages is Czech.
  static bool UserSpeaksCzech();

  // Before the application object exists (it needs a display, the help does not): prints the
  // help or the version when asked for and returns true; false when the program is to run.
  bool Answer(const QStringList& arguments, QTextStream& out);

  // Once the application object has taken its own options: reads the rest (NativeArguments).
  // On a mistake prints it with a hint to err and returns false. A relative folder is taken
  // from the current directory now, before the window moves it.
  bool Read(const QList<NativeName>& arguments, QTextStream& err);

  // The folder named, absolute, with the bytes it was given; empty when none was.
  const NativeName& Folder() const { return folder_; }

 private:
  QString Text(const char* english, const char* czech) const;
  QString FolderName() const;
  QString FolderDescription() const;
  QString HelpText(const QString& program) const;

  bool czech_;
  QCommandLineParser parser_;
  QCommandLineOption help_;
  QCommandLineOption version_;
  NativeName folder_;
};
