/*
 * Keeps grid layouts in ini files and carries them from and to a QHeaderView. writeLayout() writes
 * at once or, while a LayoutWritesBeside lives on the calling thread, queues the layout for the
 * writer thread; readLayout() asks that queue before the disk. The queue, the job being written
 * and the running flag are shared under m_lock, and m_idle wakes those who wait for a job or for
 * the thread's end. headerColumns() takes the entries from a header, and applyColumns() puts them
 * back once the caller has matched fields to logical columns.
 */
#include "LayoutFile.h"
#include "platform/db/OffThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace grid {

namespace {

// Layouts on disk only, whatever waits for the writer thread.
std::optional<Layout> readFile(const QString& path);

// Writes the file whole: QSettings replaces it through a saved copy, so that the next start finds the
// layout before or the layout after, never a part of one. Entries of an earlier layout are cleared first.
bool writeFile(const QString& path, const Layout& layout) {
    if (const std::optional<Layout> stored = readFile(path); stored && *stored == layout) return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.clear();
    s.beginGroup(QStringLiteral("Layout"));
    s.setValue(QStringLiteral("Version"), 1);
    s.setValue(QStringLiteral("SortField"), layout.sortField);
    s.setValue(QStringLiteral("SortOrder"),
               layout.sortOrder == Qt::DescendingOrder ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    if (!layout.findText.isEmpty()) s.setValue(QStringLiteral("FindText"), layout.findText);
    s.endGroup();
    s.beginWriteArray(QStringLiteral("Columns"));
    int i = 0;
    for (const LayoutColumn& c : layout.columns) {
        // QSettings counts array entries from 1 in the file: index 0 becomes "Columns/1/Field".
        // endArray() adds the count as "size", which readFile() uses as its upper limit.
        s.setArrayIndex(i++);
        s.setValue(QStringLiteral("Field"), c.field);
        s.setValue(QStringLiteral("Index"), c.index);
        s.setValue(QStringLiteral("Width"), c.width);
        s.setValue(QStringLiteral("Visible"), c.visible);
        if (c.alignment) s.setValue(QStringLiteral("Alignment"), int(c.alignment));
        if (c.summary != SummaryKind::None) {
            s.setValue(QStringLiteral("Summary"), int(c.summary));
            s.setValue(QStringLiteral("SummaryFormat"), c.summaryFormat);
            s.setValue(QStringLiteral("SummaryText"), c.summaryText);
        }
    }
    s.endArray();
    // Forces the write now; left to the destructor, a failure would come after status() was read.
    s.sync();
    return s.status() == QSettings::NoError;
}

// Layouts handed over by LayoutWritesBeside, written one after the other on a thread of their own that
// runs while there is something to write.
class Writer {
public:
    // Destroying a std::thread that is still joinable would end the program.
    ~Writer() { finish(); }

    void queue(const QString& path, const Layout& layout) {
        std::lock_guard l(m_lock);
        // The application's end waits for what was handed over (the window is gone by then).
        if (QCoreApplication* app = QCoreApplication::instance(); app && app != m_app) {
            // Remembered so that the routine is registered once per application object and not
            // with each layout.
            m_app = app;
            qAddPostRoutine(finishLayoutWrites);
        }
        bool replaced = false;
        for (auto& [p, l] : m_waiting)
            if (p == path) {
                l = layout; // the newest layout of a file replaces one still waiting
                replaced = true;
            }
        if (!replaced) m_waiting.emplace_back(path, layout);
        // The running loop will find the new entry: run() looks at the queue and clears m_running
        // under this same lock.
        if (m_running) return;
        // Assigning over a joinable std::thread would terminate the program. Joining with the lock
        // held cannot block, because run() takes no lock after clearing m_running.
        if (m_thread.joinable()) m_thread.join(); // ended: it has left its loop
        m_running = true;
        m_thread = std::thread([this] { run(); });
    }

    std::optional<Layout> pending(const QString& path) {
        std::lock_guard l(m_lock);
        // Waiting entries come before the current job, since one of the same path was handed over
        // later and is the newer layout.
        for (auto it = m_waiting.crbegin(); it != m_waiting.crend(); ++it)
            if (it->first == path) return it->second;
        if (m_current && m_current->first == path) return m_current->second;
        return std::nullopt;
    }

    // A write of the caller's own goes after the one being written and instead of one still waiting.
    void drop(const QString& path) {
        std::unique_lock l(m_lock);
        std::erase_if(m_waiting, [&](const auto& e) { return e.first == path; });
        // Without this wait the older layout could reach the disk after the caller's own and
        // replace it.
        m_idle.wait(l, [&] { return !m_current || m_current->first != path; });
    }

    void finish() {
        std::unique_lock l(m_lock);
        m_idle.wait(l, [this] { return !m_running; });
        // Moved out under the lock, so that only one of several callers joins the thread; the
        // others get an empty one.
        std::thread t = std::move(m_thread);
        l.unlock();
        if (t.joinable()) t.join();
    }

private:
    void run() {
        for (;;) {
            std::pair<QString, Layout> job;
            {
                std::lock_guard l(m_lock);
                m_current.reset();
                // Waiters can look only once the lock is free, so finish() already sees m_running
                // as set below.
                m_idle.notify_all();
                if (m_waiting.empty()) {
                    m_running = false;
                    return;
                }
                job = m_waiting.front();
                m_waiting.pop_front();
                // A copy stays here during the write, so that pending() still finds a layout that
                // has left the queue but may not be on disk.
                m_current = job;
            }
            // A layout that cannot be written is lost, never the program: the next change writes it again.
            db::offthread::guarded("Layout speichern", [&] { writeFile(job.first, job.second); });
        }
    }

    std::mutex m_lock;
    std::condition_variable m_idle;
    std::deque<std::pair<QString, Layout>> m_waiting;
    std::optional<std::pair<QString, Layout>> m_current;
    bool m_running = false;
    std::thread m_thread;
    QCoreApplication* m_app = nullptr;
};

Writer& writer() {
    static Writer w;
    return w;
}

// A counter, so that scopes can nest; one per thread, so that other threads go on writing
// directly.
thread_local int besideDepth = 0;

} // namespace

LayoutWritesBeside::LayoutWritesBeside() {
    ++besideDepth;
}

LayoutWritesBeside::~LayoutWritesBeside() {
    --besideDepth;
}

void finishLayoutWrites() {
    writer().finish();
}

bool writeLayout(const QString& path, const Layout& layout) {
    if (besideDepth > 0) {
        writer().queue(path, layout);
        // Means handed over, not written: a later failure on the writer thread does not reach this
        // caller.
        return true;
    }
    writer().drop(path);
    return writeFile(path, layout);
}

std::optional<Layout> readLayout(const QString& path) {
    if (std::optional<Layout> l = writer().pending(path)) return l;
    return readFile(path);
}

namespace {

std::optional<Layout> readFile(const QString& path) {
    // QSettings opens a missing file as an empty one without an error, so only this check tells no
    // layout from an empty one.
    if (!QFileInfo::exists(path)) return std::nullopt;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return std::nullopt;
    Layout l;
    s.beginGroup(QStringLiteral("Layout"));
    l.sortField = s.value(QStringLiteral("SortField")).toString();
    if (s.value(QStringLiteral("SortOrder")).toString() == QLatin1String("DESC"))
        l.sortOrder = Qt::DescendingOrder;
    l.findText = s.value(QStringLiteral("FindText")).toString();
    s.endGroup();
    // Only the entries the file holds are read: its count of entries may be damaged.
    s.beginGroup(QStringLiteral("Columns"));
    const int size = s.value(QStringLiteral("size"), 0).toInt();
    QList<int> present;
    for (const QString& g : s.childGroups()) {
        bool ok = false;
        const int k = g.toInt(&ok);
        // With a size of 3, groups 1, 3 and 7 give 1 and 3. A huge damaged size costs nothing, as
        // the loop runs over existing groups.
        if (ok && k >= 1 && k <= size) present << k;
    }
    // As text, "10" would come before "2".
    std::sort(present.begin(), present.end());
    for (const int k : std::as_const(present)) {
        s.beginGroup(QString::number(k));
        LayoutColumn c;
        c.field = s.value(QStringLiteral("Field")).toString();
        // An entry without a place takes the one its key implies: key 1 is place 0.
        c.index = s.value(QStringLiteral("Index"), k - 1).toInt();
        c.width = s.value(QStringLiteral("Width"), 0).toInt();
        c.visible = s.value(QStringLiteral("Visible"), true).toBool();
        c.alignment = Qt::Alignment(s.value(QStringLiteral("Alignment"), 0).toInt());
        c.summary = SummaryKind(s.value(QStringLiteral("Summary"), 0).toInt());
        c.summaryFormat = s.value(QStringLiteral("SummaryFormat")).toString();
        c.summaryText = s.value(QStringLiteral("SummaryText")).toString();
        s.endGroup();
        if (!c.field.isEmpty()) l.columns << c;
    }
    s.endGroup();
    return l;
}

} // namespace

QList<LayoutColumn> headerColumns(const QHeaderView* header, const std::function<QString(int)>& fieldOf) {
    QList<LayoutColumn> cols;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        LayoutColumn col;
        col.field = fieldOf(c);
        if (col.field.isEmpty()) continue;
        // The place counts skipped columns too: a column without a field between two others leaves
        // them at 0 and 2, a gap that applyColumns() fills again.
        col.index = v;
        col.width = header->sectionSize(c);
        col.visible = !header->isSectionHidden(c);
        cols << col;
    }
    return cols;
}

