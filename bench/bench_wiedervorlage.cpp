// "alle sichtbaren Termine löschen" of the resubmission list on a large file: the window's command with
// its progress dialog, against the same updates as plain sqlite3 statements in one transaction on a twin
// file. Each figure with its target: ratio (<= 3), stall (the longest the window could not react,
// PingFaden.h) and rss (peak memory of the command).
//   bench_wiedervorlage [resubmissions]   (default 50,000)
#include "BenchFenster.h"
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/Registrierung.h"
#include "records/ZeigWVLGrund1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>

namespace {

// Every address has a resubmission and a supplement row with its text, notes and picture.
void fuelle(TSeite01& w, const QString& datei, int n) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    // Has to run before the inserts: they need the address table in one database and its
    // companion, the same name with "zu" appended, in the other.
    CreateAdressDatei(datei);
    // Counts from 1 to n inside SQLite, so that one statement makes all rows: n = 3 gives i = 1,
    // 2, 3. The leading SELECT 1 has no condition, so an n below 1 still gives one row.
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(n);
    db::Database::Transaction ta(adr), tn(neben);
    // WVLDa = 1 is what the twin's updates and the final check select by, so it is set on every
    // row. Erledigt holds a comparison: 1 for i = 3, 6, 9, otherwise 0.
    adr.exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, WVLDa, WVLGrund, "
                            "WVLNotiz, ADKontakt, WVLZeit, Erledigt) %2SELECT i, 'Firma ' || i, 'Name ' || "
                            "(i % 997), 'Eva', '5' || (i % 9999), 'Köln', 1, 'Rückruf ' || i, 'Angebot "
                            "nachfassen', '2026-03-01', '10:30:00', i % 3 = 0 FROM z")
                 .arg(db::quoteName(datei), z));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, WVlGrund, Zeit, Notiz, AdrBild) %2SELECT i, "
                       "i, 'Angebot nachfassen', '10:30:00', 'Kunde seit 2020', 'bild.png' FROM z")
            .arg(db::quoteName(datei + QStringLiteral("zu")), z));
    tn.commit();
    ta.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 50000;
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(tmp.path(), false);
    registriereRecords(Fensterregister::instanz());

    QElapsedTimer t;
    t.start();
    fuelle(*w, QStringLiteral("Kunden"), n);
    // Same rows and same count as in Kunden. The window's command empties the resubmissions of
    // Kunden, so the plain statements need a table of their own that still has all of them.
    fuelle(*w, QStringLiteral("Zwilling"), n);
    printf("resubmissions: %d (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    w->OpenAdressDatei(QStringLiteral("Kunden"));
    w->EnableMenues();

    // The list window through the main window's command; "alle sichtbaren Termine löschen" answered OK.
    bench::PingFaden ping;
    bench::Ziele ziele;
    double loeschen = -1, stall = 0, spitze = 0;
    qint64 gelistet = 0;
    ui::testing::DialogScript dialoge;
    dialoge.on(QStringLiteral("ZeigWVLGrund1"), [&](QDialog* d) {
        gelistet = static_cast<TZeigWVLGrund1*>(d)->tblQTable1.recordCount();
        // The answer is laid ready before the click, because the question comes up inside click()
        // and nothing here could answer it then.
        meldungen.answer(ui::mrOk);
        auto* knopf = d->findChild<QToolButton*>(QStringLiteral("AdvToolButton4"));
        // Work left over from opening the list is done now, so that it counts neither in the time
        // nor in the stall.
        QApplication::processEvents();
        bench::spitzeZuruecksetzen();
        ping.reset();
        QElapsedTimer m;
        m.start();
        knopf->click();
        // Events the command has posted, such as repaints, still belong to the measured time.
        QApplication::processEvents();
        loeschen = m.nsecsElapsed() / 1e6;
        stall = ping.groessteMs();
        // VmHWM is the peak of the whole process, so it includes the window and the list already
        // loaded, not just what the command adds.
        spitze = bench::speicherMb("VmHWM:");
    });
    w->befehle().fuehreAus(QStringLiteral("Wiedervorlagedaten1"));
    // Both sides must work on the same number of rows, or the ratio means nothing. This also
    // catches a list window that never opened, since gelistet then stays 0.
    if (gelistet != n) qFatal("the list showed %lld of %d", gelistet, n);

    bench::Roh roh(w->datenbanken().TdbDatabase5.location(), w->datenbanken().TdbDatabase4.location());
    // The companion table goes first: its subquery finds the rows by WVLDa = 1, which the second
    // update sets to 0. The other way round it would match nothing and the comparison time would
    // come out too short.
    const double loeschenRoh = roh.lauf({
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("UPDATE neben.Zwillingzu SET WVlGrund = '', Zeit = '00:00:00' WHERE Adr1Lfdnr IN "
                       "(SELECT Adr1Lfdnr FROM Zwilling WHERE WVLDa = 1)"),
        QStringLiteral(
            "UPDATE Zwilling SET WVLGrund = '', WVLDa = 0, ADKontakt = '2000-01-01', WVLZeit = "
            "'00:00:00', WVLNotiz = '' WHERE Lfdnr IN (SELECT Lfdnr FROM Zwilling WHERE WVLDa = 1)"),
        QStringLiteral("COMMIT"),
    });
    db::Database& adr = w->datenbanken().TdbDatabase5;
    db::Database& neben = w->datenbanken().TdbDatabase4;
    // Counts cannot be negative, so the sum is 0 only if the window cleared both of its tables and
    // the plain statements cleared the twin's address rows.
    const qint64 rest = adr.scalar("SELECT count(*) FROM Kunden WHERE WVLDa = 1").toLongLong() +
                        adr.scalar("SELECT count(*) FROM Zwilling WHERE WVLDa = 1").toLongLong() +
                        neben.scalar("SELECT count(*) FROM Kundenzu WHERE WVlGrund <> ''").toLongLong();
    if (rest != 0)
        qFatal("delete left %lld resubmissions: %s", rest, qPrintable(meldungen.texts().join(" | ")));

    printf(
        "delete all listed resubmissions: window %8.1f ms   sqlite3 %8.1f ms   stall %6.1f ms   VmHWM %6.1f "
        "MB\n",
        loeschen, loeschenRoh, stall, spitze);
    ziele.ratio(QStringLiteral("delete-all"), loeschen / loeschenRoh, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("delete-all"), stall);
    ziele.rss(QStringLiteral("delete-all"), spitze);
    const int code = ziele.ende();
    w->FormClose();
    return code;
}
