#define SQLITE_ENABLE_COLUMN_METADATA 1
// DataSet's set-up: the source, the fields, the list's condition, opening and closing, filters and
// searches, writes of other cursors, and the batches of rows by key.
#include "DataSet.h"
#include "Database.h"
#include "Session.h"
#include "internal/FilterText.h"
#include "internal/OffThread.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace db {

using sql::Stmt;

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() {
    cancelLoad();
    if (Database* d = m_db.data()) d->detach(this);
}

void DataSet::setDatabaseName(const QString& alias) {
    if (alias == m_alias) return;
    requireInactive("Datenbankname");
    m_alias = alias;
    m_db = nullptr;
}

void DataSet::setDatabase(Database* d) {
    requireInactive("Datenbank");
    m_db = d;
    m_alias = d ? d->alias() : QString();
    m_session = d ? d->session() : nullptr;
    m_ownSession = d != nullptr;
}

void DataSet::setSession(Session* s) {
    requireInactive("Sitzung");
    m_session = s;
    m_ownSession = s != nullptr;
    m_db = nullptr;
}

Database* DataSet::database() const {
    if (m_db) return m_db.data();
    if (!m_ownSession) return Database::byAlias(m_alias);
    return m_session ? m_session->byAlias(m_alias) : nullptr;
}

Database* DataSet::resolve() const {
    Database* d = database();
    if (!d) throw Error(QStringLiteral("Datenbank '%1' nicht gefunden").arg(m_alias));
    if (!d->isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(m_alias));
    return d;
}

void DataSet::requireInactive(const char* what) const {
    if (m_state != State::Inactive)
        throw Error(QStringLiteral("%1 kann bei geöffneter Datenmenge nicht geändert werden")
                        .arg(QLatin1String(what)));
}

void DataSet::resetCursorData() {
    cancelLoad();
    dropKeptStatements();
    m_reading.keys.clear();
    m_reading.wantKey = m_reading.wantPos = -1;
    m_reading.failed = false;
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldAsNamed.clear();
    m_columnNames.clear();
    m_fetchColumn.clear();
    m_pos = -1;
    m_key = -1;
    m_bof = m_eof = true;
    m_stale = false;
    m_materialized = false;
    // A long list's keys and rows are freed beside the window's thread.
    m_keys.clear();
    m_rows.clear();
    m_buffer.clear();
    m_modified.clear();
    m_static = false;
    m_live = false;
    m_cryptKey = nullptr;
}

void DataSet::open() {
    if (active()) return;
    Database* d = resolve();
    resetCursorData();
    // The wait for the first keys below lets the window go on: a close, another open or a move of the
    // master meanwhile supersedes this opening, which then ends without touching the cursor.
    const quint64 opening = ++m_openings;
    m_opening = true;
    const auto superseded = [&] { return m_openings != opening; };
    m_db = d;
    try {
        m_src = makeSource();
        m_base = m_src.base;
        m_keyDesc = m_src.staticSql.isEmpty() && keyDescending(*d, m_base, m_src.order);
        if (m_src.staticSql.isEmpty()) {
            try {
                buildFields();
                materialize(true);
                // A statement checked here already opens at once: its keys arrive while the window
                // goes on, and a newer request (the next sort) cancels the reading.
                if (!m_reading.checked) needKeys(1);
                if (superseded()) return;
            } catch (const Error& e) {
                if (superseded()) return;
                // A statement the key reader cannot follow (a view, an alias in ORDER BY) is read whole.
                if (m_src.fallbackSql.isEmpty() || e.kind() == Error::Kind::Interrupted) throw;
                resetCursorData();
                m_src.staticSql = m_src.fallbackSql;
                m_base.clear();
            }
        }
        if (!m_src.staticSql.isEmpty()) {
            openStatic();
        } else {
            if (!m_password.isEmpty() || d->isEncrypted(m_base)) m_cryptKey = d->tableKey(m_base, m_password);
            m_live = m_src.live;
            QStringList idents = sqltext::identifiers(m_src.where + QLatin1Char(' ') + m_filterText);
            for (const auto& t : m_src.order)
                idents += sqltext::identifiers(t.expr);
            for (const QString& f : std::as_const(m_searchFields))
                idents << f.toLower();
            m_conditionIdents = idents;
        }
    } catch (...) {
        if (superseded()) return;
        m_opening = false;
        resetCursorData();
        throw;
    }
    m_opening = false;
    d->attach(this);
    m_state = State::Browse;
    setPosition(count() > 0 ? 0 : -1, false);
    m_bof = true;
    emit opened();
    emit stateChanged();
    emit currentChanged();
}

