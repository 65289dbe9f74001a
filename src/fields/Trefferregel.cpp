/*
 * Decides for one column content whether a replace hits it and builds the text to write; a default
 * Ergebnis means no hit.
 */
#include "fields/Trefferregel.h"

namespace trefferregel {

namespace {

QString nurAbisZKlein(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return s;
}

} // namespace

Ergebnis pruefe(const QString& inhalt, const QString& suche, const QString& neu, bool komplett,
                bool grossKlein) {
    if (komplett) {
        const bool gleich = grossKlein ? inhalt == suche : inhalt.compare(suche, Qt::CaseInsensitive) == 0;
        return gleich ? Ergebnis{true, neu} : Ergebnis{};
    }
    if (suche.isEmpty() || inhalt.isEmpty()) return {};
    if (grossKlein) {
        if (!inhalt.contains(suche)) return {};
        QString w = inhalt;
        return {true, w.replace(suche, neu)};
    }
    // The stricter test comes first: indexOf also matches umlauts across case, this does not.
    // Content "MÜLLER" and search "mü" give "mÜller" without "mü", so no hit.
    if (!nurAbisZKlein(inhalt).contains(nurAbisZKlein(suche))) return {};
    const qsizetype i = inhalt.indexOf(suche, 0, Qt::CaseInsensitive);
    if (i < 0) return {};
    QString w = inhalt;
    return {true, w.replace(i, suche.size(), neu)};
}

} // namespace trefferregel
