#pragma once

#include <QIcon>

// The folder list's picture of a drive, drawn at the size and scale it is shown at, so it is as
// sharp on a scaled screen as at 100%: the style's own drive picture exists only at 16 pixels
// and is blurred when enlarged.
QIcon DriveIcon();
