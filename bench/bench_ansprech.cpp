// Contact persons and the contact log of a large file: each half builds its own data and reports its
// own ratio.
//   bench_ansprech [contact persons] [contacts]   (defaults 200,000 and 20,000)
// Flags: "Se&rienbrief für alle Ansprechpartner setzen..." of the main window with the box ticked,
// against one plain UPDATE of the same two columns in one sqlite3 transaction on a twin table.
// Contact print: the contact log's print into the recording job, against a plain sqlite3 join reading
// the same values (AnsprechKontaktDruck.h).
// Each figure with its target: ratio (<= 3), stall (the longest the window could not react, PingFaden.h)
// and rss (peak memory of the action).
#include "AnsprechKontaktDruck.h"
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
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/AnspSetzSBrief1.h"
#include "records/Registrierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// `n` contact persons spread over n / 4 addresses, half of them flagged.
void fuelleAnsprech(TSeite01& w, const QString& datei, int n) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    CreateAdressDatei(datei);
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(n);
    db::Database::Transaction ta(adr), tn(neben);
    adr.exec(
        QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Firma1, Name) %2SELECT i, 'Firma ' || i, 'Name ' || i "
                       "FROM z WHERE i <= %3")
            .arg(db::quoteName(datei), z)
            .arg(n / 4 + 1));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Name, Vorname, Ort, Fon1, SEBrief, SEBriefA, "
                       "SEMail, SEMailA) %2SELECT i / 4 + 1, i / 4 + 1, 'Name ' || (i % 997), 'Eva', "
                       "'Köln', '0221 ' || i, i % 2, CASE i % 2 WHEN 1 THEN 'ja' ELSE 'nein' END, 0, "
                       "'nein' FROM z")
            .arg(db::quoteName(datei + QStringLiteral("as")), z));
    tn.commit();
    ta.commit();
}

// The serial-letter flag on every contact person of the file, through the main window's item.
void flags(TSeite01& w, int n, ui::testing::MessageScript& meldungen, bench::PingFaden& ping,
           bench::Ziele& ziele) {
    QElapsedTimer t;
    t.start();
    fuelleAnsprech(w, QStringLiteral("Kunden"), n);
    fuelleAnsprech(w, QStringLiteral("Zwilling"), n);
    printf("contact persons: %d (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    w.OpenAdressDatei(QStringLiteral("Kunden"));
    w.EnableMenues();

    double setzen = -1, stall = 0, spitze = 0;
    ui::testing::DialogScript dialoge;
    dialoge.on(QStringLiteral("AnspSetzSBrief1"), [&](QDialog* d) {
        auto* dlg = static_cast<TAnspSetzSerie*>(d);
        dlg->cxCheckBox1->setChecked(true);
        QApplication::processEvents();
        bench::spitzeZuruecksetzen();
        ping.reset();
        QElapsedTimer m;
        m.start();
        dlg->BtnSp1->click();
        QApplication::processEvents();
        setzen = m.nsecsElapsed() / 1e6;
        stall = ping.groessteMs();
        spitze = bench::speicherMb("VmHWM:");
    });
    w.befehle().fuehreAus(QStringLiteral("SerienbrieffralleAnsprechpartnersetzen1"));

    db::Database& neben = w.datenbanken().TdbDatabase4;
    bench::Roh roh(w.datenbanken().TdbDatabase5.location(), neben.location());
    const double setzenRoh = roh.lauf({
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("UPDATE neben.Zwillingas SET SEBrief = 1, SEBriefA = 'ja'"),
        QStringLiteral("COMMIT"),
    });
    const qint64 rest =
        neben.scalar("SELECT count(*) FROM Kundenas WHERE SEBrief = 0 OR SEBriefA <> 'ja'").toLongLong() +
        neben.scalar("SELECT count(*) FROM Zwillingas WHERE SEBrief = 0 OR SEBriefA <> 'ja'").toLongLong();
    if (setzen < 0 || rest != 0)
        qFatal("the flags left %lld rows unset: %s", rest, qPrintable(meldungen.texts().join(" | ")));

    printf("set serial-letter flag: window %8.1f ms   sqlite3 %8.1f ms   stall %6.1f ms   VmHWM %6.1f MB\n",
           setzen, setzenRoh, stall, spitze);
    ziele.ratio(QStringLiteral("flags"), setzen / setzenRoh, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("flags"), stall);
    ziele.rss(QStringLiteral("flags"), spitze);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 200000;
    const int kontakte = argc > 2 ? atoi(argv[2]) : 20000;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    bench::PingFaden ping;
    bench::Ziele ziele;
    {
        QTemporaryDir tmp;
        auto w = bench::startFenster(tmp.path(), false);
        registriereRecords(Fensterregister::instanz());
        flags(*w, n, meldungen, ping, ziele);
        w->FormClose();
    }
    {
        QTemporaryDir tmp;
        auto w = bench::startFenster(tmp.path(), false);
        meldungen.clear();
        registriereRecords(Fensterregister::instanz());
        bench::kontaktDruck(*w, QStringLiteral("Kontaktlog"), kontakte, 5000, ping, ziele);
        if (!meldungen.texts().isEmpty()) qFatal("messages: %s", qPrintable(meldungen.texts().join(" | ")));
        w->FormClose();
    }
    return ziele.ende();
}
