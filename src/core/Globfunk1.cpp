/*
 * Wraps the database components in helpers that rebind a table or query, open it and report the
 * outcome as a bool, an exception or a walk result. The RunAbfrage variants share bindAlias, which
 * sets the database while the query is closed, and openStatement, which runs the SQL and turns a
 * db::Error into false. Both locate functions convert the typed text by kind before searching. The
 * flag functions pass a list of row keys and one SQL value expression to db::setAllRows, then
 * return to the first row.
 */
#include "Globfunk1.h"
#include "Shared.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QDate>

bool OpenTabelle(db::Table& table, const QString& alias, const QString& tableName) {
    try {
        // Closed and emptied before the new names are set, so that the old table name is not
        // paired with the new alias on the way.
        table.close();
        table.setDatabaseName(QString());
        table.setTableName(QString());
        table.setDatabaseName(alias);
        table.setTableName(tableName);
        // An index name left over from the table bound before would belong to another table.
        table.setIndexName(QString());
        table.open();
        return true;
    } catch (const db::Error&) {
        // Whatever raised the db::Error, the user reads this one text, which also stays in
        // MeldungsText afterwards.
        MeldungsText = QStringLiteral("Datei ") + tableName + QStringLiteral(" nicht gefunden");
        ui::MessageDlg(MeldungsText, ui::MsgType::Information, ui::mbOk);
        return false;
    }
}

void CloseTabelle(db::Table& table) {
    table.close();
    table.setDatabaseName(QString());
    table.setIndexName(QString());
}

bool ExistsTabelle(db::Table& table, const QString& alias, const QString& tableName) {
    table.close();
    table.setDatabaseName(QString());
    table.setTableName(QString());
    table.setDatabaseName(alias);
    table.setTableName(tableName);
    db::Database* d = table.database();
    // A database that is not open is an error rather than false, so false means that the open
    // database has no such table.
    if (!d || !d->isOpen()) throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(alias));
    return d->tableExists(tableName);
}

void OeffneAbfrage(db::Query& query, const QString& alias, const QString& sql, const QVariantMap& werte) {
    query.close();
    query.setDatabaseName(alias);
    query.setRequestLive(true);
    // Values bound for the previous statement must not carry over to the new one when the query
    // object is reused.
    query.clearBindings();
    query.setSql(sql);
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        query.bindValue(it.key(), it.value());
    query.open();
    query.first();
}

void VerlangeUnverschluesselt(db::Database& d, const QString& tabelle) {
    if (d.isEncrypted(tabelle))
        throw db::Error(
            QStringLiteral("Tabelle '%1' ist verschlüsselt und kann nicht ausgewertet werden").arg(tabelle));
}

QString TextFuerFeld(const QString& spalte, const db::FieldDefs& felder, const QString& feld) {
    // A text field of size 30 and the column x give bvtext(x, 30); a field of another type passes
    // 0 as its width. The field name is matched without regard to case.
    for (const db::FieldDef& f : felder)
        if (f.name.compare(feld, Qt::CaseInsensitive) == 0)
            return QStringLiteral("bvtext(%1, %2)")
                .arg(spalte)
                .arg(f.type == db::FieldType::String ? f.size : 0);
    throw db::Error(QStringLiteral("Feld '%1' nicht gefunden").arg(feld));
}

