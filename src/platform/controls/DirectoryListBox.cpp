#include "DirectoryListBox.h"

#include "FileListBox.h"

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {}

void DirectoryListBox::SetDirectory(const QString& directory) {
  if (directory == directory_) return;
  directory_ = directory;
  if (fileList_) fileList_->SetDirectory(directory_);
}
