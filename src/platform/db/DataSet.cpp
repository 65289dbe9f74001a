#define SQLITE_ENABLE_COLUMN_METADATA 1
#include "DataSet.h"
#include "Database.h"
#include "Session.h"
#include "internal/Crypto.h"
#include "internal/FilterText.h"
#include "internal/KeyReader.h"
#include "internal/OffThread.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"
#include "platform/text/ValueText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace db {

using sql::Stmt;

class RowReader {
public:
    explicit RowReader(Stmt& s) : st(s) {}
    Stmt& st;
};

namespace {

bool parseBool(const QString& s, bool& ok) {
    const QString t = s.trimmed().toLower();
    ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") ||
        t == QLatin1String("ja") || t == QLatin1String("j") || t == QLatin1String("y") ||
        t == QLatin1String("yes"))
        return true;
    if (t.isEmpty() || t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") ||
        t == QLatin1String("nein") || t == QLatin1String("n") || t == QLatin1String("no"))
        return false;
    ok = false;
    return false;
}

QDate parseDate(const QString& s) {
    const QString t = s.trimmed();
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            if (QLatin1String(f).endsWith(QLatin1String(".yy")) && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    if (t.size() > 10 && (t[10] == QLatin1Char('T') || t[10] == QLatin1Char(' ')))
        return QDate::fromString(t.left(10), Qt::ISODate);
    return {};
}

QTime parseTime(const QString& s) {
    const QString t = s.trimmed();
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        QTime x = QTime::fromString(t, QLatin1String(f));
        if (x.isValid()) return x;
    }
    return {};
}

QDateTime parseDateTime(const QString& s) {
    const QString t = s.trimmed();
    for (const char* f : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "dd.MM.yyyy HH:mm:ss",
                          "dd.MM.yyyy HH:mm", "d.M.yyyy H:mm:ss", "d.M.yyyy H:mm"}) {
        QDateTime x = QDateTime::fromString(t, QLatin1String(f));
        if (x.isValid()) return x;
    }
    QDate d = parseDate(t);
    if (d.isValid()) return d.startOfDay();
    return {};
}

bool isText(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}

// Rows held beyond this many (each of some dozen values) are freed beside the window's thread.
constexpr size_t kRowsInline = 256;

} // namespace

// ---- Field -------------------------------------------------------------------------------------

QVariant Field::value() const {
    return m_owner->currentValue(m_index);
}
bool Field::isNull() const {
    return !value().isValid();
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid()) return QString();
    switch (m_def.type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        return text::decimal(v.toDouble());
    case FieldType::Date:
        return text::date(v.toDate());
    case FieldType::Time:
        return text::time(v.toTime());
    case FieldType::DateTime:
        return text::dateTime(v.toDateTime());
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (!v.isValid()) return 0;
    switch (m_def.type) {
    case FieldType::Float:
        return qRound64(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0;
        qint64 n = s.toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(v.toString()));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

int Field::asInteger() const {
    return int(asLargeInt());
}

double Field::asFloat() const {
    const QVariant v = value();
    if (!v.isValid()) return 0.0;
    if (isText(m_def.type)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0.0;
        bool ok = false;
        double d = QLocale(QLocale::German).toDouble(s, &ok);
        if (!ok) d = s.toDouble(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(s));
        return d;
    }
    if (m_def.type == FieldType::Boolean) return v.toBool() ? 1.0 : 0.0;
    return v.toDouble();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (!v.isValid()) return false;
    if (isText(m_def.type)) {
        bool ok = false;
        bool b = parseBool(v.toString(), ok);
        if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(v.toString()));
        return b;
    }
    if (m_def.type == FieldType::Float) return v.toDouble() != 0.0;
    return v.toBool();
}

QDate Field::asDate() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    switch (m_def.type) {
    case FieldType::Date:
        return v.toDate();
    case FieldType::DateTime:
        return v.toDateTime().date();
    case FieldType::String:
    case FieldType::Memo: {
        if (v.toString().trimmed().isEmpty()) return {};
        QDate d = parseDate(v.toString());
        if (!d.isValid()) throw Error(QStringLiteral("'%1' ist kein gültiges Datum").arg(v.toString()));
        return d;
    }
    default:
        return {};
    }
}

QTime Field::asTime() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    if (m_def.type == FieldType::Time) return v.toTime();
    if (m_def.type == FieldType::DateTime) return v.toDateTime().time();
    if (isText(m_def.type)) return parseTime(v.toString());
    return {};
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    switch (m_def.type) {
    case FieldType::DateTime:
        return v.toDateTime();
    case FieldType::Date:
        return v.toDate().startOfDay();
    case FieldType::Time:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        return isText(m_def.type) ? parseDateTime(v.toString()) : QDateTime();
    }
}

QVariant Field::convert(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool isStr = v.typeId() == QMetaType::QString;
    const QString s = isStr ? v.toString() : QString();
    switch (m_def.type) {
    case FieldType::String:
    case FieldType::Memo:
        if (v.typeId() == QMetaType::QDate) return text::date(v.toDate());
        if (v.typeId() == QMetaType::Double) return text::decimal(v.toDouble());
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (v.typeId() == QMetaType::Double) return QVariant(qRound64(v.toDouble()));
        if (v.typeId() == QMetaType::Bool) return QVariant(qint64(v.toBool() ? 1 : 0));
        if (isStr) {
            if (s.trimmed().isEmpty()) return QVariant();
            bool ok = false;
            qint64 n = s.trimmed().toLongLong(&ok);
            if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(s));
            return QVariant(n);
        }
        return QVariant(v.toLongLong());
    }
    case FieldType::Float: {
        if (isStr) {
            if (s.trimmed().isEmpty()) return QVariant();
            bool ok = false;
            double d = QLocale(QLocale::German).toDouble(s.trimmed(), &ok);
            if (!ok) d = s.trimmed().toDouble(&ok);
            if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(s));
            return QVariant(d);
        }
        return QVariant(v.toDouble());
    }
    case FieldType::Boolean: {
        if (isStr) {
            bool ok = false;
            bool b = parseBool(s, ok);
            if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(s));
            return QVariant(b);
        }
        return QVariant(v.toBool());
    }
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        if (s.trimmed().isEmpty()) return QVariant();
        QDate d = parseDate(s);
        if (!d.isValid()) throw Error(QStringLiteral("'%1' ist kein gültiges Datum").arg(s));
        return QVariant(d);
    }
    case FieldType::Time: {
        if (v.typeId() == QMetaType::QTime) return v.toTime().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime) return QVariant(v.toDateTime().time());
        if (s.trimmed().isEmpty()) return QVariant();
        QTime t = parseTime(s);
        if (!t.isValid()) throw Error(QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(s));
        return QVariant(t);
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) {
            QDateTime dt = v.toDateTime();
            if (!dt.isValid()) return QVariant();
            dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
            return QVariant(dt);
        }
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        if (s.trimmed().isEmpty()) return QVariant();
        QDateTime dt = parseDateTime(s);
        if (!dt.isValid()) throw Error(QStringLiteral("'%1' ist kein gültiger Zeitpunkt").arg(s));
        return QVariant(dt);
    }
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    }
    return v;
}

