#pragma once

#include <QListWidget>

class FileListBox;

// The folder list: one line per level of the current folder, then its subfolders.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  QString Directory() const { return directory_; }
  // Opens a folder: nothing when it is the one shown; passes it on to the file list.
  void SetDirectory(const QString& directory);
  void SetFileList(FileListBox* fileList) { fileList_ = fileList; }

 private:
  QString directory_;
  FileListBox* fileList_ = nullptr;
};
