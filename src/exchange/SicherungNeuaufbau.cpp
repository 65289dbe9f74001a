#include "exchange/SicherungNeuaufbau.h"

#include "core/schema/Aufbau.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Session.h"
#include "platform/db/Sql.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <optional>

namespace sicherung {

namespace {

// The archive's file, joined to the new one.
const QString kArchiv = QStringLiteral("archiv");

// Rows from which on a table's indexes are built after its rows rather than filled row by row.
constexpr int kLang = 10000;

bool gleicherName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString q(const QString& name) {
    return db::quoteName(name);
}

// The engine refused a row for the table's definition: a constraint, or a key that is no number.
bool zeileVerweigert(const db::Error& e) {
    const int code = e.code() & 0xff;
    return code == 19 /* SQLITE_CONSTRAINT */ || code == 20 /* SQLITE_MISMATCH */;
}

// The rows of the archive's table into the new one, with their row numbers, naming the columns both
// have; the columns the archive lacks take what the new table gives them.
void kopiereZeilen(db::Database& d, const schema::TableSpec& soll, const db::TableShape& ist,
                   bool ohneIndex) {
    QStringList ziel, quelle;
    bool schluessel = false;
    for (const db::FieldDef& f : soll.fields) {
        schluessel = schluessel || f.type == db::FieldType::AutoInc;
        const auto it = std::find_if(ist.fields.cbegin(), ist.fields.cend(),
                                     [&](const db::FieldDef& i) { return gleicherName(i.name, f.name); });
        if (it == ist.fields.cend()) continue;
        ziel << q(f.name);
        quelle << q(it->name);
    }
    // A table without a key of its own keeps its row numbers all the same: cursors read by them.
    if (!schluessel) {
        ziel.prepend(QStringLiteral("rowid"));
        quelle.prepend(QStringLiteral("rowid"));
    }
    // The columns of this version in the program's order, a key of its own and no index to fill: the
    // engine may take the rows over as they are stored, without taking each apart. (With an index of
    // the new table it would take over the archive's index entries as well.)
    bool gleich = ohneIndex && schluessel && ist.fields.size() == soll.fields.size();
    for (int i = 0; gleich && i < soll.fields.size(); ++i)
        gleich = gleicherName(ist.fields[i].name, soll.fields[i].name);
    if (gleich) {
        try {
            d.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%3")
                       .arg(q(soll.name), q(kArchiv), q(ist.name)));
            return;
        } catch (const db::Error& e) {
            if (!zeileVerweigert(e)) throw;
        }
    }
    const QString einfuegen = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%5")
                                  .arg(q(soll.name), ziel.join(QLatin1String(", ")),
                                       quelle.join(QLatin1String(", ")), q(kArchiv), q(ist.name));
    try {
        d.exec(einfuegen);
    } catch (const db::Error& e) {
        if (!zeileVerweigert(e)) throw;
        // Which row it is: one by one in row order (the failed statement took back all it wrote).
        const QString naechste =
            QStringLiteral("SELECT min(rowid) FROM %1.%2 WHERE rowid > ?").arg(q(kArchiv), q(ist.name));
        QVariant zeile = d.scalar(naechste, {}, {std::numeric_limits<qint64>::min()});
        while (zeile.isValid() && !zeile.isNull()) {
            try {
                d.exec(einfuegen + QStringLiteral(" WHERE rowid = ?"), {}, {zeile});
            } catch (const db::Error& f) {
                if (zeileVerweigert(f)) throw ZeileAbgelehnt(ist.name, zeile.toLongLong(), f.message());
                throw;
            }
            zeile = d.scalar(naechste, {}, {zeile});
        }
        throw;
    }
}

// The counter of the numbers handed out goes along, so that no number is handed out twice; it is at
// least the highest number the rows hold.
void uebernimmZaehler(db::Database& d, const schema::TableSpec& soll, const db::TableShape& ist) {
    const QVariant seq =
        d.scalar(QStringLiteral("SELECT max(seq) FROM %1.sqlite_sequence WHERE name = ? COLLATE NOCASE AND "
                                "typeof(seq) = 'integer'")
                     .arg(q(kArchiv)),
                 {}, {ist.name});
    if (!seq.isValid() || seq.isNull()) return;
    if (d.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE"),
                 {}, {soll.name})
            .toLongLong() == 0)
        d.exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, 0)"), {}, {soll.name});
    d.exec(QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE name = ? COLLATE NOCASE"),
           {}, {seq, soll.name});
}

