#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The drives of the machine as the drive chooser lists them. A drive is named by its letter on
// Windows ("C") and by its mount point elsewhere ("/", "/media/usb").
struct DriveInfo {
  QString drive;
  QString label;  // the volume's name, "" when it has none
};

// The drives in order: on Windows every drive letter in use, in letter order; elsewhere the
// root first, then the other mounted volumes that hold real file systems (block devices and
// network shares), by mount point. Reads the system afresh at every call.
std::vector<DriveInfo> ListDrives();

// The drive that holds a folder: its letter on Windows (upper case, "" for a network path);
// elsewhere the longest mount point among drives that contains it, "/" when none does.
QString DriveOf(const QString& folder, const std::vector<DriveInfo>& drives);

// The path that enters a drive: the bare drive ("C:", which the system resolves to the folder
// it keeps as current there) on Windows, the mount point elsewhere.
QString DrivePath(const QString& drive);

// One line of the system's table of mounted volumes.
struct MountedVolume {
  QString rootPath;
  QByteArray device;
  QByteArray fileSystemType;
  QString name;
  bool isFolder;  // mount points of single files (a container's bind mounts) are no drives
};

// The volumes among these that a user calls drives, in the order of ListDrives: the root, then
// block devices other than application images, and network shares; each mount point once.
std::vector<DriveInfo> DrivesAmong(const std::vector<MountedVolume>& volumes);
