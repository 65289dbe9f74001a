// The reorganisation and the database copy on a data folder whose address file holds a million
// addresses with contacts, through their windows as the user runs them, against the same statements on
// plain sqlite3 connections. The folder lives under /tmp and is deleted afterwards. Prints "ratio
// reorg: X" and "ratio copy: X" (targets 1.5) and "stall reorg/copy: X ms", the longest the window
// could not react (ping thread, target 100 ms; 250 ms with BV_UNTER_LAST=1, under the load script),
// and says which targets are missed.
#include "BenchData.h"
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "exchange/DBKopieren1.h"
#include "exchange/Datenbankkopie.h"
#include "exchange/ReorgForm1.h"
#include "exchange/Reorganisation.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

namespace {

const QString kDatei = QStringLiteral("Bench");

// Contacts of every address: one per address, in the companion table of the file.
void kontakte(const QString& pfad, int adressen) {
    db::Database d(QStringLiteral("BENCHNEBEN"));
    d.setLocation(pfad);
    d.open();
    const auto specs = schema::adressDateiTables(kDatei);
    for (int i = 1; i < specs.size(); ++i)
        if (!d.tableExists(specs[i].name)) schema::create(d, specs[i]);
    const QString ko = kDatei + QStringLiteral("ko");
    if (d.rowCount(ko) == adressen) return;
    d.emptyTable(ko);
    db::Database::Transaction tx(d);
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :z) "
                          "INSERT INTO \"%1\" (ALfdnr, Adr1Lfdnr, Art, Text, Bemerkung, Bearbeiter, Datum) "
                          "SELECT i, i, 'Anruf', 'Gespräch ' || i, 'Bemerkung', 'Bench', '2024-01-01' FROM n")
               .arg(ko),
           {{":z", adressen}});
    tx.commit();
}

// A small database with a few tables (settings and lists).
void klein(const QString& pfad) {
    db::Database d(QStringLiteral("BENCHKLEIN"));
    d.setLocation(pfad);
    d.open();
    for (const char* t : {"Liste1", "Liste2", "~Temp"})
        if (!d.tableExists(t))
            d.createTable(t, {{"Text", db::FieldType::String, 60}}, {{"Text-00", {"Text"}}});
}

// The statements the reorganisation runs, on a plain connection per file.
double rohReorg(const QString& ordner) {
    QElapsedTimer t;
    t.start();
    for (int n : reorganisation::kReihenfolge) {
        const QString pfad = reorganisation::datenbankPfad(n, ordner, ordner);
        QStringList tabellen, indexe;
        {
            db::Database d(QStringLiteral("BENCHLISTE"));
            d.setLocation(pfad);
            d.open(true);
            for (const QString& tab : d.tableNames()) {
                tabellen << tab;
                for (const db::IndexDef& i : d.indexDefs(tab))
                    if (!i.primary) indexe << db::quoteName(tab + QLatin1Char('.') + i.name);
            }
        }
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::sql::registerExtensions(h);
        for (const QString& tab : tabellen)
            sqlite3_exec(
                h, QStringLiteral("PRAGMA quick_check(%1)").arg(db::quoteName(tab)).toUtf8().constData(),
                nullptr, nullptr, nullptr);
        for (const QString& i : indexe)
            sqlite3_exec(h, QStringLiteral("REINDEX %1").arg(i).toUtf8().constData(), nullptr, nullptr,
                         nullptr);
        sqlite3_close(h);
    }
    return t.nsecsElapsed() / 1e6;
}

double rohKopie(const QString& ordner, const QString& ziel) {
    QElapsedTimer t;
    t.start();
    for (int n : datenbankkopie::kReihenfolge) {
        const QString pfad = reorganisation::datenbankPfad(n, ordner, ordner);
        const QString datei = QDir(ziel).filePath(QFileInfo(pfad).fileName());
        QFile::remove(datei);
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::sql::registerExtensions(h);
        sqlite3_exec(h, QStringLiteral("VACUUM INTO '%1'").arg(datei).toUtf8().constData(), nullptr, nullptr,
                     nullptr);
        sqlite3_close(h);
    }
    return t.nsecsElapsed() / 1e6;
}

// Presses the window's button, as the user does; the time and the longest ping lag until it is done.
template <class F> std::pair<double, double> messe(bench::PingFaden& ping, F&& druecken) {
    ui::testing::MessageScript boxen;
    QApplication::processEvents();
    ping.reset();
    QElapsedTimer t;
    t.start();
    druecken();
    const double ms = t.nsecsElapsed() / 1e6;
    const double stall = ping.groessteMs();
    if (boxen.texts().size() != 1) qFatal("%s", qPrintable(boxen.texts().join(QLatin1Char('\n'))));
    return {ms, stall};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int adressen = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const QString ordner = QStringLiteral("/tmp/vennor-bench-wartung");
    const QString ziel = ordner + QStringLiteral("/kopie");
    QDir().mkpath(ziel);
    std::printf("building %d addresses with contacts in %s ...\n", adressen, qPrintable(ordner));
    std::fflush(stdout);
    bench::ensureAddressFile(ordner + QStringLiteral("/BVNDaten5.tdbd"), kDatei, adressen);
    kontakte(ordner + QStringLiteral("/BVNDaten4.tdbd"), adressen);
    for (int n : {2, 3, 6, 7})
        klein(reorganisation::datenbankPfad(n, ordner, ordner));

    bench::PingFaden ping;
    // Each side twice, alternating, the better time counting: the first run warms the file cache.
    double reorg = 1e18, rohR = 1e18, kopie = 1e18, rohK = 1e18, stallR = 0, stallK = 0;
    for (int lauf = 0; lauf < 2; ++lauf) {
        {
            TReorgForm1 f(ordner, ordner);
            f.show();
            const auto [ms, stall] = messe(ping, [&] { f.BtnStart1->click(); });
            reorg = std::min(reorg, ms);
            stallR = std::max(stallR, stall);
        }
        rohR = std::min(rohR, rohReorg(ordner));
        {
            TDBKopieren1 f(ordner, ordner);
            f.ordnerWahl = [&](const QString&) { return ziel; };
            f.show();
            f.cxButton1->click();
            const auto [ms, stall] = messe(ping, [&] { f.BtnOk1->click(); });
            kopie = std::min(kopie, ms);
            stallK = std::max(stallK, stall);
        }
        rohK = std::min(rohK, rohKopie(ordner, ziel));
    }
    std::printf("reorg: %.0f ms, sqlite3: %.0f ms\n", reorg, rohR);
    std::printf("copy: %.0f ms, sqlite3: %.0f ms\n", kopie, rohK);
    bench::Ziele ziele;
    ziele.ratio(QStringLiteral("reorg"), reorg / rohR, 1.5);
    ziele.ratio(QStringLiteral("copy"), kopie / rohK, 1.5);
    ziele.stall(QStringLiteral("reorg"), stallR);
    ziele.stall(QStringLiteral("copy"), stallK);
    ziele.schluss();
    QDir(ordner).removeRecursively();
    return 0;
}
