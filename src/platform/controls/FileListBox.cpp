#include "FileListBox.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <vector>

#include "CurrentDir.h"
#include "FileMask.h"
#include "FolderReader.h"
#include "rtl/Exceptions.h"

namespace {

constexpr int kRowHeight = 13;

// Rows of the layout's fixed height, whatever the font.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
  }
};

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListView(parent), model_(new QStringListModel(this)) {
  setModel(model_);
  setItemDelegate(new RowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every row has the same height, so a list of tens of thousands of entries lays out at once.
  setUniformItemSizes(true);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListBox::Change);
}

int FileListBox::Count() const {
  return model_->rowCount();
}

QString FileListBox::Item(int index) const {
  return model_->index(index).data().toString();
}

QString FileListBox::FileName() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {};
  const QChar separator = QDir::separator();
  const QString folder = directory_.endsWith(separator) ? directory_ : directory_ + separator;
  return folder + selected.first().data().toString();
}

void FileListBox::SetDirectory(const QString& directory) {
  if (SameFileName(directory, directory_)) return;
  SetCurrentDir(directory);
  QString entered;
  QStringList names;
  try {
    entered = GetCurrentDir();
    names = ReadMatches(entered);
  } catch (...) {
    ReturnToDir(directory_);
    throw;
  }
  directory_ = entered;
  ShowNames(names);
}

void FileListBox::SetMask(const QString& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  if (!directory_.isEmpty()) Refill();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
  const bool step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
  if (step && !selectionModel()->hasSelection() && currentIndex().isValid()) {
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

// Qt reports a double-click only over an entry; the list's own reports every one.
void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DblClick();
}

void FileListBox::Refill() {
  SetCurrentDir(directory_);
  ShowNames(ReadMatches(directory_));
}

QStringList FileListBox::ReadMatches(const QString& folder) const {
  const FileMask mask(mask_);
  std::vector<SortName> names;
  const int error = ReadFolder(folder, EntryKind::File, [&](const QString& name) {
    const QString key = FoldCase(name);
    for (int pieces = mask.Matches(key); pieces > 0; --pieces) names.push_back({key, name});
  });
  if (error != 0) throw InOutError(error);
  return SortedIgnoringCase(names);
}

void FileListBox::ShowNames(const QStringList& names) {
  model_->setStringList(names);
  emit Change();
}
