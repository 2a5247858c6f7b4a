/*
 * Reads the command line in two passes through one QCommandLineParser. Answer works on plain
 * strings before the application object exists and handles only help and version. Read works later
 * on NativeName arguments, reports mistakes and keeps the optional folder. Every text shown to the
 * user goes through Text, which picks the English or the Czech literal by the flag fixed at
 * construction. The help is built from the options' own descriptions.
 */
#include "CommandLine.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace {
const QString kProduct = QStringLiteral("Tirvo Přehrávač " TIRVO_VERSION);
}  // namespace

// Members are initialized in declaration order, and czech_ comes before help_ and version_, so
// Text already sees the flag while their descriptions are made.
CommandLine::CommandLine(bool czech)
    : czech_(czech),
      help_({QStringLiteral("h"), QStringLiteral("help")},
            Text("Shows this help and ends.", "Vypíše tuto nápovědu a skončí.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               Text("Shows the version and ends.", "Vypíše verzi a skončí.")) {
  parser_.addOption(help_);
  parser_.addOption(version_);
  // The positional argument only names the folder in the parser; its name and description are
  // translated like the options.
  parser_.addPositionalArgument(FolderName(), FolderDescription());
}

QString CommandLine::FolderName() const {
  return Text("folder", "složka");
}

QString CommandLine::FolderDescription() const {
  return Text("The folder whose audio files the window lists at start, instead of the root.",
              "Složka, jejíž zvukové soubory okno po spuštění vypíše, místo kořene.");
}

bool CommandLine::UserSpeaksCzech() {
  const QStringList languages = QLocale::system().uiLanguages();
  // Only the first preferred interface language counts; an empty list means English.
  return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::Czech;
}

QString CommandLine::Text(const char* english, const char* czech) const {
  // The Czech literals carry diacritics, so both literals are read as UTF-8.
  return QString::fromUtf8(czech_ ? czech : english);
}

bool CommandLine::Answer(const QStringList& arguments, QTextStream& out) {
  // Options of the application object are not known here; they are read after it is made.
  parser_.parse(arguments);
  if (parser_.isSet(help_)) {
    out << HelpText(QFileInfo(arguments.value(0)).fileName());
  } else if (parser_.isSet(version_)) {
    out << kProduct << '\n';
  } else {
    return false;
  }
  out.flush();
  return true;
}

bool CommandLine::Read(const QList<NativeName>& arguments, QTextStream& err) {
  QStringList texts;
  for (const NativeName& argument : arguments) texts.append(argument.Text());
  const QString program = QFileInfo(texts.value(0)).fileName();
  // parse fails on an unknown option or on any other parse error; an unknown option gets its own
  // translated message, and any other error prints Qt's text.
  if (!parser_.parse(texts)) {
    const QStringList unknown = parser_.unknownOptionNames();
    if (unknown.isEmpty())
      err << parser_.errorText() << '\n';
    else
      err << Text("Unknown option '%1'.", "Neznámá volba „%1“.").arg(unknown.first()) << '\n';
    err << Text("Try '%1 --help'.", "Zkuste „%1 --help“.").arg(program) << '\n';
    err.flush();
    return false;
  }
  // A file manager may pass several folders; the first one is opened.
  const QString given = parser_.positionalArguments().value(0);
  // No folder given: folder_ stays empty and the window opens the root.
  if (given.isEmpty()) return true;
  // The argument itself, not its text: the name's bytes may be no UTF-8.
  const NativeName& argument = arguments[texts.indexOf(given, 1)];
  const QUrl url(given);
  // A file URL, as a file manager may pass, becomes a local name; anything else keeps the given
  // bytes. AbsoluteName resolves both against the current directory.
  folder_ = AbsoluteName(url.isLocalFile() ? LocalFileName(url) : argument);
  return true;
}

QString CommandLine::HelpText(const QString& program) const {
  QString text;
  QTextStream help(&text);
  // A field 15 wide after two spaces makes 17 columns, the width of the option prefixes, so all
  // descriptions line up.
  help << Text("Usage: %1 [options] [folder]", "Použití: %1 [volby] [složka]").arg(program) << '\n'
       << kProduct
       << Text(": plays a set of audio files and can power the computer off afterwards.",
               ": přehraje set zvukových souborů a poté může vypnout počítač.")
       << "\n\n"
       << Text("Options:", "Volby:") << '\n'
       << "  -h, --help     " << help_.description() << '\n'
       << "  -v, --version  " << version_.description() << "\n\n"
       << Text("Arguments:", "Argumenty:") << '\n'
       << QStringLiteral("  %1").arg(FolderName(), -15) << FolderDescription() << '\n';
  return text;
}