void applyColumns(QHeaderView* header, QList<std::pair<int, LayoutColumn>> stored) {
    for (const auto& [column, entry] : std::as_const(stored)) {
        // A hidden section reports size 0, so a column stored while hidden has no width here and
        // keeps the header's own for when it is shown.
        if (entry.width > 0) header->resizeSection(column, entry.width);
        header->setSectionHidden(column, !entry.visible);
    }
    // Stable, so that entries with the same place keep the caller's order.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const auto& a, const auto& b) { return a.second.index < b.second.index; });
    const int count = header->count();
    QList<int> others;
    for (int v = 0; v < count; ++v) {
        const int c = header->logicalIndex(v);
        const bool isStored =
            std::any_of(stored.cbegin(), stored.cend(), [c](const auto& e) { return e.first == c; });
        if (!isStored) others << c;
    }
    QList<int> order;
    int si = 0, oi = 0;
    for (int pos = 0; pos < count; ++pos) {
        // Example with four columns in the order 0, 1, 2, 3, where column 3 is stored at place 0
        // and column 0 at place 2: the others are 1 and 2, and the result is 3, 1, 0, 2. A stored
        // place past the end, such as 99, comes after the others have run out.
        if (si < stored.size() && (stored[si].second.index <= pos || oi >= others.size()))
            order << stored[si++].first;
        else if (oi < others.size())
            order << others[oi++];
    }
    for (int pos = 0; pos < order.size(); ++pos) {
        // Asked anew for each column, as earlier moves shift the rest. Places before pos are
        // settled, so the wanted column stands at pos or to its right and no move disturbs them.
        const int from = header->visualIndex(order[pos]);
        if (from != pos) header->moveSection(from, pos);
    }
}

} // namespace grid
