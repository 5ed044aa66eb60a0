// Telling a legacy CP932 pack list from a UTF-8 one when its bytes are valid
// in both.
//
// Such bytes are ASCII plus non-ASCII pairs and triples that happen to form
// UTF-8: in CP932 terms, mostly half-width katakana in pairs (ﾃｽ is C3 BD);
// in UTF-8 terms, letters of the Latin, Greek, Cyrillic ... blocks (ý). So
// each reading is scored for how much it looks like text people write:
//
// - A UTF-8 reading earns points for kana, kanji and full-width forms, for
//   accented letters inside Latin words (café, Müller), for letters of one
//   script standing together (a Greek word), and for the usual symbols
//   (©, °, ±, ×) beside blanks or digits. It loses points for C1 control
//   characters and for letters that stand alone or beside letters of another
//   script, the marks of CP932 read as UTF-8.
// - A CP932 reading earns points for runs of half-width katakana set off
//   from Latin letters, with sound marks (ﾞ ﾟ) after a kana. It loses points
//   for a pair of half-width kana inside a Latin word (cafﾃｩ), the mark of
//   an accented letter read as CP932, for runs whose every other kana is the
//   same (ﾎｻﾎｷﾎｽ), the repeated lead byte of a word in one script, and for
//   sound marks that follow no kana.
//
// The reading with more points wins; a tie goes to UTF-8, which is what the
// program writes.
#pragma once

#include <QStringView>

namespace TextPlausibility {

int Utf8Score(QStringView text);
int Cp932Score(QStringView text);

}  // namespace TextPlausibility
