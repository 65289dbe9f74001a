#include "KeyList.h"
#include "internal/OffThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdint>

namespace db {

namespace {

// Counts the times the window's thread processed events (and went to wait for input): the turns of
// the user's actions.
quint64 eventLoopTurn() {
    static std::atomic<quint64> turns{0};
    static std::atomic<bool> hooked{false};
    if (!hooked.load()) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            if (QAbstractEventDispatcher* e = QAbstractEventDispatcher::instance(app->thread())) {
                hooked = true;
                QObject::connect(e, &QAbstractEventDispatcher::aboutToBlock, e, [] { ++turns; });
                QObject::connect(e, &QAbstractEventDispatcher::awake, e, [] { ++turns; });
            }
        }
    }
    return turns.load();
}

} // namespace

const std::vector<qint64>& KeyList::noKeys() {
    static const std::vector<qint64> none;
    return none;
}

std::vector<qint64>& KeyList::own() {
    if (!m_keys)
        m_keys = std::make_shared<std::vector<qint64>>();
    else if (m_keys.use_count() > 1)
        m_keys = std::make_shared<std::vector<qint64>>(*m_keys);
    return *m_keys;
}

void KeyList::dropKeys() {
    // A long list is freed elsewhere; one a snapshot still holds goes with the snapshot.
    if (m_keys && (m_keys.use_count() > 1 || m_keys->size() >= 50000))
        offthread::discard(std::shared_ptr<void>(std::move(m_keys)));
    m_keys.reset();
}

std::shared_ptr<const std::vector<qint64>> KeyList::share() {
    if (!m_keys) m_keys = std::make_shared<std::vector<qint64>>();
    return m_keys;
}

void KeyList::assign(std::vector<qint64> keys, bool ascending) {
    dropKeys();
    m_keys = std::make_shared<std::vector<qint64>>(std::move(keys));
    m_ascending = ascending;
    dropIndex();
    m_linearLookups = 0;
}

std::vector<qint64> KeyList::release() {
    std::vector<qint64> out;
    if (m_keys) {
        if (m_keys.use_count() > 1) {
            out.reserve(withRoom(m_keys->size()));
            out.assign(m_keys->begin(), m_keys->end());
        } else
            out.swap(*m_keys);
        m_keys.reset();
    }
    dropIndex();
    return out;
}

void KeyList::dropIndex() {
    offthread::discard(m_index);
}

void KeyList::take(std::vector<qint64>& got, bool whole, bool wholeAscending) {
    if (whole) {
        // Swapped in, the old list freed elsewhere.
        dropKeys();
        m_keys = std::make_shared<std::vector<qint64>>();
        m_keys->swap(got);
        m_ascending = wholeAscending;
        dropIndex();
        return;
    }
    if (got.empty()) return;
    const std::vector<qint64>& now = keys();
    if (m_ascending &&
        ((!now.empty() && got.front() < now.back()) || !std::is_sorted(got.begin(), got.end())))
        m_ascending = false;
    dropIndex();
    if (now.size() < got.size()) {
        // The first screen before the rest: placed in front of the rest (no second long list).
        got.insert(got.begin(), now.begin(), now.end());
        if (m_keys && m_keys.use_count() == 1)
            m_keys->swap(got);
        else
            m_keys = std::make_shared<std::vector<qint64>>(std::move(got));
    } else {
        std::vector<qint64>& k = own();
        k.insert(k.end(), got.begin(), got.end());
    }
}

qint64 KeyList::find(qint64 key) const {
    if (m_ascending) {
        const qint64 p = lowerBound(key);
        return p < size() && keys()[size_t(p)] == key ? p : -1;
    }
    const std::vector<qint64>& k = keys();
    const auto it = std::find(k.begin(), k.end(), key);
    return it != k.end() ? qint64(it - k.begin()) : -1;
}

qint64 KeyList::lowerBound(qint64 key) const {
    const std::vector<qint64>& k = keys();
    return qint64(std::lower_bound(k.begin(), k.end(), key) - k.begin());
}

qint64 KeyList::positionOf(qint64 key) {
    if (m_ascending) return find(key);
    // A few lookups (the current record after a sort) scan the keys: the index (twice their memory,
    // and a sort that holds the window for a moment at a million rows) pays off only for many within
    // one action, a loop. Lookups spread over the user's actions (a row saved now and then) are
    // counted afresh at each turn of the event loop.
    const quint64 turn = eventLoopTurn();
    if (turn != m_lookupTurn) {
        m_lookupTurn = turn;
        m_linearLookups = 0;
    }
    if (m_index.empty() && m_linearLookups < 16) {
        ++m_linearLookups;
        return find(key);
    }
    if (m_index.empty() && !empty()) {
        const std::vector<qint64>& k = keys();
        m_index.reserve(k.size());
        for (size_t i = 0; i < k.size(); ++i)
            m_index.emplace_back(k[i], qint64(i));
        std::sort(m_index.begin(), m_index.end());
    }
    auto it = std::lower_bound(m_index.begin(), m_index.end(), std::pair<qint64, qint64>(key, -1));
    return it != m_index.end() && it->first == key ? it->second : -1;
}

void KeyList::removeAt(qint64 pos) {
    if (pos < 0 || pos >= size()) return;
    std::vector<qint64>& k = own();
    const qint64 key = k[size_t(pos)];
    k.erase(k.begin() + pos);
    if (m_index.empty()) return;
    const auto it = std::lower_bound(m_index.begin(), m_index.end(), std::pair<qint64, qint64>(key, -1));
    if (it != m_index.end() && it->first == key) m_index.erase(it);
    for (auto& e : m_index)
        if (e.second > pos) --e.second;
}

void KeyList::insertAt(qint64 pos, qint64 key) {
    std::vector<qint64>& k = own();
    k.insert(k.begin() + pos, key);
    if (m_ascending &&
        ((pos > 0 && k[size_t(pos - 1)] > key) || (pos + 1 < size() && k[size_t(pos + 1)] < key)))
        m_ascending = false;
    if (m_index.empty()) return;
    for (auto& e : m_index)
        if (e.second >= pos) ++e.second;
    const std::pair<qint64, qint64> entry(key, pos);
    m_index.insert(std::lower_bound(m_index.begin(), m_index.end(), entry), entry);
}

} // namespace db
