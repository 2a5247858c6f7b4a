/*
 * Lists the drives the chooser shows and maps folders back to them, with one implementation per
 * platform. On Windows, ListDrives walks the bitmask of drive letters and asks each non-removable
 * drive for its volume name. Elsewhere it turns Qt's mounted volumes into MountedVolume records,
 * and DrivesAmong filters, de-duplicates and sorts them with the root first. DriveOf and DrivePath
 * convert between a folder, its drive and the path that enters the drive.
 */
#include "Drives.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <QFileInfo>
#include <QStorageInfo>
#endif

namespace {

// Block devices hold real file systems, except the read-only application images that some
// systems mount by the dozen (snaps).
bool IsRealFileSystem(const MountedVolume& volume) {
  static const QByteArray kNetworkTypes[] = {"nfs", "nfs4",  "cifs",     "smb3",      "smbfs",
                                             "9p",  "drvfs", "virtiofs", "fuse.sshfs"};
  // A device under /dev/ counts unless its type is squashfs. Any other device counts only if its
  // type is in the list above, so a "tmpfs" mount is left out.
  if (volume.device.startsWith("/dev/")) return volume.fileSystemType != "squashfs";
  return std::find(std::begin(kNetworkTypes), std::end(kNetworkTypes), volume.fileSystemType) !=
         std::end(kNetworkTypes);
}

}  // namespace

std::vector<DriveInfo> DrivesAmong(const std::vector<MountedVolume>& volumes) {
  const QString root = QStringLiteral("/");
  std::vector<DriveInfo> others;
  QString rootLabel;
  for (const MountedVolume& volume : volumes) {
    // The root is never filtered out, only its name is remembered. It is inserted first after
    // sorting even when no volume reports "/", and its label is then empty.
    if (volume.rootPath == root) {
      rootLabel = volume.name;
    } else if (volume.isFolder && IsRealFileSystem(volume) &&
               std::none_of(others.begin(), others.end(),
                            [&](const DriveInfo& d) { return d.drive == volume.rootPath; })) {
      // The none_of test keeps the first volume seen at each mount point and drops any later one
      // mounted at the same path.
      others.push_back({volume.rootPath, volume.name});
    }
  }
  // Mount points are compared as plain strings, so "/home" sorts before "/media/usb".
  std::sort(others.begin(), others.end(),
            [](const DriveInfo& a, const DriveInfo& b) { return a.drive < b.drive; });
  others.insert(others.begin(), DriveInfo{root, rootLabel});
  return others;
}

#ifdef _WIN32

std::vector<DriveInfo> ListDrives() {
  std::vector<DriveInfo> drives;
  // GetLogicalDrives returns one bit per letter, bit 0 for A. A mask of 0b101 therefore yields A
  // and C.
  const DWORD letters = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(letters & (1u << i))) continue;
    const QString drive(QChar(u'A' + i));
    const QString root = drive + QStringLiteral(":\\");
    const auto* rootW = reinterpret_cast<const wchar_t*>(root.utf16());
    wchar_t name[MAX_PATH + 1] = {};
    // A removable drive without a medium would keep the list waiting; it shows no name.
    const bool named =
        GetDriveTypeW(rootW) != DRIVE_REMOVABLE &&
        GetVolumeInformationW(rootW, name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    // A drive whose volume query fails or is skipped is still listed, with an empty label.
    drives.push_back({drive, named ? QString::fromWCharArray(name) : QString()});
  }
  return drives;
}

QString DriveOf(const QString& folder, const std::vector<DriveInfo>&) {
  // Only a "letter, colon" start names a drive, so "c:\x" gives "C" and a "\\server\share" path
  // gives "".
  if (folder.size() < 2 || folder[1] != u':' || !folder[0].isLetter()) return {};
  return folder.left(1).toUpper();
}

QString DrivePath(const QString& drive) {
  return drive + u':';
}

#else

std::vector<DriveInfo> ListDrives() {
  std::vector<MountedVolume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady()) continue;
    volumes.push_back({storage.rootPath(), storage.device(), storage.fileSystemType(),
                       storage.name(), QFileInfo(storage.rootPath()).isDir()});
  }
  return DrivesAmong(volumes);
}

QString DriveOf(const QString& folder, const std::vector<DriveInfo>& drives) {
  // Starting at "/" covers the root, whose own test below would look for the prefix "//".
  QString best = QStringLiteral("/");
  for (const DriveInfo& info : drives) {
    // Appending '/' before the prefix test keeps "/media/usb" from claiming "/media/usb2". For
    // "/media/usb/docs", both "/" and "/media/usb" hold it, and the longer one wins.
    const bool holds = folder == info.drive || folder.startsWith(info.drive + u'/');
    if (holds && info.drive.size() > best.size()) best = info.drive;
  }
  return best;
}

QString DrivePath(const QString& drive) {
  return drive;
}

#endif
