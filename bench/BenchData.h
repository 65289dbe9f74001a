/*
 * Fills one address table with synthetic rows through a prepared sqlite3 insert, drawing names and
 * towns from fixed arrays with a seeded generator. A table that already holds the wanted number of
 * rows is kept as it is. Otherwise it is dropped and created bare, loaded in a single transaction
 * and indexed at the end. Each column's value follows from its type and, for some columns, its
 * name.
 */
#pragma once
// Shared by the benchmarks: a large address file built once and kept between runs.
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <sqlite3.h>

namespace bench {

inline const char* kFirstNames[] = {"Anna",   "Bernd",  "Claudia", "Dieter", "Eva",   "Frank",  "Gisela",
                                    "Heinz",  "Ingrid", "Jürgen",  "Karin",  "Lukas", "Monika", "Norbert",
                                    "Olga",   "Peter",  "Renate",  "Stefan", "Tanja", "Uwe",    "Vera",
                                    "Werner", "Yvonne", "Zoran",   "Özlem",  "Ümit",  "Ärne"};
inline const char* kLastNames[] = {"Müller",  "Schmidt",    "Schneider", "Fischer",  "Weber",    "Meyer",
                                   "Wagner",  "Becker",     "Schulz",    "Hoffmann", "Schäfer",  "Koch",
                                   "Bauer",   "Richter",    "Klein",     "Wolf",     "Schröder", "Neumann",
                                   "Schwarz", "Zimmermann", "Braun",     "Krüger",   "Hofmann",  "Hartmann",
                                   "Lange",   "Schmitt",    "Werner",    "Krause",   "Meier",    "Lehmann",
                                   "Öztürk",  "Ängström",   "Maier",     "Mayer",    "Möller",   "Straßer"};
inline const char* kTowns[] = {"Berlin",     "Hamburg",  "München",  "Köln",   "Frankfurt", "Stuttgart",
                               "Düsseldorf", "Leipzig",  "Dortmund", "Essen",  "Bremen",    "Dresden",
                               "Hannover",   "Nürnberg", "Duisburg", "Bochum", "Wuppertal", "Bielefeld",
                               "Bonn",       "Münster",  "Augsburg", "Aachen", "Mainz",     "Osnabrück",
                               "Lübeck",     "Erfurt",   "Rostock",  "Kassel", "Würzburg",  "Ulm"};
// Takes the array by reference, so the length is known at compile time and a plain pointer does
// not compile.
template <typename T, size_t N> constexpr size_t count(T (&)[N]) {
    return N;
}

// Builds (or reuses) an address file `file` with `rows` addresses in database file `path`.
inline void ensureAddressFile(const QString& path, const QString& file, int rows) {
    db::Database d(QStringLiteral("BENCHBUILD"));
    d.setLocation(path);
    d.open();
    // The row count alone decides on reuse: after a change to the arrays or the value rules, a
    // table with the same count keeps its old contents.
    if (d.tableExists(file) &&
        d.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(file)).toInt() == rows)
        return;
    if (d.tableExists(file)) d.deleteTable(file);
    const auto specs = schema::adressDateiTables(file);
    if (specs.isEmpty()) qFatal("no address-file schema");
    schema::TableSpec main = specs.first();
    const db::IndexDefs indexes = main.indexes;
    // The indexes are copied before this clear, because they are created from that copy after the
    // load.
    main.indexes.clear();
    main.rows.clear();
    schema::create(d, main);
    QElapsedTimer t;
    t.start();
    QStringList cols, marks;
    // Auto-increment columns are left out so that SQLite numbers them. The list of fields below
    // uses the same filter and order, which is what makes parameter c + 1 belong to fields[c].
    for (const db::FieldDef& f : main.fields)
        if (f.type != db::FieldType::AutoInc) {
            cols << QStringLiteral("\"%1\"").arg(f.name);
            marks << QStringLiteral("?");
        }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(file, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    // One transaction for the whole load; otherwise each insert would commit by itself.
    sqlite3_exec(d.handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(d.handle(), sql.constData(), -1, &st, nullptr);
    // The fixed seed repeats the same data in every build. Draws are shared by all columns, so one
    // more date column, for example, shifts the names of all later rows.
    QRandomGenerator rng(42);
    QList<db::FieldDef> fields;
    for (const db::FieldDef& f : main.fields)
        if (f.type != db::FieldType::AutoInc) fields << f;
    for (int r = 0; r < rows; ++r) {
        const QString first = QString::fromUtf8(kFirstNames[rng.bounded(int(count(kFirstNames)))]);
        const QString last = QString::fromUtf8(kLastNames[rng.bounded(int(count(kLastNames)))]);
        const QString town = QString::fromUtf8(kTowns[rng.bounded(int(count(kTowns)))]);
        for (int c = 0; c < fields.size(); ++c) {
            const db::FieldDef& f = fields[c];
            const QString n = f.name.toLower();
            QByteArray v;
            switch (f.type) {
            case db::FieldType::Boolean:
                // Rows 0, 50, 100 and so on are set, 20 in 1000. The continue goes on to the next
                // column and skips the text binding below.
                sqlite3_bind_int(st, c + 1, n == QLatin1String("gesperrt") ? (r % 50 == 0) : 0);
                continue;
            case db::FieldType::Integer:
            case db::FieldType::SmallInt:
                // Link numbers run from 1 to rows without gaps; other integer columns get 0.
                sqlite3_bind_int64(st, c + 1, n == QLatin1String("adr1lfdnr") ? r + 1 : 0);
                continue;
            case db::FieldType::Float:
                sqlite3_bind_double(st, c + 1, (r % 1000) * 1.5);
                continue;
            case db::FieldType::Date:
            case db::FieldType::DateTime:
                // Offsets 0 to 19999 give days from 1950-01-01 to 2004-10-03; a DateTime column
                // gets the bare date too.
                v = QDate(1950, 1, 1).addDays(rng.bounded(20000)).toString(Qt::ISODate).toUtf8();
                break;
            case db::FieldType::Time:
                sqlite3_bind_null(st, c + 1);
                continue;
            default:
                if (n == QLatin1String("name") || n == QLatin1String("nachname"))
                    v = last.toUtf8();
                else if (n == QLatin1String("vorname"))
                    v = first.toUtf8();
                else if (n == QLatin1String("ort"))
                    v = town.toUtf8();
                else if (n == QLatin1String("plz"))
                    v = QByteArray::number(10000 + rng.bounded(89999));
                else if (n == QLatin1String("kdnr"))
                    v = QByteArray::number(100000 + r);
                else if (n == QLatin1String("strasse") || n == QLatin1String("straße"))
                    v = "Hauptstraße " + QByteArray::number(r % 200);
                else if (n == QLatin1String("firma1"))
                    v = (last + QStringLiteral(" GmbH")).toUtf8();
                else if (f.type == db::FieldType::String && f.size >= 2)
                    v = QByteArray();
                // Text columns without a rule above are stored as NULL, not as empty text.
                if (v.isEmpty()) {
                    sqlite3_bind_null(st, c + 1);
                    continue;
                }
                // Cuts by characters, not bytes: "Öztürk GmbH" has 11 characters but 13 bytes in
                // UTF-8, and a cut by bytes could split an umlaut.
                if (f.type == db::FieldType::String && f.size > 0)
                    v = QString::fromUtf8(v).left(f.size).toUtf8();
            }
            // SQLite must copy the text, since v is gone before the row is stepped.
            sqlite3_bind_text(st, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        // A reset keeps the bound values, so every path above has to bind its column, NULL
        // included, or the previous row's value would be inserted again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(d.handle(), "COMMIT", nullptr, nullptr, nullptr);
    // Building each index once over the full table costs less than updating it on every insert.
    for (const db::IndexDef& i : indexes)
        if (!i.primary) d.createIndex(file, i);
    printf("built %d addresses in %.1f s\n", rows, t.elapsed() / 1000.0);
}

} // namespace bench
