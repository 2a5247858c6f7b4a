/*
 * Keeps each path both as the bytes the file system uses and as display text. On Linux every
 * byte-level step (joining, making absolute, URLs, arguments) works on the bytes and rebuilds the
 * text through FromBytes, which decodes part by part; on Windows the text is the name and the
 * bytes are only its UTF-8 form.
 */
#include "NativeName.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#ifdef _WIN32
#include <QFileInfo>
#else
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>
#endif

namespace {

#ifndef _WIN32

// Bytes 0x80 to 0xFF in CP1250; the five it leaves undefined keep their Latin-1 code points,
// as Windows decodes them.
constexpr char16_t kCp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// A name that is not UTF-8 is taken as wholly CP1250: decoding only its invalid bytes would show
// a CP1250 pair that happens to form a UTF-8 sequence ("Čš") as another letter.
void AppendShown(QString& text, QByteArrayView part) {
  if (part.isValidUtf8()) {
    text += QString::fromUtf8(part);
    return;
  }
  for (const char byte : part) {
    const auto code = static_cast<unsigned char>(byte);
    // Bytes below 0x80 are ASCII in both encodings; the others index the table by their offset
    // from 0x80, so byte 0xA0 reads entry 32.
    text += QChar(code < 0x80 ? char16_t(code) : kCp1250[code - 0x80]);
  }
}

QString ShownText(const QByteArray& bytes) {
  // A name that is valid UTF-8 as a whole is decoded in one step; only an invalid one is split, so
  // a bad part does not force its valid neighbours into CP1250.
  if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
  QString text;
  text.reserve(bytes.size());
  qsizetype start = 0;
  for (;;) {
    const qsizetype slash = bytes.indexOf('/', start);
    // Example: "a/\xE8/b" gives the parts "a", "\xE8" and "b"; only the middle one fails UTF-8 and
    // goes through the table, and the slashes are copied between the parts.
    AppendShown(text,
                QByteArrayView(bytes).sliced(start, (slash < 0 ? bytes.size() : slash) - start));
    if (slash < 0) return text;
    text += u'/';
    start = slash + 1;
  }
}

#endif

}  // namespace

NativeName::NativeName(const QString& text) : text_(text), bytes_(text.toUtf8()) {}

NativeName NativeName::FromBytes(const QByteArray& bytes) {
#ifdef _WIN32
  return NativeName(QString::fromUtf8(bytes));
#else
  return NativeName(ShownText(bytes), bytes);
#endif
}

NativeName NativeName::Joined(const NativeName& name) const {
  const QChar separator = QDir::separator();
  // A folder that already ends in the separator gets no second one: on Linux "/home/" joined with
  // "x" gives "/home/x".
  if (text_.endsWith(separator)) return NativeName(text_ + name.text_, bytes_ + name.bytes_);
  return NativeName(text_ + separator + name.text_, bytes_ + separator.toLatin1() + name.bytes_);
}

#ifdef _WIN32

NativeName AbsoluteName(const NativeName& path) {
  // Qt resolves the exact text, and the text constructor rebuilds the bytes as its UTF-8 form.
  return NativeName(QDir::toNativeSeparators(QFileInfo(path.Text()).absoluteFilePath()));
}

QString FileUrl(const NativeName& absolutePath) {
  return QUrl::fromLocalFile(absolutePath.Text()).toString(QUrl::FullyEncoded);
}

NativeName LocalFileName(const QUrl& url) {
  return NativeName(url.toLocalFile());
}

// Qt reads the arguments from the wide command line here, exactly.
QList<NativeName> NativeArguments(int, char*[]) {
  QList<NativeName> arguments;
  for (const QString& argument : QCoreApplication::arguments()) arguments.append(argument);
  return arguments;
}

#else

NativeName AbsoluteName(const NativeName& path) {
  QByteArray absolute = path.Bytes();
  if (!absolute.startsWith('/')) {
    std::vector<char> buffer(PATH_MAX);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until the
    // directory fits; any other failure returns the path as given.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return path;
      buffer.resize(buffer.size() * 2);
    }
    // Example: with current directory "/home/u" and path "../x", this forms "/home/u/../x", which
    // cleanPath then reduces to "/home/x".
    absolute = QByteArray(buffer.data()) + '/' + absolute;
  }
  // Latin-1 carries every byte through unchanged, and cleaning looks only at "/" and ".".
  return NativeName::FromBytes(QDir::cleanPath(QString::fromLatin1(absolute)).toLatin1());
}

QString FileUrl(const NativeName& absolutePath) {
  // Every byte except the slash and the unreserved URL characters is percent-encoded, so the
  // result is plain ASCII and the Latin-1 decoding is exact.
  return QString::fromLatin1("file://" + absolutePath.Bytes().toPercentEncoding("/"));
}

NativeName LocalFileName(const QUrl& url) {
  // The path is taken still encoded and decoded byte by byte, so bytes that are not UTF-8 reach
  // FromBytes as they were instead of as replacement characters.
  return NativeName::FromBytes(
      QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QList<NativeName> NativeArguments(int argc, char* argv[]) {
  QList<NativeName> arguments;
  // Each argument is read up to its NUL byte with no decoding; FromBytes then builds the text that
  // is shown.
  for (int i = 0; i < argc; ++i) arguments.append(NativeName::FromBytes(QByteArray(argv[i])));
  return arguments;
}

#endif
