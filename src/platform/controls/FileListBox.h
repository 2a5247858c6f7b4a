#pragma once

#include <QListView>
#include <QString>

class QStringListModel;

// The file list: the files of one folder that match a mask, as bare names in alphabetical
// order, single selection.
class FileListBox : public QListView {
  Q_OBJECT

 public:
  explicit FileListBox(QWidget* parent = nullptr);

  // Number of entries and entry i (0-based), a bare file name.
  int Count() const;
  QString Item(int index) const;
  // Full path of the selected entry, or "" when none is selected.
  QString FileName() const;

  QString Directory() const { return directory_; }
  // Passes a folder to the list: nothing when it is the listed one, else reads it.
  void SetDirectory(const QString& directory);
  QString Mask() const { return mask_; }
  void SetMask(const QString& mask) { mask_ = mask; }

 signals:
  // After every refill and every move of the selection to another entry.
  void Change();
  void DblClick();

 private:
  void Refill();

  QStringListModel* model_;
  QString directory_;
  QString mask_;
};
