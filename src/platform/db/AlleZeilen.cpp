/*
 * Walks long lists of row keys in batches, so that locks and transactions stay short. stapelweise
 * is the core: it cuts the keys into Stapel objects, passes each to a work function, commits, runs
 * the calls queued for after the commit and adds up the counts. alleZeilen and alleZeilenSetzen
 * supply only that work, while Stapelleser reads batches on demand. imArbeiter moves a walk to a
 * second thread and relays steps and cancel through atomics. Anweisungsprotokoll records
 * statements through SQLite's trace hook into one global list under a mutex.
 */
#include "AlleZeilen.h"
#include "Database.h"
#include "Sql.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace db {

qint64 Stapel::jedeZeile(const std::function<bool(qint64)>& zeile) {
    // Rows before this batch: with 700 keys in batches of 300 the last has bis 700 and 100 keys,
    // so anfang is 600 and its first row reports 601.
    const qint64 anfang = bis - qint64(schluessel.size());
    qint64 erledigt = 0;
    // Leaving -1 tells stapelweise that rows are counted and reported here, so it does not report
    // the batch's end again.
    m_besucht = 0;
    for (const qint64 k : schluessel) {
        if (m_besucht > 0 && m_fortschritt && m_fortschritt->abgebrochen()) {
            // Only a flag: the work still returns normally, so the batch commits the rows done,
            // and stapelweise stops afterwards.
            m_abgebrochen = true;
            break;
        }
        if (zeile(k)) ++erledigt;
        ++m_besucht;
        if (m_fortschritt) m_fortschritt->schritt(anfang + m_besucht, m_gesamt);
    }
    return erledigt;
}

void Stapel::nachCommit(std::function<void()> danach) {
    m_danach.push_back(std::move(danach));
}

AlleZeilenErgebnis stapelweise(const std::vector<qint64>& schluessel, int groesse, Fortschritt* fortschritt,
                               Database* schreiben, const std::function<qint64(Stapel&)>& arbeit) {
    AlleZeilenErgebnis e;
    const qint64 gesamt = qint64(schluessel.size());
    // At least 1: with 0, ende would equal i and the loop would never advance.
    const size_t n = size_t(qMax(1, groesse));
    if (fortschritt) fortschritt->schritt(0, gesamt);
    for (size_t i = 0; i < schluessel.size() && !e.abgebrochen;) {
        if (fortschritt && fortschritt->abgebrochen()) {
            e.abgebrochen = true;
            break;
        }
        const size_t ende = qMin(schluessel.size(), i + n);
        Stapel s;
        // A view into the caller's vector, not a copy: the keys must stay unchanged until the walk
        // ends.
        s.schluessel = std::span<const qint64>(schluessel).subspan(i, ende - i);
        s.bis = qint64(ende);
        s.m_fortschritt = fortschritt;
        s.m_gesamt = gesamt;
        qint64 erledigt = 0;
        if (schreiben) {
            // Immediate: a deferred batch would meet another workstation's lock at its first write and fail
            // at once instead of waiting for it.
            Database::Transaction tx(*schreiben, true);
            erledigt = arbeit(s);
            tx.commit();
        } else {
            erledigt = arbeit(s);
        }
        // Runs after the transaction's scope has closed. An exception from the work or the commit
        // skips these calls; one thrown by them leaves this batch committed.
        for (const auto& danach : s.m_danach)
            danach();
        // A batch taken whole counts all its keys as visited: 300 keys with 290 done give 10
        // skipped. After a cancel at row 120 only those 120 count, and the rest are neither done
        // nor skipped.
        const qint64 besucht = s.m_besucht < 0 ? qint64(ende - i) : s.m_besucht;
        e.erledigt += erledigt;
        e.uebersprungen += besucht - erledigt;
        e.abgebrochen = s.m_abgebrochen;
        if (s.m_besucht < 0 && fortschritt) fortschritt->schritt(qint64(ende), gesamt);
        i = ende;
    }
    return e;
}

Stapelleser::Stapelleser(DataSet* quelle, std::vector<qint64> schluessel, int groesse)
    : m_quelle(quelle), m_keys(std::move(schluessel)) {
    if (groesse > 0 && quelle && liestNachSchluessel(*quelle)) m_groesse = size_t(groesse);
}

bool Stapelleser::liestNachSchluessel(const DataSet& quelle) {
    return quelle.canModify() && !quelle.baseTable().isEmpty();
}

