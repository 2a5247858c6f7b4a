#pragma once

#include <QListWidget>

#include "UserAction.h"
#include "rtl/NativeName.h"

class FileListBox;

// The folder list: one line per level of the current folder, the root first and the current
// folder marked and selected, then the current folder's visible subfolders in alphabetical
// order. A double-click or Enter opens a line through the guard; a single click only selects.
// Every line keeps the bytes of its folder's path, so a folder of any name can be entered.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // The current folder as the operating system reports the current directory, empty until set.
  const NativeName& Directory() const { return directory_; }
  // Opens a folder: nothing when it is the one shown (compared as file names). Otherwise makes
  // it the current directory and shows it as ShowCurrentDir does. Raises EInOutError when the
  // folder cannot be entered or read, leaving the lines, the drive, the file list and the
  // current directory as they were.
  void SetDirectory(const NativeName& directory);
  // Once the current directory has been changed (to a folder, or to a drive): takes the folder
  // as the system reports it, reads its subfolders and passes it on to the file list, which
  // reads its files; only then shows its drive in the drive chooser and rebuilds the lines.
  // Raises EInOutError when the folder cannot be read, returning to the folder shown and
  // leaving the lines, the drive and the file list as they were.
  void ShowCurrentDir();

  // The file list that every change of folder is passed on to.
  void SetFileList(FileListBox* fileList) { fileList_ = fileList; }
  // Runs every opening of a line that the user asks for; see UserActionGuard.
  void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }

  // The folder that a line stands for.
  static NativeName PathOf(const QListWidgetItem* line);

 signals:
  // A folder has been entered and read, before the lines are rebuilt: the drive chooser shows
  // its drive.
  void FolderEntered(const NativeName& folder);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The visible subfolders of folder in alphabetical order. Raises EInOutError when the folder
  // cannot be read to its end.
  static QList<NativeName> ReadSubfolders(const NativeName& folder);
  void Rebuild(const QList<NativeName>& subfolders);
  void AddLine(const NativeName& path, const QString& text, int level, const QIcon& icon);
  void OpenLine(const QListWidgetItem* line);

  NativeName directory_;
  FileListBox* fileList_ = nullptr;
  UserActionGuard guard_ = RunDirectly;
};
