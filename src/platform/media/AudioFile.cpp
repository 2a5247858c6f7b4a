#include "AudioFile.h"

#include <QFile>
#include <QFileInfo>

#include "AudioFileErrors.h"
#include "FfmpegSource.h"

namespace {

// Far above any real song; a bigger "MIDI" file is not one, and is not read into memory.
constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;

bool HasMidiExtension(const QFileInfo& info) {
  const QString suffix = info.suffix().toLower();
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

// Opens the plain, non-empty file at path for reading.
void OpenChecked(const QString& path, QFile& file) {
  if (path.isEmpty()) throw NoFileNameError();
  const QFileInfo info(path);
  if (!info.exists()) throw NotFoundError(path);
  if (info.isDir()) throw FolderError(path);
  // A device, pipe or socket would block or never end; only plain files hold audio.
  if (!info.isFile()) throw NotAudioError(path);
  file.setFileName(info.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly)) throw UnreadableError(path, file.errorString());
  if (file.size() == 0) throw EmptyFileError(path);
}

bool IsMidi(const QFile& file, const QByteArray& head) {
  return MidiFile::LooksLikeMidi(head) || IsRmid(head) || HasMidiExtension(QFileInfo(file));
}

}  // namespace

std::unique_ptr<PcmSource> OpenAudioFile(const QString& path, const QString& soundFont) {
  QFile file;
  OpenChecked(path, file);
  if (IsMidi(file, file.peek(12))) return OpenMidiSource(ReadMidi(file, path), soundFont);
  file.close();
  return std::make_unique<FfmpegSource>(file.fileName(), path);
}

bool IsMidiFile(const QString& path) {
  QFile file;
  OpenChecked(path, file);
  return IsMidi(file, file.peek(12));
}

MidiFile ReadMidiFile(const QString& path) {
  QFile file;
  OpenChecked(path, file);
  return ReadMidi(file, path);
}
