#pragma once

// File names whose bytes are no UTF-8, as a folder copied from an old Windows disk holds them,
// with the text the player shows for each; and the POSIX calls that make and find files by
// such names, which no QString can carry.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

struct RawName {
  const char* what;
  QByteArray bytes;
  QString shown;
};

inline void PrintTo(const RawName& name, std::ostream* out) {
  *out << name.what;
}

// Each ends in ".wav", so the file list takes it.
inline std::vector<RawName> RawNames() {
  return {
      {"CP1250", "b-\xE8\xE9.wav", QStringLiteral("b-čé.wav")},
      {"CP1250 whose pair of bytes is also UTF-8", "\xC8\x9A-\xF8\xEC.wav",
       QStringLiteral("Čš-řě.wav")},
      {"Latin-1", "caf\xE9-gar\xE7on.wav", QStringLiteral("café-garçon.wav")},
      {"arbitrary invalid UTF-8", "\xFF\xC3(\x80\x81.wav", QStringLiteral("˙Ă(€\u0081.wav")},
  };
}

// Writes a file at path's exact bytes; false when it cannot.
inline bool MakeRawFile(const QByteArray& path, const QByteArray& content = {}) {
  const int descriptor = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  const bool written = write(descriptor, content.constData(), content.size()) == content.size();
  return close(descriptor) == 0 && written;
}

inline bool MakeRawFolder(const QByteArray& path) {
  return mkdir(path.constData(), 0755) == 0;
}

// Whether a plain file is at path's exact bytes (relative ones from the current directory).
inline bool IsFileAt(const QByteArray& path) {
  struct stat status;
  return stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The current directory's exact bytes.
inline QByteArray CurrentDirBytes() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray();
}

// Empties a folder when it goes, by its entries' bytes: QTemporaryDir removes through QString,
// which cannot name them.
class EmptiedAtEnd {
 public:
  explicit EmptiedAtEnd(QByteArray folder) : folder_(std::move(folder)) {}
  ~EmptiedAtEnd() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.toStdString(), error))
      std::filesystem::remove_all(entry.path(), error);
  }
  EmptiedAtEnd(const EmptiedAtEnd&) = delete;
  EmptiedAtEnd& operator=(const EmptiedAtEnd&) = delete;

 private:
  QByteArray folder_;
};
