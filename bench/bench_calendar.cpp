// The scheduler on a large event table (20 resources, every tenth event a weekly series of twelve, half
// with a reminder): a step of the month view through the year and of the week view through a quarter,
// each painted (grab()) before it counts, against plain sqlite3 reading the rows of the same range; and
// the reminder rebuild as the scheduler command runs it, against plain sqlite3 writing the same rows in
// one transaction (the rows of both are compared). Each figure is printed with its target:
//   ratio  step (read, expand, lay out, paint) / sqlite3 reading the range       <= 3
//          (on average: the best runs' sums; worst: the range whose runs, each against the reading
//          beside it, have the highest median ratio)
//          rebuild / sqlite3 writing the same rows                                 <= 3
//   stall  the longest the window thread could not answer a thread posting to it
//          every 5 ms (bench/PingFaden.h), per kind of action                     <= 100 ms
//   rss    the process after the steps                                             <= 250 MB
//   bench_calendar [events]   (default 100,000)
#include "PingFaden.h"
#include "Ziele.h"
#include "basis/Installation.h"
#include "calendar/TerminSpeicher.h"
#include "calendar/Terminhaken.h"
#include "calendar/Zeitregeln.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/scheduler/SchedulerView.h"
#include "platform/ui/StripStyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

namespace {

// `n` events in `jahr`: every tenth a weekly series of twelve, the others single of 30 to 120 minutes;
// 20 resources; every second with a reminder a quarter of an hour before.
void fuelle(db::Database& d, int n, int jahr) {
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
    for (int i = 0; i < n; ++i) {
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

void sql(sqlite3* h, const QString& s) {
    char* fehler = nullptr;
    if (sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
        qFatal("sqlite3: %s\n%s", fehler, qPrintable(s));
}

// Plain sqlite3 reading the rows of the range a view shows, every column as the engine gives it.
// Answers ms; `zeilen` the rows.
double liesBereich(sqlite3* h, const QDate& von, int tage, qint64* zeilen) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, kalender::TerminSpeicher::bereichsAbfrage().toUtf8().constData(), -1, &st,
                           nullptr) != SQLITE_OK)
        qFatal("sqlite3: %s", sqlite3_errmsg(h));
    const QByteArray a = kalender::zeitText(von.startOfDay()).toUtf8();
    const QByteArray b = kalender::zeitText(von.addDays(tage).startOfDay()).toUtf8();
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":von"), a.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":bis"), b.constData(), -1, SQLITE_TRANSIENT);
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

