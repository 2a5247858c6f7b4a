#pragma once

#include <QComboBox>

class DirectoryListBox;

// The drive chooser: the machine's drives; a change of drive is passed on to the folder list.
class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // The system drive ("C" on Windows, "/" elsewhere) and the root folder of a drive.
  static QString SystemDrive();
  static QString RootOf(const QString& drive);

  QString Drive() const { return drive_; }
  void SetDrive(const QString& drive) { drive_ = drive; }
  void SetDirList(DirectoryListBox* dirList) { dirList_ = dirList; }

 private:
  QString drive_;
  DirectoryListBox* dirList_ = nullptr;
};
