#pragma once

#include <QList>
#include <QListView>
#include <QString>

#include "rtl/NativeName.h"

class QStringListModel;

// The file list: the files of one folder that match a mask, as bare names in alphabetical order
// with letter case ignored, single selection. Reading a folder also makes it the process's
// current directory, so the entries resolve by their bare names. Each entry keeps the bytes the
// file system gave for its name, so it opens whatever its text shows.
class FileListBox : public QListView {
  Q_OBJECT

 public:
  explicit FileListBox(QWidget* parent = nullptr);

  // Number of entries and entry i (0-based), a bare file name; empty outside the list.
  int Count() const;
  NativeName Item(int index) const;
  // Full path of the selected entry: the folder, a separator unless the folder ends in one, and
  // the entry. Empty when none is selected, as after every refill.
  NativeName FileName() const;

  // The listed folder as the operating system reports it, empty until one is set.
  const NativeName& Directory() const { return directory_; }
  // Passes a folder to the list: nothing when it is the listed one (compared as file names).
  // Otherwise makes it the current directory, takes the folder as the system then reports it,
  // reads it, and only then shows what it read. Raises EInOutError when the folder cannot be
  // entered or read to its end, leaving list, folder and current directory as they were.
  void SetDirectory(const NativeName& directory);

  // Wildcard pieces separated by ";", letter case ignored. Setting another mask refills the
  // list of a listed folder.
  QString Mask() const { return mask_; }
  void SetMask(const QString& mask);

 signals:
  // After every refill, and whenever the selection moves to another entry; a click on the entry
  // already selected raises nothing.
  void Change();
  // A double-click of the left button anywhere in the list's area, over an entry or not.
  void DblClick();

 protected:
  // With no entry selected, the first arrow key selects the entry that has the focus (the
  // first one) rather than moving past it.
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Makes the listed folder the current directory, then reads and shows it. Raises EInOutError
  // when the folder cannot be entered or read to its end, leaving the list as it was.
  void Refill();
  // The files of folder that the mask matches (a file twice when two pieces match it), in the
  // list's order. Raises EInOutError when the folder cannot be read to its end.
  QList<NativeName> ReadMatches(const NativeName& folder) const;
  // Shows the names as the entries, with none selected, and raises Change.
  void ShowNames(const QList<NativeName>& names);

  QStringListModel* model_;
  // The entries, in the order of the model's rows, which hold their texts.
  QList<NativeName> names_;
  NativeName directory_;
  QString mask_;
};