void baueTabelle(db::Database& d, const schema::TableSpec& soll, const db::TableShape& ist,
                 bool mitZaehlern) {
    if (!d.tableExists(soll.name)) d.createTable(soll.name, soll.fields, soll.indexes);
    const auto hatZeilen = [&](int ab) {
        return d
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1.%2 LIMIT 1 OFFSET %3)")
                        .arg(q(kArchiv), q(ist.name))
                        .arg(ab))
            .toBool();
    };
    const bool zeilen = hatZeilen(0);
    // A long table gets its indexes after the rows, in one sorted pass each; a unique one stays, so
    // that the row that breaks it is found. A short one fills them as the rows come. (The layer lists
    // a key on the row number as primary; it is no index of the engine's.)
    db::IndexDefs danach;
    bool ohneIndex = false;
    if (zeilen && hatZeilen(kLang)) {
        ohneIndex = true;
        for (const db::IndexDef& i : d.indexDefs(soll.name)) {
            if (i.primary) continue;
            if (i.unique) {
                ohneIndex = false;
                continue;
            }
            danach << i;
            d.exec(QStringLiteral("DROP INDEX main.%1").arg(q(soll.name + QLatin1Char('.') + i.name)));
        }
    }
    // The archive's rows take the place of the first rows.
    const bool schluessel = std::any_of(soll.fields.cbegin(), soll.fields.cend(), [](const db::FieldDef& f) {
        return f.type == db::FieldType::AutoInc;
    });
    d.exec(QStringLiteral("DELETE FROM main.%1").arg(q(soll.name)));
    if (schluessel)
        d.exec(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE"), {},
               {soll.name});
    // An insert of no rows would still leave a counter behind.
    if (zeilen) kopiereZeilen(d, soll, ist, ohneIndex);
    if (schluessel && mitZaehlern) uebernimmZaehler(d, soll, ist);
    // A setting the archive's version did not have yet gets its first value, as the start gives it.
    if (!soll.rows.isEmpty())
        for (const db::FieldDef& f : soll.fields) {
            const bool da = std::any_of(ist.fields.cbegin(), ist.fields.cend(),
                                        [&](const db::FieldDef& i) { return gleicherName(i.name, f.name); });
            if (!da && soll.rows.first().contains(f.name))
                d.exec(QStringLiteral("UPDATE main.%1 SET %2 = ?").arg(q(soll.name), q(f.name)), {},
                       {soll.rows.first().value(f.name)});
        }
    for (const db::IndexDef& i : danach)
        d.createIndex(soll.name, i);
}

} // namespace

void NeuAufbauen(const QString& quelle, const QString& ziel, int datenbank, db::Progress* progress) {
    db::Session sitzung(QStringLiteral("Neuaufbau"));
    db::Database d(sitzung, QStringLiteral("NEUAUFBAU"));
    d.setLocation(ziel);
    // The file is no one else's yet: no queue of writers beside it.
    d.setWriteTurns(false);
    const db::CancelCheckScope abbrechbar([progress] { return progress && progress->cancelled(); });
    d.open();
    // Nothing needs to reach the disk before the restore's replacement syncs the finished file.
    d.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    schema::ensure(d, datenbank);
    d.attachFile(kArchiv, quelle);
    const bool zaehler = d.tableExists(QStringLiteral("sqlite_sequence"), kArchiv);
    const QList<db::TableShape> tabellen = d.tableShapes(kArchiv);
    {
        db::Database::Transaction tx(d);
        for (const db::TableShape& t : tabellen) {
            // The engine's tables and the layer's bookkeeping are the new file's own.
            if (t.kind != QLatin1String("table") ||
                t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            if (!db::Database::bookkeepingFields(t.name).isEmpty()) continue;
            const std::optional<schema::TableSpec> soll = schema::programmTabelle(datenbank, t.name);
            if (!soll)
                throw db::Error(
                    QStringLiteral("table '%1' is not one the program makes in this database").arg(t.name),
                    db::Error::Kind::NotADatabase);
            baueTabelle(d, *soll, t, zaehler);
            if (progress) progress->alive();
        }
        tx.commit();
    }
    d.detachFile(kArchiv);
    d.close();
    // A connection of its own that the catalogue's upgrade opened beside the window queued for its turn
    // there; the file is no one else's yet, and the lock file holds nothing.
    QFile::remove(ziel + QStringLiteral("-queue"));
}

} // namespace sicherung
