#include "core/Textlisten.h"

#include "platform/db/DataSet.h"

namespace textlisten {

int zeilen(db::DataSet& t) {
    t.last();
    const int n = t.recordCount();
    t.first();
    return n;
}

bool textVorhanden(db::DataSet& t, const QString& text) {
    // The engine rules out most texts at once; only a text that differs at most in letter case
    // needs the exact comparison row by row.
    if (!text.isEmpty() && !t.locate(QStringLiteral("Text"), text, db::loCaseInsensitive)) return false;
    const int n = zeilen(t);
    for (int i = 0; i < n; ++i) {
        if (t.fieldByName(QStringLiteral("Text")).asString() == text) return true;
        t.next();
    }
    return false;
}

QString warnText(const char* oeffnung, const QString& text) {
    if (!oeffnung)
        return QStringLiteral("...schon vorhanden...\n\n") + text + QStringLiteral("\n\nTrotzdem speichern?");
    return QString::fromUtf8(oeffnung) + text +
           QStringLiteral("\n\nist schon vorhanden.\nTrotzdem speichern?");
}

} // namespace textlisten
