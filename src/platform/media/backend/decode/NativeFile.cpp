/*
 * Classifies a path and opens it read-only. On Windows both go through the path's text with
 * QFileInfo and QFile; elsewhere they call stat and open on the path's raw bytes and hand the
 * descriptor to QFile.
 */
#include "NativeFile.h"

#ifdef _WIN32
#include <QFileInfo>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#ifdef _WIN32

FileKind KindOf(const NativeName& path) {
  const QFileInfo info(path.Text());
  if (!info.exists()) return FileKind::None;
  return info.isDir() ? FileKind::Folder : info.isFile() ? FileKind::File : FileKind::Other;
}

bool OpenForReading(QFile& file, const NativeName& path, QString& reason) {
  file.setFileName(path.Text());
  if (file.open(QIODevice::ReadOnly)) return true;
  reason = file.errorString();
  return false;
}

#else

FileKind KindOf(const NativeName& path) {
  struct stat status;
  if (stat(path.Bytes().constData(), &status) != 0) return FileKind::None;
  if (S_ISDIR(status.st_mode)) return FileKind::Folder;
  return S_ISREG(status.st_mode) ? FileKind::File : FileKind::Other;
}

bool OpenForReading(QFile& file, const NativeName& path, QString& reason) {
  // O_CLOEXEC keeps the descriptor out of processes started later.
  const int descriptor = open(path.Bytes().constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = qt_error_string(errno);
    return false;
  }
  // With AutoCloseHandle the descriptor is closed along with file; when QFile cannot take it, it
  // is closed by hand below.
  if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  reason = file.errorString();
  close(descriptor);
  return false;
}

#endif
