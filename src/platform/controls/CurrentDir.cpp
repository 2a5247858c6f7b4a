/*
 * Sets, restores and reads the process's current directory and compares file names, with one
 * implementation per platform: Windows wide-character calls and case-insensitive comparison there,
 * chdir, getcwd and byte comparison elsewhere. Failures become InOutError carrying the system's
 * error number, except in ReturnToDir, which swallows its own so that the failure already met
 * stays the one raised.
 */
#include "CurrentDir.h"

#include "rtl/Exceptions.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>
#endif

#ifdef _WIN32

void SetCurrentDir(const NativeName& path) {
  if (!SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(path.Text().utf16())))
    throw InOutError(static_cast<int>(GetLastError()));
}

void ReturnToDir(const NativeName& path) {
  SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(path.Text().utf16()));
}

NativeName GetCurrentDir() {
  // Asked with no buffer, the call returns the size needed with its terminator; the buffer is one
  // element larger than that.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::vector<wchar_t> buffer(size + 1);
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0) throw InOutError(static_cast<int>(GetLastError()));
  return QString::fromWCharArray(buffer.data(), static_cast<int>(length));
}

bool SameFileName(const NativeName& a, const NativeName& b) {
  return a.Text().compare(b.Text(), Qt::CaseInsensitive) == 0;
}

#else

void SetCurrentDir(const NativeName& path) {
  if (chdir(path.Bytes().constData()) != 0) throw InOutError(errno);
}

void ReturnToDir(const NativeName& path) {
  // When the folder is gone as well, the current directory stays where the failure left it.
  [[maybe_unused]] const int result = chdir(path.Bytes().constData());
}

NativeName GetCurrentDir() {
  std::vector<char> buffer(PATH_MAX);
  // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles until the path
  // fits, for example 4096 then 8192 bytes; any other error raises.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throw InOutError(errno);
    buffer.resize(buffer.size() * 2);
  }
  // The byte array ends at the terminator getcwd wrote, not at the buffer's end.
  return NativeName::FromBytes(QByteArray(buffer.data()));
}

bool SameFileName(const NativeName& a, const NativeName& b) {
  return a == b;
}

#endif
