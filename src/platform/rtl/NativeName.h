#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QUrl;

// A file or folder name, or a path, as the file system knows it. On Linux a name is bytes: one
// copied from an old Windows disk holds CP1250 or Latin-1 bytes that are no UTF-8, and every
// decoding into a QString replaces those, so the bytes read from the folder are kept here and
// are what opens the file; Text is only what the user is shown. On Windows a name is UTF-16
// text, exact in Text, and Bytes is its UTF-8 form (as FFmpeg takes names there).
class NativeName {
 public:
  NativeName() = default;
  // A name given as text (typed by the user, written in the program): its bytes are its UTF-8
  // form. Never give it the Text of a name read from the file system: that loses its bytes.
  // Implicit, as names written as text are everywhere.
  NativeName(const QString& text);
  // A name as the file system gives it. On Linux each part between separators is shown as
  // UTF-8 when it is valid UTF-8, else as CP1250, the code page of Czech Windows that such a
  // name most likely comes from; no byte is dropped or shown as a replacement character.
  static NativeName FromBytes(const QByteArray& bytes);

  const QString& Text() const { return text_; }
  const QByteArray& Bytes() const { return bytes_; }
  bool isEmpty() const { return bytes_.isEmpty(); }

  // This folder, a separator unless it ends in one, and name.
  NativeName Joined(const NativeName& name) const;

  // Names are the same when their bytes are.
  friend bool operator==(const NativeName& a, const NativeName& b) { return a.bytes_ == b.bytes_; }

 private:
  NativeName(QString text, QByteArray bytes) : text_(std::move(text)), bytes_(std::move(bytes)) {}

  QString text_;
  QByteArray bytes_;
};

// The path made absolute, with "." and ".." taken out by name: a relative path is joined to the
// current directory. Never raises: when the current directory cannot be read the path stays as
// it is.
NativeName AbsoluteName(const NativeName& path);

// The file URL of an absolute path, every byte of its names percent-encoded as need be, so the
// URL names the very file whatever bytes its name holds.
QString FileUrl(const NativeName& absolutePath);

// The local file that a file URL names, with the bytes that its percent-encoding gives.
NativeName LocalFileName(const QUrl& url);

// The program's arguments, once the application object has taken out its own: on Linux each with
// the bytes it was given, so a folder named in any encoding can be opened.
QList<NativeName> NativeArguments(int argc, char* argv[]);
