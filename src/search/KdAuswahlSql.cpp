/*
 * Builds the pickers' SELECT as text plus named parameters and maps captions and search positions
 * to column names. spalten() is the list that decides which fields may become an ORDER BY.
 */
#include "search/KdAuswahlSql.h"

#include "platform/db/Sql.h"

namespace kdauswahl {

const QStringList& spalten() {
    static const QStringList s{QStringLiteral("KdNr"), QStringLiteral("Firma1"), QStringLiteral("Vorname"),
                               QStringLiteral("Name"), QStringLiteral("Ort"),    QStringLiteral("Plz"),
                               QStringLiteral("Land"), QStringLiteral("Strasse")};
    return s;
}

QString feldVonTitel(const QString& titel) {
    if (titel == QLatin1String("Kundennr.")) return QStringLiteral("KdNr");
    if (titel == QLatin1String("Firma")) return QStringLiteral("Firma1");
    // The ß needs QStringLiteral; a QLatin1String would compare its UTF-8 bytes one by one and
    // never match.
    if (titel == QStringLiteral("Straße")) return QStringLiteral("Strasse");
    return titel;
}

QString suchFeld(int index) {
    static const char* const f[] = {"KdNr", "Firma1", "Name", "Plz"};
    return index >= 0 && index < 4 ? QLatin1String(f[index]) : QString();
}

// A column name cannot be bound like a value, so it enters the text only when spalten() contains
// it. For "Ort" descending the order is Ort DESC, rowid DESC; for an empty field there is no ORDER
// BY.
Anweisung liste(const QString& datei, const Anmeldung& anm, const QString& feld, bool absteigend) {
    Anweisung a;
    a.sql = QStringLiteral("SELECT * FROM ") + db::quoteName(datei);
    if (anm.nurEigene()) {
        a.sql += QStringLiteral(" WHERE \"Bearbeiter\" = :bearbeiter");
        a.parameter.insert(QStringLiteral(":bearbeiter"), anm.name);
    }
    if (spalten().contains(feld))
        // Equal values in key order the same way round: the column's index read backwards for a
        // descending list, no sort of all rows.
        a.sql += absteigend ? QStringLiteral("\nORDER BY %1 DESC, rowid DESC").arg(db::quoteName(feld))
                            : QStringLiteral("\nORDER BY %1 ASC, rowid").arg(db::quoteName(feld));
    return a;
}

} // namespace kdauswahl