void Field::setValue(const QVariant& v) {
    if (m_readOnly) throw Error(QStringLiteral("Feld '%1' kann nicht geändert werden").arg(m_def.name));
    m_owner->setCurrentValue(m_index, convert(v));
}

void Field::setAsString(const QString& s) {
    setValue(QVariant(s));
}

// ---- DataSet: set-up ---------------------------------------------------------------------------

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
    offthread::discard(m_loadKeys);
    m_wantKey = m_wantPos = -1;
    m_workerFailed = false;
    m_fields.clear();
    m_fieldIndex.clear();
    m_columnNames.clear();
    m_fetchColumn.clear();
    m_count = 0;
    m_pos = -1;
    m_key = -1;
    m_bof = m_eof = true;
    m_stale = false;
    m_materialized = false;
    // A long list's keys and rows are freed beside the window's thread.
    offthread::discard(m_allKeys);
    m_keysAscending = true;
    offthread::discard(m_keyIndex);
    m_linearLookups = 0;
    offthread::discard(m_rows, kRowsInline);
    offthread::discard(m_staticRows);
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
    m_db = d;
    m_src = makeSource();
    m_base = m_src.base;
    try {
        if (m_src.staticSql.isEmpty()) {
            try {
                buildFields();
                materialize(true);
                // A statement checked here already opens at once: its keys arrive while the window
                // goes on, and a newer request (the next sort) cancels the reading.
                if (!m_loadChecked) needKeys(1);
            } catch (const Error& e) {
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
        resetCursorData();
        throw;
    }
    d->attach(this);
    m_state = State::Browse;
    setPosition(m_count > 0 ? 0 : -1, false);
    m_bof = true;
    emit opened();
    emit stateChanged();
    emit currentChanged();
}

void DataSet::close() {
    if (!active()) return;
    if (Database* d = m_db.data()) d->detach(this);
    resetCursorData();
    m_state = State::Inactive;
    emit closed();
    emit stateChanged();
}

void DataSet::buildFields() {
    Database* d = m_db.data();
    const QString sqlText = QStringLiteral("SELECT rowid, %1 FROM %2 LIMIT 0").arg(m_src.select, m_src.from);
    Stmt st(d->handle(), sqlText);
    const FieldDefs tableDefs = m_base.isEmpty() ? FieldDefs() : d->fieldDefs(m_base);
    QHash<QString, FieldDef> byName;
    for (const FieldDef& f : tableDefs)
        byName.insert(f.name.toLower(), f);
    for (const FieldDef& f : tableDefs)
        m_columnNames.insert(f.name.toLower(), f.name);
    const int n = st.columnCount();
    for (int c = 1; c < n; ++c) {
        const QString name = st.columnName(c);
        const char* origin = sqlite3_column_origin_name(st.raw(), c);
        FieldDef def;
        bool readOnly = true;
        if (origin && byName.contains(QString::fromUtf8(origin).toLower())) {
            def = byName.value(QString::fromUtf8(origin).toLower());
            readOnly = false;
        } else {
            const char* decl = sqlite3_column_decltype(st.raw(), c);
            def = fieldDefFromDeclared(name, decl ? QString::fromUtf8(decl) : QStringLiteral("TEXT"), false);
        }
        def.name = name;
        if (m_fieldIndex.contains(name.toLower()))
            continue; // the first of equal names wins, as in the engine
        const int idx = int(m_fields.size());
        m_fields.push_back(std::make_unique<Field>(this, idx, def, readOnly || !m_src.live));
        m_fieldIndex.insert(name.toLower(), idx);
        m_fetchColumn.push_back(c);
        // Keep writes going to the real column even under another result name.
        if (origin) m_columnNames.insert(name.toLower(), QString::fromUtf8(origin));
    }
}

namespace {
qint64 g_resultMemoryLimit = qint64(256) << 20;
}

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
    for (int c = 0; c < n; ++c) {
        const char* decl = sqlite3_column_decltype(st.raw(), c);
        defs[size_t(c)] =
            fieldDefFromDeclared(st.columnName(c), decl ? QString::fromUtf8(decl) : QString(), false);
        typed[size_t(c)] = decl != nullptr;
    }
    std::vector<std::vector<QVariant>> raw;
    // A result is held in memory: one that outgrows the limit (a runaway statement) is refused.
    qint64 bytes = 0;
    const qint64 limit = resultMemoryLimit();
    while (st.step()) {
        auto r = std::vector<QVariant>(size_t(n));
        bytes += qint64(sizeof(r)) + qint64(n) * qint64(sizeof(QVariant)) + 32;
        for (int c = 0; c < n; ++c) {
            r[size_t(c)] = st.value(c);
            if (r[size_t(c)].typeId() == QMetaType::QString || r[size_t(c)].typeId() == QMetaType::QByteArray)
                bytes += 2 * qint64(sqlite3_column_bytes(st.raw(), c)) + 16;
            if (!typed[size_t(c)] && r[size_t(c)].isValid()) {
                switch (st.columnType(c)) {
                case SQLITE_INTEGER:
                    defs[size_t(c)].type = FieldType::Integer;
                    break;
                case SQLITE_FLOAT:
                    defs[size_t(c)].type = FieldType::Float;
                    break;
                case SQLITE_BLOB:
                    defs[size_t(c)].type = FieldType::Blob;
                    break;
                default:
                    defs[size_t(c)].type = FieldType::String;
                }
                typed[size_t(c)] = true;
            }
        }
        raw.push_back(std::move(r));
        if (bytes > limit)
            throw Error(QStringLiteral("Die Abfrage liefert zu viele Daten (mehr als %1 MB).\n"
                                       "Schränken Sie die Abfrage ein, z.B. mit WHERE oder LIMIT.")
                            .arg(limit >> 20),
                        Error::Kind::TooLarge);
    }
    for (int c = 0; c < n; ++c) {
        const QString name = defs[size_t(c)].name;
        if (m_fieldIndex.contains(name.toLower())) continue;
        const int idx = int(m_fields.size());
        m_fields.push_back(std::make_unique<Field>(this, idx, defs[size_t(c)], true));
        m_fieldIndex.insert(name.toLower(), idx);
        m_fetchColumn.push_back(c);
    }
    m_staticRows.reserve(raw.size());
    for (auto& r : raw) {
        Row row(m_fields.size());
        for (size_t i = 0; i < m_fields.size(); ++i)
            row[i] = readStored(r[size_t(m_fetchColumn[i])], m_fields[i]->def());
        m_staticRows.push_back(std::move(row));
        std::vector<QVariant>().swap(r);
    }
    m_static = true;
    m_live = false;
    m_materialized = true;
    m_allKeys.resize(m_staticRows.size());
    for (size_t i = 0; i < m_allKeys.size(); ++i)
        m_allKeys[i] = qint64(i);
    m_count = qint64(m_staticRows.size());
}

