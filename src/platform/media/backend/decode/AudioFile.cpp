#include "AudioFile.h"

#include <QFile>
#include <QFileInfo>

#include "AudioFileErrors.h"
#include "FfmpegSource.h"
#include "NativeFile.h"

namespace {

// Far above any real song; a bigger "MIDI" file is not one, and is not read into memory.
constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;

bool HasMidiExtension(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  return suffix == QLatin1String("mid") || suffix == QLatin1String("midi");
}

// A RIFF RMID file carries a Standard MIDI File in its "data" chunk.
QByteArray UnwrapRmid(const QByteArray& bytes) {
  if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID") return bytes;
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(at, 4);
    const auto* size = reinterpret_cast<const uchar*>(bytes.constData() + at + 4);
    const qsizetype length = size[0] | size[1] << 8 | size[2] << 16 | qsizetype(size[3]) << 24;
    if (id == "data") return bytes.mid(at + 8, length);
    at += 8 + length + (length & 1);
  }
  return bytes;
}

bool IsRmid(const QByteArray& head) {
  return head.startsWith("RIFF") && head.mid(8, 4) == "RMID";
}

MidiFile ReadMidi(QFile& file, const QString& name) {
  if (file.size() > kMaxMidiBytes)
    throw BadMidiError(name, QStringLiteral("soubor je příliš velký"));
  const QByteArray bytes = UnwrapRmid(file.readAll());
  QString reason;
  std::optional<MidiFile> song = MidiFile::Parse(bytes, &reason);
  if (!song) throw BadMidiError(name, reason);
  return std::move(*song);
}

// Opens the plain, non-empty file at path for reading, by its exact bytes. The current
// directory may change while the file plays, so the name is made absolute once, here.
NativeName OpenChecked(const NativeName& path, QFile& file) {
  if (path.isEmpty()) throw NoFileNameError();
  const QString name = path.Text();
  const NativeName absolute = AbsoluteName(path);
  switch (KindOf(absolute)) {
    case FileKind::None:
      throw NotFoundError(name);
    case FileKind::Folder:
      throw FolderError(name);
    case FileKind::Other:
      // A device, pipe or socket would block or never end; only plain files hold audio.
      throw NotAudioError(name);
    case FileKind::File:
      break;
  }
  QString reason;
  if (!OpenForReading(file, absolute, reason)) throw UnreadableError(name, reason);
  if (file.size() == 0) throw EmptyFileError(name);
  return absolute;
}

bool IsMidi(const NativeName& path, const QByteArray& head) {
  return MidiFile::LooksLikeMidi(head) || IsRmid(head) || HasMidiExtension(path.Text());
}

}  // namespace

std::unique_ptr<PcmSource> OpenAudioFile(const NativeName& path, const QString& soundFont) {
  QFile file;
  const NativeName absolute = OpenChecked(path, file);
  if (IsMidi(path, file.peek(12))) return OpenMidiSource(ReadMidi(file, path.Text()), soundFont);
  file.close();
  return std::make_unique<FfmpegSource>(absolute, path.Text());
}

bool IsMidiFile(const NativeName& path) {
  QFile file;
  OpenChecked(path, file);
  return IsMidi(path, file.peek(12));
}

MidiFile ReadMidiFile(const NativeName& path) {
  QFile file;
  OpenChecked(path, file);
  return ReadMidi(file, path.Text());
}
