/*
 * The folder list widget. Each line keeps its folder's path and its depth in item data roles, and
 * the delegate indents it by that depth. SetDirectory changes the process's current directory,
 * then ShowCurrentDir reads it back, reads its subfolders and hands it to the file list. Only when
 * all of these succeed does it store the folder, emit FolderEntered and rebuild the lines. Any
 * failure returns to the folder shown and raises again.
 */
#include "DirectoryListBox.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <vector>

#include "CurrentDir.h"
#include "FileListBox.h"
#include "FolderReader.h"
#include "ListIcons.h"
#include "rtl/Exceptions.h"

namespace {

// Level times kIndent gives the indent in pixels: a line at level 3 starts 30 pixels in.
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
    // Painting into a copy whose rectangle starts further right moves the icon and the text
    // together.
    indented.rect.setLeft(option.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Widened by the same indent, so the hint covers the shifted content.
    return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
  }

 private:
  static int Indent(const QModelIndex& index) { return index.data(kLevelRole).toInt() * kIndent; }
};

struct Level {
  QString text;
  NativeName path;
};

// Length of the root part of an absolute folder's bytes: "/", "C:\" or "\\server\share\".
qsizetype RootLength(const QByteArray& folder) {
#ifdef _WIN32
  // A path without a leading double backslash is a drive path, whose root is its first three
  // bytes. For "\\srv\sh\a" the share's backslash is found at 5 and the next at 8, giving a root
  // of 9 bytes, "\\srv\sh\"; with no backslash after the share, the whole path is root.
  if (!folder.startsWith("\\\\")) return 3;
  const qsizetype share = folder.indexOf('\\', 2);
  const qsizetype end = share < 0 ? -1 : folder.indexOf('\\', share + 1);
  return end < 0 ? folder.size() : end + 1;
#else
  Q_UNUSED(folder);
  return 1;
#endif
}

// The folders from the root down to folder itself, each name with its own bytes.
std::vector<Level> LevelsOf(const NativeName& folder) {
  const QByteArray& bytes = folder.Bytes();
  const qsizetype rootLength = RootLength(bytes);
  const NativeName root = NativeName::FromBytes(bytes.left(rootLength));
  std::vector<Level> levels{{root.Text(), root}};
  // Empty parts, from doubled or trailing separators, are skipped. Each level joins the one above,
  // so "/usr/lib" gives "/", "/usr", "/usr/lib".
  for (const QByteArray& part : bytes.mid(rootLength).split(QDir::separator().toLatin1())) {
    if (part.isEmpty()) continue;
    const NativeName name = NativeName::FromBytes(part);
    levels.push_back({name.Text(), levels.back().path.Joined(name)});
  }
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

void DirectoryListBox::SetDirectory(const NativeName& directory) {
  // directory_ starts empty, so the first call always goes on to enter the folder.
  if (SameFileName(directory, directory_)) return;
  SetCurrentDir(directory);
  ShowCurrentDir();
}

void DirectoryListBox::ShowCurrentDir() {
  NativeName entered;
  QList<NativeName> subfolders;
  try {
    // The stored folder is the system's own report, so a relative request is kept as the absolute
    // path actually entered.
    entered = GetCurrentDir();
    subfolders = ReadSubfolders(entered);
    if (fileList_) fileList_->SetDirectory(entered);
  } catch (...) {
    // With no folder shown yet, the directory stays where the failure left it; ReturnToDir raises
    // nothing, so the original error is the one rethrown.
    if (!directory_.isEmpty()) ReturnToDir(directory_);
    throw;
  }
  // Committed only after every read succeeded, so a failure leaves directory_ and the lines
  // untouched.
  directory_ = entered;
  emit FolderEntered(directory_);
  Rebuild(subfolders);
}

QList<NativeName> DirectoryListBox::ReadSubfolders(const NativeName& folder) {
  std::vector<SortName> subfolders;
  const int error = ReadFolder(folder, EntryKind::Folder, [&](const NativeName& name) {
    // Each name is paired with its case-folded text, which is the key the sort compares.
    subfolders.push_back({FoldCase(name.Text()), name});
  });
  if (error != 0) throw InOutError(error);
  return SortedIgnoringCase(subfolders);
}

NativeName DirectoryListBox::PathOf(const QListWidgetItem* line) {
  return line->data(kPathRole).value<NativeName>();
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QListWidget::keyPressEvent(event);
    return;
  }
  // Enter opens the current line only while it is selected; the accepted event does not travel on
  // to the parent.
  if (currentItem() && currentItem()->isSelected()) OpenLine(currentItem());
  event->accept();
}

void DirectoryListBox::Rebuild(const QList<NativeName>& subfolders) {
  clear();
  const std::vector<Level> levels = LevelsOf(directory_);
  const QIcon driveIcon = DriveIcon();
  const QIcon openIcon = OpenFolderIcon();
  for (std::size_t level = 0; level < levels.size(); ++level)
    AddLine(levels[level].path, levels[level].text, static_cast<int>(level),
            level == 0 ? driveIcon : openIcon);
  // levels always holds the root, so this index is at least 0 and names the current folder's line.
  QListWidgetItem* current = item(static_cast<int>(levels.size()) - 1);
  QFont marked = font();
  marked.setBold(true);
  current->setFont(marked);

  const QIcon closedIcon = ClosedFolderIcon();
  for (const NativeName& name : subfolders)
    AddLine(directory_.Joined(name), name.Text(), static_cast<int>(levels.size()), closedIcon);

  setCurrentItem(current);
  scrollToItem(current);
}

void DirectoryListBox::AddLine(const NativeName& path, const QString& text, int level,
                               const QIcon& icon) {
  auto* line = new QListWidgetItem(icon, text);
  line->setData(kPathRole, QVariant::fromValue(path));
  line->setData(kLevelRole, level);
  addItem(line);
}

void DirectoryListBox::OpenLine(const QListWidgetItem* line) {
  // The path is copied first because opening rebuilds the list, and clear() deletes this line.
  const NativeName path = PathOf(line);
  guard_([&] { SetDirectory(path); });
}