void DataSet::close() {
    if (!active() && m_opening) {
        // Closed while it waited for its first keys: that opening ends quietly, its reading stopped.
        ++m_openings;
        m_opening = false;
        resetCursorData();
        return;
    }
    if (!active()) return;
    if (Database* d = m_db.data()) d->detach(this);
    resetCursorData();
    m_state = State::Inactive;
    emit closed();
    emit stateChanged();
}

// With the statement that proves it current: the engine prepares it again when the schema changed.
struct Database::FieldList {
    std::unique_ptr<Stmt> probe; // "SELECT rowid, <select> FROM <from> LIMIT 0"
    int prepared = 0;            // the probe's preparations when the list was read
    struct Column {
        FieldDef def;
        bool fromTable = false; // from the base table, so writable
    };
    std::vector<Column> columns;
    QHash<QString, QString> columnNames; // of the base table: lower -> declared
    QHash<QString, int> fieldIndex;      // by the lower-case name
    QHash<QString, int> fieldAsNamed;    // by the name as the column carries it
    std::vector<int> fetchColumn;
};

namespace {
// The field list of a cursor's select: each column with its definition (the table's, where the column
// comes from the base table), the first of equal names winning as in the engine.
std::shared_ptr<Database::FieldList> readFieldList(Database* d, const QString& sqlText, const QString& base) {
    auto list = std::make_shared<Database::FieldList>();
    list->probe = std::make_unique<Stmt>(d->handle(), sqlText);
    const Stmt& st = *list->probe;
    const FieldDefs tableDefs = base.isEmpty() ? FieldDefs() : d->fieldDefs(base);
    QHash<QString, FieldDef> byName;
    for (const FieldDef& f : tableDefs) {
        byName.insert(f.name.toLower(), f);
        list->columnNames.insert(f.name.toLower(), f.name);
    }
    QSet<QString> seen;
    const int n = st.columnCount();
    for (int c = 1; c < n; ++c) {
        const QString name = st.columnName(c);
        const char* origin = sqlite3_column_origin_name(st.raw(), c);
        Database::FieldList::Column col;
        if (origin && byName.contains(QString::fromUtf8(origin).toLower())) {
            col.def = byName.value(QString::fromUtf8(origin).toLower());
            col.fromTable = true;
        } else {
            const char* decl = sqlite3_column_decltype(st.raw(), c);
            col.def =
                fieldDefFromDeclared(name, decl ? QString::fromUtf8(decl) : QStringLiteral("TEXT"), false);
        }
        col.def.name = name;
        if (seen.contains(name.toLower())) continue;
        seen.insert(name.toLower());
        // Keep writes going to the real column even under another result name.
        if (origin) list->columnNames.insert(name.toLower(), QString::fromUtf8(origin));
        list->fieldIndex.insert(name.toLower(), int(list->columns.size()));
        list->fieldAsNamed.insert(name, int(list->columns.size()));
        list->fetchColumn.push_back(c);
        list->columns.push_back(col);
    }
    list->prepared = sqlite3_stmt_status(list->probe->raw(), SQLITE_STMTSTATUS_REPREPARE, 0);
    return list;
}
} // namespace

