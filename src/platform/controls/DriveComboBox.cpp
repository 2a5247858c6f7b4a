/*
 * The drive chooser. Its entries come from source_ and carry the drive name as data. A choice runs
 * through the guard to SetDrive, which enters the drive and lets the folder list read it. The
 * folder list's FolderEntered then selects the drive of the folder really entered. Signal blockers
 * keep selections made by code from reaching Choose again.
 */
#include "DriveComboBox.h"

#include <QSignalBlocker>

#include "CurrentDir.h"
#include "DirectoryListBox.h"

namespace {
QString ItemText(const DriveInfo& info) {
#ifdef _WIN32
  // On Windows a drive "C" labelled "System" reads "c: [System]".
  const QString name = info.drive.toLower() + u':';
#else
  const QString name = info.drive;
#endif
  return info.label.isEmpty() ? name : name + QStringLiteral(" [") + info.label + u']';
}
}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  ReadDrives();
  connect(this, &QComboBox::currentIndexChanged, this, &DriveComboBox::Choose);
}

QString DriveComboBox::SystemDrive() {
#ifdef _WIN32
  return QStringLiteral("C");
#else
  return QStringLiteral("/");
#endif
}

QString DriveComboBox::RootOf(const QString& drive) {
#ifdef _WIN32
  return drive + QStringLiteral(":\\");
#else
  return drive;
#endif
}

void DriveComboBox::SetDrive(const QString& drive) {
  if (SameFileName(drive, drive_)) return;
  // Raises before drive_ changes when the drive cannot be entered.
  SetCurrentDir(DrivePath(drive));
  // The folder list shows the drive of the folder entered, once it could read that folder.
  if (dirList_) {
    dirList_->ShowCurrentDir();
  } else {
    // With no folder list, the drive counts as chosen at once.
    drive_ = drive;
    SelectDrive();
  }
}

void DriveComboBox::SetDirList(DirectoryListBox* dirList) {
  dirList_ = dirList;
  connect(dirList_, &DirectoryListBox::FolderEntered, this, &DriveComboBox::ShowDriveOf);
}

void DriveComboBox::SetDriveSource(std::function<std::vector<DriveInfo>()> source) {
  source_ = std::move(source);
  ReadDrives();
}

void DriveComboBox::ShowDriveOf(const NativeName& folder) {
  // drive_ follows the folder actually entered, not the drive that was asked for.
  drive_ = DriveOf(folder.Text(), drives_);
  SelectDrive();
}

void DriveComboBox::showPopup() {
  // Drives are read again on each opening, so ones added since then appear.
  ReadDrives();
  QComboBox::showPopup();
}

void DriveComboBox::ReadDrives() {
  // Without the blocker, clear() and addItem would emit currentIndexChanged and run Choose.
  const QSignalBlocker quiet(this);
  drives_ = source_();
  clear();
  for (const DriveInfo& info : drives_) addItem(ItemText(info), info.drive);
  SelectDrive();
}

void DriveComboBox::SelectDrive() {
  const QSignalBlocker quiet(this);
  // A drive not among the entries gives findData -1, which leaves nothing selected.
  setCurrentIndex(findData(drive_));
}

void DriveComboBox::Choose(int index) {
  const QString drive = itemData(index).toString();
  guard_([&] { SetDrive(drive); });
  // After a failure the chooser goes back to the drive that is still current.
  SelectDrive();
}
