#pragma once
// When a replace hits a column's content, and what it writes then.
#include <QString>

namespace trefferregel {

struct Ergebnis {
    bool treffer = false;
    QString wert; // the value to write on a hit: the new text, or the content with the part replaced
    bool operator==(const Ergebnis& o) const { return treffer == o.treffer && wert == o.wert; }
};

// Whole content: a hit when the content equals the search text (without case: letter case of all of
// Unicode ignored); the new text is written. Part of the content: a hit when the search text occurs in
// it; with case every occurrence is replaced, left to right; without case the test lowers only A to Z
// and the first occurrence (found ignoring case) is replaced. An empty search text or content is never a
// part hit; an empty search text hits an empty content as a whole.
Ergebnis pruefe(const QString& inhalt, const QString& suche, const QString& neu, bool komplett,
                bool grossKlein);

} // namespace trefferregel