namespace {

// The common part of the three query helpers; returns false on failure, true after opening.
bool openStatement(db::Query& query, const QString& sql) {
    try {
        query.close();
        query.setRequestLive(true);
        query.clearSql();
        query.addSql(sql);
        query.open();
        query.first();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

void bindAlias(db::Query& query, const QString& alias) {
    if (query.active()) query.close();
    query.setDatabaseName(alias);
}

} // namespace

bool RunAbfrage(db::Query& query, const QString& sql, const QString& alias) {
    bindAlias(query, alias);
    ui::HourglassGuard hourglass;
    if (!openStatement(query, sql)) {
        hourglass.release();
        query.close();
        return false;
    }
    // False has two meanings here: the statement failed and the query is closed, or it ran without
    // records and the query is still open.
    return query.recordCount() >= 1;
}

bool RunAbfrageOderSchliessen(db::Query& query, const QString& sql, const QString& alias) {
    if (RunAbfrage(query, sql, alias)) return true;
    query.close();
    return false;
}

bool RunAbfrageLeise(db::Query& query, const QString& sql, const QString& alias) {
    bindAlias(query, alias);
    query.setRequestLive(true);
    if (!openStatement(query, sql)) return false;
    if (query.active() && query.recordCount() < 1) {
        query.close();
        return false;
    }
    return true;
}

namespace {

// Converts the text to the type the search needs. Text that is no date or no integer throws
// db::Error, while an unknown kind returns false just as a search without a match does.
bool locate(db::DataSet& ds, const QString& field, const QString& value, bool partial, int kind) {
    db::LocateOptions opts = db::loCaseInsensitive;
    if (partial) opts |= db::loPartialKey;
    QVariant v;
    switch (kind) {
    case 0:
        v = value;
        break;
    case 1: {
        const QDate d = ui::parseTypedDate(value).date;
        if (!d.isValid()) throw db::Error(ui::typedDateRefusal(value));
        v = d;
        break;
    }
    case 2: {
        bool ok = false;
        // Blanks around the number are allowed: " 42 " searches for 42, but "4a" and the empty
        // text are refused.
        const qlonglong n = value.trimmed().toLongLong(&ok);
        if (!ok) throw db::Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(value));
        v = n;
        break;
    }
    default:
        return false;
    }
    return ds.locate(field, v, opts);
}

} // namespace

bool LocateFeldwert(db::Table& table, const QString& field, const QString& value, bool partial, int kind) {
    return locate(table, field, value, partial, kind);
}

bool LocateFeldwertQuery(db::Query& query, const QString& field, const QString& value, bool partial,
                         int kind) {
    return locate(query, field, value, partial, kind);
}

void ClearTabellenfilter(db::DataSet& ds) {
    ds.setFiltered(false);
    ds.setFilter(QString());
    ds.refresh();
    ds.first();
}

bool SetTabellenfilter(db::Table& table, const QString& filter) {
    // Added to the options the table already has. ClearTabellenfilter does not take it back, so it
    // stays set after the filter is gone.
    table.setFilterOptions(table.filterOptions() | db::foCaseInsensitive);
    int n = 0;
    // Setting the filter and moving through the rows both lie inside the try, so a filter that the
    // database refuses is removed again instead of staying on the table.
    try {
        table.setFilter(filter);
        table.setFiltered(true);
        table.last();
        n = table.recordCount();
        table.first();
    } catch (const db::Error&) {
        ClearTabellenfilter(table);
        return false;
    }
    // A filter that passes no record is removed, so the caller goes on with the unfiltered table
    // instead of an empty one.
    if (n < 1) {
        ClearTabellenfilter(table);
        return false;
    }
    table.refresh();
    table.first();
    return true;
}

db::WalkResult ToggleBoolFeld(db::Query& query, const QString& field, bool reset, db::Progress* fortschritt) {
    // The key list is taken before the first write, so the rows to change do not depend on what
    // the writes do to the query's result.
    return ToggleBoolFeld(query, query.keySnapshot(), field, reset, fortschritt);
}

db::WalkResult ToggleBoolFeld(db::Query& query, const std::vector<qint64>& schluessel, const QString& field,
                              bool reset, db::Progress* fortschritt) {
    ui::HourglassGuard hourglass;
    // One statement per batch: a NULL flag reads false, so it turns true.
    const QString wert =
        reset ? QStringLiteral("0")
              : QStringLiteral("CASE WHEN %1 THEN 0 ELSE 1 END").arg(db::emptyAsNo(db::quoteName(field)));
    // Without reset a stored 1 becomes 0 and a 0 becomes 1, so a second run over the same rows
    // turns them back; with reset the rows get 0 whatever they held.
    const db::WalkResult e = db::setAllRows(query, schluessel, fortschritt, field, wert);
    query.first();
    return e;
}

db::WalkResult SetBoolFeld(db::Query& query, const QString& field, db::Progress* fortschritt) {
    return SetBoolFeld(query, query.keySnapshot(), field, fortschritt);
}

db::WalkResult SetBoolFeld(db::Query& query, const std::vector<qint64>& schluessel, const QString& field,
                           db::Progress* fortschritt) {
    ui::HourglassGuard hourglass;
    const db::WalkResult e = db::setAllRows(query, schluessel, fortschritt, field, QStringLiteral("1"));
    query.first();
    return e;
}

void ShowHinweis(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}
void Hinweiston(int) {}
void ShowRechner() {}
void ShowKalender() {}
