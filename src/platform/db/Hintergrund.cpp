/*
 * Runs queued SQL statements as one transaction on a worker thread with its own SQLite connection,
 * while the calling thread keeps the window painted and reports progress. lies(), schreibt() and
 * anweisung() collect the work, and ausfuehren() runs it once. The two threads meet in Impl under
 * one lock: the worker goes from Laeuft to Bereit with the transaction still open, the caller
 * answers with Schreiben or Verwerfen, and the worker then commits or rolls back and ends in
 * Fertig. Results are read after the worker has been joined, and the target's Database object is
 * used by the calling thread alone.
 */
#include "Hintergrund.h"
#include "DataSet.h"
#include "Database.h"
#include "Fortschritt.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTime>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace db {

namespace {

// How often the waiting thread looks at the worker: the window paints and "Abbrechen" reacts at this pace.
constexpr auto kTakt = std::chrono::milliseconds(25);

// ---- functions of the worker connection ----------------------------------------------------------

void fnSchritt(sqlite3_context* ctx, int, sqlite3_value** v) {
    auto* stand = static_cast<std::atomic<qint64>*>(sqlite3_user_data(ctx));
    const qint64 x = sqlite3_value_int64(v[0]);
    // The highest step wins, so rows visited out of order never move the bar back. Load and store
    // need not be one atomic step: the worker is the only writer. Relaxed order is enough because
    // no other data depends on this number.
    if (x > stand->load(std::memory_order_relaxed)) stand->store(x, std::memory_order_relaxed);
    // The constant 1 lets a statement carry the call inside a condition without changing which
    // rows it takes.
    sqlite3_result_int(ctx, 1);
}

void ergebnisText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which are gone when this function returns.
    sqlite3_result_text64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A text as a posted record stores it: NULL as '', cut to the field's width as posting cuts.
void fnText(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    // Asked after sqlite3_value_text(), whose conversion to UTF-8 decides the byte count.
    const int bytes = sqlite3_value_bytes(v[0]);
    const qint64 breite = sqlite3_value_int64(v[1]);
    // No character takes less than a byte: short texts need no look at their characters.
    if (breite <= 0 || bytes <= breite) {
        sqlite3_result_text(ctx, t ? t : "", bytes, SQLITE_TRANSIENT);
        return;
    }
    // A text longer in bytes may still fit in characters: ten umlauts take 20 bytes yet fill a
    // width of 10. storedForm() is asked so that the result agrees with posted records.
    FieldDef def;
    def.type = FieldType::String;
    def.size = int(breite);
    ergebnisText(ctx, storedForm(QString::fromUtf8(t, bytes), def).toString());
}

bool ziffern(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}
// Expects digits checked by ziffern() before; with the two or four digits passed here the result
// cannot overflow. "07" gives 7.
int zahl(const char* p, int n) {
    int z = 0;
    for (int i = 0; i < n; ++i)
        z = z * 10 + (p[i] - '0');
    return z;
}

// The date at the start of a value as a cursor reads it and a posted date field stores it:
// 'YYYY-MM-DD' (with the suffix of the second argument), '' when there is none.
void fnDatum(sqlite3_context* ctx, int argc, sqlite3_value** v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    const int bytes = t ? sqlite3_value_bytes(v[0]) : 0;
    QByteArray datum;
    // The common form is checked on the bytes, without building a QString for each row; the length
    // test comes first, so no byte past the end is read. '2024-03-05 10:20' gives '2024-03-05'.
    // '2024-02-30' has the form but is no day, and gives '' without a second attempt below.
    if (bytes >= 10 && ziffern(t, 4) && t[4] == '-' && ziffern(t + 5, 2) && t[7] == '-' &&
        ziffern(t + 8, 2)) {
        if (QDate::isValid(zahl(t, 4), zahl(t + 5, 2), zahl(t + 8, 2))) datum = QByteArray(t, 10);
    } else if (t) {
        const QDate d = QDate::fromString(QString::fromUtf8(t, bytes).left(10), Qt::ISODate);
        if (d.isValid()) datum = d.toString(Qt::ISODate).toUtf8();
    }
    // The suffix follows only a date that was found, so a value without one stays '' instead of
    // becoming a bare suffix.
    if (!datum.isEmpty() && argc > 1 && sqlite3_value_type(v[1]) != SQLITE_NULL)
        datum += reinterpret_cast<const char*>(sqlite3_value_text(v[1]));
    sqlite3_result_text64(ctx, datum.constData(), sqlite3_uint64(datum.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

// A time as a cursor reads it ('HH:MM:SS' or 'HH:MM') and a posted time field stores it; NULL when none.
void fnZeit(sqlite3_context* ctx, int, sqlite3_value** v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    const int bytes = t ? sqlite3_value_bytes(v[0]) : 0;
    // A complete valid time is handed back unchanged. '25:00:00' has the form but fails isValid(),
    // goes on to the parsing below and ends as NULL; '08:15' becomes '08:15:00' there.
    if (bytes == 8 && ziffern(t, 2) && t[2] == ':' && ziffern(t + 3, 2) && t[5] == ':' && ziffern(t + 6, 2) &&
        QTime::isValid(zahl(t, 2), zahl(t + 3, 2), zahl(t + 6, 2))) {
        sqlite3_result_text(ctx, t, 8, SQLITE_TRANSIENT);
        return;
    }
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(t, bytes);
    QTime z = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!z.isValid()) z = QTime::fromString(s, QStringLiteral("HH:mm"));
    if (z.isValid())
        ergebnisText(ctx, z.toString(QStringLiteral("HH:mm:ss")));
    else
        sqlite3_result_null(ctx);
}

void exec(sqlite3* h, const char* sql) {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sql::throwError(h, rc);
}

} // namespace

struct Hintergrund::Impl {
    Database& ziel;
    QString datei;
    QList<std::pair<QString, QString>> dazu; // (schema, file)
    // Tables announced by schreibt(); the statements are not searched for table names.
    QStringList tabellen;
    QList<std::pair<QString, QVariantMap>> anweisungen;
    // One entry for each statement that completed, in the order of anweisungen, as in werte.
    // Filled by the worker, read after the join.
    std::vector<qint64> geaendert;
    std::vector<QVariant> werte;
    int busyMs; // as the target's own connection waits for another workstation
    // One object serves one run: results, decision and progress are not reset.
    bool gelaufen = false;

    // Shared with the worker.
    enum class Zustand { Laeuft, Bereit, Fertig };
    // Set by the calling thread; Offen keeps a finished worker waiting with its transaction open.
    enum class Entscheid { Offen, Schreiben, Verwerfen };
    std::mutex lock;
    std::condition_variable geweckt;
    Zustand zustand = Zustand::Laeuft;
    Entscheid entscheid = Entscheid::Offen;
    bool abgebrochen = false;
    // Set only while the worker's connection may be interrupted; read and changed under the lock.
    sqlite3* handle = nullptr;
    std::optional<Error> fehler;
    std::atomic<qint64> stand{0};

    explicit Impl(Database& d) : ziel(d), busyMs(d.busyTimeout()) {}

    void arbeite();
    void warte(Fortschritt* f, qint64 gesamt);
    void abbrechen() {
        std::lock_guard l(lock);
        abgebrochen = true;
        // Called with the lock held, so the worker cannot clear the handle and close the
        // connection in between.
        if (handle) sqlite3_interrupt(handle);
    }
};

void Hintergrund::Impl::arbeite() {
    sql::quietThread();
    sqlite3* h = nullptr;
    try {
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        const int rc = sqlite3_open_v2(datei.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) sql::throwError(h, rc);
        {
            std::lock_guard l(lock);
            handle = h;
            if (abgebrochen) sqlite3_interrupt(h);
        }
        sql::setUpWorker(h, busyMs, dazu);
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        // Registered without SQLITE_DETERMINISTIC, unlike the others: the call has a side effect,
        // and the engine may reuse the result of a deterministic function instead of calling it
        // again.
        sqlite3_create_function(h, "bvschritt", 1, SQLITE_UTF8, &stand, fnSchritt, nullptr, nullptr);
        sqlite3_create_function(h, "bvtext", 2, flags, nullptr, fnText, nullptr, nullptr);
        sqlite3_create_function(h, "bvdatum", 1, flags, nullptr, fnDatum, nullptr, nullptr);
        sqlite3_create_function(h, "bvdatum", 2, flags, nullptr, fnDatum, nullptr, nullptr);
        sqlite3_create_function(h, "bvzeit", 1, flags, nullptr, fnZeit, nullptr, nullptr);
        exec(h, "BEGIN");
        for (const auto& [text, params] : anweisungen) {
            sql::Stmt st(h, text);
            st.bindNamed(params);
            // Only the first column of the first row is kept; a statement without rows leaves an
            // invalid QVariant.
            werte.push_back(st.step() ? st.value(0) : QVariant());
            // SQLite keeps this count until the next INSERT, UPDATE or DELETE, so a reading
            // statement repeats the number of the one before it.
            geaendert.push_back(sqlite3_changes64(h));
        }
        Entscheid e;
        {
            std::unique_lock l(lock);
            zustand = Zustand::Bereit;
            geweckt.notify_all();
            // The predicate also covers a decision made before the worker got here, as when a
            // progress report threw; a plain wait would miss that notification.
            geweckt.wait(l, [this] { return entscheid != Entscheid::Offen; });
            e = entscheid;
        }
        // Runs without the lock, so that the calling thread can go on painting during a long
        // commit.
        exec(h, e == Entscheid::Schreiben ? "COMMIT" : "ROLLBACK");
    } catch (const Error& e) {
        std::lock_guard l(lock);
        fehler = e;
    }
    {
        // Cleared before the connection is closed: a late abbrechen() then finds no handle to
        // interrupt.
        std::lock_guard l(lock);
        handle = nullptr;
    }
    if (h) {
        // An interrupted write has rolled back on its own; anything else left open goes now.
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(h);
    }
    // Last of all and on every path, after an error too: warte() leaves its loop only at Fertig.
    std::lock_guard l(lock);
    zustand = Zustand::Fertig;
    geweckt.notify_all();
}

void Hintergrund::Impl::warte(Fortschritt* f, qint64 gesamt) {
    // Until the commit the statements' progress fills nine tenths of the bar: the commit of many rows
    // takes its time too.
    auto gezeigt = [&] { return qBound(qint64(0), stand.load(std::memory_order_relaxed) * 9 / 10, gesamt); };
    QElapsedTimer gemalt;
    gemalt.start();
    auto malen = [&] {
        if (gemalt.elapsed() < kTakt.count() || !QCoreApplication::instance()) return;
        // User input stays queued, so no click can start another action in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        gemalt.restart();
    };
    qint64 gemeldet = 0; // the last value shown; 0: none yet
    bool abbruch = false;
    // Reports a step; true when the user cancels.
    auto melde = [&](qint64 wert) {
        f->schritt(wert, gesamt);
        gemeldet = wert;
        return f->abgebrochen();
    };
    for (;;) {
        Zustand z;
        Entscheid e;
        {
            // The state is copied and the lock let go before any report: a report may run a
            // dialog, and the worker must not wait for that.
            std::unique_lock l(lock);
            geweckt.wait_for(l, kTakt, [this] { return zustand != Zustand::Laeuft; });
            z = zustand;
            e = entscheid;
        }
        if (z == Zustand::Fertig) break;
        if (z == Zustand::Bereit && e == Entscheid::Offen) {
            // An interrupt may come when no statement is left to stop. The worker then reaches
            // Bereit as usual, and the remembered abbruch still turns its work into a rollback.
            bool schreiben = !abbruch;
            if (schreiben && f) {
                const qint64 p = gezeigt();
                // Work too quick to have shown anything reports its share first: with 500 of 1000
                // steps counted that is 450, then 1000. With gesamt 0 the share is 0 and only the
                // final report is made.
                if (gemeldet == 0 && p > 0 && p < gesamt && melde(p)) schreiben = false;
                // The last chance to cancel: later turns of the loop report nothing, so the user
                // is not asked again once Schreiben is set.
                if (schreiben && melde(gesamt)) schreiben = false;
            }
            abbruch = abbruch || !schreiben;
            std::lock_guard l(lock);
            entscheid = schreiben ? Entscheid::Schreiben : Entscheid::Verwerfen;
            geweckt.notify_all();
            continue;
        }
        // Progress is shown from the first row on; the dialog lets events through as it paints.
        const qint64 p = gezeigt();
        if (f && !abbruch && z == Zustand::Laeuft && p > 0) {
            if (melde(p)) {
                // Stops further reports, but the loop goes on until the worker has rolled back and
                // closed its connection.
                abbruch = true;
                abbrechen();
            }
        } else {
            malen();
        }
    }
}

Hintergrund::Hintergrund(Database& ziel) : d(std::make_unique<Impl>(ziel)) {
    if (!ziel.isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(ziel.alias()));
    d->datei = QFileInfo(ziel.location()).absoluteFilePath();
}

Hintergrund::~Hintergrund() = default;

QString Hintergrund::lies(Database& quelle) {
    if (!quelle.isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(quelle.alias()));
    const QFileInfo fi(quelle.location());
    // Canonical paths see through links, so the target's own file under another path is not
    // attached a second time.
    if (fi.canonicalFilePath() == QFileInfo(d->datei).canonicalFilePath()) return QStringLiteral("main");
    // A file asked for again keeps its schema; new ones are numbered q1, q2 and so on, and
    // attached when the worker sets up its connection.
    for (const auto& [schema, file] : d->dazu)
        if (file == fi.absoluteFilePath()) return sql::quote(schema);
    const QString schema = QStringLiteral("q%1").arg(d->dazu.size() + 1);
    d->dazu.append({schema, fi.absoluteFilePath()});
    return sql::quote(schema);
}

// Needed for each table the statements change: only tables named here are announced to the target
// before the run and reported as written after it.
void Hintergrund::schreibt(const QString& tabelle) {
    d->tabellen << tabelle;
}

// Only queued here. The order of the calls is the order of execution and gives the index for
// geaendert() and wert().
void Hintergrund::anweisung(const QString& sql, const QVariantMap& werte) {
    d->anweisungen.append({sql, werte});
}

bool Hintergrund::ausfuehren(Fortschritt* fortschritt, qint64 gesamt) {
    if (d->gelaufen) throw Error(QStringLiteral("Die Arbeit ist schon gelaufen"));
    d->gelaufen = true;
    // The worker needs the file's write lock: a transaction of this thread's connection would hold it.
    if (d->ziel.inTransaction())
        throw Error(QStringLiteral("Datenbank '%1' ist in einer Transaktion").arg(d->ziel.alias()));
    for (const auto& [text, werte] : std::as_const(d->anweisungen))
        sql::noteStatement(text);
    // Done on this thread before the worker exists, because the worker does not use the Database
    // object.
    for (const QString& t : std::as_const(d->tabellen))
        d->ziel.aboutToWrite(t, nullptr);
    std::thread arbeiter([this] { d->arbeite(); });
    try {
        d->warte(fortschritt, gesamt);
    } catch (...) {
        // A failing progress report must not leave the worker behind.
        d->abbrechen();
        {
            // An interrupt does not wake a worker that waits at Bereit; only a decision does, and
            // without it the join below would never return.
            std::lock_guard l(d->lock);
            d->entscheid = Impl::Entscheid::Verwerfen;
            d->geweckt.notify_all();
        }
        arbeiter.join();
        throw;
    }
    arbeiter.join();
    const bool verworfen = d->abgebrochen || d->entscheid == Impl::Entscheid::Verwerfen;
    // A cancelled statement ends with an error in the worker too. That one is expected and becomes
    // the result false; only a failure nobody asked for is thrown.
    if (d->fehler && !verworfen) throw *d->fehler;
    if (verworfen) return false;
    // Reported only after the commit has succeeded, so a rollback leaves the target without a
    // notice of changes.
    for (const QString& t : std::as_const(d->tabellen))
        d->ziel.written(t, nullptr, {}, true, -1);
    return true;
}

qint64 Hintergrund::geaendert(int i) const {
    // 0 for an index out of range and for a statement that never completed.
    return i >= 0 && i < int(d->geaendert.size()) ? d->geaendert[size_t(i)] : 0;
}

QVariant Hintergrund::wert(int i) const {
    return i >= 0 && i < int(d->werte.size()) ? d->werte[size_t(i)] : QVariant();
}

// Waits until the rows are gone, without progress or a way to cancel. As with any run, the
// database must not be in a transaction.
void Hintergrund::leeren(Database& db, const QString& tabelle) {
    if (!db.tableExists(tabelle)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(tabelle));
    Hintergrund h(db);
    h.schreibt(tabelle);
    h.anweisung(QStringLiteral("DELETE FROM %1").arg(sql::quote(tabelle)));
    h.ausfuehren();
}

} // namespace db
