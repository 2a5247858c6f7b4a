/*
 * Implements the file list as a QListView over a string model, keeping the matching NativeNames in
 * names_ in the same row order. SetDirectory and Refill both enter the folder first, then read it
 * through ReadFolder and FileMask into a case-ignoring sorted list. Only after that does ShowNames
 * replace the rows and raise Change. Selection changes are wired to Change as well, and FileName
 * joins the listed folder with the selected row's name.
 */
#include "FileListBox.h"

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
  // Change is raised for every selection change the view's selection model reports, as well as by
  // ShowNames.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListBox::Change);
}

int FileListBox::Count() const {
  return model_->rowCount();
}

NativeName FileListBox::Item(int index) const {
  // QList::value returns an empty NativeName for any index outside the list, such as -1.
  return names_.value(index);
}

NativeName FileListBox::FileName() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {};
  return directory_.Joined(Item(selected.first().row()));
}

void FileListBox::SetDirectory(const NativeName& directory) {
  // A folder equal to the listed one, as SameFileName judges, returns before anything is entered
  // or reread.
  if (SameFileName(directory, directory_)) return;
  SetCurrentDir(directory);
  NativeName entered;
  QList<NativeName> names;
  // SetCurrentDir sits outside the try, so a failure there has nothing to undo. A failure after it
  // re-enters the old folder before rethrowing, so the current directory still matches the list.
  try {
    entered = GetCurrentDir();
    names = ReadMatches(entered);
  } catch (...) {
    ReturnToDir(directory_);
    throw;
  }
  // The folder is stored in the form the system reports, not as passed in, and that form is what
  // later calls compare against.
  directory_ = entered;
  ShowNames(names);
}

void FileListBox::SetMask(const QString& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  // With no folder listed yet, the mask is only stored, and the next SetDirectory reads with it.
  if (!directory_.isEmpty()) Refill();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
  const bool step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
  // This only applies while nothing is selected but the view has a current row. Any other key
  // press, or an arrow with a selection, goes to the base view.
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
  // The base handler runs first. DblClick then fires for any left-button double-click, whether or
  // not an entry is under the pointer.
  if (event->button() == Qt::LeftButton) emit DblClick();
}

void FileListBox::Refill() {
  // Re-entering the listed folder before reading keeps bare entry names resolving against it.
  SetCurrentDir(directory_);
  ShowNames(ReadMatches(directory_));
}

QList<NativeName> FileListBox::ReadMatches(const NativeName& folder) const {
  const FileMask mask(mask_);
  std::vector<SortName> names;
  const int error = ReadFolder(folder, EntryKind::File, [&](const NativeName& name) {
    const QString key = FoldCase(name.Text());
    // One copy of the name is pushed per matching piece. With the mask "*.txt;a*", "a.txt" is
    // listed twice, and a name no piece matches is not listed.
    for (int pieces = mask.Matches(key); pieces > 0; --pieces) names.push_back({key, name});
  });
  // On a read error, the matches collected so far are discarded and nothing is shown.
  if (error != 0) throw InOutError(error);
  return SortedIgnoringCase(names);
}

void FileListBox::ShowNames(const QList<NativeName>& names) {
  names_ = names;
  QStringList texts;
  texts.reserve(names.size());
  for (const NativeName& name : names) texts.append(name.Text());
  model_->setStringList(texts);
  emit Change();
}
