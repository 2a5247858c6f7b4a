#pragma once

#include <QString>

#include "NativeName.h"

// The folder part of a path: up to and including its last separator (a backslash or colon on
// Windows, a slash elsewhere); empty when it has none.
QString ExtractFilePath(const QString& path);

// The name part of a path: the text after its last separator.
QString ExtractFileName(const QString& path);
// The same, as shown to the user.
QString ExtractFileName(const NativeName& path);

// The folder of the running executable, ending in a separator.
QString ApplicationFolder();
