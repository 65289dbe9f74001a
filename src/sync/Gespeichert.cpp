/*
 * Stores synchronisation settings as one row of DagEin and reads such a row back. Saving takes the
 * path and boxes from the settings object and the modes from the workstation's own database;
 * loading returns the path and boxes but writes the modes straight into that database. Both
 * directions build their columns from the same box and mode lists, so a box or mode added there
 * needs its column in DagEin too.
 */
#include "sync/Gespeichert.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

namespace abgleich {

namespace {
std::vector<const Kasten*> alleKaesten() {
    std::vector<const Kasten*> k;
    for (const Kasten& x : schluesselKaesten())
        k.push_back(&x);
    for (const Kasten& x : optionsKaesten())
        k.push_back(&x);
    return k;
}
} // namespace

bool bezeichnungVorhanden(db::Database& adrdat, const QString& name) {
    const db::BoundCondition gleich = db::foldedEquals(QStringLiteral("Bezeichnung"), name);
    return adrdat
        .scalar(QStringLiteral("SELECT 1 FROM \"DagEin\" WHERE %1 LIMIT 1").arg(gleich.sql), {},
                gleich.values)
        .isValid();
}

bool einstellungSpeichern(db::Database& adrdat, db::Database& lokal, const QString& name,
                          const QString& beschreibung, const Einstellungen& e) {
    const Modi m = leseModi(lokal);
    QStringList namen{QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"),
                      QStringLiteral("ZielPfad")};
    QVariantList werte{name, beschreibung, e.pfad};
    // namen and werte grow in step, because the values are bound to the question marks by
    // position.
    for (const Kasten* k : alleKaesten()) {
        namen << QLatin1String(k->gespeichert);
        werte << (e.an(k->name) ? 1 : 0);
    }
    for (int n : gespeicherteModi()) {
        namen << QStringLiteral("FDag%1").arg(n);
        werte << m[n];
    }
    QStringList spalten, marken;
    for (const QString& n : namen) {
        spalten << db::quoteName(n);
        marken << QStringLiteral("?");
    }
    db::Database::Transaction tx(adrdat, true);
    // Leaves before the first write, so the uncommitted transaction holds no change.
    if (bezeichnungVorhanden(adrdat, name)) return false;
    const db::Database::InsertRest rest = adrdat.insertRest(QStringLiteral("DagEin"), spalten);
    adrdat.exec(QStringLiteral("INSERT INTO \"DagEin\" (%1%2) VALUES (%3%4)")
                    .arg(spalten.join(QStringLiteral(", ")), rest.columns, marken.join(QStringLiteral(", ")),
                         rest.nulls),
                {}, werte);
    tx.commit();
    adrdat.written(QStringLiteral("DagEin"), nullptr, {}, true, adrdat.lastInsertId());
    return true;
}

Einstellungen einstellungLaden(db::Database& adrdat, db::Database& lokal, qint64 schluessel) {
    QStringList spalten{db::quoteName(QStringLiteral("ZielPfad"))};
    const std::vector<const Kasten*> kaesten = alleKaesten();
    for (const Kasten* k : kaesten)
        spalten << db::quoteName(QLatin1String(k->gespeichert));
    const std::vector<int> modi = gespeicherteModi();
    for (int n : modi)
        spalten << db::quoteName(QStringLiteral("FDag%1").arg(n));
    db::RowStream r(adrdat,
                    QStringLiteral("SELECT %1 FROM \"DagEin\" WHERE rowid = :k").arg(spalten.join(", ")));
    r.bind(QStringLiteral(":k"), schluessel);
    Einstellungen e;
    QMap<int, int> werte;
    const bool da = r.next();
    e.pfad = da ? r.asString(0) : QString();
    // Column 0 is the path; boxes and then modes follow in the order of the SELECT. With 23 boxes
    // these take columns 1 to 23, and FDag1 is column 24.
    int c = 1;
    for (const Kasten* k : kaesten) {
        if (da && r.asLargeInt(c)) e.angekreuzt.insert(QLatin1String(k->name));
        ++c;
    }
    for (int n : modi)
        werte.insert(n, da ? int(r.asLargeInt(c++)) : 0);
    // For a missing row every saved mode is written as 0, replacing the workstation's current
    // ones. FDag72 to FDag75 and FDag80 are not in the map in either case.
    schreibeModi(lokal, werte);
    return e;
}

} // namespace abgleich
