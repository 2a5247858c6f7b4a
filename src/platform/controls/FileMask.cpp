/*
 * Splits a mask into case-folded pieces and counts how many of them match a name. A piece that is
 * "*" followed by a plain ending is checked with endsWith, and every other piece goes through the
 * wildcard matcher Match.
 */
#include "FileMask.h"

#include <QStringList>

FileMask::FileMask(const QString& mask) {
  // Empty pieces are skipped, so "*.a;;" gives one piece. An empty mask gives none, and Matches
  // then returns 0 for every name.
  for (const QString& piece : mask.split(u';', Qt::SkipEmptyParts)) {
    const QString pattern = piece.toCaseFolded();
    const QStringView rest = QStringView(pattern).mid(1);
    // "*.txt" becomes the ending ".txt". A lone "*" becomes the empty ending, which every name
    // has.
    const bool suffixOnly =
        pattern.startsWith(u'*') && !rest.contains(u'*') && !rest.contains(u'?');
    pieces_.push_back({suffixOnly ? rest.toString() : pattern, suffixOnly});
  }
}

int FileMask::Matches(const QString& foldedName) const {
  int count = 0;
  for (const Piece& piece : pieces_)
    if (piece.suffixOnly ? foldedName.endsWith(piece.pattern) : Match(piece.pattern, foldedName))
      ++count;
  return count;
}

// Wildcard matching that backtracks only to the last "*", so it stays linear in practice.
bool FileMask::Match(const QString& pattern, const QString& name) {
  qsizetype p = 0;
  qsizetype n = 0;
  qsizetype starAt = -1;
  qsizetype resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starAt >= 0) {
      // On a mismatch after a "*", the star absorbs one more character and matching restarts just
      // after it. With "a*c" against "abc", 'c' fails on 'b', resumeAt moves to 2, and 'c' then
      // matches.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}
