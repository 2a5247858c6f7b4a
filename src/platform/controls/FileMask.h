#pragma once

#include <QString>
#include <vector>

// A file list's mask: wildcard pieces separated by ";" ("*" any run of characters, "?" one
// character), matched with letter case ignored.
class FileMask {
 public:
  explicit FileMask(const QString& mask);

  // How many pieces match a name given in case-folded form (FoldCase); a name
  // that two pieces match is listed twice.
  int Matches(const QString& foldedName) const;

 private:
  struct Piece {
    QString pattern;  // case-folded
    bool suffixOnly;  // "*" and then no further wildcard: an ending to compare
  };

  static bool Match(const QString& pattern, const QString& name);

  std::vector<Piece> pieces_;
};
