/*
 * Reads folder entries through each platform's own directory calls: FindFirstFileExW and
 * FindNextFileW on Windows, opendir and readdir elsewhere. Hidden entries are skipped, and only
 * entries of the requested kind reach the visitor. Failures come back as the system's error number
 * rather than as exceptions. FoldCase and SortedIgnoringCase supply the key and the order the
 * lists use.
 */
#include "FolderReader.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#endif

#ifdef _WIN32

namespace {

constexpr DWORD kInvisible = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool IsDotEntry(const wchar_t* name) {
  // This matches only "." and "..". Other names starting with a dot are judged by their attributes
  // alone.
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

}  // namespace

int ReadFolder(const NativeName& folder, EntryKind kind,
               const std::function<void(const NativeName&)>& visit) {
  QString pattern = folder.Text();
  // The "\*" search pattern is appended with exactly one separator: "C:\" becomes "C:\*" and
  // "C:\Data" becomes "C:\Data\*".
  if (!pattern.endsWith(u'\\')) pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW data;
  const HANDLE find =
      FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.utf16()), FindExInfoBasic, &data,
                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A search that finds nothing reports ERROR_FILE_NOT_FOUND, which is taken as an empty folder
    // and returns 0.
    return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
  }
  do {
    if ((data.dwFileAttributes & kInvisible) || IsDotEntry(data.cFileName)) continue;
    const EntryKind found =
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
    if (found == kind) visit(NativeName(QString::fromWCharArray(data.cFileName)));
  } while (FindNextFileW(find, &data));
  const DWORD error = GetLastError();
  FindClose(find);
  // The loop stops when FindNextFileW fails. ERROR_NO_MORE_FILES means the end was reached, and
  // any other error is returned after the handle is closed.
  return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
}

#else

namespace {

// Whether an entry is of the kind; the directory entry's own type saves a stat for all but
// links and file systems that do not report it.
bool IsOfKind(DIR* dir, const dirent* entry, EntryKind kind) {
  unsigned char type = entry->d_type;
  if (type == DT_LNK || type == DT_UNKNOWN) {
    struct stat status;
    // With flags 0, fstatat follows the link, so a link counts as its target. A dangling link
    // fails the call and is of neither kind.
    if (fstatat(dirfd(dir), entry->d_name, &status, 0) != 0) return false;
    // Anything neither regular nor a directory, such as a device or socket, maps to DT_UNKNOWN and
    // matches neither kind.
    type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
  }
  return type == (kind == EntryKind::Folder ? DT_DIR : DT_REG);
}

}  // namespace

int ReadFolder(const NativeName& folder, EntryKind kind,
               const std::function<void(const NativeName&)>& visit) {
  DIR* dir = opendir(folder.Bytes().constData());
  if (dir == nullptr) return errno;
  for (;;) {
    // readdir returns null both at the end and on an error, so errno is cleared first. Afterwards,
    // 0 means the end and anything else is the error.
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    // A leading dot skips ".", ".." and every hidden entry before any stat is spent on them.
    if (entry->d_name[0] == '.' || !IsOfKind(dir, entry, kind)) continue;
    visit(NativeName::FromBytes(QByteArray(entry->d_name)));
  }
  // errno is saved before closedir, which may overwrite it.
  const int error = errno;
  closedir(dir);
  return error;
}

#endif

QString FoldCase(const QString& name) {
  // Most names are plain ASCII, whose folding is lowering A to Z; the general folding would
  // cost as much as reading the folder.
  QString folded(name.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  for (const QChar c : name) {
    // At the first non-ASCII character the whole name is folded by Qt instead, and the partly
    // filled buffer is dropped. "ReadMe.TXT" stays on the fast path and becomes "readme.txt".
    if (c.unicode() >= 0x80) return name.toCaseFolded();
    *out++ = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
  }
  return folded;
}

QList<NativeName> SortedIgnoringCase(std::vector<SortName>& names) {
  std::sort(names.begin(), names.end(), [](const SortName& a, const SortName& b) {
    // Ties are broken by key, then shown text, then raw bytes, so the order is total and comes out
    // the same at every read.
    const int byKey = QString::compare(a.key, b.key, Qt::CaseSensitive);
    if (byKey != 0) return byKey < 0;
    // Two names may show alike (the same letter in UTF-8 and in CP1250).
    const int byText = QString::compare(a.name.Text(), b.name.Text(), Qt::CaseSensitive);
    return byText != 0 ? byText < 0 : a.name.Bytes() < b.name.Bytes();
  });
  QList<NativeName> sorted;
  sorted.reserve(static_cast<qsizetype>(names.size()));
  // The names are moved out, so the caller's vector is left sorted and spent, with empty names.
  for (SortName& entry : names) sorted.append(std::move(entry.name));
  return sorted;
}
