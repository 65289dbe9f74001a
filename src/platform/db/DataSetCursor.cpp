// DataSet's cursor: the position and its moves, edits and their posting, searches, and the edit guard.
#include "DataSet.h"
#include "Database.h"
#include "internal/OffThread.h"
#include "internal/Sqlite.h"
#include "internal/Values.h"

#include <QScopeGuard>

namespace db {

using sql::Stmt;
using namespace values;

bool DataSet::eof() const {
    if (m_reading.job && !m_reading.replaces && count() == 0) const_cast<DataSet*>(this)->needKeys(1);
    return m_eof;
}

void DataSet::setPosition(qint64 pos, bool notify) {
    m_pos = (count() > 0) ? qBound<qint64>(0, pos, count() - 1) : -1;
    m_key = m_keys.at(m_pos);
    m_bof = m_pos <= 0;
    m_eof = count() == 0;
    if (notify) emit currentChanged();
}

void DataSet::checkBrowse(const char* what, qint64 need) {
    if (!active())
        throw Error(QStringLiteral("Operation nicht möglich: Datenmenge ist geschlossen (%1)")
                        .arg(QLatin1String(what)));
    requireNoPendingEdit();
    ensureFresh();
    settlePosition();
    needKeys(need);
}

qint64 DataSet::currentKey() const {
    return m_pos < 0 && m_reading.wantKey >= 0 && streaming() ? m_reading.wantKey : m_key;
}

void DataSet::refuseWhileSaving() const {
    if (m_saving)
        throw Error(QStringLiteral("Der Datensatz in '%1' wird gerade gespeichert: warten Sie, bis das "
                                   "Speichern beendet ist, und versuchen Sie es dann noch einmal")
                        .arg(m_base.isEmpty() ? m_alias : m_base));
}

void DataSet::requireNoPendingEdit() const {
    refuseWhileSaving();
    // A pending edit is posted or cancelled by its owner, never by a move of the cursor.
    if (m_state == State::Edit || m_state == State::Insert)
        throw Error(
            QStringLiteral("Der Datensatz in '%1' wird noch bearbeitet: erst speichern oder verwerfen")
                .arg(m_base.isEmpty() ? m_alias : m_base));
}

void DataSet::first() {
    if (active() && streaming()) {
        // The first row of a list still arriving: taken when its first key is there.
        m_reading.wantKey = m_reading.wantPos = -1;
        showWholeOnly(false);
        if (count() == 0) {
            requireNoPendingEdit();
            m_bof = true;
            return;
        }
    }
    checkBrowse("First", 1);
    setPosition(0);
    m_bof = true;
    m_eof = count() == 0;
}

void DataSet::last() {
    if (active() && streaming() && m_src.order.isEmpty() && !m_base.isEmpty() && m_state == State::Browse) {
        // A list in key order still arriving ends with its highest listed key: the cursor stands on
        // it once the keys are all there, and whoever reads the record meanwhile waits for them.
        Stmt st(m_db->handle(),
                QStringLiteral("SELECT rowid FROM %1%2 ORDER BY rowid DESC LIMIT 1")
                    .arg(m_src.from,
                         condition().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition()));
        st.bindNamed(keyParams());
        if (st.step()) {
            m_reading.wantKey = st.int64(0);
            m_reading.wantPos = kAtEnd;
            showWholeOnly(true);
            st.reset();
            m_pos = m_key = -1;
            m_bof = false;
            m_eof = true;
            emit currentChanged();
            return;
        }
    }
    checkBrowse("Last");
    setPosition(count() - 1);
    m_eof = true;
    m_bof = count() == 0;
}

void DataSet::next() {
    checkBrowse("Next", m_pos + 2);
    if (m_pos + 1 < count()) {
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
    const qint64 target = qBound<qint64>(0, m_pos + distance, qMax<qint64>(count() - 1, 0));
    const int moved = int(target - m_pos);
    setPosition(target);
    m_bof = distance < 0 && moved != distance;
    m_eof = (distance > 0 && moved != distance) || count() == 0;
    return moved;
}

bool DataSet::isEmpty() {
    if (!active()) return true;
    ensureFresh();
    // The record asked for of a list still arriving is listed: no need to wait for a key.
    if (m_pos < 0 && streaming() && m_reading.wantKey >= 0) return false;
    needKeys(1);
    return count() == 0;
}

bool DataSet::recordPending() const {
    return active() && m_pos < 0 && streaming() && m_reading.wantKey < 0;
}

int DataSet::recordCount() {
    if (!active()) return 0;
    ensureFresh();
    needAllKeys();
    return int(count());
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
    m_eof = count() == 0;
}

void DataSet::refresh() {
    if (!active()) return;
    requireNoPendingEdit();
    if (m_static) {
        const qint64 pos = m_pos;
        m_rows.clear();
        m_fields.clear();
        m_fieldIndex.clear();
        m_fieldAsNamed.clear();
        m_fetchColumn.clear();
        openStatic();
        setPosition(pos);
        emit layoutChanged();
        return;
    }
    m_rows.dropAll();
    m_stale = true;
    ensureFresh();
    emit currentChanged();
}

void DataSet::setState(State s) {
    if (m_state == s) return;
    m_state = s;
    emit stateChanged();
}

void DataSet::edit() {
    if (!active()) throw Error(QStringLiteral("Datenmenge ist geschlossen"));
    // Not taken over as the pending edit: its values are already on their way.
    refuseWhileSaving();
    if (m_state == State::Edit || m_state == State::Insert) return;
    if (!m_live) throw Error(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    ensureFresh();
    needAllKeys();
    if (count() == 0) {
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
    refuseWhileSaving();
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browse);
    emit currentChanged();
}

QString DataSet::keyHiddenBy() const {
    if (m_base.isEmpty()) return QString();
    return m_columnNames.value(QStringLiteral("rowid"));
}

Error DataSet::keyHiddenError(const QString& table, const QString& column) {
    return Error(
        QStringLiteral("Die Datensätze in '%1' können nicht geändert werden: Die Spalte '%2' verdeckt "
                       "den Schlüssel, an dem jeder Datensatz gefunden wird. Es wurde nichts "
                       "gespeichert.\n\nGeben Sie der Spalte einen anderen Namen.")
            .arg(table, column));
}

void DataSet::post() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    refuseWhileSaving();
    // The edit stays pending, as for a row that is gone.
    if (const QString c = keyHiddenBy(); !c.isEmpty()) throw keyHiddenError(m_base, c);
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
        m_saving = true;
        const auto saved = qScopeGuard([this] { m_saving = false; });
        if (isQuery()) materialize();
        needAllKeys();
        d->aboutToWrite(m_base, this);
        // Alone, the write queues for the writers' turn like any other: a statement that only waits in
        // the engine would rarely meet the lock free while another workstation's run commits and
        // begins again. It commits by itself, as one statement, without a COMMIT of the window's, and
        // beside the window: its waits for the lock and for the disk hold only the user's input.
        const bool turn = !d->inTransaction();
        if (turn) d->takeWriteTurn();
        const auto giveTurnBack = qScopeGuard([&] {
            if (turn) d->releaseWriteTurn();
        });
        QStringList sets;
        for (int i = 0; i < cols.size(); ++i)
            sets << sql::quote(cols[i]) + QStringLiteral(" = ?");
        Stmt st(d->handle(),
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3")
                    .arg(sql::quote(m_base), sets.join(QLatin1String(", ")), QString::number(m_editKey)));
        for (int i = 0; i < vals.size(); ++i)
            st.bind(i + 1, vals[i]);
        if (turn)
            d->writeBeside([&st] { st.step(); });
        else
            st.step();
        m_rows.drop(m_editKey);
        if (sqlite3_changes(d->handle()) == 0) {
            // The edit stays pending: its owner decides (an edit guard cancels it). Only a row that is
            // really gone was deleted elsewhere; one that is still there refused the change (a trigger).
            Stmt da(d->handle(), QStringLiteral("SELECT 1 FROM %1 WHERE rowid = %2")
                                     .arg(sql::quote(m_base), QString::number(m_editKey)));
            if (da.step())
                throw Error(QStringLiteral("Der Datensatz in '%1' konnte nicht geändert werden: Die "
                                           "Datenbank hat die Änderung abgewiesen. Die Änderung wurde nicht "
                                           "gespeichert.")
                                .arg(m_base));
            throw Error(QStringLiteral("Der Datensatz in '%1' wurde inzwischen an einem anderen Arbeitsplatz "
                                       "gelöscht. Die Änderung wurde nicht gespeichert.")
                            .arg(m_base));
        }
        const qint64 key = m_editKey;
        m_saving = false;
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
    m_saving = true;
    const auto saved = qScopeGuard([this] { m_saving = false; });
    if (isQuery()) materialize();
    needAllKeys();
    d->aboutToWrite(m_base, this);
    // Queued for the writers' turn as above.
    const bool turn = !d->inTransaction();
    if (turn) d->takeWriteTurn();
    const auto giveTurnBack = qScopeGuard([&] {
        if (turn) d->releaseWriteTurn();
    });
    QString s;
    QStringList q, marks;
    for (const QString& c : cols) {
        q << sql::quote(c);
        marks << QStringLiteral("?");
    }
    const Database::InsertRest rest = d->insertRest(m_base, cols);
    const QString names = (q.join(QLatin1String(", ")) + rest.columns).mid(q.isEmpty() ? 2 : 0);
    if (names.isEmpty())
        s = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sql::quote(m_base));
    else
        s = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(sql::quote(m_base), names,
                     (marks.join(QLatin1String(", ")) + rest.nulls).mid(marks.isEmpty() ? 2 : 0));
    Stmt st(d->handle(), s);
    for (int i = 0; i < vals.size(); ++i)
        st.bind(i + 1, vals[i]);
    if (turn)
        d->writeBeside([&st] { st.step(); });
    else
        st.step();
    const qint64 key = sqlite3_last_insert_rowid(d->handle());
    m_saving = false;
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browse);
    d->written(m_base, this, changed, true, key);
    m_key = key;
    if (isQuery()) {
        m_keys.append(key);
        m_pos = count() - 1;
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
    if (count() == 0 || m_key < 0)
        throw Error(QStringLiteral("Operation bei leerer Datenmenge nicht möglich"));
    if (const QString c = keyHiddenBy(); !c.isEmpty()) throw keyHiddenError(m_base, c);
    materialize();
    needAllKeys();
    Database* d = m_db.data();
    d->aboutToWrite(m_base, this);
    Stmt st(
        d->handle(),
        QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(sql::quote(m_base), QString::number(m_key)));
    st.step();
    const qint64 key = m_key;
    m_rows.drop(key);
    m_keys.removeAt(m_pos);
    d->written(m_base, this, {}, true, key);
    setPosition(qMin(m_pos, count() - 1), false);
    m_eof = count() == 0;
    emit layoutChanged();
    emit currentChanged();
}

bool DataSet::locate(const QString& fields, const QVariant& values, LocateOptions options) {
    checkBrowse("Locate");
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList vals = names.size() > 1 ? values.toList() : QVariantList{values};
    if (vals.size() != names.size()) throw Error(QStringLiteral("Anzahl der Suchwerte passt nicht"));
    if (m_static) {
        for (qint64 p = 0; p < count(); ++p) {
            bool all = true;
            for (int i = 0; i < names.size() && all; ++i) {
                Field& f = fieldByName(names[i].trimmed());
                QVariant have = m_rows.result()[size_t(p)][size_t(f.index())];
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
    if (!m_static) offthread::pagesAtHand(m_db->handle(), true);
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
            const qint64 p = m_keys.positionOf(k);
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
            const qint64 p = m_keys.positionOf(k);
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
    // Each probe reads a row of its own: a file not in memory is read ahead first.
    if (!m_static) offthread::pagesAtHand(m_db->handle(), true);
    Field& f = fieldByName(fieldName);
    const QString column = sql::quote(m_columnNames.value(f.fieldName().toLower(), f.fieldName()));
    const bool ordered = !m_static && !m_cryptKey && isText(f.dataType()) && !m_src.order.isEmpty() &&
                         !m_src.order.first().desc &&
                         m_src.order.first().expr.compare(column, Qt::CaseInsensitive) == 0;
    if (!ordered) return locate(f.fieldName(), text, LocateOptions(loCaseInsensitive | loPartialKey));
    // The first row not before the text in the engine's German order, the order of the list. Each
    // probe reads the one value by its key: a page of rows around every probe would cost the window
    // thread twenty pages for one jump.
    Stmt& st =
        kept(m_locateStmt, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :__key").arg(column, m_src.from));
    const auto done = qScopeGuard([&st] { st.reset(); });
    const auto probe = [&](qint64 pos) {
        const qint64 key = m_keys.at(pos);
        if (const Row* r = m_rows.find(key)) return (*r)[size_t(f.index())].toString().toUtf8();
        st.reset();
        st.bindNamed(m_src.params);
        st.bind(QStringLiteral(":__key"), key);
        if (!st.step()) return QByteArray(); // gone meanwhile: sorts as an empty value
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.raw(), 0));
        return p ? QByteArray(p, sqlite3_column_bytes(st.raw(), 0)) : QByteArray();
    };
    const QByteArray want = text.toUtf8();
    qint64 lo = 0, hi = count();
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        const QByteArray have = probe(mid);
        if (sql::compareGerman(have.constData(), int(have.size()), want.constData(), int(want.size())) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= count() || !sql::fold(QString::fromUtf8(probe(lo))).startsWith(sql::fold(text))) return false;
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
        m_reading.wantKey = key;
        m_reading.wantPos = 0;
        // The list jumps to the record once it is whole: the keys read so far would only be copied.
        showWholeOnly(true);
        m_pos = m_key = -1;
        m_bof = m_eof = false;
        emit currentChanged();
        return true;
    }
    checkBrowse("FindKey");
    const qint64 pos = m_keys.positionOf(key);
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
    m_fetchStmt = {};
}

EditGuard::EditGuard(DataSet& ds, Kind kind) : m_ds(ds) {
    if (kind == Insert)
        ds.append();
    else
        ds.edit();
}

EditGuard::~EditGuard() {
    if (!m_open) return;
    try {
        m_ds.cancel();
    } catch (...) {
    }
}

void EditGuard::post() {
    m_ds.post();
    m_open = false;
}

void EditGuard::cancel() {
    m_ds.cancel();
    m_open = false;
}

} // namespace db
