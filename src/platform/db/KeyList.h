#pragma once
// The listed keys of a cursor in its order, and the way from a key back to its position: a part of
// DataSet, kept apart so that its state can be read on its own.
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class KeyList {
public:
    qint64 size() const { return qint64(keys().size()); }
    bool empty() const { return keys().empty(); }
    // Key at position pos; -1 when beyond the list.
    qint64 at(qint64 pos) const { return pos >= 0 && pos < size() ? keys()[size_t(pos)] : -1; }
    // In key order: then positions are found by binary search.
    bool ascending() const { return m_ascending; }
    const std::vector<qint64>& keys() const { return m_keys ? *m_keys : noKeys(); }
    // The keys as they are now, shared with the list until it changes (then the list copies): a
    // snapshot of a million keys costs no copy.
    std::shared_ptr<const std::vector<qint64>> share();

    // A new list in place of this one (the old one freed beside the window's thread).
    void assign(std::vector<qint64> keys, bool ascending);
    void clear() { assign({}, true); }
    // Hands the keys out; the list is empty afterwards.
    std::vector<qint64> release();
    // Keys a worker read: appended, or all read so far (`whole`) in place of those taken before.
    void take(std::vector<qint64>& got, bool whole, bool wholeAscending);

    // Position of `key`, -1 when it is not listed. A few lookups scan the keys; many within one of the
    // user's actions (a loop) build a sorted index once.
    qint64 positionOf(qint64 key);
    // The same for a single lookup that builds nothing (the current record after a new reading).
    qint64 find(qint64 key) const;
    // Where `key` belongs in a list in key order.
    qint64 lowerBound(qint64 key) const;

    void removeAt(qint64 pos);
    void insertAt(qint64 pos, qint64 key);
    void append(qint64 key) { insertAt(size(), key); }

    // Room for a list of n keys with space for keys placed later (a saved row): one key placed into a
    // full list of a million would copy the whole list on the window's thread.
    static size_t withRoom(size_t n) { return n + n / 64 + 256; }

    // Bytes held by the keys and the index.
    qint64 memory() const { return qint64(keys().capacity()) * 8 + qint64(m_index.capacity()) * 16; }

private:
    void dropIndex();
    static const std::vector<qint64>& noKeys();
    // The keys to change: copied first while a snapshot shares them.
    std::vector<qint64>& own();
    void dropKeys();
    std::shared_ptr<std::vector<qint64>> m_keys; // null: none
    bool m_ascending = true;
    std::vector<std::pair<qint64, qint64>> m_index; // (key, position), sorted; built when needed
    int m_linearLookups = 0;                        // lookups by scan in this turn of the user's
    quint64 m_lookupTurn = 0;                       // the turn they were counted in
};

} // namespace db
