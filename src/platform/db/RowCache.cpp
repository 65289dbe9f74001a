#include "RowCache.h"
#include "KeyList.h"
#include "internal/OffThread.h"

namespace db {

namespace {
// Rows held beyond this many (each of some dozen values) are freed beside the window's thread.
constexpr size_t kRowsInline = 256;
// Rows held at most before a reading drops them.
constexpr qsizetype kRowsHeld = 8192;
// Rows read with the one asked for: the rest of a screen.
constexpr qint64 kPage = 64;
} // namespace

const RowCache::Row* RowCache::find(qint64 key) const {
    if (key < 0) return nullptr;
    if (m_whole) return key < qint64(m_result.size()) ? &m_result[size_t(key)] : nullptr;
    const auto it = m_rows.constFind(key);
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

std::vector<qint64> RowCache::toRead(qint64 key, qint64 posHint, const KeyList& keys) {
    std::vector<qint64> out{key};
    // A batch is read whole at its first row, whatever order its loop visits it in; rows dropped later
    // by writes are read again with the rows listed after them, as in any cursor.
    const bool whole = m_fetchWhole;
    m_fetchWhole = false;
    const qint64 from = whole ? 0 : posHint + 1;
    const qint64 to = whole ? keys.size() : qMin(keys.size(), posHint + kPage);
    for (qint64 p = from; p >= 0 && p < to; ++p) {
        const qint64 k = keys.at(p);
        if (k < 0) break;
        if (k != key && !m_rows.contains(k)) out.push_back(k);
    }
    return out;
}

void RowCache::put(const std::vector<qint64>& keys, QHash<qint64, Row>&& read, size_t width) {
    if (m_rows.size() > kRowsHeld) offthread::discard(m_rows, kRowsInline);
    for (auto it = read.begin(); it != read.end(); ++it)
        m_rows.insert(it.key(), std::move(it.value()));
    // Rows removed meanwhile by another workstation read as empty.
    for (qint64 k : keys)
        if (!m_rows.contains(k)) m_rows.insert(k, Row(width));
}

void RowCache::dropAll() {
    offthread::discard(m_rows, kRowsInline);
}

void RowCache::setResult(std::vector<Row> rows) {
    offthread::discard(m_result);
    m_result = std::move(rows);
    m_whole = true;
}

void RowCache::clear() {
    dropAll();
    offthread::discard(m_result);
    m_whole = false;
}

} // namespace db