Field* DataSet::findField(const QString& name) {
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

// ---- conditions and key blocks -------------------------------------------------------------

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

QString DataSet::orderBy() const {
    QStringList t;
    for (const auto& o : m_src.order)
        t << (o.expr + (o.desc ? QStringLiteral(" DESC") : QString()));
    t << QStringLiteral("rowid");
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

qint64 DataSet::keyAt(qint64 pos) {
    return pos >= 0 && pos < qint64(m_allKeys.size()) ? m_allKeys[size_t(pos)] : -1;
}

namespace {
qint64 g_backgroundKeyThreshold = qint64(16) << 20;
}

// Reads the ordered keys once; the current record keeps its place when it is still listed.
void DataSet::materialize(bool stream) {
    if (m_materialized || m_static) return;
    cancelLoad();
    if (m_presetKeys) {
        std::vector<qint64> keys = std::move(*m_presetKeys);
        m_presetKeys.reset();
        const bool ascending = std::is_sorted(keys.begin(), keys.end());
        setKeys(std::move(keys), ascending);
        return;
    }
    QString s = QStringLiteral("SELECT rowid FROM %1").arg(m_src.from);
    const QString cond = condition();
    if (!cond.isEmpty()) s += QStringLiteral(" WHERE ") + cond;
    // In key order the engine may read the keys from its smallest index (a fraction of the table's
    // pages); they are sorted here.
    const bool byKey = m_src.order.isEmpty();
    if (!byKey) {
        QString order = orderBy();
        // A condition on other columns than the first sort column: the engine is to find the rows by
        // the condition and sort those, not walk the whole sort index and read every row to test it.
        if (!cond.isEmpty()) {
            const QStringList used = sqltext::identifiers(cond);
            const QStringList sorted = sqltext::identifiers(m_src.order.first().expr);
            if (!sorted.isEmpty() && std::none_of(sorted.begin(), sorted.end(),
                                                  [&](const QString& c) { return used.contains(c); }))
                order.prepend(QLatin1Char('+'));
        }
        s += QStringLiteral(" ORDER BY ") + order;
    }
    const QVariantMap params = keyParams();
    keys::Request r;
    const bool worker = workerRequest(r);
    if (worker) {
        r.sql = s;
        r.params = params;
        r.sortAtEnd = byKey;
        if (byKey) r.firstSql = s + QStringLiteral(" ORDER BY rowid LIMIT 200");
        if (g_backgroundKeyThreshold == 0) {
            startLoad(r, stream);
            return;
        }
    }
    Stmt st(m_db->handle(), s);
    st.bindNamed(params);
    std::vector<qint64> keys;
    if (!worker) keys.reserve(m_allKeys.size());
    bool ascending = true;
    {
        // A short list of a large file (a settings table beside big work tables) is read here at
        // once: a worker pays off for a long list only, which soon runs out of this budget.
        std::optional<sql::StepBudget> budget;
        if (worker) budget.emplace(m_db->handle(), 20);
        try {
            while (st.step()) {
                const qint64 k = st.int64(0);
                if (!keys.empty() && k < keys.back()) ascending = false;
                keys.push_back(k);
            }
        } catch (const Error& e) {
            if (!budget || !budget->exhausted() || e.kind() != Error::Kind::Interrupted) throw;
            budget.reset();
            st.reset();
            startLoad(r, stream, false);
            m_loadChecked = true;
            return;
        }
    }
    if (byKey && !ascending) {
        std::sort(keys.begin(), keys.end());
        ascending = true;
    }
    // Room reserved for the old count is given back when the list became much shorter.
    if (keys.capacity() > 2 * keys.size() + 1024) keys.shrink_to_fit();
    setKeys(std::move(keys), ascending);
}

void DataSet::setKeys(std::vector<qint64> keys, bool ascending) {
    offthread::discard(m_allKeys);
    m_allKeys = std::move(keys);
    m_keysAscending = ascending;
    offthread::discard(m_keyIndex);
    m_linearLookups = 0;
    m_materialized = true;
    m_count = qint64(m_allKeys.size());
    qint64 pos = -1;
    if (m_count > 0) {
        pos = qBound<qint64>(0, m_pos, m_count - 1);
        // One scan finds the current record; the sorted index waits until a lookup needs it.
        qint64 p = -1;
        if (m_key >= 0) {
            if (m_keysAscending) {
                p = positionOf(m_key);
            } else {
                const auto it = std::find(m_allKeys.begin(), m_allKeys.end(), m_key);
                if (it != m_allKeys.end()) p = qint64(it - m_allKeys.begin());
            }
        }
        if (p >= 0) pos = p; // else the record is gone: stay at the same position
    }
    m_pos = pos;
    m_key = keyAt(pos);
}

qint64 DataSet::positionOf(qint64 key) {
    if (m_keysAscending) {
        auto it = std::lower_bound(m_allKeys.begin(), m_allKeys.end(), key);
        return it != m_allKeys.end() && *it == key ? qint64(it - m_allKeys.begin()) : -1;
    }
    if (m_keyIndex.empty() && m_linearLookups < 16) {
        // A few lookups (the current record after a sort) scan the keys: the index (twice their
        // memory, and a sort that holds the window for a moment at a million rows) pays off only for
        // many within one action, a loop. Lookups spread over the user's actions (a row saved now and
        // then) are counted afresh at each turn of the event loop.
        ++m_linearLookups;
        QMetaObject::invokeMethod(
            this, [this] { m_linearLookups = 0; }, Qt::QueuedConnection);
        const auto it = std::find(m_allKeys.begin(), m_allKeys.end(), key);
        return it != m_allKeys.end() ? qint64(it - m_allKeys.begin()) : -1;
    }
    if (m_keyIndex.empty() && !m_allKeys.empty()) {
        m_keyIndex.reserve(m_allKeys.size());
        for (size_t i = 0; i < m_allKeys.size(); ++i)
            m_keyIndex.emplace_back(m_allKeys[i], qint64(i));
        std::sort(m_keyIndex.begin(), m_keyIndex.end());
    }
    auto it = std::lower_bound(m_keyIndex.begin(), m_keyIndex.end(), std::pair<qint64, qint64>(key, -1));
    return it != m_keyIndex.end() && it->first == key ? it->second : -1;
}

void DataSet::ensureFresh() {
    if (!m_stale || m_static) return;
    reread(true);
}

// Reads the keys again; the list stays as it is until the new keys are all there.
void DataSet::reread(bool wait) {
    m_stale = false;
    m_materialized = false;
    materialize();
    if (!m_load)
        emit layoutChanged();
    else if (wait)
        needAllKeys();
}

// The listed rows change (another filter): read the keys again and stand on the first; a long list
// shows its rows as they arrive.
void DataSet::relist() {
    offthread::discard(m_rows, kRowsInline);
    m_stale = false;
    m_materialized = false;
    m_key = m_pos = -1;
    materialize(true);
    emit layoutChanged();
    if (!m_load) setPosition(0);
}

qint64 DataSet::backgroundKeyThreshold() {
    return g_backgroundKeyThreshold;
}

void DataSet::setBackgroundKeyThreshold(qint64 rows) {
    g_backgroundKeyThreshold = rows;
}

// The worker reads the keys of a long list of a database file, outside a transaction (whose own
// writes only this connection sees), when waits can let this thread's event loop run.
bool DataSet::workerRequest(keys::Request& r) {
    if (m_noWorker || m_workerFailed || m_base.isEmpty() || !m_db) return false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return false;
    sqlite3* h = m_db->handle();
    if (!h || !sqlite3_get_autocommit(h)) return false;
    const char* file = sqlite3_db_filename(h, "main");
    if (!file || !*file) return false;
    // The file's size tells a long list without a statement. A search tests every row: it is tried
    // here briefly and handed to the worker when long, whatever the file's size.
    if (m_searchText.isEmpty() && QFileInfo(QString::fromUtf8(file)).size() < g_backgroundKeyThreshold)
        return false;
    // A statement that names a file joined otherwise fails there and is read here.
    r.attached = m_db->attachedFiles();
    r.busyTimeoutMs = m_db->busyTimeout();
    r.file = QString::fromUtf8(file);
    r.connection = h;
    r.writes = sqlite3_total_changes64(h);
    return true;
}

void DataSet::startLoad(const keys::Request& r, bool stream, bool note) {
    m_loadReplaces = !stream;
    m_loadChecked = false;
    offthread::discard(m_loadKeys);
    m_loadAscending = true;
    if (stream) {
        m_wantKey = m_key;
        m_wantPos = m_pos;
        offthread::discard(m_allKeys);
        offthread::discard(m_keyIndex);
        m_keysAscending = true;
        m_count = 0;
        m_pos = m_key = -1;
        m_bof = m_eof = true;
    }
    m_materialized = true;
    if (note) sql::noteStatement(r.sql);
    m_load = keys::start(r);
    if (!m_loadTimer) {
        m_loadTimer = new QTimer(this);
        m_loadTimer->setInterval(15);
        connect(m_loadTimer, &QTimer::timeout, this, [this] {
            try {
                takeKeys(false);
            } catch (const Error&) {
                // Read again (and report) by the next call that needs the keys.
                m_stale = true;
                emit layoutChanged();
            }
        });
    }
    m_loadTimer->start();
}

// Takes the keys the worker has read so far (waiting a moment for some when asked).
void DataSet::takeKeys(bool wait) {
    if (!m_load) return;
    std::vector<qint64> got;
    bool done = false, failed = false, whole = false, wholeAscending = true;
    {
        keys::Job& j = *m_load;
        std::unique_lock l(j.lock);
        if (wait && j.arrived.empty() && !j.done) j.arrivedOrDone.wait_for(l, std::chrono::milliseconds(10));
        got.swap(j.arrived);
        whole = j.whole;
        wholeAscending = j.ascending;
        j.whole = false;
        done = j.done;
        failed = j.failed;
    }
    if (failed) {
        // Read here instead, as for a short list.
        cancelLoad();
        m_workerFailed = true;
        if (!m_loadReplaces && m_wantKey >= 0 && m_pos < 0) {
            m_key = m_wantKey;
            m_pos = m_wantPos;
        }
        m_wantKey = m_wantPos = -1;
        offthread::discard(m_loadKeys);
        materialize();
        emit layoutChanged();
        emit keysLoaded();
        emit currentChanged();
        return;
    }
    std::vector<qint64>& into = m_loadReplaces ? m_loadKeys : m_allKeys;
    bool& ascending = m_loadReplaces ? m_loadAscending : m_keysAscending;
    if (whole) {
        // All keys so far, in place of those taken before: swapped in, the old list freed elsewhere.
        into.swap(got);
        ascending = wholeAscending;
        if (!m_loadReplaces) offthread::discard(m_keyIndex);
        offthread::discard(got);
    } else if (!got.empty()) {
        if (ascending &&
            ((!into.empty() && got.front() < into.back()) || !std::is_sorted(got.begin(), got.end())))
            ascending = false;
        if (!m_loadReplaces) offthread::discard(m_keyIndex);
        if (into.size() < got.size()) {
            // The first screen before the rest: placed in front of the rest (no second long list).
            got.insert(got.begin(), into.begin(), into.end());
            into.swap(got);
        } else {
            into.insert(into.end(), got.begin(), got.end());
        }
    }
    const bool arrived = !m_loadReplaces && m_count != qint64(m_allKeys.size());
    if (!m_loadReplaces) m_count = qint64(m_allKeys.size());
    if (!done) {
        if (!arrived) return;
        const bool placed = m_pos < 0 && m_wantKey < 0;
        if (placed) {
            setPosition(0, false);
            m_bof = true;
        }
        emit keysArrived();
        if (placed) emit currentChanged();
        return;
    }
    m_load.reset();
    m_loadTimer->stop();
    if (m_loadReplaces) {
        std::vector<qint64> keys;
        keys.swap(m_loadKeys);
        setKeys(std::move(keys), m_loadAscending);
        m_eof = m_count == 0;
        emit layoutChanged();
        emit keysLoaded();
        return;
    }
    const bool hadPosition = m_pos >= 0;
    if (!hadPosition && m_wantKey >= 0) {
        m_key = m_wantKey;
        m_pos = m_wantPos;
    }
    m_wantKey = m_wantPos = -1;
    std::vector<qint64> keys;
    keys.swap(m_allKeys);
    setKeys(std::move(keys), m_keysAscending);
    m_bof = m_pos <= 0;
    m_eof = m_count == 0;
    if (arrived) emit keysArrived();
    emit keysLoaded();
    if (!hadPosition) emit currentChanged();
}

void DataSet::cancelLoad() {
    if (!m_load) return;
    keys::cancel(m_load);
    m_load.reset();
    if (m_loadTimer) m_loadTimer->stop();
    m_materialized = false;
    offthread::discard(m_loadKeys);
}

void DataSet::needKeys(qint64 n) {
    while (m_load && (m_loadReplaces || m_count < n)) {
        if (sql::cancelRequested()) {
            cancelLoad();
            m_stale = true;
            sql::throwError(nullptr, SQLITE_INTERRUPT);
        }
        takeKeys(true);
        // The window paints the rows that are there; the user's input waits.
        if (m_load) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

int DataSet::loadedCount() {
    if (!active()) return 0;
    if (m_stale && !m_load && !m_static) reread(false);
    return int(m_count);
}

bool DataSet::eof() const {
    if (m_load && !m_loadReplaces && m_count == 0) const_cast<DataSet*>(this)->needKeys(1);
    return m_eof;
}

void DataSet::setPosition(qint64 pos, bool notify) {
    m_pos = (m_count > 0) ? qBound<qint64>(0, pos, m_count - 1) : -1;
    m_key = keyAt(m_pos);
    m_bof = m_pos <= 0;
    m_eof = m_count == 0;
    if (notify) emit currentChanged();
}

// ---- navigation -------------------------------------------------------------------------------

void DataSet::checkBrowse(const char* what, qint64 need) {
    if (!active())
        throw Error(QStringLiteral("Operation nicht möglich: Datenmenge ist geschlossen (%1)")
                        .arg(QLatin1String(what)));
    requireNoPendingEdit();
    ensureFresh();
    settlePosition();
    needKeys(need);
}

// A new list still arriving has no current record until its first key (or the record asked for
// by findKey) is there: whoever needs the record waits for it.
void DataSet::settlePosition() {
    if (m_load && !m_loadReplaces && m_pos < 0)
        needKeys(m_wantKey >= 0 ? std::numeric_limits<qint64>::max() : 1);
}

DataSet::WorkerReadings DataSet::workerReadings() {
    const keys::Counts c = keys::counts();
    return {c.started, c.delivered, c.interrupted, c.running};
}

qint64 DataSet::currentKey() const {
    return m_pos < 0 && m_wantKey >= 0 && streaming() ? m_wantKey : m_key;
}

bool DataSet::streaming() const {
    return m_load && !m_loadReplaces && !m_stale;
}

void DataSet::requireNoPendingEdit() const {
    // A pending edit is posted or cancelled by its owner, never by a move of the cursor.
    if (m_state == State::Edit || m_state == State::Insert)
        throw Error(
            QStringLiteral("Der Datensatz in '%1' wird noch bearbeitet: erst speichern oder verwerfen")
                .arg(m_base.isEmpty() ? m_alias : m_base));
}

void DataSet::first() {
    if (active() && streaming()) {
        // The first row of a list still arriving: taken when its first key is there.
        m_wantKey = m_wantPos = -1;
        if (m_count == 0) {
            requireNoPendingEdit();
            m_bof = true;
            return;
        }
    }
    checkBrowse("First", 1);
    setPosition(0);
    m_bof = true;
    m_eof = m_count == 0;
}

void DataSet::last() {
    checkBrowse("Last");
    setPosition(m_count - 1);
    m_eof = true;
    m_bof = m_count == 0;
}

void DataSet::next() {
    checkBrowse("Next", m_pos + 2);
    if (m_pos + 1 < m_count) {
        setPosition(m_pos + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior() {
    checkBrowse("Prior", 0);
    if (m_pos > 0) {
        setPosition(m_pos - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int DataSet::moveBy(int distance) {
    checkBrowse("MoveBy", distance > 0 ? m_pos + distance + 1 : 0);
    const qint64 target = qBound<qint64>(0, m_pos + distance, qMax<qint64>(m_count - 1, 0));
    const int moved = int(target - m_pos);
    setPosition(target);
    m_bof = distance < 0 && moved != distance;
    m_eof = (distance > 0 && moved != distance) || m_count == 0;
    return moved;
}

bool DataSet::isEmpty() {
    if (!active()) return true;
    ensureFresh();
    needKeys(1);
    return m_count == 0;
}

int DataSet::recordCount() {
    if (!active()) return 0;
    ensureFresh();
    needAllKeys();
    return int(m_count);
}

int DataSet::recNo() {
    if (!active()) return 0;
    ensureFresh();
    return int(m_pos + 1);
}

void DataSet::setRecNo(int recNo) {
    checkBrowse("RecNo", recNo);
    setPosition(recNo - 1);
    m_bof = m_pos <= 0;
    m_eof = m_count == 0;
}

void DataSet::refresh() {
    if (!active()) return;
    requireNoPendingEdit();
    if (m_static) {
        const qint64 pos = m_pos;
        offthread::discard(m_staticRows);
        m_fields.clear();
        m_fieldIndex.clear();
        m_fetchColumn.clear();
        openStatic();
        setPosition(pos);
        emit layoutChanged();
        return;
    }
    offthread::discard(m_rows, kRowsInline);
    m_stale = true;
    ensureFresh();
    emit currentChanged();
}

// ---- rows ---------------------------------------------------------------------------------------

QVariant DataSet::readStored(const QVariant& stored, const FieldDef& def) const {
    QVariant v = stored;
    if (!v.isValid() || v.isNull()) return QVariant();
    if (m_cryptKey && v.typeId() == QMetaType::QByteArray && def.type != FieldType::AutoInc)
        v = crypto::decrypt(*m_cryptKey, v.toByteArray());
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QVariant(v.toLongLong());
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            return QVariant(parseBool(v.toString(), ok));
        }
        return QVariant(v.toLongLong() != 0);
    case FieldType::Date: {
        QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        QTime t = parseTime(v.toString());
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case FieldType::DateTime: {
        QDateTime dt = parseDateTime(v.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    }
    return v;
}

QVariant storedForm(const QVariant& v, const FieldDef& def) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString s = v.toString();
        // Texts longer than the column are cut, as the engine always did, but never inside a character.
        if (def.type == FieldType::String && def.size > 0 && s.size() > def.size) {
            QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, s);
            chars.setPosition(def.size);
            s.truncate(chars.isAtBoundary() ? def.size : qMax<qsizetype>(0, chars.toPreviousBoundary()));
        }
        return s;
    }
    case FieldType::Boolean:
        return QVariant(qint64(v.toBool() ? 1 : 0));
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        return v;
    }
}

QVariant DataSet::toStored(const QVariant& v, const FieldDef& def) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    const QVariant out = storedForm(v, def);
    if (m_cryptKey && def.type != FieldType::AutoInc) return QVariant(crypto::encrypt(*m_cryptKey, out));
    return out;
}

void DataSet::fetchRows(const std::vector<qint64>& keys) {
    if (keys.empty()) return;
    QStringList ks;
    for (qint64 k : keys)
        ks << QString::number(k);
    Stmt st(m_db->handle(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                .arg(m_src.select, m_src.from, ks.join(QLatin1Char(','))));
    st.bindNamed(m_src.params);
    if (m_rows.size() > 8192) offthread::discard(m_rows, kRowsInline);
    while (st.step()) {
        Row r(m_fields.size());
        for (size_t i = 0; i < m_fields.size(); ++i)
            r[i] = readStored(st.value(m_fetchColumn[i]), m_fields[i]->def());
        m_rows.insert(st.int64(0), std::move(r));
    }
    // Rows removed meanwhile by another workstation read as empty.
    for (qint64 k : keys)
        if (!m_rows.contains(k)) m_rows.insert(k, Row(m_fields.size()));
}

const DataSet::Row* DataSet::rowFor(qint64 key, qint64 posHint) {
    if (key < 0) return nullptr;
    if (m_static) return key < qint64(m_staticRows.size()) ? &m_staticRows[size_t(key)] : nullptr;
    auto it = m_rows.find(key);
    if (it != m_rows.end()) return &it.value();
    std::vector<qint64> keys{key};
    // A batch is read whole at its first row, whatever order its loop visits it in; rows dropped later
    // by writes are read again with the rows listed after them, as in any cursor.
    const bool whole = m_fetchWhole;
    m_fetchWhole = false;
    const qint64 from = whole ? 0 : posHint + 1;
    const qint64 to = whole ? m_count : qMin(m_count, posHint + 64);
    for (qint64 p = from; p >= 0 && p < to; ++p) {
        const qint64 k = keyAt(p);
        if (k < 0) break;
        if (k != key && !m_rows.contains(k)) keys.push_back(k);
    }
    fetchRows(keys);
    it = m_rows.find(key);
    return it == m_rows.end() ? nullptr : &it.value();
}

const DataSet::Row* DataSet::currentRow() {
    ensureFresh();
    settlePosition();
    return rowFor(m_key, m_pos);
}

QVariant DataSet::currentValue(int i) {
    if (!active()) throw Error(QStringLiteral("Datenmenge ist geschlossen"));
    if (m_state == State::Edit || m_state == State::Insert) return m_buffer[size_t(i)];
    const Row* r = currentRow();
    return r ? (*r)[size_t(i)] : QVariant();
}

void DataSet::setCurrentValue(int i, const QVariant& v) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("Datenmenge befindet sich nicht im Bearbeitungs- oder Einfügemodus"));
    m_buffer[size_t(i)] = v;
    m_modified[size_t(i)] = true;
}

QVariant DataSet::valueAt(int pos, int fieldIndex) {
    if (!active() || fieldIndex < 0 || fieldIndex >= fieldCount()) return QVariant();
    // Shown while painting: a stale long list is read again without waiting.
    if (m_stale && !m_load && !m_static) reread(false);
    if ((m_state == State::Edit) && pos == m_pos) return m_buffer[size_t(fieldIndex)];
    const Row* r = rowFor(keyAt(pos), pos);
    return r ? (*r)[size_t(fieldIndex)] : QVariant();
}

qint64 DataSet::memoryHeld() const {
    qint64 bytes = qint64(m_allKeys.capacity()) * 8 + qint64(m_keyIndex.capacity()) * 16;
    bytes += qint64(m_rows.size()) * qint64(m_fields.size()) * 48;
    bytes += qint64(m_staticRows.size()) * qint64(m_fields.size()) * 48;
    return bytes;
}

// ---- editing ------------------------------------------------------------------------------------

void DataSet::setState(State s) {
    if (m_state == s) return;
    m_state = s;
    emit stateChanged();
}

void DataSet::edit() {
    if (!active()) throw Error(QStringLiteral("Datenmenge ist geschlossen"));
    if (m_state == State::Edit || m_state == State::Insert) return;
    if (!m_live) throw Error(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    ensureFresh();
    needAllKeys();
    if (m_count == 0) {
        append();
        return;
    }
    const Row* r = currentRow();
    m_buffer = r ? *r : Row(m_fields.size());
    m_modified.assign(m_fields.size(), false);
    // The edit belongs to this row, wherever the cursor's position goes meanwhile.
    m_editKey = m_key;
    setState(State::Edit);
}

void DataSet::append() {
    if (!active()) throw Error(QStringLiteral("Datenmenge ist geschlossen"));
    if (!m_live) throw Error(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    requireNoPendingEdit();
    needAllKeys();
    m_buffer.assign(m_fields.size(), QVariant());
    m_modified.assign(m_fields.size(), false);
    setState(State::Insert);
}

void DataSet::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browse);
    emit currentChanged();
}

void DataSet::post() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    Database* d = m_db.data();
    QStringList cols, changed;
    QVariantList vals;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_modified[i] || m_fields[i]->readOnly()) continue;
        const QString col = m_columnNames.value(m_fields[i]->fieldName().toLower(), m_fields[i]->fieldName());
        cols << col;
        changed << col.toLower();
        vals << toStored(m_buffer[i], m_fields[i]->def());
    }
    if (m_state == State::Edit) {
        if (cols.isEmpty()) {
            setState(State::Browse);
            return;
        }
        if (isQuery()) materialize();
        needAllKeys();
        d->aboutToWrite(m_base, this);
        QStringList sets;
        for (int i = 0; i < cols.size(); ++i)
            sets << sql::quote(cols[i]) + QStringLiteral(" = ?");
        Stmt st(d->handle(),
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3")
                    .arg(sql::quote(m_base), sets.join(QLatin1String(", ")), QString::number(m_editKey)));
        for (int i = 0; i < vals.size(); ++i)
            st.bind(i + 1, vals[i]);
        st.step();
        m_rows.remove(m_editKey);
        if (sqlite3_changes(d->handle()) == 0)
            // The edit stays pending: its owner decides (an edit guard cancels it).
            throw Error(QStringLiteral("Der Datensatz in '%1' wurde inzwischen an einem anderen Arbeitsplatz "
                                       "gelöscht. Die Änderung wurde nicht gespeichert.")
                            .arg(m_base));
        const qint64 key = m_editKey;
        m_buffer.clear();
        m_modified.clear();
        setState(State::Browse);
        d->written(m_base, this, changed, false, key);
        if (!isQuery()) {
            for (const QString& c : changed)
                if (m_conditionIdents.contains(c)) m_stale = true;
        }
        emit rowChanged(key);
        emit currentChanged();
        return;
    }
    // Insert
    if (isQuery()) materialize();
    needAllKeys();
    d->aboutToWrite(m_base, this);
    QString s;
    if (cols.isEmpty()) {
        s = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sql::quote(m_base));
    } else {
        QStringList q, marks;
        for (const QString& c : cols) {
            q << sql::quote(c);
            marks << QStringLiteral("?");
        }
        s = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(sql::quote(m_base), q.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    }
    Stmt st(d->handle(), s);
    for (int i = 0; i < vals.size(); ++i)
        st.bind(i + 1, vals[i]);
    st.step();
    const qint64 key = sqlite3_last_insert_rowid(d->handle());
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browse);
    d->written(m_base, this, changed, true, key);
    m_key = key;
    if (isQuery()) {
        if (!m_allKeys.empty() && key < m_allKeys.back()) m_keysAscending = false;
        m_allKeys.push_back(key);
        offthread::discard(m_keyIndex);
        m_count = qint64(m_allKeys.size());
        m_pos = m_count - 1;
    } else {
        m_stale = true;
    }
    m_bof = m_eof = false;
    emit layoutChanged();
    emit currentChanged();
}

void DataSet::del() {
    if (!active()) throw Error(QStringLiteral("Datenmenge ist geschlossen"));
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (!m_live) throw Error(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    m_state = State::Browse;
    ensureFresh();
    needAllKeys();
    if (m_count == 0 || m_key < 0)
        throw Error(QStringLiteral("Operation bei leerer Datenmenge nicht möglich"));
    materialize();
    needAllKeys();
    Database* d = m_db.data();
    d->aboutToWrite(m_base, this);
    Stmt st(
        d->handle(),
        QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(sql::quote(m_base), QString::number(m_key)));
    st.step();
    const qint64 key = m_key;
    m_rows.remove(key);
    if (m_pos >= 0 && m_pos < qint64(m_allKeys.size())) m_allKeys.erase(m_allKeys.begin() + m_pos);
    offthread::discard(m_keyIndex);
    m_count = qint64(m_allKeys.size());
    d->written(m_base, this, {}, true, key);
    setPosition(qMin(m_pos, m_count - 1), false);
    m_eof = m_count == 0;
    emit layoutChanged();
    emit currentChanged();
}

// ---- searching and filtering ----------------------------------------------------------------------

bool DataSet::locate(const QString& fields, const QVariant& values, LocateOptions options) {
    checkBrowse("Locate");
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList vals = names.size() > 1 ? values.toList() : QVariantList{values};
    if (vals.size() != names.size()) throw Error(QStringLiteral("Anzahl der Suchwerte passt nicht"));
    if (m_static) {
        for (qint64 p = 0; p < m_count; ++p) {
            bool all = true;
            for (int i = 0; i < names.size() && all; ++i) {
                Field& f = fieldByName(names[i].trimmed());
                QVariant have = m_staticRows[size_t(p)][size_t(f.index())];
                QVariant want = f.convert(vals[i]);
                if (isText(f.dataType())) {
                    QString a = have.toString(), b = want.toString();
                    if (options & loCaseInsensitive) {
                        a = sql::fold(a);
                        b = sql::fold(b);
                    }
                    all = (options & loPartialKey) ? a.startsWith(b) : a == b;
                } else {
                    all = have == want;
                }
            }
            if (all) {
                setPosition(p);
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    QVariantMap params;
    QStringList conds;
    for (int i = 0; i < names.size(); ++i) {
        Field& f = fieldByName(names[i].trimmed());
        const QString col = m_columnNames.contains(f.fieldName().toLower())
                                ? sql::quote(m_columnNames.value(f.fieldName().toLower()))
                                : sql::quote(f.fieldName());
        const QString p = QStringLiteral(":__l%1").arg(i);
        QVariant v = f.convert(vals[i]);
        if (m_cryptKey) throw Error(QStringLiteral("Suche in verschlüsselter Tabelle nicht möglich"));
        if (isText(f.dataType())) {
            const QString text = v.toString();
            params.insert(p, text);
            if (options & loPartialKey)
                conds << ((options & loCaseInsensitive)
                              ? QStringLiteral("bvstarts(%1, %2)").arg(col, p)
                              : QStringLiteral("substr(%1, 1, length(%2)) = %2").arg(col, p));
            else if (text.isEmpty())
                conds << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
            else
                conds << ((options & loCaseInsensitive)
                              ? QStringLiteral("bvfold(%1) = bvfold(%2)").arg(col, p)
                              : QStringLiteral("%1 = %2").arg(col, p));
        } else if (!v.isValid()) {
            conds << QStringLiteral("%1 IS NULL").arg(col);
        } else {
            params.insert(p, toStored(v, f.def()));
            conds << QStringLiteral("%1 = %2").arg(col, p);
        }
    }
    // The engine finds the matching keys (through an index where one fits); their places in the
    // cursor's order are looked up in memory, and the first listed one wins.
    QString s = QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                    .arg(m_src.from, condition(conds.join(QLatin1String(" AND "))));
    if (m_src.order.isEmpty()) s += QStringLiteral(" ORDER BY rowid");
    qint64 best = -1;
    std::vector<qint64> unlisted;
    {
        // A loop locating row after row reuses the statement: only the values differ.
        Stmt& st = kept(m_locateStmt, s);
        const auto done = qScopeGuard([&st] { st.reset(); });
        QVariantMap all = keyParams();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            all.insert(it.key(), it.value());
        st.bindNamed(all);
        while (st.step()) {
            const qint64 k = st.int64(0);
            const qint64 p = positionOf(k);
            if (p < 0) unlisted.push_back(k);
            if (p >= 0 && (best < 0 || p < best)) best = p;
            if (best >= 0 && m_src.order.isEmpty()) break; // rowid order: the first listed match is first
        }
    }
    if (best < 0 && !unlisted.empty() && !isQuery()) {
        // Rows that another workstation added since the keys were read: read them again once.
        m_stale = true;
        ensureFresh();
        for (qint64 k : unlisted) {
            const qint64 p = positionOf(k);
            if (p >= 0 && (best < 0 || p < best)) best = p;
        }
    }
    if (best < 0) return false;
    setPosition(best);
    m_bof = m_eof = false;
    return true;
}

// On a list ordered by the field a binary search over the keys reads a few rows; otherwise the
// engine looks for the rows.
bool DataSet::locateStart(const QString& fieldName, const QString& text) {
    checkBrowse("Locate");
    Field& f = fieldByName(fieldName);
    const QString column = sql::quote(m_columnNames.value(f.fieldName().toLower(), f.fieldName()));
    const bool ordered = !m_static && !m_cryptKey && isText(f.dataType()) && !m_src.order.isEmpty() &&
                         !m_src.order.first().desc &&
                         m_src.order.first().expr.compare(column, Qt::CaseInsensitive) == 0;
    if (!ordered) return locate(f.fieldName(), text, LocateOptions(loCaseInsensitive | loPartialKey));
    // The first row not before the text in the engine's German order, the order of the list.
    const QByteArray want = text.toUtf8();
    qint64 lo = 0, hi = m_count;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        const QByteArray have = valueAt(int(mid), f.index()).toString().toUtf8();
        if (sql::compareGerman(have.constData(), int(have.size()), want.constData(), int(want.size())) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= m_count || !sql::fold(valueAt(int(lo), f.index()).toString()).startsWith(sql::fold(text)))
        return false;
    setPosition(lo);
    m_bof = m_eof = false;
    return true;
}

bool DataSet::findKey(qint64 key) {
    if (active() && streaming() && !m_base.isEmpty() && m_state == State::Browse) {
        // A list still arriving stands on the record once its keys are all there; the caller goes on
        // meanwhile, so that a newer request can cancel the reading. Listed: the row is there and
        // meets the list's condition.
        const QString s = QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                              .arg(m_src.from, condition(QStringLiteral("rowid = :__key")));
        QVariantMap params = keyParams();
        params.insert(QStringLiteral(":__key"), key);
        Stmt st(m_db->handle(), s);
        st.bindNamed(params);
        if (!st.step()) return false;
        st.reset();
        m_wantKey = key;
        m_wantPos = 0;
        m_pos = m_key = -1;
        m_bof = m_eof = false;
        emit currentChanged();
        return true;
    }
    checkBrowse("FindKey");
    const qint64 pos = positionOf(key);
    if (pos < 0) return false;
    // Keys held in memory may outlive their rows: a row deleted meanwhile is not found.
    if (!m_static && !m_base.isEmpty()) {
        Stmt& st =
            kept(m_findKeyStmt, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(sql::quote(m_base)));
        const auto done = qScopeGuard([&st] { st.reset(); });
        st.bind(1, key);
        if (!st.step()) return false;
    }
    m_pos = pos;
    m_key = key;
    m_bof = m_eof = false;
    emit currentChanged();
    return true;
}

// The statement as prepared before on this connection, or prepared now.
Stmt& DataSet::kept(KeptStatement& k, const QString& sqlText) {
    sqlite3* h = m_db->handle();
    // Called again while its statement runs (the window reacting during a long step): that step
    // must not be disturbed, as no other statement may run on the connection meanwhile.
    if (k.stmt && sqlite3_stmt_busy(k.stmt->raw()))
        throw Error(QStringLiteral("Die Datenbank ist mit einer anderen Abfrage beschäftigt"),
                    Error::Kind::Busy);
    if (!k.stmt || k.text != sqlText || sqlite3_db_handle(k.stmt->raw()) != h) {
        k.stmt.reset();
        k.stmt = std::make_unique<Stmt>(h, sqlText);
        k.text = sqlText;
    }
    return *k.stmt;
}

void DataSet::dropKeptStatements() {
    m_findKeyStmt = {};
    m_locateStmt = {};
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

// ---- writes by other cursors ----------------------------------------------------------------------

void DataSet::foreignWriteComing() {
    if (!active() || m_static) return;
    if (isQuery()) {
        // A query keeps the rows it listed before the write.
        materialize();
        needAllKeys();
    } else if (m_load) {
        // The write must not wait for the worker's read; the keys are read again after it.
        cancelLoad();
        m_stale = true;
    }
}

void DataSet::foreignWriteDone(const QStringList& changedFields, bool rowsAddedOrRemoved, qint64 key) {
    if (!active() || m_static) return;
    if (key >= 0)
        m_rows.remove(key);
    else
        offthread::discard(m_rows, kRowsInline);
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

// ---- one row placed anew ---------------------------------------------------------------------------

void DataSet::removeKeyAt(qint64 pos) {
    const qint64 key = m_allKeys[size_t(pos)];
    m_allKeys.erase(m_allKeys.begin() + pos);
    m_count = qint64(m_allKeys.size());
    if (m_keyIndex.empty()) return;
    const auto it =
        std::lower_bound(m_keyIndex.begin(), m_keyIndex.end(), std::pair<qint64, qint64>(key, -1));
    if (it != m_keyIndex.end() && it->first == key) m_keyIndex.erase(it);
    for (auto& e : m_keyIndex)
        if (e.second > pos) --e.second;
}

void DataSet::insertKeyAt(qint64 pos, qint64 key) {
    m_allKeys.insert(m_allKeys.begin() + pos, key);
    m_count = qint64(m_allKeys.size());
    if (m_keysAscending && ((pos > 0 && m_allKeys[size_t(pos - 1)] > key) ||
                            (pos + 1 < m_count && m_allKeys[size_t(pos + 1)] < key)))
        m_keysAscending = false;
    if (m_keyIndex.empty()) return;
    for (auto& e : m_keyIndex)
        if (e.second >= pos) ++e.second;
    const std::pair<qint64, qint64> neu(key, pos);
    m_keyIndex.insert(std::lower_bound(m_keyIndex.begin(), m_keyIndex.end(), neu), neu);
}

void DataSet::placeKey(qint64 key) {
    if (!active() || key < 0) return;
    if (m_static) {
        if (m_state == State::Browse) refresh();
        return;
    }
    offthread::discard(m_rows, kRowsInline);
    // Keys still to be read hold the row as it stands then.
    if (m_stale || !m_materialized || m_load || !m_db) {
        emit layoutChanged();
        return;
    }
    sqlite3* h = m_db->handle();
    const QVariantMap params = keyParams();
    bool listed = false;
    {
        Stmt st(h, QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                       .arg(m_src.from, condition(QStringLiteral("rowid = :__key"))));
        st.bindNamed(params);
        st.bind(QStringLiteral(":__key"), key);
        listed = st.step();
    }
    const qint64 old = positionOf(key);
    if (old >= 0) removeKeyAt(old);
    if (listed) {
        qint64 pos = m_count;
        if (m_src.order.isEmpty()) {
            if (m_keysAscending)
                pos = qint64(std::lower_bound(m_allKeys.begin(), m_allKeys.end(), key) - m_allKeys.begin());
        } else {
            // Halving by the engine's own order of two rows: the same order as the keys were read in.
            Stmt before(h,
                        QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (:__a, :__b) ORDER BY %2 LIMIT 1")
                            .arg(m_src.from, orderBy()));
            qint64 lo = 0, hi = m_count;
            while (lo < hi) {
                const qint64 mid = lo + (hi - lo) / 2;
                before.reset();
                before.bind(QStringLiteral(":__a"), key);
                before.bind(QStringLiteral(":__b"), m_allKeys[size_t(mid)]);
                if (before.step() && before.int64(0) == key)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            pos = lo;
        }
        insertKeyAt(pos, key);
    }
    const qint64 p = m_key >= 0 ? positionOf(m_key) : -1;
    setPosition(p >= 0 ? p : qMin(m_pos, m_count - 1), false);
    m_eof = m_count == 0;
    emit layoutChanged();
}

} // namespace db

namespace db {

// ---- snapshots for loops over all rows ---------------------------------------------------------------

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

std::vector<qint64> DataSet::keySnapshot() {
    checkBrowse("Schlüssel");
    materialize();
    needAllKeys();
    return m_allKeys;
}

std::unique_ptr<DataSet> DataSet::keyBatch(const std::vector<qint64>& keys) {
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
    b->m_noWorker = true; // a few hundred keys by their numbers
    b->setDatabase(m_db.data());
    return batch;
}

std::unique_ptr<DataSet> DataSet::rowsWithKeys(const std::vector<qint64>& keys) {
    std::unique_ptr<DataSet> b = keyBatch(keys);
    // A loop reads every row of the batch: one statement reads them all (up to a bound on memory).
    b->m_fetchWhole = keys.size() <= 1000;
    b->open();
    return b;
}

std::unique_ptr<DataSet> DataSet::rowsWithKeysOnWorker(const std::vector<qint64>& keys) {
    std::unique_ptr<DataSet> b = keyBatch(keys);
    sqlite3* h = m_db ? m_db->handle() : nullptr;
    const char* file = h ? sqlite3_db_filename(h, "main") : nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    // Another connection sees neither a file in memory nor what an open transaction here wrote.
    if (keys.empty() || !file || !*file || !sqlite3_get_autocommit(h) || !app ||
        QThread::currentThread() != app->thread())
        return rowsWithKeys(keys);
    // The batch's keys and rows in one statement: the list's condition over the batch's keys, the
    // columns those of the batch's own row reads.
    QStringList ks;
    for (qint64 k : keys)
        ks << QString::number(k);
    const QString text = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY rowid")
                             .arg(m_src.select, m_src.from,
                                  condition(QStringLiteral("rowid IN (%1)").arg(ks.join(QLatin1Char(',')))));
    const QVariantMap params = keyParams();
    const QString path = QString::fromUtf8(file);
    const auto attached = m_db->attachedFiles();
    const int busy = m_db->busyTimeout();
    std::vector<qint64> found;
    std::vector<std::vector<QVariant>> raw;
    try {
        offthread::run([&] {
            sql::quietThread();
            sqlite3* w = nullptr;
            const auto zu = qScopeGuard([&] { sqlite3_close_v2(w); });
            const int rc = sqlite3_open_v2(path.toUtf8().constData(), &w, SQLITE_OPEN_READONLY, nullptr);
            if (rc != SQLITE_OK) sql::throwError(w, rc);
            sql::setUpWorker(w, busy, attached);
            Stmt st(w, text);
            st.bindNamed(params);
            const int n = st.columnCount();
            while (st.step()) {
                found.push_back(st.int64(0));
                std::vector<QVariant> r(static_cast<size_t>(n));
                for (int c = 0; c < n; ++c)
                    r[size_t(c)] = st.value(c);
                raw.push_back(std::move(r));
            }
        });
    } catch (const Error&) {
        // Not readable there (a table of this connection only): read here.
        return rowsWithKeys(keys);
    }
    b->m_presetKeys = found;
    b->open();
    // Every row is there: none is fetched again unless a write makes the batch read anew.
    for (size_t i = 0; i < found.size(); ++i) {
        Row r(b->m_fields.size());
        for (size_t f = 0; f < b->m_fields.size(); ++f) {
            const size_t c = size_t(b->m_fetchColumn[f]);
            r[f] = c < raw[i].size() ? b->readStored(raw[i][c], b->m_fields[f]->def()) : QVariant();
        }
        b->m_rows.insert(found[i], std::move(r));
    }
    return b;
}

// ---- edit guard -----------------------------------------------------------------------------------

Bearbeitung::Bearbeitung(DataSet& ds, Art art) : m_ds(ds) {
    if (art == Neu)
        ds.append();
    else
        ds.edit();
}

Bearbeitung::~Bearbeitung() {
    if (!m_offen) return;
    try {
        m_ds.cancel();
    } catch (...) {
    }
}

void Bearbeitung::post() {
    m_ds.post();
    m_offen = false;
}

void Bearbeitung::cancel() {
    m_ds.cancel();
    m_offen = false;
}

} // namespace db