// Until the view has its range: the window thread sleeps meanwhile, as it does for a user.
void warte(const scheduler::SchedulerView& v) {
    while (v.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Schritte {
    double ms = 0, msRoh = 0;   // sums of the best runs
    double cpu = 0, cpuRoh = 0; // the same in CPU time: the process during the step, the reading
    QList<double> anteile;      // per range: the median of its runs, each step against its own reading
    double schlimmsterAnteil = 0;
    QDate schlimmster; // the range of the worst
    double stall = 0;
    qint64 vorkommen = 0;
    double median() const {
        QList<double> a = anteile;
        std::sort(a.begin(), a.end());
        return a.isEmpty() ? 0 : a[a.size() / 2];
    }
};

using bench::cpuMs;

double mittel(QList<double> a) {
    std::sort(a.begin(), a.end());
    return a[a.size() / 2];
}

// Steps the view through `tage` (each a day of another range), each one read, laid out and painted,
// in `laeufe` runs. Each run is paired with sqlite3 reading the same range beside it, by turns before
// and after the step, so that the load of that moment and a warm cache weigh on both alike: a range's
// figure is the median of its runs' ratios, the average the best runs' sums. The stall is the longest
// of the steps themselves (the baseline reads on the window thread). `zeigen`: one line per range.
Schritte schritte(scheduler::SchedulerView& view, bench::PingFaden& ping, sqlite3* h,
                  const QList<QDate>& tage, int laeufe, bool zeigen = false) {
    Schritte s;
    for (const QDate& tag : tage) {
        double best = 1e18, bestRoh = 1e18, stall = 0, cpu = 1e18, cpuRoh = 1e18;
        QList<double> anteile;
        QString laeufeText; // each run: read and laid out + painted / sqlite3
        const QDate von = scheduler::Geometry::firstDay(view.view(), tag);
        const int anzahl = scheduler::Geometry::dayCount(view.view(), tag);
        for (int lauf = 0; lauf < laeufe; ++lauf) {
            // From another range each time, so that every run reads.
            view.setDate(tag.addYears(-1));
            warte(view);
            QCoreApplication::processEvents();
            qint64 zeilen = -1;
            double roh = 0, rohCpu = 0;
            const auto lies = [&] {
                const double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                roh = liesBereich(h, von, anzahl, &zeilen);
                rohCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0;
            };
            if (lauf % 2) lies();
            QElapsedTimer t;
            ping.reset();
            const double c0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            t.start();
            view.setDate(tag);
            warte(view);
            const double gelegt = t.nsecsElapsed() / 1e6;
            view.grab();
            const double ms = t.nsecsElapsed() / 1e6;
            cpu = std::min(cpu, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c0);
            stall = std::max(stall, ping.groessteMs());
            if (lauf % 2 == 0) lies();
            cpuRoh = std::min(cpuRoh, rohCpu);
            if (view.geometry().first() != von || zeilen != view.events().size())
                qFatal("the view read %lld rows, sqlite3 %lld", qint64(view.events().size()), zeilen);
            best = std::min(best, ms);
            bestRoh = std::min(bestRoh, roh);
            anteile << ms / roh;
            laeufeText += QStringLiteral(" %1+%2/%3")
                              .arg(gelegt, 0, 'f', 0)
                              .arg(ms - gelegt, 0, 'f', 0)
                              .arg(roh, 0, 'f', 0);
        }
        s.ms += best;
        s.msRoh += bestRoh;
        s.cpu += cpu;
        s.cpuRoh += cpuRoh;
        s.stall = std::max(s.stall, stall);
        const double anteil = mittel(anteile);
        s.anteile << anteil;
        if (anteil > s.schlimmsterAnteil) {
            s.schlimmsterAnteil = anteil;
            s.schlimmster = von;
        }
        s.vorkommen += view.occurrences().size();
        if (zeigen)
            printf("  from %s: %lld rows, %lld occurrences, step %.1f ms, sqlite3 %.1f ms (best), %.2f x "
                   "(median), stall %.1f ms; runs (read and laid out + painted / sqlite3):%s\n",
                   qPrintable(von.toString(Qt::ISODate)), qint64(view.events().size()),
                   qint64(view.occurrences().size()), best, bestRoh, anteil, stall, qPrintable(laeufeText));
    }
    return s;
}

// Plain sqlite3 writing the rows the rebuild writes, into a twin of a1wterm, in one transaction: a
// single event's reminder when it is due at or after now; a weekly series of twelve the reminder of its
// first occurrence due at or after now (its stored one plus whole weeks).
double aufbauRoh(sqlite3* h, const QString& jetzt) {
    QElapsedTimer t;
    t.start();
    sql(h, QStringLiteral("BEGIN IMMEDIATE"));
    sql(h, QStringLiteral("DELETE FROM wtermZwilling WHERE COALESCE(TermA, '') = ''"));
    sql(h, QStringLiteral(
               "INSERT INTO wtermZwilling (TLfdnr, ADatum) "
               "SELECT ID, ReminderDate FROM TerminDev1 WHERE ReminderDate >= '%1' AND EventType = 0 "
               "UNION ALL SELECT ID, strftime('%Y-%m-%dT%H:%M:%S', s + 604800 * k, 'unixepoch') FROM ("
               "SELECT ID, s, CASE WHEN d <= 0 THEN 0 ELSE (d + 604799) / 604800 END AS k FROM ("
               "SELECT ID, CAST(strftime('%s', ReminderDate) AS INTEGER) AS s, "
               "CAST(strftime('%s', '%1') AS INTEGER) - CAST(strftime('%s', ReminderDate) AS INTEGER) AS d "
               "FROM TerminDev1 WHERE EventType = 1 AND ReminderDate > '')) WHERE k < 12")
               .arg(jetzt));
    sql(h, QStringLiteral("COMMIT"));
    return t.nsecsElapsed() / 1e6;
}

qint64 zahl(sqlite3* h, const QString& s) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, s.toUtf8().constData(), -1, &st, nullptr);
    qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    QApplication app(argc, argv);
    ui::installStripStyle(); // the program's style, as its application object sets it
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QStringLiteral("prog"));
    installation::setProgramDir(tmp.filePath(QStringLiteral("prog")));
    bench::PingFaden ping;
    bench::Ziele ziele;

    db::Database d(QStringLiteral("ADRDAT"));
    d.setLocation(tmp.filePath(QStringLiteral("BVNDaten3.tdbd")));
    d.open();
    schema::ensure(d, 3);
    ressourcen(d);
    QElapsedTimer t;
    t.start();
    fuelle(d, n, 2025);
    printf("events: %d in 2025, 20 resources (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    sqlite3* h = nullptr;
    sqlite3_open_v2(d.location().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);

    const double vorher = bench::speicherMb("VmRSS:");
    kalender::TerminSpeicher speicher(d);
    auto view = std::make_unique<scheduler::SchedulerView>(&speicher);
    view->resize(1300, 720);
    view->setView(scheduler::ViewKind::Month);
    view->setDate(QDate(2025, 1, 15));
    view->show();
    warte(*view);
    QApplication::processEvents();

    // Warm: every range read once.
    QList<QDate> monate, wochen;
    for (int m = 1; m <= 12; ++m)
        monate << QDate(2025, m, 15);
    for (int w = 0; w < 13; ++w)
        wochen << QDate(2025, 4, 2).addDays(7 * w);
    schritte(*view, ping, h, monate, 1);
    const Schritte monat = schritte(*view, ping, h, monate, 3, true);
    printf("month view, 12 steps: %lld occurrences, step %.1f ms on average (sqlite3 reading the range %.1f "
           "ms)\n",
           monat.vorkommen, monat.ms / monate.size(), monat.msRoh / monate.size());
    printf("  a range's step %.2f x its reading in the median, the worst from %s\n", monat.median(),
           qPrintable(monat.schlimmster.toString(Qt::ISODate)));
    printf("  CPU time: step %.1f ms on average (the process), sqlite3 %.1f ms\n", monat.cpu / monate.size(),
           monat.cpuRoh / monate.size());
    view->setView(scheduler::ViewKind::Week);
    warte(*view);
    schritte(*view, ping, h, wochen, 1);
    const Schritte woche = schritte(*view, ping, h, wochen, 3, true);
    printf("week view, 13 steps: %lld occurrences, step %.1f ms on average (sqlite3 reading the range %.1f "
           "ms)\n",
           woche.vorkommen, woche.ms / wochen.size(), woche.msRoh / wochen.size());
    printf("  a range's step %.2f x its reading in the median, the worst from %s\n", woche.median(),
           qPrintable(woche.schlimmster.toString(Qt::ISODate)));
    printf("  CPU time: step %.1f ms on average (the process), sqlite3 %.1f ms\n", woche.cpu / wochen.size(),
           woche.cpuRoh / wochen.size());
    // Where a step's time goes: the store's reading alone (rows into events, as the view's thread
    // does it), here on one thread in CPU time, beside sqlite3 reading the same months.
    {
        const std::unique_ptr<scheduler::RangeReader> leser = speicher.rangeReader();
        double cpuLeser = 0, cpuRoh = 0;
        for (int lauf = 0; lauf < 3; ++lauf)
            for (const QDate& m : monate) {
                const QDate von = scheduler::Geometry::firstDay(scheduler::ViewKind::Month, m);
                QString fehler;
                double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                const QList<scheduler::Event> e = leser->events(
                    von.startOfDay(), von.addDays(42).startOfDay(), false, [] { return false; }, &fehler);
                cpuLeser += cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0;
                qint64 zeilen = 0;
                c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                liesBereich(h, von, 42, &zeilen);
                cpuRoh += cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0;
                if (zeilen != e.size())
                    qFatal("the reader read %lld rows, sqlite3 %lld", qint64(e.size()), zeilen);
            }
        printf("the store reading a month into events: %.1f ms CPU, sqlite3 %.1f ms (%.2f)\n",
               cpuLeser / 3 / monate.size(), cpuRoh / 3 / monate.size(), cpuLeser / cpuRoh);
    }
    const double rss = bench::speicherMb("VmRSS:");
    ziele.ratio(QStringLiteral("month step"), monat.ms / monat.msRoh, bench::Ziele::kRatioAlle);
    ziele.ratio(QStringLiteral("month step, worst"), monat.schlimmsterAnteil, bench::Ziele::kRatioAlle);
    ziele.ratio(QStringLiteral("week step"), woche.ms / woche.msRoh, bench::Ziele::kRatioAlle);
    ziele.ratio(QStringLiteral("week step, worst"), woche.schlimmsterAnteil, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("month steps"), monat.stall);
    ziele.stall(QStringLiteral("week steps"), woche.stall);
    printf("memory of the view: %.1f MB\n", rss - vorher);
    view.reset();

    // The reminder rebuild as the scheduler command runs it after the window; now is the middle of the
    // year.
    const QDateTime jetzt = zeitregeln::moment(QDateTime(QDate(2025, 7, 1), QTime(12, 0)));
    zeitregeln::setzeUhr(jetzt);
    d.exec(QStringLiteral("CREATE TABLE wtermZwilling AS SELECT * FROM a1wterm WHERE 0"));
    double aufbau = 1e18, roh = 1e18, stallAufbau = 0;
    for (int lauf = 0; lauf < 2; ++lauf) {
        ping.reset();
        t.restart();
        kalender::LoadTerminErinnerungen();
        aufbau = std::min(aufbau, t.nsecsElapsed() / 1e6);
        stallAufbau = std::max(stallAufbau, ping.groessteMs());
        roh = std::min(roh, aufbauRoh(h, kalender::zeitText(zeitregeln::uhrzeit(jetzt))));
    }
    const qint64 geschrieben = zahl(h, QStringLiteral("SELECT COUNT(*) FROM a1wterm"));
    const qint64 rohZeilen = zahl(h, QStringLiteral("SELECT COUNT(*) FROM wtermZwilling"));
    const qint64 abweichend =
        zahl(h,
             QStringLiteral("SELECT COUNT(*) FROM (SELECT TLfdnr, ADatum FROM a1wterm EXCEPT SELECT TLfdnr, "
                            "ADatum FROM wtermZwilling)")) +
        zahl(h, QStringLiteral("SELECT COUNT(*) FROM (SELECT TLfdnr, ADatum FROM wtermZwilling EXCEPT SELECT "
                               "TLfdnr, ADatum FROM a1wterm)"));
    printf("reminder rebuild over %d events: %lld rows in %.1f ms, sqlite3 %lld rows in %.1f ms%s\n", n,
           geschrieben, aufbau, rohZeilen, roh, abweichend ? "" : " (the same rows)");
    if (abweichend) {
        printf("ROWS DIFFER: %lld rows are in only one of them\n", abweichend);
        ziele.verfehle(QStringLiteral("reminder rows"));
    }
    ziele.ratio(QStringLiteral("reminder rebuild"), aufbau / roh, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("reminder rebuild"), stallAufbau);
    ziele.rss(QStringLiteral("after steps"), rss);
    zeitregeln::echteUhr();
    sqlite3_close(h);
    return ziele.ende();
}
