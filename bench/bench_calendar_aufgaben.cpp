// "alle Aufgaben löschen" of the task list on a large task table: the window's command through the main
// window's menu command, with its progress box, against plain sqlite3 deleting the same tasks (by a
// WHERE: a bare DELETE would be the engine's truncation) and each one's first "A" reminder row in one
// transaction on twin tables of the same columns and indexes. Each figure is printed with its target:
//   ratio  delete / sqlite3                                                       <= 3
//   stall  the longest the window thread could not answer a thread posting to it
//          every 5 ms (bench/PingFaden.h)                                         <= 100 ms
//   rss    the process after the delete                                           <= 250 MB
//   bench_calendar_aufgaben [tasks]   (default 50,000)
#include "BenchFenster.h"
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "calendar/Aufgabenliste1.h"
#include "calendar/Registrierung.h"
#include "core/Fensterregister.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/StripStyle.h"
#include "records/Registrierung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>

namespace {

// `n` tasks, each with a reminder row "A"; every fifth also an appointment reminder with its number.
void fuelle(db::Database& d, const QString& aufgaben, const QString& erinnerungen, int n) {
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(n);
    db::Database::Transaction tx(d);
    d.exec(
        QStringLiteral("INSERT INTO %1 (Lfdnr, Startzeit, Endzeit, Aufgabe, TextM, Bearbeiter, Prio, Status, "
                       "Fortschritt, Alarm, AZeit, AZEt, TAwoz, KdNr, KdDat) %2SELECT i, "
                       "'2026-03-01T10:00:00', '2026-03-01T11:00:00', 'Aufgabe ' || i, 'Angebot nachfassen', "
                       "'Eva', 'mittel', 'offen', i % 101, 1, 30, 0, 0, 'K' || i, 'Kunden' FROM z")
            .arg(aufgaben, z));
    d.exec(QStringLiteral("INSERT INTO %1 (TLfdnr, ADatum, Tawoz, AZeigen, TermA) %2SELECT i, "
                          "'2026-03-01T09:30:00', 0, '', 'A' FROM z")
               .arg(erinnerungen, z));
    d.exec(QStringLiteral("INSERT INTO %1 (TLfdnr, ADatum, Tawoz, AZeigen, TermA) %2SELECT i, "
                          "'2026-03-01T09:30:00', 0, '', 'W' FROM z WHERE i % 5 = 0")
               .arg(erinnerungen, z));
    tx.commit();
}

// A twin of a table: its columns, key and indexes under another name.
void zwilling(db::Database& d, const QString& tabelle, const QString& name) {
    db::RowStream r(d, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = :t AND sql "
                                      "IS NOT NULL ORDER BY type DESC"));
    r.bind(QStringLiteral(":t"), tabelle);
    QStringList anweisungen;
    while (r.next()) {
        QString sql = r.asString(2);
        const QString alt = r.asString(1);
        if (r.asString(0) == QLatin1String("table")) {
            sql.replace(sql.indexOf(alt), alt.size(), name);
        } else {
            // CREATE INDEX "<name>" ON "<table>" (...): both names change.
            sql.replace(sql.indexOf(alt), alt.size(), alt + QStringLiteral("_zw"));
            sql.replace(QStringLiteral("ON \"%1\"").arg(tabelle), QStringLiteral("ON \"%1\"").arg(name));
            sql.replace(QStringLiteral("ON %1 ").arg(tabelle), QStringLiteral("ON %1 ").arg(name));
        }
        anweisungen << sql;
    }
    for (const QString& a : anweisungen)
        d.exec(a);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 50000;
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::installStripStyle(); // the program's style, as its application object sets it
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(tmp.path(), false);
    registriereRecords(Fensterregister::instanz());
    registriereCalendar(Fensterregister::instanz());

    db::Database& d = w->datenbanken().TdbDatabase3;
    QElapsedTimer t;
    t.start();
    zwilling(d, QStringLiteral("Aufgabe1"), QStringLiteral("AufgabeZwilling"));
    zwilling(d, QStringLiteral("a1wterm"), QStringLiteral("wtermZwilling"));
    fuelle(d, QStringLiteral("Aufgabe1"), QStringLiteral("a1wterm"), n);
    fuelle(d, QStringLiteral("AufgabeZwilling"), QStringLiteral("wtermZwilling"), n);
    printf("tasks: %d with reminder rows (generated in %.1f s)\n", n, t.elapsed() / 1000.0);

    // The list through the main window's command; "Sollen alle Aufgaben gelöscht werden?" answered OK.
    double loeschen = -1;
    qint64 gelistet = 0;
    ui::testing::DialogScript dialoge;
    bench::PingFaden ping;
    double stall = 0;
    dialoge.on(QStringLiteral("Aufgabenliste1"), [&](QDialog* dlg) {
        auto* liste = static_cast<TAufgabenliste1*>(dlg);
        gelistet = liste->tblQTable1.recordCount();
        meldungen.answer(ui::mrOk);
        QApplication::processEvents();
        QElapsedTimer m;
        ping.reset();
        m.start();
        liste->SBtnDelAll1->click();
        QApplication::processEvents();
        loeschen = m.nsecsElapsed() / 1e6;
        stall = ping.groessteMs();
    });
    w->befehle().fuehreAus(QStringLiteral("Aufgabenverwaltung1"));
    if (gelistet != n) qFatal("the list showed %lld of %d", gelistet, n);

    bench::Roh roh(d.location(), w->datenbanken().TdbDatabase4.location());
    const double loeschenRoh = roh.lauf({
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("DELETE FROM wtermZwilling WHERE rowid IN (SELECT MIN(rowid) FROM wtermZwilling WHERE "
                       "TermA = 'A' AND TLfdnr IN (SELECT Lfdnr FROM AufgabeZwilling) GROUP BY TLfdnr)"),
        QStringLiteral("DELETE FROM AufgabeZwilling WHERE Lfdnr >= 1"),
        QStringLiteral("COMMIT"),
    });
    const qint64 rest = d.scalar("SELECT count(*) FROM Aufgabe1").toLongLong() +
                        d.scalar("SELECT count(*) FROM a1wterm WHERE TermA = 'A'").toLongLong() +
                        d.scalar("SELECT count(*) FROM AufgabeZwilling").toLongLong();
    const qint64 w5 = d.scalar("SELECT count(*) FROM a1wterm WHERE TermA = 'W'").toLongLong();
    if (rest != 0 || w5 != n / 5)
        qFatal("delete left %lld tasks or reminders, %lld appointment reminders: %s", rest, w5,
               qPrintable(meldungen.texts().join(" | ")));

    printf("delete all tasks: window %8.1f ms   sqlite3 %8.1f ms\n", loeschen, loeschenRoh);
    const double rss = bench::speicherMb("VmRSS:");
    bench::Ziele ziele;
    ziele.ratio(QStringLiteral("delete all tasks"), loeschen / loeschenRoh, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("delete all tasks"), stall);
    ziele.rss(QStringLiteral("after the delete"), rss);
    const int code = ziele.ende();
    w->FormClose();
    return code;
}
