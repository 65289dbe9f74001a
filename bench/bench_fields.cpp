// Replacing one column over every listed address of a large file: the main window's command "Feldinhalt
// ersetzen / Feld..." with its dialog, writing without asking and then asking per hit (the first answered
// "immer ersetzen"), against the same UPDATE in plain sqlite3 on
// a twin file in one transaction. Each figure with its target: ratio (<= 3), stall (the longest the
// window could not react, PingFaden.h) and rss (peak memory of the run).
//   bench_fields [addresses] [order]   (default 100,000; the figures at 100,000 and 1,000,000)
// The order is that of the list the command runs on: "key" (the file unsorted) or "vorname" (sorted by
// Vorname, a column without an index, as a saved sort brings it back at every start); without it both
// run, each in a process of its own, and each prints the order it ran in.
#include "BenchData.h"
#include "BenchFenster.h"
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "fields/CNFeld1.h"
#include "fields/FeldInhaltUe1.h"
#include "fields/Registrierung.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// German addresses with a name, a firm, a street and a town; every one in group "Kunde".
void fuelle(db::Database& adr, const QString& datei, int n) {
    CreateAdressDatei(datei);
    db::Database::Transaction t(adr);
    QRandomGenerator rng(7);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Firma1, Anrede, Vorname, Name, Strasse, Plz, Ort, Land, "
                       "Gruppe, KdNr, Fon1, EMail1, Erfasst) VALUES (:a, :f, :an, :v, :n, :s, :p, :o, "
                       "'Deutschland', 'Kunde', :k, :t, :e, '2024-01-02')")
            .arg(db::quoteName(datei));
    for (int i = 1; i <= n; ++i) {
        const QString vor =
            QString::fromUtf8(bench::kFirstNames[rng.bounded(int(bench::count(bench::kFirstNames)))]);
        const QString name =
            QString::fromUtf8(bench::kLastNames[rng.bounded(int(bench::count(bench::kLastNames)))]);
        const QString ort = QString::fromUtf8(bench::kTowns[rng.bounded(int(bench::count(bench::kTowns)))]);
        adr.exec(sql, {{":a", i},
                       {":f", i % 3 == 0 ? name + QStringLiteral(" GmbH") : QString()},
                       {":an", i % 2 ? QStringLiteral("Herr") : QStringLiteral("Frau")},
                       {":v", vor},
                       {":n", name},
                       {":s", QStringLiteral("Hauptstraße %1").arg(i % 200 + 1)},
                       {":p", QString::number(10000 + rng.bounded(89999))},
                       {":o", ort},
                       {":k", QString::number(100000 + i)},
                       {":t", QStringLiteral("0%1 %2").arg(30 + rng.bounded(900)).arg(rng.bounded(1000000))},
                       {":e", QStringLiteral("%1.%2@example.de").arg(vor, name).toLower()}});
    }
    t.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    if (argc < 3) return bench::jedeReihenfolge(argv[0], n);
    const bool vorname = QLatin1String(argv[2]) == QLatin1String("vorname");
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    ui::testing::DialogScript dialoge;
    auto w = bench::startFenster(tmp.path(), false);
    registriereFields(Fensterregister::instanz());

    db::Database& adr = w->datenbanken().TdbDatabase5;
    QElapsedTimer t;
    t.start();
    fuelle(adr, QStringLiteral("Kunden"), n);
    fuelle(adr, QStringLiteral("Zwilling"), n);
    printf("addresses: %d (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    w->OpenAdressDatei(QStringLiteral("Kunden"));
    w->EnableMenues();
    bench::warteAufListe(*w);
    if (DM1->tblQAdresse1.recordCount() != n) qFatal("the list did not open");
    if (vorname) {
        w->DBGrid1->setSort(QStringLiteral("Vorname"), Qt::AscendingOrder);
        bench::warteAufListe(*w);
    }
    const QString folge = vorname ? QStringLiteral("sorted by Vorname") : QStringLiteral("key order");
    printf("order: %s\n", qPrintable(folge));

    // Whole content, case counting, without asking: the dialog's defaults.
    dialoge.on(QStringLiteral("CNFeld1"), [](QDialog* d) {
        auto* f = static_cast<TCNFeld1*>(d);
        f->AdvComboBox1->setCurrentIndex(f->AdvComboBox1->findText(QStringLiteral("Gruppe")));
        f->AdvEdit1->setText(QStringLiteral("Kunde"));
        f->AdvEdit2->setText(QStringLiteral("Stammkunde"));
        f->BtnSp1->click();
    });
    bench::PingFaden ping;
    bench::Ziele ziele;
    QApplication::processEvents();
    meldungen.clear();
    bench::spitzeZuruecksetzen();
    ping.reset();
    const double cpu = bench::cpuMs();
    QElapsedTimer m;
    m.start();
    w->befehle().fuehreAus(QStringLiteral("Feld1"));
    QApplication::processEvents();
    const double ersetzen = m.nsecsElapsed() / 1e6;
    const double ersetzenCpu = bench::cpuMs() - cpu;
    // The list reads its keys again in the background: the window must stay answering meanwhile.
    bench::warteAufListe(*w);
    const double stall = ping.groessteMs();
    const double spitze = bench::speicherMb("VmHWM:");
    const qint64 geaendert =
        adr.scalar(QStringLiteral("SELECT count(*) FROM Kunden WHERE Gruppe = 'Stammkunde'")).toLongLong();
    if (geaendert != n || !meldungen.texts().isEmpty())
        qFatal("replace: %lld of %d (%s)", geaendert, n, qPrintable(meldungen.texts().join(" | ")));

    bench::Roh roh(adr.location(), w->datenbanken().TdbDatabase4.location());
    const double ersetzenRoh =
        roh.lauf({QStringLiteral("BEGIN IMMEDIATE"),
                  QStringLiteral("UPDATE Zwilling SET Gruppe = 'Stammkunde' WHERE Gruppe = 'Kunde'"),
                  QStringLiteral("COMMIT")});
    printf("replace Gruppe in all listed, %s: command %8.1f ms (cpu %8.1f)   sqlite3 %8.1f ms (cpu %8.1f)   "
           "stall "
           "%6.1f ms   VmHWM %6.1f MB\n",
           qPrintable(folge), ersetzen, ersetzenCpu, ersetzenRoh, roh.letzteCpuMs, stall, spitze);
    printf("cpu ratio replace: %.2f\n", ersetzenCpu / qMax(0.01, roh.letzteCpuMs));
    const QString name = QStringLiteral("replace, ") + folge;
    ziele.ratio(name, ersetzen / ersetzenRoh, bench::Ziele::kRatioAlle);
    ziele.stall(name, stall);
    ziele.rss(name, spitze);

    // The same replace asking per hit, back again: the first hit is answered "immer ersetzen", the rest
    // written without asking. Before it the run commits what it did; all of it beside the window.
    dialoge.on(QStringLiteral("CNFeld1"), [](QDialog* d) {
        auto* f = static_cast<TCNFeld1*>(d);
        f->AdvComboBox1->setCurrentIndex(f->AdvComboBox1->findText(QStringLiteral("Gruppe")));
        f->AdvEdit1->setText(QStringLiteral("Stammkunde"));
        f->AdvEdit2->setText(QStringLiteral("Kunde"));
        f->CheckBox1->setChecked(false);
        f->BtnSp1->click();
    });
    int gefragt = 0;
    dialoge.on(QStringLiteral("FeldInhaltUe1"), [&gefragt](QDialog* d) {
        ++gefragt;
        static_cast<TFeldInhaltUe1*>(d)->cxButton1->click();
    });
    QApplication::processEvents();
    meldungen.clear();
    bench::spitzeZuruecksetzen();
    ping.reset();
    m.restart();
    w->befehle().fuehreAus(QStringLiteral("Feld1"));
    QApplication::processEvents();
    const double fragend = m.nsecsElapsed() / 1e6;
    bench::warteAufListe(*w);
    const double fragendStall = ping.groessteMs();
    const qint64 zurueck =
        adr.scalar(QStringLiteral("SELECT count(*) FROM Kunden WHERE Gruppe = 'Kunde'")).toLongLong();
    if (zurueck != n || gefragt != 1 || !meldungen.texts().isEmpty())
        qFatal("replace asking: %lld of %d, %d questions (%s)", zurueck, n, gefragt,
               qPrintable(meldungen.texts().join(" | ")));
    ping.ruhe();
    const double fragendRoh =
        roh.lauf({QStringLiteral("BEGIN IMMEDIATE"),
                  QStringLiteral("UPDATE Zwilling SET Gruppe = 'Kunde' WHERE Gruppe = 'Stammkunde'"),
                  QStringLiteral("COMMIT")});
    printf("replace Gruppe asking per hit, %s: command %8.1f ms   sqlite3 %8.1f ms   stall %6.1f ms\n",
           qPrintable(folge), fragend, fragendRoh, fragendStall);
    const QString fragendName = QStringLiteral("replace asking per hit, ") + folge;
    ziele.ratio(fragendName, fragend / fragendRoh, bench::Ziele::kRatioAlle);
    ziele.stall(fragendName, fragendStall);
    const int code = ziele.ende();
    w->FormClose();
    return code;
}