void DataSet::buildFields() {
    Database* d = m_db.data();
    const QString sqlText = QStringLiteral("SELECT rowid, %1 FROM %2 LIMIT 0").arg(m_src.select, m_src.from);
    // The list read at an earlier open serves while the schema is unchanged: stepping its statement
    // makes the engine prepare it again when the schema changed (on any connection), which its count of
    // preparations shows. Not while files are joined: a name might then resolve in another file.
    const bool keep = d->m_attached.isEmpty();
    const QString key = sqlText + QLatin1Char('\n') + m_base;
    std::shared_ptr<Database::FieldList> list;
    if (keep) {
        sql::requireIdle(d->handle());
        auto it = d->m_fieldLists.find(key);
        if (it != d->m_fieldLists.end()) {
            Stmt& probe = *it->second->probe;
            bool current = false;
            try {
                probe.step();
                current =
                    sqlite3_stmt_status(probe.raw(), SQLITE_STMTSTATUS_REPREPARE, 0) == it->second->prepared;
            } catch (const Error&) {
                // A table gone or changed beyond reading: read anew below, which reports it.
            }
            probe.reset();
            if (current)
                list = it->second;
            else
                d->m_fieldLists.erase(it);
        }
    }
    if (!list) {
        list = readFieldList(d, sqlText, m_base);
        if (keep) d->m_fieldLists[key] = list;
    }
    m_columnNames = list->columnNames;
    m_fieldIndex = list->fieldIndex;
    m_fieldAsNamed = list->fieldAsNamed;
    m_fetchColumn = list->fetchColumn;
    m_fields.reserve(list->columns.size());
    for (const Database::FieldList::Column& col : list->columns)
        m_fields.push_back(
            std::make_unique<Field>(this, int(m_fields.size()), col.def, !col.fromTable || !m_src.live));
}

namespace {
qint64 g_resultMemoryLimit = qint64(256) << 20;
} // namespace

qint64 DataSet::resultMemoryLimit() {
    return g_resultMemoryLimit;
}

void DataSet::setResultMemoryLimit(qint64 bytes) {
    g_resultMemoryLimit = bytes;
}

