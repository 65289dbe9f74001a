// The scheduler's store on a large event table: a month view (range read, series expansion, layout)
// over 20,000 events of 20 resources in a year, a tenth of them weekly, against plain sqlite3 reading
// the same rows; and the reminder rebuild over 100,000 events, half with a reminder, against plain
// sqlite3 reading them and inserting the same rows in one transaction. Also the view's memory (with
// the table doubled) and the rebuild's peak.
//   bench_calendar [events of the rebuild]   (default 100,000)
#include "PingFaden.h"
#include "calendar/TerminSpeicher.h"
#include "calendar/Terminhaken.h"
#include "calendar/Zeitregeln.h"
#include "basis/Installation.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/scheduler/SchedulerView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// `n` events in `jahr` (rows numbered from `ab`): every tenth a weekly series of twelve, the others
// single of 30 to 120 minutes; 20 resources; every second with a reminder a quarter of an hour before.
void fuelle(db::Database& d, int n, int jahr, int ab = 0) {
    QRandomGenerator rng(quint32(42 + jahr));
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(d.handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        d.handle(),
        "INSERT INTO TerminDev1 (EventType, Start, Finish, ActualStart, ActualFinish, Caption, "
        "Location, Options, LabelColor, State, ResourceID, RecurrenceIndex, RecurrenceInfo, "
        "ReminderDate, ReminderMinutesBeforeStart) VALUES (?, ?, ?, ?, ?, ?, 'Büro', 0, 0, 2, ?, "
        "-1, ?, ?, 15)",
        -1, &st, nullptr);
    const QDate erster(jahr, 1, 1);
    for (int i = ab; i < ab + n; ++i) {
        const QDate tag = erster.addDays(rng.bounded(erster.daysInYear()));
        const QDateTime start(tag, QTime(7 + rng.bounded(11), 15 * rng.bounded(4)));
        const QDateTime ende = start.addSecs(60 * (30 + 15 * rng.bounded(7)));
        const bool serie = i % 10 == 0;
        const QDateTime letzte = serie ? ende.addDays(7 * 11) : ende;
        const auto text = [](const QDateTime& t) { return kalender::zeitText(t).toUtf8(); };
        const QByteArray s = text(start), e = text(ende), l = text(letzte), r = text(start.addSecs(-15 * 60));
        const QByteArray titel = QStringLiteral("Termin %1").arg(i).toUtf8();
        sqlite3_bind_int(st, 1, serie ? kalender::kTypSerie : 0);
        sqlite3_bind_text(st, 2, s.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, e.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, s.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, l.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, titel.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 7, 1 + i % 20);
        if (serie)
            sqlite3_bind_text(st, 8, "FREQ=WEEKLY;COUNT=12", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 8);
        if (i % 2 == 0)
            sqlite3_bind_text(st, 9, r.constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, 9);
        if (sqlite3_step(st) != SQLITE_DONE) qFatal("insert: %s", sqlite3_errmsg(d.handle()));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(d.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

void ressourcen(db::Database& d) {
    d.exec(QStringLiteral("DELETE FROM ResourcesDev1"));
    for (int r = 1; r <= 20; ++r)
        d.exec(QStringLiteral(
                   "INSERT INTO ResourcesDev1 (ResourceID, ResourceName, ResourceColor) VALUES (?, ?, ?)"),
               {}, {r, QStringLiteral("Ressource %1").arg(r), r * 0x0A0B0C});
}

// Plain sqlite3: the statement's rows, every column read as the engine gives it. Answers ms.
double roh(sqlite3* h, const QString& sql, const QList<QPair<QString, QString>>& werte, qint64* zeilen) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("sqlite3: %s", sqlite3_errmsg(h));
    for (const auto& [name, wert] : werte) {
        const QByteArray w = wert.toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name.toUtf8().constData()), w.constData(), -1,
                          SQLITE_TRANSIENT);
    }
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sqlite3_column_text(st, c);
        ++n;
    }
    sqlite3_finalize(st);
    *zeilen = n;
    return t.nsecsElapsed() / 1e6;
}

// Each month of the year shown once in the month view; answers ms and the rows read.
double monate(scheduler::SchedulerView& view, int jahr, qint64* gelesen) {
    QElapsedTimer t;
    t.start();
    *gelesen = 0;
    for (int m = 1; m <= 12; ++m) {
        view.setDate(QDate(jahr, m, 15));
        *gelesen += view.events().size();
    }
    return t.nsecsElapsed() / 1e6;
}

