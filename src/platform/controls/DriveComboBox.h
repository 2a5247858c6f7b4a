#pragma once

#include <QComboBox>
#include <functional>
#include <vector>

#include "Drives.h"
#include "UserAction.h"
#include "rtl/NativeName.h"

class DirectoryListBox;

// The drive chooser: the machine's drives, each with its volume name, and the current drive. A
// change of drive enters it and passes the folder on to the folder list; choosing a drive by
// mouse or keys runs through the guard, and a drive that cannot be entered leaves the chooser
// on the previous one.
class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // The system drive ("C" on Windows, "/" elsewhere) and the root folder of a drive ("C:\",
  // or the mount point itself).
  static QString SystemDrive();
  static QString RootOf(const QString& drive);

  // The current drive, "" until one is set.
  QString Drive() const { return drive_; }
  // Changes the drive: nothing when it is the current one. Otherwise makes the drive's folder
  // the current directory, then has the folder list take the current directory. Raises
  // EInOutError when the drive cannot be entered or its folder read, leaving drive, lists and
  // current directory as they were.
  void SetDrive(const QString& drive);
  // Links the folder list: drive changes go to it, and the chooser shows the drive of every
  // folder it enters.
  void SetDirList(DirectoryListBox* dirList);
  // Runs every change of drive that the user asks for; see UserActionGuard.
  void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }
  // Where the list of drives comes from: the system (ListDrives) unless set otherwise, as tests
  // do to list folders of their own. Reads the list at once.
  void SetDriveSource(std::function<std::vector<DriveInfo>()> source);

  // Shows the drive that holds a folder the folder list has entered, without entering it.
  void ShowDriveOf(const NativeName& folder);

  // The list is read afresh whenever it opens, so media inserted meanwhile show.
  void showPopup() override;

 private:
  void ReadDrives();
  void SelectDrive();
  void Choose(int index);

  std::function<std::vector<DriveInfo>()> source_ = ListDrives;
  std::vector<DriveInfo> drives_;
  QString drive_;
  DirectoryListBox* dirList_ = nullptr;
  UserActionGuard guard_ = RunDirectly;
};
