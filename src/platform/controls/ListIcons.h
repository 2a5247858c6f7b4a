#pragma once

#include <QIcon>

// The folder list's pictures, drawn at the size and scale they are shown at, so they are as
// sharp on a scaled screen as at 100%: the style's own pictures exist only at 16 pixels and are
// blurred when enlarged, and finding the folders' in the icon theme took a tenth of the start-up.

// A drive: the root's line.
QIcon DriveIcon();
// An open folder: the lines of the levels above and at the current folder.
QIcon OpenFolderIcon();
// A closed folder: the lines of the current folder's subfolders.
QIcon ClosedFolderIcon();
