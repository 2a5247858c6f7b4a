#include "FileListBox.h"

#include <QDir>
#include <QStringListModel>

FileListBox::FileListBox(QWidget* parent) : QListView(parent), model_(new QStringListModel(this)) {
  setModel(model_);
  connect(this, &QListView::doubleClicked, this, &FileListBox::DblClick);
}

int FileListBox::Count() const {
  return model_->rowCount();
}

QString FileListBox::Item(int index) const {
  return model_->stringList().value(index);
}

QString FileListBox::FileName() const {
  const QModelIndex current = selectionModel()->currentIndex();
  if (!current.isValid()) return {};
  return QDir(directory_).filePath(current.data().toString());
}

void FileListBox::SetDirectory(const QString& directory) {
  if (directory == directory_) return;
  directory_ = directory;
  Refill();
}

void FileListBox::Refill() {
  QDir::setCurrent(directory_);
  model_->setStringList(QDir(directory_).entryList(mask_.split(u';'), QDir::Files, QDir::Name));
  emit Change();
}