DataSet* Stapelleser::zeile(size_t pos) {
    if (pos >= m_keys.size() || !m_quelle) return nullptr;
    DataSet* cursor = m_quelle;
    if (m_groesse > 0) {
        // Rounds down to the batch's first position: pos 457 with batches of 200 gives 400.
        const size_t start = pos / m_groesse * m_groesse;
        // The null test is needed for the first batch, whose start 0 equals the initial m_start.
        // It also makes a batch whose reading threw be read again.
        if (!m_batch || start != m_start) {
            // Ends the life of the cursor handed out for the previous batch: a row from zeile must
            // not be used after asking for one in another batch.
            m_batch.reset();
            const size_t ende = qMin(m_keys.size(), start + m_groesse);
            // Read by a worker: a batch of a long list on a busy disk would hold the window still.
            m_batch = m_quelle->rowsWithKeysOnWorker(
                std::vector<qint64>(m_keys.begin() + qint64(start), m_keys.begin() + qint64(ende)),
                m_verbindung);
            m_start = start;
        }
        cursor = m_batch.get();
    }
    return cursor->findKey(m_keys[pos]) ? cursor : nullptr;
}

AlleZeilenErgebnis alleZeilen(DataSet& liste, Fortschritt* fortschritt,
                              const std::function<void(DataSet& zeile)>& arbeit, int stapel) {
    Database* d = liste.database();
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(liste.databaseName()));
    // Keys of the list as it stands now: rows changed or deleted on the way are neither missed nor
    // visited twice.
    return stapelweise(liste.keySnapshot(), stapel, fortschritt, d, [&](Stapel& s) {
        // Read after the batch has taken the write lock, so no other connection can change these
        // rows between reading and posting.
        const std::unique_ptr<DataSet> zeilen =
            liste.rowsWithKeys(std::vector<qint64>(s.schluessel.begin(), s.schluessel.end()));
        return s.jedeZeile([&](qint64 k) {
            // Not found: deleted meanwhile, also by the work itself further up the list.
            if (!zeilen->findKey(k)) return false;
            Bearbeitung b(*zeilen);
            arbeit(*zeilen);
            b.post();
            return true;
        });
    });
}

AlleZeilenErgebnis alleZeilenSetzen(DataSet& liste, Fortschritt* fortschritt, const QString& feld,
                                    const QString& wert, int stapel) {
    return alleZeilenSetzen(liste, liste.keySnapshot(), fortschritt, feld, wert, stapel);
}

AlleZeilenErgebnis alleZeilenSetzen(DataSet& liste, const std::vector<qint64>& keys, Fortschritt* fortschritt,
                                    const QString& feld, const QString& wert, int stapel) {
    Database* d = liste.database();
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(liste.databaseName()));
    const QString tabelle = liste.baseTable();
    // The expression works on stored values: an encrypted table holds none it could read.
    if (tabelle.isEmpty() || !liste.canModify() || d->isEncrypted(tabelle))
        throw Error(QStringLiteral("Die Liste kann nicht geändert werden"));
    // wert goes in as SQL text while table and column are quoted, so a text literal must bring its
    // own quotes.
    const QString kopf =
        QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ").arg(sql::quote(tabelle), sql::quote(feld), wert);
    return stapelweise(keys, stapel, fortschritt, d, [&](Stapel& s) {
        d->aboutToWrite(tabelle, nullptr);
        // Called after this work function has returned, so it may refer only to variables of the
        // enclosing function. A batch that fails never announces its change.
        s.nachCommit([&] { d->written(tabelle, nullptr, {feld}, false, -1); });
        return qint64(d->exec(kopf + inKeys(QStringLiteral("rowid"), s.schluessel)));
    });
}

namespace {

// The worker's side of the progress: steps and the cancel cross threads as plain values.
class Weiterleitung : public Fortschritt {
public:
    void schritt(qint64 erledigt, qint64 gesamt) override {
        m_gesamt.store(gesamt);
        m_erledigt.store(erledigt);
    }
    bool abgebrochen() override { return m_halt.load(); }
    qint64 erledigt() const { return m_erledigt.load(); }
    qint64 gesamt() const { return m_gesamt.load(); }
    void halt() { m_halt.store(true); }

private:
    std::atomic<qint64> m_erledigt{0}, m_gesamt{0};
    std::atomic<bool> m_halt{false};
};

// How often the waiting thread shows the worker's progress and asks for a cancel.
constexpr auto kTakt = std::chrono::milliseconds(25);

} // namespace

