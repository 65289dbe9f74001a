#include "Catalogue.h"
#include "basis/Installation.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/OffThread.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace schema {

using db::FieldDef;
using db::FieldType;

FieldDef text(const char* n, int size) {
    return {QString::fromUtf8(n), FieldType::String, size};
}
FieldDef memo(const char* n) {
    return {QString::fromUtf8(n), FieldType::Memo};
}
FieldDef integer(const char* n) {
    return {QString::fromUtf8(n), FieldType::Integer};
}
FieldDef smallint(const char* n) {
    return {QString::fromUtf8(n), FieldType::SmallInt};
}
FieldDef boolean(const char* n) {
    return {QString::fromUtf8(n), FieldType::Boolean};
}
FieldDef real(const char* n) {
    return {QString::fromUtf8(n), FieldType::Float};
}
FieldDef date(const char* n) {
    return {QString::fromUtf8(n), FieldType::Date};
}
FieldDef time(const char* n) {
    return {QString::fromUtf8(n), FieldType::Time};
}
FieldDef datetime(const char* n) {
    return {QString::fromUtf8(n), FieldType::DateTime};
}
FieldDef autoinc(const char* n) {
    return {QString::fromUtf8(n), FieldType::AutoInc};
}
FieldDef blob(const char* n) {
    return {QString::fromUtf8(n), FieldType::Blob};
}

QList<TableSpec> tablesOf(int database) {
    switch (database) {
    case 1:
        return database1();
    case 2:
        return database2();
    case 3:
        return database3();
    case 4:
        return database4();
    case 5:
        return database5();
    case 6:
        return database6();
    case 7:
        return database7();
    default:
        return {};
    }
}

static void insertRows(db::Database& d, const TableSpec& tdef) {
    if (tdef.rows.isEmpty()) return;
    db::Table t;
    t.setDatabase(&d);
    t.setTableName(tdef.name);
    if (tdef.encrypted) t.setPassword(installation::tablePassword());
    t.open();
    for (const QVariantMap& row : tdef.rows) {
        t.append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
    }
    t.close();
}

void create(db::Database& d, const TableSpec& tdef) {
    d.createTable(tdef.name, tdef.fields, tdef.indexes,
                  tdef.encrypted ? installation::tablePassword() : QString());
    insertRows(d, tdef);
}

namespace {

// The catalogue's version and its fingerprint; both change together.
constexpr int kVersion = 17;
const char* const kFingerprint = "602f9b0155fc87c2";

void upgrade(db::Database& d, const QList<TableSpec>& defs) {
    for (const TableSpec& tdef : defs) {
        if (!d.tableExists(tdef.name)) {
            create(d, tdef);
            continue;
        }
        // A field added later reads empty in the rows already there, in encrypted tables too.
        QStringList have;
        for (const FieldDef& f : d.fieldDefs(tdef.name))
            have << f.name.toLower();
        for (const FieldDef& f : tdef.fields)
            if (!have.contains(f.name.toLower()) && f.type != FieldType::AutoInc) {
                d.addField(tdef.name, f);
                // A settings row already there gets the new setting's first value, as a new file would.
                if (!tdef.encrypted && !tdef.rows.isEmpty() && tdef.rows.first().contains(f.name))
                    d.exec(QStringLiteral("UPDATE %1 SET %2 = ?")
                               .arg(db::quoteName(tdef.name), db::quoteName(f.name)),
                           {}, {tdef.rows.first().value(f.name)});
            }
        // Text fields declared wider since (paths: version 2) are widened, with their rows.
        db::FieldDefs felder = d.fieldDefs(tdef.name);
        bool breiter = false;
        for (FieldDef& f : felder)
            for (const FieldDef& soll : tdef.fields)
                if (soll.name.compare(f.name, Qt::CaseInsensitive) == 0 && soll.type == FieldType::String &&
                    f.type == FieldType::String && f.size > 0 && soll.size > f.size) {
                    f.size = soll.size;
                    breiter = true;
                }
        if (breiter) d.redefineFields(tdef.name, felder);
        QStringList idx;
        for (const db::IndexDef& i : d.indexDefs(tdef.name))
            idx << i.name.toLower();
        for (const db::IndexDef& i : tdef.indexes)
            if (!idx.contains(i.name.toLower()) && !i.primary) d.createIndex(tdef.name, i);
    }
}

} // namespace

int version() {
    return kVersion;
}

QString recordedFingerprint() {
    return QString::fromLatin1(kFingerprint);
}

QString fingerprint() {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int n = 1; n <= 7; ++n)
        for (const TableSpec& t : tablesOf(n)) {
            QStringList parts{QString::number(n), t.name, t.encrypted ? QStringLiteral("crypt") : QString()};
            for (const FieldDef& f : t.fields)
                parts << QStringLiteral("%1:%2:%3").arg(f.name).arg(int(f.type)).arg(f.size);
            for (const db::IndexDef& i : t.indexes)
                parts << QStringLiteral("%1(%2)%3")
                                 .arg(i.name, i.fields.join(QLatin1Char(',')),
                                      i.unique ? QStringLiteral("u") : QString()) +
                             (i.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + i.condition);
            h.addData(parts.join(QLatin1Char('|')).toUtf8());
            h.addData("\n");
        }
    return QString::fromLatin1(h.result().toHex().left(16));
}

namespace {

// Whether the file lacks anything of the catalogue: read without a write lock, so that a start on a
// current file never waits for another workstation's write.
bool fehltVomKatalog(db::Database& d, const QList<TableSpec>& defs) {
    if (d.schemaVersion() < kVersion) return true;
    QSet<QString> da;
    for (const db::SchemaObject& o : d.schemaObjects())
        if (o.type == QLatin1String("table") || o.type == QLatin1String("view")) da.insert(o.name.toLower());
    return std::any_of(defs.cbegin(), defs.cend(),
                       [&](const TableSpec& t) { return !da.contains(t.name.toLower()); });
}

void katalogErgaenzen(db::Database& d, const QList<TableSpec>& defs) {
    db::Database::Transaction tx(d, true);
    // Read again under the write lock: another workstation may have done it meanwhile.
    if (d.schemaVersion() >= kVersion) {
        // Up to date: no field is compared; only a table deleted since comes back.
        for (const TableSpec& tdef : defs)
            if (!d.tableExists(tdef.name)) create(d, tdef);
    } else {
        upgrade(d, defs);
        d.setSchemaVersion(kVersion);
    }
    tx.commit();
}

} // namespace

void ensure(db::Database& d, int database) {
    const QList<TableSpec> defs = tablesOf(database);
    if (!fehltVomKatalog(d, defs)) return;
    // Off the window's thread, inside the caller's transaction or in memory the connection given writes.
    if (!db::offthread::inWindowThread() || d.inTransaction() || d.location().isEmpty() ||
        d.location() == QLatin1String(":memory:")) {
        katalogErgaenzen(d, defs);
        return;
    }
    // The window's thread does no commit: the tables are written on a connection of their own beside it.
    const db::ConnectionTarget ziel(d);
    db::offthread::run([&] { katalogErgaenzen(*ziel.open(), defs); });
}

} // namespace schema
