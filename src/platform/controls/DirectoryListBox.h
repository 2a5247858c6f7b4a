#pragma once

#include <QListWidget>

#include "UserAction.h"

class DriveComboBox;
class FileListBox;

// The folder list: one line per level of the current folder, the root first and the current
// folder marked and selected, then the current folder's visible subfolders in alphabetical
// order. A double-click or Enter opens a line through the guard; a single click only selects.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // The current folder as the operating system reports the current directory, "" until set.
  QString Directory() const { return directory_; }
  // Opens a folder: nothing when it is the one shown (compared as file names). Otherwise makes
  // it the current directory, shows its drive in the drive chooser, takes the folder as the
  // system then reports it, rebuilds the lines and passes the folder on to the file list.
  // Raises EInOutError when the folder cannot be entered, leaving the lines, the drive, the
  // file list and the current directory as they were; raises what the file list raises when it
  // cannot read the folder entered.
  void SetDirectory(const QString& directory);
  // After a change of drive: takes the current directory as the folder, rebuilds the lines and
  // passes the folder on to the file list. Raises what the file list raises.
  void ShowCurrentDir();

  // The file list that every change of folder is passed on to.
  void SetFileList(FileListBox* fileList) { fileList_ = fileList; }
  // The drive chooser that shows the drive of every folder entered; set by its SetDirList.
  void SetDriveCombo(DriveComboBox* driveCombo) { driveCombo_ = driveCombo; }
  // Runs every opening of a line that the user asks for; see UserActionGuard.
  void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }

  // The folder that a line stands for.
  static QString PathOf(const QListWidgetItem* line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Rebuild();
  void AddLine(const QString& text, const QString& path, int level, const QIcon& icon);
  void OpenLine(const QListWidgetItem* line);

  QString directory_;
  FileListBox* fileList_ = nullptr;
  DriveComboBox* driveCombo_ = nullptr;
  UserActionGuard guard_ = RunDirectly;
};