AlleZeilenErgebnis imArbeiter(Fortschritt* fortschritt,
                              const std::function<AlleZeilenErgebnis(Fortschritt*)>& arbeit) {
    // The worker uses these locals by reference, so each way out below joins it first.
    Weiterleitung w;
    std::mutex lock;
    std::condition_variable geweckt;
    bool fertig = false;
    AlleZeilenErgebnis e;
    std::exception_ptr fehler;
    std::thread arbeiter([&] {
        sql::quietThread();
        try {
            // Written without the lock: the waiting thread reads e and fehler only after the join.
            e = arbeit(&w);
        } catch (...) {
            // An exception leaving the thread's function would end the program.
            fehler = std::current_exception();
        }
        std::lock_guard l(lock);
        fertig = true;
        geweckt.notify_all();
    });
    const auto zeigen = [&] {
        if (fortschritt) {
            fortschritt->schritt(w.erledigt(), w.gesamt());
            // Only a request: the loop keeps waiting until the worker has noticed it and ended.
            if (fortschritt->abgebrochen()) w.halt();
        } else if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    try {
        for (;;) {
            // Shown once at least, however quick the worker is.
            zeigen();
            // Locked only after zeigen, so the worker can finish while progress is being painted.
            std::unique_lock l(lock);
            if (geweckt.wait_for(l, kTakt, [&] { return fertig; })) break;
        }
    } catch (...) {
        // A failing progress report must not leave the worker behind.
        w.halt();
        arbeiter.join();
        throw;
    }
    arbeiter.join();
    if (fehler) std::rethrow_exception(fehler);
    // Steps reported since the last tick would otherwise not be shown.
    if (fortschritt) fortschritt->schritt(w.erledigt(), w.gesamt());
    return e;
}

namespace {

// Guards the pointer and the list, since the trace callback runs on whichever thread executes the
// statement.
QMutex g_protokollLock;
QList<Anweisungsprotokoll::Lauf>* g_protokoll = nullptr;

int protokolliere(unsigned, void*, void* stmt, void*) {
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    QMutexLocker l(&g_protokollLock);
    if (g_protokoll) g_protokoll->append({std::this_thread::get_id(), QString::fromUtf8(text ? text : "")});
    return 0;
}

int protokollAnmelden(sqlite3* h, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, protokolliere, nullptr);
    return SQLITE_OK;
}

using Einstieg = void (*)();

} // namespace

Anweisungsprotokoll::Anweisungsprotokoll(const QList<Database*>& offen) : m_offen(offen) {
    {
        QMutexLocker l(&g_protokollLock);
        if (g_protokoll) throw Error(QStringLiteral("Es läuft schon ein Anweisungsprotokoll"));
        // The list exists before the hooks are set, so no traced statement is lost. A second
        // recorder throws before touching any connection.
        g_protokoll = new QList<Lauf>;
    }
    for (Database* d : m_offen)
        if (d && d->handle()) sqlite3_trace_v2(d->handle(), SQLITE_TRACE_STMT, protokolliere, nullptr);
    // SQLite calls the entry point for each connection opened from now on; the cast only fits the
    // parameter's type.
    sqlite3_auto_extension(reinterpret_cast<Einstieg>(&protokollAnmelden));
}

Anweisungsprotokoll::~Anweisungsprotokoll() {
    // Unregistered first, so no new connection gets the hook during the teardown. The databases
    // given to the constructor must still exist here, as their handles are used once more.
    sqlite3_cancel_auto_extension(reinterpret_cast<Einstieg>(&protokollAnmelden));
    for (Database* d : m_offen)
        if (d && d->handle()) sqlite3_trace_v2(d->handle(), 0, nullptr, nullptr);
    // Connections opened meanwhile may still trace; with no record they note nothing.
    QMutexLocker l(&g_protokollLock);
    delete g_protokoll;
    g_protokoll = nullptr;
}

QList<Anweisungsprotokoll::Lauf> Anweisungsprotokoll::laeufe() const {
    QMutexLocker l(&g_protokollLock);
    // A copy made under the lock, so the caller can read it while other threads go on recording.
    return g_protokoll ? *g_protokoll : QList<Lauf>{};
}

} // namespace db
