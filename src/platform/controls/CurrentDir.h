#pragma once

#include "rtl/NativeName.h"

// The process's current directory, which the folder browser keeps on the listed folder.

// Makes path the current directory. Raises EInOutError with the operating system's error number
// when it cannot be entered, leaving the current directory as it was. On Windows a bare drive
// ("D:") enters the folder that the system keeps as current for that drive.
void SetCurrentDir(const NativeName& path);

// After a failure met in a folder just entered: makes path the current directory again if it
// can. Raises nothing: the failure already met is the one to report.
void ReturnToDir(const NativeName& path);

// The current directory as the operating system reports it: an absolute path, a root with its
// separator ("/", "C:\"), any other folder without a trailing one, with the bytes the system
// gave. Raises EInOutError when the system cannot report it (the folder was removed meanwhile).
NativeName GetCurrentDir();

// Whether two paths name the same file as the file system compares names: letter case ignored
// on Windows, byte for byte elsewhere.
bool SameFileName(const NativeName& a, const NativeName& b);
