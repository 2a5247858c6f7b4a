/*
 * Splits a path at its last separator, as found by LastDelimiter; when there is none it returns
 * -1, so the folder is empty and the name is the whole path.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
qsizetype LastDelimiter(const QString& path) {
#ifdef _WIN32
  // A colon ends a drive prefix, so "C:x" splits into "C:" and "x".
  return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
#else
  return path.lastIndexOf(u'/');
#endif
}
}  // namespace

QString ExtractFilePath(const QString& path) {
  return path.left(LastDelimiter(path) + 1);
}

QString ExtractFileName(const QString& path) {
  return path.mid(LastDelimiter(path) + 1);
}

QString ExtractFileName(const NativeName& path) {
  return ExtractFileName(path.Text());
}

QString ApplicationFolder() {
  return ExtractFilePath(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}