void DataSet::openStatic() {
    Database* d = m_db.data();
    Stmt st(d->handle(), m_src.staticSql);
    st.bindNamed(m_src.params);
    const int n = st.columnCount();
    auto defs = std::vector<FieldDef>(size_t(n));
    std::vector<bool> typed(size_t(n), false);
    // Of equal names the first is the field (as in the engine): known before the first row, so each row
    // is converted as it is read.
    for (int c = 0; c < n; ++c) {
        const char* decl = sqlite3_column_decltype(st.raw(), c);
        defs[size_t(c)] =
            fieldDefFromDeclared(st.columnName(c), decl ? QString::fromUtf8(decl) : QString(), false);
        typed[size_t(c)] = decl != nullptr;
        const QString lower = defs[size_t(c)].name.toLower();
        if (m_fieldIndex.contains(lower)) continue;
        m_fieldIndex.insert(lower, int(m_fetchColumn.size()));
        m_fetchColumn.push_back(c);
    }
    const size_t width = m_fetchColumn.size();
    std::vector<Row> rows;
    // A result is held in memory: one that outgrows the limit (a runaway statement) is refused.
    qint64 bytes = 0;
    const qint64 limit = resultMemoryLimit();
    while (st.step()) {
        Row row(width);
        bytes += qint64(sizeof(row)) + qint64(width) * qint64(sizeof(QVariant)) + 32;
        for (size_t i = 0; i < width; ++i) {
            const int c = m_fetchColumn[i];
            FieldDef& def = defs[size_t(c)];
            const int type = st.columnType(c);
            if (type == SQLITE_TEXT || type == SQLITE_BLOB)
                bytes += 2 * qint64(sqlite3_column_bytes(st.raw(), c)) + 16;
            // A column without a declared type takes the type of its first value; the rows before held
            // none, so every value is converted with the type it ends with.
            if (!typed[size_t(c)] && type != SQLITE_NULL) {
                switch (type) {
                case SQLITE_INTEGER:
                    def.type = FieldType::Integer;
                    break;
                case SQLITE_FLOAT:
                    def.type = FieldType::Float;
                    break;
                case SQLITE_BLOB:
                    def.type = FieldType::Blob;
                    break;
                default:
                    def.type = FieldType::String;
                }
                typed[size_t(c)] = true;
            }
            row[i] = readColumn(st, c, type, def);
        }
        rows.push_back(std::move(row));
        if (bytes > limit)
            throw Error(QStringLiteral("Die Abfrage liefert zu viele Daten (mehr als %1 MB).\n"
                                       "Schränken Sie die Abfrage ein, z.B. mit WHERE oder LIMIT.")
                            .arg(limit >> 20),
                        Error::Kind::TooLarge);
    }
    for (size_t i = 0; i < width; ++i) {
        const FieldDef& def = defs[size_t(m_fetchColumn[i])];
        m_fields.push_back(std::make_unique<Field>(this, int(i), def, true));
        m_fieldAsNamed.insert(def.name, int(i));
    }
    m_rows.setResult(std::move(rows));
    m_static = true;
    m_live = false;
    m_materialized = true;
    std::vector<qint64> keys(m_rows.result().size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = qint64(i);
    m_keys.assign(std::move(keys), true);
}

Field* DataSet::findField(const QString& name) {
    // Most callers spell the name as the table does: found without folding its case.
    auto exact = m_fieldAsNamed.constFind(name);
    if (exact != m_fieldAsNamed.constEnd()) return m_fields[size_t(exact.value())].get();
    auto it = m_fieldIndex.find(name.toLower());
    return it == m_fieldIndex.end() ? nullptr : m_fields[size_t(it.value())].get();
}

Field& DataSet::fieldByName(const QString& name) {
    if (Field* f = findField(name)) return *f;
    throw Error(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto& f : m_fields)
        out << f->fieldName();
    return out;
}

QString DataSet::condition(const QString& extra) const {
    QStringList parts;
    if (!m_src.where.trimmed().isEmpty()) parts << QLatin1Char('(') + m_src.where + QLatin1Char(')');
    if (m_filtered && !m_filterText.trimmed().isEmpty()) {
        const auto c = filtertext::translate(m_filterText, m_columnNames, m_filterOptions);
        if (!c.sql.isEmpty()) parts << c.sql;
    }
    if (!m_searchText.isEmpty() && !m_searchFields.isEmpty()) {
        QStringList cols;
        for (const QString& f : m_searchFields)
            cols << sql::quote(m_columnNames.value(f.toLower(), f));
        parts << QStringLiteral("bvfind(:__s, %1)").arg(cols.join(QLatin1String(", ")));
    }
    if (!extra.isEmpty()) parts << QLatin1Char('(') + extra + QLatin1Char(')');
    return parts.join(QLatin1String(" AND "));
}

namespace {

bool isRowidName(const QString& name) {
    return name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0;
}

// The column a sort term names, or the empty text for an expression (COLLATE included).
QString sortColumn(const QString& expr) {
    const QList<sqltext::Token> toks = sqltext::tokenize(expr);
    if (toks.size() < 1 || (toks.size() > 1 && toks[1].kind != sqltext::Token::End)) return QString();
    if (toks[0].kind != sqltext::Token::Word && toks[0].kind != sqltext::Token::QuotedIdent) return QString();
    return sqltext::unquoteIdent(toks[0].text);
}

} // namespace

bool DataSet::keyDescending(Database& d, const QString& table, const QList<Source::Term>& order) {
    if (order.isEmpty()) return false;
    // An index on exactly the sort columns holds equal values in key order: read forwards where its
    // directions are the sort's, backwards where they are all turned round. A key in the direction of
    // that read lets the engine take the rows from the index instead of sorting them all.
    QStringList columns;
    for (const auto& o : order) {
        const QString c = sortColumn(o.expr);
        if (c.isEmpty()) break;
        columns << c;
    }
    IndexDefs indexes;
    if (columns.size() == order.size() && !table.isEmpty()) {
        try {
            indexes = d.indexDefs(table);
        } catch (const Error&) {
            // No index known: the engine sorts, as below.
        }
    }
    for (const IndexDef& i : std::as_const(indexes)) {
        if (i.primary || !i.condition.isEmpty() || i.fields.size() != order.size()) continue;
        qsizetype same = 0, turned = 0;
        for (qsizetype k = 0; k < order.size(); ++k) {
            const bool indexDesc = i.fields[k].endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
            const QString f = indexDesc ? i.fields[k].left(i.fields[k].size() - 5).trimmed() : i.fields[k];
            if (f.compare(columns[k], Qt::CaseInsensitive) != 0) break;
            ++(indexDesc == order[k].desc ? same : turned);
        }
        if (same == order.size()) return false;
        if (turned == order.size()) return true;
    }
    // Otherwise the engine sorts: the key runs as the last sort column, so that a descending list
    // lists equal values the other way round, as one read backwards would.
    return order.last().desc;
}

QString DataSet::orderBy() const {
    QStringList t;
    for (const auto& o : m_src.order)
        t << (o.expr + (o.desc ? QStringLiteral(" DESC") : QString()));
    // The key makes the order whole: equal values stay in one order at every reading. An order that
    // ends on the key is whole already.
    if (m_src.order.isEmpty() || !isRowidName(sortColumn(m_src.order.last().expr)))
        t << (m_keyDesc ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return t.join(QLatin1String(", "));
}

QString DataSet::termList() const {
    QString s = QStringLiteral("rowid");
    for (const auto& o : m_src.order)
        s += QStringLiteral(", ") + o.expr;
    return s;
}

// Parameters of the filter text go with every statement that uses condition().
static QVariantMap withFilterParams(const QVariantMap& base, const QString& filter, bool filtered,
                                    const QHash<QString, QString>& cols, FilterOptions opts) {
    QVariantMap p = base;
    if (filtered && !filter.trimmed().isEmpty()) {
        const auto c = filtertext::translate(filter, cols, opts);
        for (int i = 0; i < c.values.size(); ++i)
            p.insert(QStringLiteral(":__f%1").arg(i), c.values[i]);
    }
    return p;
}

QVariantMap DataSet::keyParams() const {
    QVariantMap p = withFilterParams(m_src.params, m_filterText, m_filtered, m_columnNames, m_filterOptions);
    if (!m_searchText.isEmpty() && !m_searchFields.isEmpty()) p.insert(QStringLiteral(":__s"), m_searchText);
    return p;
}

void DataSet::setFilter(const QString& text) {
    if (text == m_filterText) return;
    if (active()) requireNoPendingEdit();
    m_filterText = text;
    if (active() && m_filtered && !m_static) {
        // Check the text before the cursor relies on it.
        if (!text.trimmed().isEmpty()) filtertext::translate(text, m_columnNames, m_filterOptions);
        relist();
    }
}

void DataSet::setFiltered(bool on) {
    if (on == m_filtered) return;
    if (active()) requireNoPendingEdit();
    if (on && active() && !m_filterText.trimmed().isEmpty())
        filtertext::translate(m_filterText, m_columnNames, m_filterOptions);
    m_filtered = on;
    if (active() && !m_static) {
        m_conditionIdents += sqltext::identifiers(m_filterText);
        relist();
    }
}

void DataSet::setFilterOptions(FilterOptions o) {
    if (active()) requireNoPendingEdit();
    m_filterOptions = o;
    if (active() && m_filtered && !m_static) relist();
}

void DataSet::setSearch(const QString& text, const QStringList& fields) {
    const QStringList f = text.isEmpty() ? QStringList() : fields;
    const QString t = f.isEmpty() ? QString() : text;
    if (t == m_searchText && f == m_searchFields) return;
    if (active()) requireNoPendingEdit();
    if (active() && m_cryptKey && !t.isEmpty())
        throw Error(QStringLiteral("Suche in verschlüsselter Tabelle nicht möglich"));
    m_searchText = t;
    m_searchFields = f;
    if (active() && !m_static) {
        for (const QString& n : f)
            m_conditionIdents << n.toLower();
        relist();
    }
}

void DataSet::setFilterState(const QString& text, bool filtered, FilterOptions options) {
    if (text == m_filterText && filtered == m_filtered && options == m_filterOptions) return;
    if (active()) requireNoPendingEdit();
    // Check the text before the cursor relies on it.
    if (active() && filtered && !text.trimmed().isEmpty())
        filtertext::translate(text, m_columnNames, options);
    const bool changes = filtered || m_filtered;
    m_filterText = text;
    m_filtered = filtered;
    m_filterOptions = options;
    if (active() && !m_static && changes) {
        if (filtered) m_conditionIdents += sqltext::identifiers(text);
        relist();
    }
}

void DataSet::foreignWriteComing() {
    if (!active() || m_static) return;
    if (isQuery()) {
        // A query keeps the rows it listed before the write.
        materialize();
        needAllKeys();
    } else if (m_reading.job) {
        // The write must not wait for the worker's read; the keys are read again after it.
        cancelLoad();
        m_stale = true;
    }
}

void DataSet::foreignWriteDone(const QStringList& changedFields, bool rowsAddedOrRemoved, qint64 key) {
    if (!active() || m_static) return;
    if (key >= 0)
        m_rows.drop(key);
    else
        m_rows.dropAll();
    if (!isQuery()) {
        bool moves = rowsAddedOrRemoved || key < 0;
        for (const QString& c : changedFields)
            if (m_conditionIdents.contains(c)) moves = true;
        if (moves) m_stale = true;
    }
    if (m_stale)
        emit layoutChanged();
    else
        emit rowChanged(key);
}

namespace {

// The rows of chosen keys, read through another cursor's source.
class KeyBatch : public DataSet {
public:
    explicit KeyBatch(Source s) : m_source(std::move(s)) {}

protected:
    Source makeSource() override { return m_source; }
    // Like a query result: its own writes never drop a row from it, so each key stays reachable.
    bool isQuery() const override { return true; }

private:
    Source m_source;
};

} // namespace

std::unique_ptr<DataSet> DataSet::keyBatch(const std::vector<qint64>& keys, Database* on) {
    if (!active()) throw Error(QStringLiteral("Datenmenge ist geschlossen"));
    if (!m_live || m_static || m_base.isEmpty())
        throw Error(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    QStringList ks;
    for (qint64 k : keys)
        ks << QString::number(k);
    Source s = m_src;
    const QString in = QStringLiteral("rowid IN (%1)").arg(ks.join(QLatin1Char(',')));
    s.where = s.where.trimmed().isEmpty() ? in : QStringLiteral("(%1) AND %2").arg(s.where, in);
    s.order.clear();
    s.live = true;
    s.staticSql.clear();
    s.fallbackSql.clear();
    auto batch = std::make_unique<KeyBatch>(s);
    DataSet* b = batch.get();
    b->m_password = m_password;
    b->m_filterText = m_filterText;
    b->m_filtered = m_filtered;
    b->m_filterOptions = m_filterOptions;
    b->m_searchText = m_searchText;
    b->m_searchFields = m_searchFields;
    b->m_reading.noWorker = true; // a few hundred keys by their numbers
    b->setDatabase(on ? on : m_db.data());
    return batch;
}

std::unique_ptr<DataSet> DataSet::rowsWithKeys(const std::vector<qint64>& keys) {
    std::unique_ptr<DataSet> b = keyBatch(keys);
    // A loop reads every row of the batch: one statement reads them all (up to a bound on memory).
    b->m_rows.readWholeAtFirst(keys.size() <= 1000);
    b->open();
    return b;
}

std::unique_ptr<DataSet> DataSet::rowsWithKeysOn(Database& other, const std::vector<qint64>& keys) {
    std::unique_ptr<DataSet> b = keyBatch(keys, &other);
    b->m_rows.readWholeAtFirst(keys.size() <= 1000);
    b->open();
    return b;
}

} // namespace db
