#include "DirectoryListBox.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <vector>

#include "CurrentDir.h"
#include "DriveIcon.h"
#include "FileListBox.h"
#include "FolderReader.h"
#include "rtl/Exceptions.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 10;

// Each line indented by its level below the root.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    indented.rect.setLeft(option.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
  }

 private:
  static int Indent(const QModelIndex& index) { return index.data(kLevelRole).toInt() * kIndent; }
};

struct Level {
  QString text;
  QString path;
};

// Length of the root part of an absolute folder: "/", "C:\" or "\\server\share\".
qsizetype RootLength(const QString& folder) {
#ifdef _WIN32
  if (!folder.startsWith(QStringLiteral("\\\\"))) return 3;
  const qsizetype share = folder.indexOf(u'\\', 2);
  const qsizetype end = share < 0 ? -1 : folder.indexOf(u'\\', share + 1);
  return end < 0 ? folder.size() : end + 1;
#else
  Q_UNUSED(folder);
  return 1;
#endif
}

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

// The folders from the root down to folder itself.
std::vector<Level> LevelsOf(const QString& folder) {
  const qsizetype rootLength = RootLength(folder);
  std::vector<Level> levels{{folder.left(rootLength), folder.left(rootLength)}};
  for (const QString& name : folder.mid(rootLength).split(QDir::separator(), Qt::SkipEmptyParts))
    levels.push_back({name, WithSeparator(levels.back().path) + name});
  return levels;
}

}  // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // All lines are as high as the first; a folder of thousands of subfolders lays out at once.
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryListBox::OpenLine);
}

void DirectoryListBox::SetDirectory(const QString& directory) {
  if (SameFileName(directory, directory_)) return;
  SetCurrentDir(directory);
  ShowCurrentDir();
}

void DirectoryListBox::ShowCurrentDir() {
  QString entered;
  QStringList subfolders;
  try {
    entered = GetCurrentDir();
    subfolders = ReadSubfolders(entered);
    if (fileList_) fileList_->SetDirectory(entered);
  } catch (...) {
    if (!directory_.isEmpty()) ReturnToDir(directory_);
    throw;
  }
  directory_ = entered;
  emit FolderEntered(directory_);
  Rebuild(subfolders);
}

QStringList DirectoryListBox::ReadSubfolders(const QString& folder) {
  std::vector<SortName> subfolders;
  const int error = ReadFolder(folder, EntryKind::Folder, [&](const QString& name) {
    subfolders.push_back({FoldCase(name), name});
  });
  if (error != 0) throw InOutError(error);
  return SortedIgnoringCase(subfolders);
}

QString DirectoryListBox::PathOf(const QListWidgetItem* line) {
  return line->data(kPathRole).toString();
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QListWidget::keyPressEvent(event);
    return;
  }
  if (currentItem() && currentItem()->isSelected()) OpenLine(currentItem());
  event->accept();
}

void DirectoryListBox::Rebuild(const QStringList& subfolders) {
  clear();
  const std::vector<Level> levels = LevelsOf(directory_);
  const QIcon driveIcon = DriveIcon();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  for (std::size_t level = 0; level < levels.size(); ++level)
    AddLine(levels[level].text, levels[level].path, static_cast<int>(level),
            level == 0 ? driveIcon : openIcon);
  QListWidgetItem* current = item(static_cast<int>(levels.size()) - 1);
  QFont marked = font();
  marked.setBold(true);
  current->setFont(marked);

  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QString parent = WithSeparator(directory_);
  for (const QString& name : subfolders)
    AddLine(name, parent + name, static_cast<int>(levels.size()), closedIcon);

  setCurrentItem(current);
  scrollToItem(current);
}

void DirectoryListBox::AddLine(const QString& text, const QString& path, int level,
                               const QIcon& icon) {
  auto* line = new QListWidgetItem(icon, text);
  line->setData(kPathRole, path);
  line->setData(kLevelRole, level);
  addItem(line);
}

void DirectoryListBox::OpenLine(const QListWidgetItem* line) {
  const QString path = PathOf(line);
  guard_([&] { SetDirectory(path); });
}
