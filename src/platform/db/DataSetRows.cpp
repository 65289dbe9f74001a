// DataSet's rows: read by key into the row cache a page at a time, converted from and to the values
// the file stores.
#include "DataSet.h"
#include "Database.h"
#include "Sql.h"
#include "internal/Crypto.h"
#include "internal/KeyReader.h"
#include "internal/OffThread.h"
#include "internal/Sqlite.h"
#include "internal/Values.h"

#include <QScopeGuard>

namespace db {

using sql::Stmt;
using namespace values;

QVariant DataSet::readStored(const QVariant& stored, const FieldDef& def) const {
    if (!stored.isValid() || stored.isNull()) return QVariant();
    // A text read as text is kept as it came: most values of a row are.
    if (!m_cryptKey && stored.typeId() == QMetaType::QString &&
        (def.type == FieldType::String || def.type == FieldType::Memo))
        return stored;
    QVariant v = stored;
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
        const QDate d = isoDate(v.toString());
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

QVariant DataSet::readColumn(const Stmt& st, int c, int type, const FieldDef& def) const {
    // Texts and numbers as they are stored are taken straight from the statement: most values of a row
    // are, and a value wrapped and unwrapped again costs more than reading it.
    if (!m_cryptKey) {
        switch (type) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_TEXT:
            if (def.type == FieldType::String || def.type == FieldType::Memo) return QVariant(st.text(c));
            if (def.type == FieldType::Date) {
                // The usual stored form "yyyy-MM-dd" is read from the statement's bytes, without a text
                // made first; any other form goes the general way below.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.raw(), c));
                const int n = sqlite3_column_bytes(st.raw(), c);
                if (p && n >= 10 && p[4] == '-' && p[7] == '-') {
                    int z[8];
                    int k = 0;
                    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
                        if (p[i] < '0' || p[i] > '9') break;
                        z[k++] = p[i] - '0';
                    }
                    if (k == 8) {
                        const QDate d(z[0] * 1000 + z[1] * 100 + z[2] * 10 + z[3], z[4] * 10 + z[5],
                                      z[6] * 10 + z[7]);
                        return d.isValid() ? QVariant(d) : QVariant();
                    }
                }
            }
            break;
        case SQLITE_INTEGER:
            if (def.type == FieldType::Integer || def.type == FieldType::SmallInt ||
                def.type == FieldType::AutoInc)
                return QVariant(st.int64(c));
            break;
        default:
            break;
        }
    }
    return readStored(st.value(c), def);
}

QVariant DataSet::toStored(const QVariant& v, const FieldDef& def) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    const QVariant out = storedForm(v, def);
    if (m_cryptKey && def.type != FieldType::AutoInc) return QVariant(crypto::encrypt(*m_cryptKey, out));
    return out;
}

void DataSet::fetchRows(const std::vector<qint64>& keys) {
    if (keys.empty()) return;
    // Read here even so (this may be a paint); the next rows find the file read ahead.
    offthread::pagesAtHand(m_db->handle(), false);
    // The keys go in as one bound list, so the statement stays the same for every page and is prepared
    // once: a page's numbers written into the text cost more to parse than its rows cost to read.
    Stmt& st = kept(m_fetchStmt, keys::rowsSql(m_src.select, m_src.from));
    const auto done = qScopeGuard([&st] { st.reset(); });
    st.bindNamed(m_src.params);
    st.bind(QStringLiteral(":__keys"), jsonKeys(keys));
    QHash<qint64, Row> read;
    read.reserve(qsizetype(keys.size()));
    while (st.step()) {
        Row r(m_fields.size());
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const int c = m_fetchColumn[i];
            r[i] = readColumn(st, c, st.columnType(c), m_fields[i]->def());
        }
        read.insert(st.int64(0), std::move(r));
    }
    m_rows.put(keys, std::move(read), m_fields.size());
}

const DataSet::Row* DataSet::rowFor(qint64 key, qint64 posHint) {
    if (key < 0) return nullptr;
    if (const Row* r = m_rows.find(key)) return r;
    if (m_static) return nullptr;
    fetchRows(m_rows.toRead(key, posHint, m_keys));
    return m_rows.find(key);
}

const DataSet::Row* DataSet::currentRow() {
    ensureFresh();
    // A list still arriving that was asked to stand on a record (findKey, last) has that record before
    // its position is known: it is read by its key, without waiting for the rest of the keys.
    if (m_pos < 0 && streaming() && m_reading.wantKey >= 0) return rowFor(m_reading.wantKey, -1);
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
    refuseWhileSaving(); // it would be lost: the values on their way are taken
    m_buffer[size_t(i)] = v;
    m_modified[size_t(i)] = true;
}

QVariant DataSet::valueAt(int pos, int fieldIndex) {
    if (!active() || fieldIndex < 0 || fieldIndex >= fieldCount()) return QVariant();
    // Shown while painting: a stale long list is read again without waiting.
    if (m_stale && !m_reading.job && !m_static) reread(false);
    if ((m_state == State::Edit) && pos == m_pos) return m_buffer[size_t(fieldIndex)];
    const Row* r = rowFor(m_keys.at(pos), pos);
    return r ? (*r)[size_t(fieldIndex)] : QVariant();
}

qint64 DataSet::memoryHeld() const {
    qint64 bytes = m_keys.memory();
    bytes += m_rows.held() * qint64(m_fields.size()) * 48;
    return bytes;
}

} // namespace db