double monateRoh(sqlite3* h, int jahr, qint64* gelesen) {
    double ms = 0;
    *gelesen = 0;
    for (int m = 1; m <= 12; ++m) {
        // The range the month view shows: six weeks from the Monday on or before the first.
        const QDate erster(jahr, m, 1);
        const QDate von = erster.addDays(1 - erster.dayOfWeek());
        qint64 n = 0;
        ms += roh(h, kalender::TerminSpeicher::bereichsAbfrage(),
                  {{QStringLiteral(":von"), kalender::zeitText(von.startOfDay())},
                   {QStringLiteral(":bis"), kalender::zeitText(von.addDays(42).startOfDay())}},
                  &n);
        *gelesen += n;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int nAufbau = argc > 1 ? atoi(argv[1]) : 100000;
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QStringLiteral("prog"));
    installation::setProgramDir(tmp.filePath(QStringLiteral("prog")));

    // Month view over 20,000 events of a year.
    db::Database d(QStringLiteral("BENCHKAL"));
    d.setLocation(tmp.filePath(QStringLiteral("kalender.tdbd")));
    d.open();
    schema::ensure(d, 3);
    ressourcen(d);
    fuelle(d, 20000, 2025);
    sqlite3* h = nullptr;
    sqlite3_open_v2(d.location().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);

    const double vorher = bench::speicherMb("VmRSS:");
    kalender::TerminSpeicher speicher(d);
    auto view = std::make_unique<scheduler::SchedulerView>(&speicher);
    view->resize(1300, 720);
    view->setView(scheduler::ViewKind::Month);
    view->show();
    QApplication::processEvents();
    qint64 zeilen = 0, zeilenRoh = 0;
    const double kalt = monate(*view, 2025, &zeilen); // the first pass reads every time anew
    double best = 1e9, bestRoh = 1e9;
    for (int lauf = 0; lauf < 3; ++lauf) {
        best = std::min(best, monate(*view, 2025, &zeilen));
        bestRoh = std::min(bestRoh, monateRoh(h, 2025, &zeilenRoh));
    }
    if (zeilen != zeilenRoh) qFatal("the view read %lld rows, sqlite3 %lld", zeilen, zeilenRoh);
    // The store's share: the same twelve reads without expansion and layout.
    QElapsedTimer ts;
    ts.start();
    for (int m = 1; m <= 12; ++m) {
        const QDate erster(2025, m, 1);
        const QDate von = erster.addDays(1 - erster.dayOfWeek());
        speicher.events(von.startOfDay(), von.addDays(42).startOfDay());
    }
    printf("of which the store's reads: %.1f ms\n", ts.nsecsElapsed() / 1e6);
    const double mitView = bench::speicherMb("VmRSS:");
    printf("month view, 12 months over 20000 events (%lld rows read): view %8.1f ms   sqlite3 %8.1f ms\n",
           zeilen, best, bestRoh);
    printf("first pass (nothing read before): %.1f ms\n", kalt);
    printf("ratio month: %.2f\n", best / bestRoh);

    // The table doubled by another year: the view of 2025 holds what it did.
    fuelle(d, 20000, 2024, 20000);
    monate(*view, 2025, &zeilen);
    const double doppelt = bench::speicherMb("VmRSS:");
    printf("memory month view: %.1f MB over 20000 events, %.1f MB over 40000 events\n", mitView - vorher,
           doppelt - vorher);
    view.reset();

    // Reminder rebuild over 100,000 events, half with a reminder; now is the middle of the year.
    db::Database a(QStringLiteral("BENCHAUFBAU"));
    a.setLocation(tmp.filePath(QStringLiteral("aufbau.tdbd")));
    a.open();
    schema::ensure(a, 3);
    fuelle(a, nAufbau, 2025);
    const QDateTime jetzt = zeitregeln::moment(QDateTime(QDate(2025, 7, 1), QTime(12, 0)));
    const double basis = bench::speicherMb("VmRSS:");
    bench::spitzeZuruecksetzen();
    QElapsedTimer t;
    t.start();
    const qint64 geschrieben = kalender::erinnerungenNeuAufbauen(a, jetzt);
    const double aufbau = t.nsecsElapsed() / 1e6;
    const double spitze = bench::speicherMb("VmHWM:") - basis;

    sqlite3* ha = nullptr;
    sqlite3_open_v2(a.location().toUtf8().constData(), &ha, SQLITE_OPEN_READWRITE, nullptr);
    double aufbauRoh = 1e9;
    qint64 rohZeilen = 0;
    for (int lauf = 0; lauf < 2; ++lauf) {
        t.restart();
        sqlite3_exec(ha, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(ha, "DELETE FROM a1wterm WHERE COALESCE(TermA, '') = ''", nullptr, nullptr, nullptr);
        sqlite3_stmt* lies = nullptr;
        sqlite3_stmt* schreib = nullptr;
        sqlite3_prepare_v2(ha,
                           "SELECT ID, EventType, Start, Finish, ReminderDate, ReminderMinutesBeforeStart, "
                           "RecurrenceInfo FROM TerminDev1 WHERE ReminderDate > '' AND (EventType = 1 OR "
                           "ReminderDate >= ?)",
                           -1, &lies, nullptr);
        sqlite3_prepare_v2(ha, "INSERT INTO a1wterm (TLfdnr, ADatum) VALUES (?, ?)", -1, &schreib, nullptr);
        const QByteArray grenze = kalender::zeitText(zeitregeln::uhrzeit(jetzt)).toUtf8();
        sqlite3_bind_text(lies, 1, grenze.constData(), -1, SQLITE_TRANSIENT);
        rohZeilen = 0;
        while (sqlite3_step(lies) == SQLITE_ROW) {
            sqlite3_bind_int64(schreib, 1, sqlite3_column_int64(lies, 0));
            sqlite3_bind_text(schreib, 2, reinterpret_cast<const char*>(sqlite3_column_text(lies, 4)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_step(schreib);
            sqlite3_reset(schreib);
            ++rohZeilen;
        }
        sqlite3_finalize(lies);
        sqlite3_finalize(schreib);
        sqlite3_exec(ha, "COMMIT", nullptr, nullptr, nullptr);
        aufbauRoh = std::min(aufbauRoh, t.nsecsElapsed() / 1e6);
    }
    printf("reminder rebuild over %d events: %lld rows written in %8.1f ms   sqlite3 %lld rows in %8.1f ms\n",
           nAufbau, geschrieben, aufbau, rohZeilen, aufbauRoh);
    printf("ratio rebuild: %.2f\n", aufbau / aufbauRoh);
    printf("memory rebuild peak: %.1f MB above %.1f MB\n", spitze, basis);
    sqlite3_close(ha);
    sqlite3_close(h);
    return 0;
}
