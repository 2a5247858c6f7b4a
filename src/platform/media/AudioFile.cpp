#include "AudioFile.h"

#include <QFile>
#include <QFileInfo>

#include "AudioFileErrors.h"
#include "FfmpegSource.h"
#include "MidiSource.h"
#include "NativeFile.h"
#include "SoundFontPool.h"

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

std::unique_ptr<PcmSource> OpenMidi(QFile& file, const QString& name, const QString& soundFont) {
  if (file.size() > kMaxMidiBytes)
    throw BadMidiError(name, QStringLiteral("soubor je příliš velký"));
  const QByteArray bytes = UnwrapRmid(file.readAll());
  QString reason;
  std::optional<MidiFile> song = MidiFile::Parse(bytes, &reason);
  if (!song) throw BadMidiError(name, reason);
  return std::make_unique<MidiSource>(std::move(*song), SoundFontPool::Shared().Borrow(soundFont));
}

}  // namespace

std::unique_ptr<PcmSource> OpenAudioFile(const NativeName& path, const QString& soundFont) {
  if (path.isEmpty()) throw NoFileNameError();
  const QString name = path.Text();
  // Resolved once: the current directory may change while the file plays.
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
  QFile file;
  QString reason;
  if (!OpenForReading(file, absolute, reason)) throw UnreadableError(name, reason);
  if (file.size() == 0) throw EmptyFileError(name);
  const QByteArray head = file.peek(12);
  if (MidiFile::LooksLikeMidi(head) || IsRmid(head) || HasMidiExtension(name))
    return OpenMidi(file, name, soundFont);
  file.close();
  return std::make_unique<FfmpegSource>(absolute, name);
}
