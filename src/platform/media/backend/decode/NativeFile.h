#pragma once

#include <QFile>
#include <QString>

#include "rtl/NativeName.h"

// Files of the media layer reached by their native names, so a name whose bytes are no UTF-8
// opens the very file it names (QFile would take it through QString and open another, or none).

// What a path names; a symbolic link counts as what it points to.
enum class FileKind { None, Folder, File, Other };
FileKind KindOf(const NativeName& path);

// Opens file read-only on path's exact bytes. On failure returns false and puts the system's
// reason into reason.
bool OpenForReading(QFile& file, const NativeName& path, QString& reason);
