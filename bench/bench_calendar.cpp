// The scheduler window the menu "Terminverwaltung" opens, on a large event table (20 resources in the
// workstation's order, every tenth event a weekly series of twelve, half with a reminder): its month
// view stepped through the year and its week view through a quarter, each range once, each step read
// and painted as the window paints it, against plain sqlite3 reading the rows of the same range beside
// it; and the reminder rebuild as the scheduler command runs it, against plain sqlite3 writing the same
// rows in one transaction (the rows of both are compared). Each figure is printed with its target:
//   ratio  step (read, expand, lay out, paint the window) / sqlite3 reading the range <= 3
//          (all steps' sums, and the worst single step)
//          rebuild / sqlite3 writing the same rows                                 <= 3
//   stall  the longest the window thread could not answer a thread posting to it
//          every 5 ms (bench/PingFaden.h), per kind of action                     <= 100 ms
//   rss    the process after the steps                                             <= 250 MB
// Each step's line says what the window painted, by widget. BV_PERF_CTL=<fifo> (perf record -D -1
// --control fifo:<fifo> ...) has perf record the steps alone.
//   bench_calendar [events]   (default 100,000)
#include "PingFaden.h"
#include "Ziele.h"
#include "basis/Installation.h"
#include "calendar/Registrierung.h"
#include "calendar/TerminSpeicher.h"
#include "calendar/Terminhaken.h"
#include "calendar/Terminverwaltung.h"
#include "calendar/Zeitregeln.h"
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "platform/db/Database.h"
#include "platform/scheduler/SchedulerView.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/ComponentTexts.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/StripStyle.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPaintEvent>
#include <QRandomGenerator>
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

