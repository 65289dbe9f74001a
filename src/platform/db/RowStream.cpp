/*
 * Wraps prepared statements for work over many rows; each object keeps one statement for its
 * lifetime, and the reading and writing classes refuse the wrong kind in the constructor. Reading
 * goes from bind to next() and then to the column getters for the current row. Writing goes from
 * bind to run(), which empties the values for the next round. Appending builds its INSERT from the
 * field names, takes lists of values by position and needs a closing done() to report the rows.
 */
#include "RowStream.h"
#include "DataSet.h"
#include "Database.h"
#include "internal/Sqlite.h"

#include <QDate>
#include <QTime>
#include <optional>

namespace db {

struct RowStream::Impl {
    sql::Stmt st;
    bool started = false;
    Impl(sqlite3* h, const QString& s) : st(h, s) {}
};

RowStream::RowStream(Database& db, const QString& sql) {
    if (!db.isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(db.alias()));
    d = std::make_unique<Impl>(db.handle(), sql);
    if (!d->st.readOnly())
        throw Error(QStringLiteral("Die Anweisung schreibt und liefert darum keine Zeilen zum Lesen "
                                   "(Schreiben über WriteStatement oder Database::exec): %1")
                        .arg(sql));
}

RowStream::~RowStream() = default;

void RowStream::bind(const QString& name, const QVariant& value) {
    if (d->started) {
        // reset() also clears the values, so the first bind after a next() drops those bound
        // before: every parameter must be bound again, not just the changed one. restart() keeps
        // them.
        d->st.reset();
        d->started = false;
    }
    d->st.bind(name, value);
}

void RowStream::bind(int position, const QVariant& value) {
    if (d->started) {
        d->st.reset();
        d->started = false;
    }
    d->st.bind(position, value);
}

void RowStream::restart() {
    // Without clearing the values: the statement runs again as bound.
    sqlite3_reset(d->st.raw());
    d->started = false;
}

bool RowStream::next() {
    d->started = true;
    return d->st.step();
}

bool RowStream::isNull(int column) const {
    return d->st.isNull(column);
}

qint64 RowStream::asLargeInt(int column) const {
    return d->st.int64(column);
}

double RowStream::asFloat(int column) const {
    return d->st.real(column);
}

QString RowStream::asString(int column) const {
    return d->st.isNull(column) ? QString() : d->st.text(column);
}

QByteArrayView RowStream::utf8(int column) const {
    // sqlite3_column_text() has to come first: it may convert the value to UTF-8, and
    // sqlite3_column_bytes() then counts that form. NULL gives a null view.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(d->st.raw(), column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(d->st.raw(), column)) : QByteArrayView();
}

QDate RowStream::asDate(int column) const {
    // The first ten characters are the date part, YYYY-MM-DD, so a time stored behind it is
    // ignored.
    return QDate::fromString(asString(column).left(10), Qt::ISODate);
}

QTime RowStream::asTime(int column) const {
    const QString s = asString(column);
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    // "08:30" fails the first pattern and is read by this one; when both fail, the time returned
    // is invalid.
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t;
}

struct WriteStatement::Impl {
    sqlite3* h;
    sql::Stmt st;
    Impl(sqlite3* handle, const QString& s) : h(handle), st(handle, s) {}
};

WriteStatement::WriteStatement(Database& db, const QString& sql) {
    if (!db.isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(db.alias()));
    d = std::make_unique<Impl>(db.handle(), sql);
    if (d->st.readOnly())
        throw Error(QStringLiteral("Die Anweisung ändert keine Zeilen (Lesen über RowStream): %1").arg(sql));
}

WriteStatement::~WriteStatement() = default;

void WriteStatement::bind(const QString& name, const QVariant& value) {
    d->st.bind(name, value);
}

void WriteStatement::bind(int position, const QVariant& value) {
    d->st.bind(position, value);
}

int WriteStatement::run() {
    // Rows from a RETURNING clause are stepped over, so the statement has finished when its
    // changes are counted.
    while (d->st.step()) {
    }
    const int n = sqlite3_changes(d->h);
    // Clears the values too: a run never takes one left from the run before.
    d->st.reset();
    return n;
}

struct RowAppender::Impl {
    Database& db;
    QString table;
    std::optional<sql::Stmt> st;
    FieldDefs defs;
    qint64 n = 0;
    explicit Impl(Database& d) : db(d) {}
};

RowAppender::RowAppender(Database& db, const QString& table, const QStringList& fields)
    : d(std::make_unique<Impl>(db)) {
    if (!db.isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(db.alias()));
    if (db.isEncrypted(table))
        throw Error(
            QStringLiteral("Tabelle '%1' ist verschlüsselt und wird nur über Cursor beschrieben").arg(table));
    d->table = table;
    const FieldDefs all = db.fieldDefs(table);
    QStringList cols, marks;
    for (const QString& f : fields) {
        auto it = std::find_if(all.cbegin(), all.cend(), [&](const FieldDef& def) {
            return def.name.compare(f, Qt::CaseInsensitive) == 0;
        });
        if (it == all.cend()) throw Error(QStringLiteral("Feld '%1' nicht gefunden").arg(f));
        // defs, cols and marks grow together in the order of `fields`; append() relies on this
        // when it pairs value i with defs[i].
        d->defs << *it;
        cols << sql::quote(it->name);
        marks << QStringLiteral("?");
    }
    const Database::InsertRest rest = db.insertRest(table, cols);
    // The strings in rest go straight behind the joined names and so bring their own leading ", ";
    // with no fields given, those two characters would open the list and are cut off.
    const int lead = cols.isEmpty() ? 2 : 0;
    d->st.emplace(db.handle(),
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(sql::quote(table), (cols.join(QLatin1String(", ")) + rest.columns).mid(lead),
                           (marks.join(QLatin1String(", ")) + rest.nulls).mid(lead)));
    db.aboutToWrite(table, nullptr);
}

RowAppender::~RowAppender() = default;

void RowAppender::append(const QVariantList& values) {
    if (values.size() != d->defs.size())
        throw Error(QStringLiteral("Tabelle '%1': %2 Werte für %3 Felder")
                        .arg(d->table)
                        .arg(values.size())
                        .arg(d->defs.size()));
    // SQLite refuses new values on a statement that has been stepped and not reset, so this comes
    // before the binds.
    d->st->reset();
    for (int i = 0; i < values.size(); ++i)
        d->st->bind(i + 1, storedForm(values[i], d->defs[i]));
    d->st->step();
    ++d->n;
}

qint64 RowAppender::count() const {
    return d->n;
}

void RowAppender::done() {
    // The destructor does not do this: without a call to done(), written() is not told of the
    // appended rows.
    d->db.written(d->table, nullptr, {}, true, -1);
}

} // namespace db
