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
    if (titel == QStringLiteral("Straße")) return QStringLiteral("Strasse");
    return titel;
}

QString suchFeld(int index) {
    static const char* const f[] = {"KdNr", "Firma1", "Name", "Plz"};
    return index >= 0 && index < 4 ? QLatin1String(f[index]) : QString();
}

Anweisung liste(const QString& datei, const Anmeldung& anm, const QString& feld, bool absteigend) {
    Anweisung a;
    a.sql = QStringLiteral("SELECT * FROM ") + db::quoteName(datei);
    if (anm.nurEigene()) {
        a.sql += QStringLiteral(" WHERE \"Bearbeiter\" = :bearbeiter");
        a.parameter.insert(QStringLiteral(":bearbeiter"), anm.name);
    }
    if (spalten().contains(feld))
        a.sql += QStringLiteral("\nORDER BY %1 %2, rowid")
                     .arg(db::quoteName(feld), absteigend ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    return a;
}

} // namespace kdauswahl