// What the window paints: every paint event of its widgets, their area by widget.
class Maler : public QObject {
public:
    int anzahl = 0;
    QMap<QString, qint64> flaeche; // px painted, by the widget's objectName (or class)

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            ++anzahl;
            const QString name =
                o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName();
            const QRect r = static_cast<QPaintEvent*>(e)->rect();
            flaeche[name] += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// Until the window has painted what the step changed: the events that came meanwhile run until one
// round paints nothing.
void male(Maler& m) {
    for (;;) {
        const int vorher = m.anzahl;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (m.anzahl == vorher) return;
    }
}

struct Schritte {
    double ms = 0, msRoh = 0;   // sums
    double cpu = 0, cpuRoh = 0; // the same in CPU time: the process during the step, the reading
    double schlimmsterAnteil = 0;
    QDate schlimmster; // the range of the worst
    double stall = 0;
    qint64 vorkommen = 0;
    QMap<QString, qint64> gemalt; // px by widget, all steps
    int malereien = 0;
};

using bench::cpuMs;

// Steps the window's view to each of `tage` (each a day of another range) once, each step read, laid
// out and painted as the window paints it, beside sqlite3 reading the same range, by turns before and
// after the step, so that the load of that moment and a warm cache weigh on both alike. The stall is
// the longest of the steps themselves (the baseline reads on the window thread).
Schritte schritte(scheduler::SchedulerView& view, Maler& maler, bench::PingFaden& ping, sqlite3* h,
                  const QList<QDate>& tage) {
    Schritte s;
    for (int i = 0; i < tage.size(); ++i) {
        const QDate& tag = tage[i];
        const QDate von = scheduler::Geometry::firstDay(view.view(), tag);
        const int anzahl = scheduler::Geometry::dayCount(view.view(), tag);
        male(maler);
        qint64 zeilen = -1;
        double roh = 0, rohCpu = 0;
        const auto lies = [&] {
            ping.ruhe();
            const double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            roh = liesBereich(h, von, anzahl, &zeilen);
            rohCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0;
        };
        if (i % 2) lies();
        const QMap<QString, qint64> gemaltVorher = maler.flaeche;
        const int malereienVorher = maler.anzahl;
        QElapsedTimer t;
        ping.reset();
        const double c0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        t.start();
        view.setDate(tag);
        warte(view);
        const double gelesen = t.nsecsElapsed() / 1e6;
        male(maler);
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c0;
        s.stall = std::max(s.stall, ping.groessteMs());
        if (i % 2 == 0) lies();
        if (view.geometry().first() != von || zeilen != view.events().size())
            qFatal("the view read %lld rows, sqlite3 %lld", qint64(view.events().size()), zeilen);
        QStringList gemalt;
        for (auto it = maler.flaeche.cbegin(); it != maler.flaeche.cend(); ++it) {
            const qint64 px = it.value() - gemaltVorher.value(it.key());
            if (px == 0) continue;
            s.gemalt[it.key()] += px;
            gemalt << QStringLiteral("%1 %2k").arg(it.key()).arg(px / 1000);
        }
        s.malereien += maler.anzahl - malereienVorher;
        s.ms += ms;
        s.msRoh += roh;
        s.cpu += cpu;
        s.cpuRoh += rohCpu;
        const double anteil = ms / roh;
        if (anteil > s.schlimmsterAnteil) {
            s.schlimmsterAnteil = anteil;
            s.schlimmster = von;
        }
        s.vorkommen += view.occurrences().size();
        // The processor time beside the wall time: a step far longer than its processor time waited for
        // a core.
        printf("  %2d. from %s: %lld rows, %lld occurrences, step %.1f ms (read and laid out %.1f + painted "
               "%.1f; processor %.1f ms), sqlite3 %.1f ms %s (processor %.1f ms), %.2f x; painted: %s\n",
               i + 1, qPrintable(von.toString(Qt::ISODate)), qint64(view.events().size()),
               qint64(view.occurrences().size()), ms, gelesen, ms - gelesen, cpu, roh,
               i % 2 ? "before" : "after", rohCpu, anteil, qPrintable(gemalt.join(QStringLiteral(", "))));
        fflush(stdout);
    }
    return s;
}

void zeige(const char* name, const Schritte& s, int n) {
    printf("%s, %d steps: %lld occurrences, step %.1f ms on average (sqlite3 reading the range %.1f ms); "
           "the worst from %s, %.2f x\n",
           name, n, s.vorkommen, s.ms / n, s.msRoh / n, qPrintable(s.schlimmster.toString(Qt::ISODate)),
           s.schlimmsterAnteil);
    printf("  CPU time: step %.1f ms on average (the process), sqlite3 %.1f ms\n", s.cpu / n, s.cpuRoh / n);
    QStringList gemalt;
    for (auto it = s.gemalt.cbegin(); it != s.gemalt.cend(); ++it)
        gemalt << QStringLiteral("%1 %2k").arg(it.key()).arg(it.value() / n / 1000);
    printf("  painted per step: %.1f paint events; px by widget: %s\n", double(s.malereien) / n,
           qPrintable(gemalt.join(QStringLiteral(", "))));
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
    ui::installStripStyle(); // the program's style and texts, as its start sets them
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    scheduler::setTextSource(componentText);
    ui::testing::MessageScript meldungen;
    CoreFixture f;
    f.openAll();
    Fensterregister fenster;
    registriereCalendar(fenster);
    bench::PingFaden ping;
    bench::Ziele ziele;
    printf("order: the scheduler window opened as its menu opens it, at 2024-12-15; the view menu's month "
           "view and 12 month steps from January to December 2025; its week view and 13 week steps from "
           "2025-04-02; the window closed; the store reading the months; the reminder rebuild\n");

    db::Database& d = *db::Database::byAlias(QStringLiteral("ADRDAT"));
    ressourcen(d);
    // The workstation's order of the resource columns, as the scheduler command keeps it.
    kalender::folgeRessourcen(*db::Database::byAlias(QStringLiteral("A1DAT")), d);
    QElapsedTimer t;
    t.start();
    fuelle(d, n, 2025);
    printf("events: %d in 2025, 20 resources (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    sqlite3* h = nullptr;
    sqlite3_open_v2(d.location().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);

    // The window opens at today, a month before the year of the events.
    zeitregeln::setzeUhr(QDateTime(QDate(2024, 12, 15), QTime(10, 0)));
    QList<QDate> monate, wochen;
    for (int m = 1; m <= 12; ++m)
        monate << QDate(2025, m, 15);
    for (int w = 0; w < 13; ++w)
        wochen << QDate(2025, 4, 2).addDays(7 * w);
    Maler maler;
    Schritte monat, woche;
    double rss = 0, vorher = 0;
    {
        ui::testing::DialogScript skript;
        skript.on(QStringLiteral("DevTerminverwaltung1"), [&](QDialog* dlg) {
            auto* w = static_cast<TDevTerminverwaltung1*>(dlg);
            scheduler::SchedulerView& view = *w->cxScheduler1;
            // The size the window asks for on a screen large enough.
            w->resize(1280, 720);
            qApp->installEventFilter(&maler);
            w->MPMonat1->trigger();
            warte(view);
            male(maler);
            vorher = bench::speicherMb("VmRSS:");
            // BV_PERF_CTL=<fifo>: perf records the steps alone (perf record -D -1 --control fifo:<fifo>).
            FILE* perf = qEnvironmentVariableIsSet("BV_PERF_CTL")
                             ? fopen(qgetenv("BV_PERF_CTL").constData(), "w")
                             : nullptr;
            if (perf) {
                fputs("enable\n", perf);
                fflush(perf);
            }
            monat = schritte(view, maler, ping, h, monate);
            w->MPWoche2->trigger();
            warte(view);
            male(maler);
            woche = schritte(view, maler, ping, h, wochen);
            if (perf) {
                fputs("disable\n", perf);
                fclose(perf);
            }
            rss = bench::speicherMb("VmRSS:");
            qApp->removeEventFilter(&maler);
            w->Ende1->trigger();
        });
        Fensterregister::Aufruf a;
        fenster.zeige(QStringLiteral("TDevTerminverwaltung1"), a);
    }
    zeige("month view", monat, int(monate.size()));
    zeige("week view", woche, int(wochen.size()));
    if (!meldungen.texts().isEmpty()) printf("messages: %s\n", qPrintable(meldungen.texts().join(" / ")));

    // Where a step's time goes: the store's reading alone (rows into events, as the view's thread
    // does it), here on one thread in CPU time, beside sqlite3 reading the same months.
    {
        kalender::TerminSpeicher speicher(d);
        const std::unique_ptr<scheduler::RangeReader> leser = speicher.rangeReader();
        double cpuLeser = 0, cpuRoh = 0;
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
               cpuLeser / monate.size(), cpuRoh / monate.size(), cpuLeser / cpuRoh);
    }
    ziele.ratio(QStringLiteral("month steps"), monat.ms / monat.msRoh, bench::Ziele::kRatioAlle);
    ziele.ratio(QStringLiteral("month step, worst"), monat.schlimmsterAnteil, bench::Ziele::kRatioAlle);
    ziele.ratio(QStringLiteral("week steps"), woche.ms / woche.msRoh, bench::Ziele::kRatioAlle);
    ziele.ratio(QStringLiteral("week step, worst"), woche.schlimmsterAnteil, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("month steps"), monat.stall);
    ziele.stall(QStringLiteral("week steps"), woche.stall);
    printf("memory of the window: %.1f MB\n", rss - vorher);

    // The reminder rebuild as the scheduler command runs it after the window; now is the middle of the
    // year.
    const scheduler::ClockTime jetzt(QDate(2025, 7, 1), QTime(12, 0));
    zeitregeln::setzeUhr(jetzt.moment());
    d.exec(QStringLiteral("CREATE TABLE wtermZwilling AS SELECT * FROM a1wterm WHERE 0"));
    double aufbau = 1e18, roh = 1e18, stallAufbau = 0;
    for (int lauf = 0; lauf < 2; ++lauf) {
        ping.reset();
        t.restart();
        kalender::LoadTerminErinnerungen();
        aufbau = std::min(aufbau, t.nsecsElapsed() / 1e6);
        stallAufbau = std::max(stallAufbau, ping.groessteMs());
        roh = std::min(roh, aufbauRoh(h, kalender::zeitText(jetzt)));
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
