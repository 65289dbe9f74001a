#pragma once
// The rows of a cursor held in memory: a part of DataSet, kept apart so that its state can be read on
// its own. Rows of a live list are read by key on demand, a page at a time, and held up to a bound;
// a result read whole (joins, groups) is held whole, its row i under key i.
#include <QHash>
#include <QVariant>
#include <vector>

namespace db {

class KeyList;

class RowCache {
public:
    using Row = std::vector<QVariant>;

    // The row of `key`, or null when it is not held.
    const Row* find(qint64 key) const;
    // The keys to read for the row of `key` at position `posHint`: it and the rows listed after it
    // that are not held (a page), or the whole batch at its first row (see readWholeAtFirst).
    std::vector<qint64> toRead(qint64 key, qint64 posHint, const KeyList& keys);
    // Rows read for `keys`: those the reading did not find (deleted meanwhile) read as empty rows of
    // `width` values. Beyond a bound the rows held before are dropped first.
    void put(const std::vector<qint64>& keys, QHash<qint64, Row>&& read, size_t width);
    void put(qint64 key, Row r) { m_rows.insert(key, std::move(r)); }
    void drop(qint64 key) { m_rows.remove(key); }
    // Drops the rows read by key (freed beside the window's thread when many).
    void dropAll();
    // A batch for a loop: all its rows are read at the first one asked for (once).
    void readWholeAtFirst(bool on) { m_fetchWhole = on; }

    // A result read whole, in place of what was held.
    void setResult(std::vector<Row> rows);
    const std::vector<Row>& result() const { return m_result; }
    // Drops every row (a batch's readWholeAtFirst stays).
    void clear();

    // Rows held, for the memory estimate.
    qint64 held() const { return qint64(m_rows.size()) + qint64(m_result.size()); }

private:
    QHash<qint64, Row> m_rows;
    bool m_fetchWhole = false;
    std::vector<Row> m_result;
    bool m_whole = false;
};

} // namespace db
