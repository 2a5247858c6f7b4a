#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "rtl/NativeName.h"

// Reading a folder for the browser's lists, straight from the file system: a folder of tens of
// thousands of files is read at every change of folder, and the user waits for it.

enum class EntryKind { File, Folder };

// Calls visit(name) for every file, or every subfolder, of folder that is neither hidden nor a
// system entry (a leading dot on POSIX; the hidden or system attribute on Windows), in the
// file system's order. A symbolic link counts as what it points to; dangling links, devices,
// pipes and sockets are neither. Each name comes with the bytes the file system gave; only the
// names visited are decoded for showing. Returns 0, or the operating system's error number when
// the folder cannot be read to its end: nothing has been visited when it cannot be opened at all.
int ReadFolder(const NativeName& folder, EntryKind kind,
               const std::function<void(const NativeName&)>& visit);

// A name with letter case folded away (as QString::toCaseFolded), the form in which names are
// matched and ordered.
QString FoldCase(const QString& name);

// A name with the form it is ordered by, the FoldCase of its text.
struct SortName {
  QString key;
  NativeName name;
};

// The names in alphabetical order with letter case ignored; names that differ only in case come
// in the same order at every read.
QList<NativeName> SortedIgnoringCase(std::vector<SortName>& names);
