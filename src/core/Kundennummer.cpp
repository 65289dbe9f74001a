#include "core/Kundennummer.h"

#include "platform/db/BackgroundIndex.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

namespace kundennummer {

namespace {
// What two customer numbers share when they count as the same: the stored form with case folded.
QString vergleich(const QString& kdNr) {
    return form(kdNr).toCaseFolded().normalized(QString::NormalizationForm_C);
}
} // namespace

QString form(const QString& kdNr) {
    return kdNr.trimmed().normalized(QString::NormalizationForm_C);
}

bool vorhanden(db::Database& d, const QString& datei, const QString& kdNr) {
    const QString nr = form(kdNr);
    if (nr.isEmpty()) return false;
    // The column's index reads only the numbers that start like this one, whatever their letter case.
    const db::BoundCondition gleich = db::foldedEquals(QStringLiteral("KdNr"), nr);
    if (d.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(db::quoteName(datei), gleich.sql),
                 {}, gleich.values)
            .isValid())
        return true;
    // Numbers stored otherwise (blanks around them, decomposed letters: older rows, imports) are among
    // the few that are not plain printable ASCII; those are compared one by one.
    const QString gesucht = vergleich(nr);
    // The same condition as the index's, so that the engine reads the index instead of the table.
    db::RowStream andere(d, QStringLiteral("SELECT \"KdNr\" FROM %1 WHERE %2")
                                .arg(db::quoteName(datei), andereIndex().condition));
    while (andere.next())
        if (vergleich(andere.asString(0)) == gesucht) return true;
    return false;
}

db::IndexDef andereIndex() {
    db::IndexDef i;
    i.name = QStringLiteral("KdNr-Andere");
    i.fields = QStringList{QStringLiteral("KdNr")};
    i.condition = QStringLiteral("\"KdNr\" GLOB '*[^!-~]*'");
    return i;
}

void indexNachholen(db::Database& d, const QString& datei) {
    if (datei.isEmpty()) return;
    try {
        db::createIndexInBackground(d, datei, andereIndex());
    } catch (const db::Error&) {
        // The file opens all the same; the check reads the table as before.
    }
}

void beimOeffnen(const QString& datei) {
    if (db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE")); d && d->isOpen())
        indexNachholen(*d, datei);
}

} // namespace kundennummer
