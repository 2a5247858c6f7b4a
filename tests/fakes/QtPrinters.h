#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <ostream>

#include "rtl/NativeName.h"

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// A native name by its text and, where they are not plain ASCII, its bytes.
inline void PrintTo(const NativeName& name, std::ostream* out) {
  PrintTo(name.Text(), out);
  const bool ascii = std::all_of(name.Bytes().begin(), name.Bytes().end(),
                                 [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
  if (!ascii) *out << " (bytes " << name.Bytes().toHex(' ').toStdString() << ')';
}
