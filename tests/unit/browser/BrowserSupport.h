#pragma once

// What the folder browser's tests share: folders made for a test, clicks on list lines, and a
// thread that runs with an ordinary user's file permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/CurrentDir.h"

// A temporary folder and the entries a test makes in it. An entry is written as "name" (an
// empty file), "name/" (a folder), "name->target" (a symbolic link) or "name|" (a pipe); names
// may hold folders ("a/b.mp3").
class TempTree {
 public:
  QString Path(const QString& name = {}) const {
    return name.isEmpty() ? dir_.path() : dir_.path() + u'/' + name;
  }

  void Make(const QStringList& entries) const {
    for (const QString& entry : entries) Make(entry);
  }

  void Make(const QString& entry) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(entry)).path()));
    if (entry.endsWith(u'/')) {
      ASSERT_TRUE(QDir().mkpath(Path(entry.chopped(1))));
    } else if (entry.contains(QStringLiteral("->"))) {
      const QStringList parts = entry.split(QStringLiteral("->"));
      ASSERT_EQ(symlink(QFile::encodeName(parts[1]).constData(),
                        QFile::encodeName(Path(parts[0])).constData()),
                0);
    } else if (entry.endsWith(u'|')) {
      ASSERT_EQ(mkfifo(QFile::encodeName(Path(entry.chopped(1))).constData(), 0644), 0);
    } else {
      QFile file(Path(entry));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << entry.toStdString();
    }
  }

  // Removes a file, link or folder with all it holds.
  void Remove(const QString& name) const {
    const QString path = Path(name);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
      ASSERT_TRUE(QDir(path).removeRecursively());
    else
      ASSERT_TRUE(QFile::remove(path));
  }

 private:
  QTemporaryDir dir_;
};

// While it lives, the calling thread has the file permissions of the user "nobody", so that a
// closed folder stays closed although the tests run as root. A raw system call changes this
// thread alone (the C library's setresuid would change every thread of the process); the
// saved user id stays root, which lets the destructor return.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : changed_(geteuid() == 0 && syscall(SYS_setresuid, -1, kNobody, -1) == 0) {}
  ~AsOrdinaryUser() {
    if (changed_) syscall(SYS_setresuid, -1, 0, -1);
  }
  // Whether the thread now runs as an ordinary user.
  bool Active() const { return changed_ || geteuid() != 0; }

 private:
  static constexpr long kNobody = 65534;
  bool changed_;
};

// Clicks and double-clicks on the line of a list view.
inline QPoint LineCentre(QAbstractItemView* view, int row) {
  return view->visualRect(view->model()->index(row, 0)).center();
}
inline void ClickLine(QAbstractItemView* view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, LineCentre(view, row));
}
// As a window system delivers it: a click, then a press that comes as a double-click.
inline void DoubleClickAt(QAbstractItemView* view, QPoint place) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, place);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, place);
}
inline void DoubleClickLine(QAbstractItemView* view, int row) {
  DoubleClickAt(view, LineCentre(view, row));
}
// A place of the list's area below its last line, or its top left corner when it is empty.
inline QPoint BelowTheLines(QAbstractItemView* view) {
  const int rows = view->model()->rowCount();
  const int top = rows == 0 ? 0 : view->visualRect(view->model()->index(rows - 1, 0)).bottom();
  return {10, top + 5};
}

inline QStringList LineTexts(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text());
  return texts;
}

inline int RowOf(const QListWidget& list, const QString& text) {
  return LineTexts(list).indexOf(text);
}

// The texts of the lines of a folder list standing on folder: one per level from the root.
inline QStringList LevelTexts(const QString& folder) {
  return QStringList{QStringLiteral("/")} + folder.split(u'/', Qt::SkipEmptyParts);
}

// Leaves the current directory on the root after a test, not in a removed temporary folder.
class BrowserTest : public testing::Test {
 protected:
  ~BrowserTest() override { QDir::setCurrent(QStringLiteral("/")); }
  TempTree tree;
};
