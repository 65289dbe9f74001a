// Import of CSV rows (20 columns, ";") into an address file against sqlite3's .import into a table of
// those columns with the same indexes, the numbering afterwards, and the export of the file to CSV against
// sqlite3 -csv -separator ';'. Each runs at its default size and at 1,000,000 rows, through the program's
// own path (a worker thread while the window's thread waits and paints), watched by a thread posting to the
// window's thread every 5 ms. Per figure its target:
//   ratio import N / ratio export N   program / sqlite3 (target <= 3)
//   stall import N / stall export N   the longest the window's thread could not react (target <= 100 ms
//                                     alone on the machine; 250 ms under the load script)
//   rss import N / rss export N       peak memory of the process during the action (target <= 250 MB)
// and at the end "targets met" or "TARGETS MISSED" with the figures missed.
// Arguments: the row counts to run (default 100000 1000000); "import" after them measures the import
// alone (for profiling).
#include "PingFaden.h"
#include "Ziele.h"
#include "addresses/AdressDateiNummer.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Datenbanken.h"
#include "exchange/DatenExport.h"
#include "exchange/DatenImport.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>

namespace {

const QStringList kFelder{"Firma1",  "Anrede",    "Vorname", "Name",      "Strasse", "Plz",       "Ort",
                          "Land",    "Fon1",      "Fax1",    "Mobil1",    "EMail1",  "Internet1", "Gruppe",
                          "Branche", "Abteilung", "BAnrede", "SuchwertA", "KdNr",    "IBAN"};

bench::Ziele g_ziele;

// Seconds of processor time (user and system) of this process, or of its finished children.
double cpuSekunden(int wer) {
    rusage r{};
    getrusage(wer, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double sqlite3Laeuft(const QString& datei, const QString& skript, const QString& ausgabe = QString()) {
    QProcess p;
    if (!ausgabe.isEmpty()) p.setStandardOutputFile(ausgabe);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {datei});
    p.write(skript.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitCode() != 0) std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
    return t.elapsed() / 1000.0;
}

void schreibeCsv(const QString& csv, qint64 n) {
    QFile out(csv);
    out.open(QIODevice::WriteOnly);
    out.write(kFelder.join(';').toUtf8() + "\n");
    QByteArray puffer;
    for (qint64 i = 0; i < n; ++i) {
        puffer += "Müller & Söhne GmbH " + QByteArray::number(i % 977) + ";Herr;Jürgen;Müller" +
                  QByteArray::number(i) + ";Hauptstraße " + QByteArray::number(i % 200) + ";" +
                  QByteArray::number(10000 + i % 89999) + ";Köln;Deutschland;0221 " + QByteArray::number(i) +
                  ";0221 9;0171 " + QByteArray::number(i) + ";info" + QByteArray::number(i) +
                  "@example.de;https://example.de;Kunden;Handel;Einkauf;Sehr geehrter Herr Müller;MUELLER;K" +
                  QByteArray::number(i) + ";DE89370400440532013000\n";
        if (puffer.size() > (1 << 20)) {
            out.write(puffer);
            puffer.clear();
        }
    }
    out.write(puffer);
}

// One size: import, numbering, export.
void lauf(CoreFixture& f, bench::PingFaden& ping, qint64 n, bool nurImport) {
    db::Database& adressen = f.dbs->TdbDatabase5;
    const QString datei = QStringLiteral("bench%1").arg(n);
    CreateAdressDatei(datei);
    const QString csv = QStringLiteral("/tmp/import-exchange-bench.csv");
    schreibeCsv(csv, n);

    bench::spitzeZuruecksetzen();
    ping.reset();
    QElapsedTimer t;
    t.start();
    const double cpuVorher = cpuSekunden(RUSAGE_SELF);
    const auto e = austausch::importieren(adressen, datei, {csv, {}}, kFelder, nullptr);
    const double wir = t.elapsed() / 1000.0;
    const double wirCpu = cpuSekunden(RUSAGE_SELF) - cpuVorher;
    const double stall = ping.groessteMs();
    const double rss = bench::speicherMb("VmHWM:");
    if (!e.fehler.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(e.fehler));

    // The same columns with the indexes the address file has on them.
    QString skript =
        QStringLiteral("CREATE TABLE t(%1);\n").arg(kFelder.join(QStringLiteral(" TEXT, ")) + " TEXT");
    int i = 0;
    for (const db::IndexDef& x : adressen.indexDefs(datei)) {
        QStringList spalten;
        for (const QString& s : x.fields)
            if (kFelder.contains(s.section(' ', 0, 0))) spalten << s;
        if (spalten.size() != x.fields.size()) continue;
        skript += QStringLiteral("CREATE INDEX i%1 ON t(%2)").arg(++i).arg(spalten.join(','));
        skript +=
            x.condition.isEmpty() ? QStringLiteral(";\n") : QStringLiteral(" WHERE %1;\n").arg(x.condition);
    }
    skript += QStringLiteral(".mode csv\n.separator ;\n.import --skip 1 %1 t\n").arg(csv);
    const QString roh = QStringLiteral("/tmp/import-exchange-bench.db");
    QFile::remove(roh);
    const double kinderVorher = cpuSekunden(RUSAGE_CHILDREN);
    const double sqlite = sqlite3Laeuft(roh, skript);
    const double sqliteCpu = cpuSekunden(RUSAGE_CHILDREN) - kinderVorher;
    QFile::remove(roh);
    QFile::remove(csv);
    std::printf(
        "import %lld: %lld rows in %.2f s, sqlite3 .import %.2f s; cpu %.2f s against %.2f s (%.2f)\n",
        static_cast<long long>(n), static_cast<long long>(e.importiert), wir, sqlite, wirCpu, sqliteCpu,
        wirCpu / sqliteCpu);
    g_ziele.ratio(QStringLiteral("import %1").arg(n), wir / sqlite, bench::Ziele::kRatioAlle);
    g_ziele.stall(QStringLiteral("import %1").arg(n), stall);
    g_ziele.rss(QStringLiteral("import %1").arg(n), rss);
    if (nurImport) return;

    // Numbering the imported rows afterwards.
    {
        db::Table zaehler;
        zaehler.setDatabaseName(QStringLiteral("NEBENDAT"));
        zaehler.setTableName(datei + QStringLiteral("nr"));
        zaehler.open();
        std::vector<qint64> keys;
        db::RowStream s(adressen, QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(datei));
        while (s.next())
            keys.push_back(s.asLargeInt(0));
        Nummerierung ergebnis;
        t.restart();
        nummeriereAdressen(zaehler, adressen, datei, keys, nullptr, ergebnis);
        std::printf("numbering %lld: %lld rows in %.2f s\n", static_cast<long long>(n),
                    static_cast<long long>(ergebnis.nummeriert), t.elapsed() / 1000.0);
    }

    // Export of the file.
    const QString aus = QStringLiteral("/tmp/import-exchange-bench-out.csv");
    bench::spitzeZuruecksetzen();
    ping.reset();
    t.restart();
    const auto r = austausch::exportieren(adressen, datei, {}, aus, exchange::ExportFormat::Csv, nullptr);
    const double wirAus = t.elapsed() / 1000.0;
    const double stallAus = ping.groessteMs();
    const double rssAus = bench::speicherMb("VmHWM:");
    QStringList spalten;
    for (const auto& c : austausch::exportSpalten(adressen, datei))
        spalten << '"' + c.name + '"';
    const double sqliteAus = sqlite3Laeuft(
        adressen.location(),
        QStringLiteral(".headers on\n.mode csv\n.separator ;\nSELECT %1 FROM \"%2\" ORDER BY rowid;\n")
            .arg(spalten.join(','), datei),
        QStringLiteral("/tmp/import-exchange-bench-sqlite.csv"));
    std::printf("export %lld: %lld rows in %.2f s, sqlite3 -csv %.2f s\n", static_cast<long long>(n),
                static_cast<long long>(r.rows), wirAus, sqliteAus);
    g_ziele.ratio(QStringLiteral("export %1").arg(n), wirAus / sqliteAus, bench::Ziele::kRatioAlle);
    g_ziele.stall(QStringLiteral("export %1").arg(n), stallAus);
    g_ziele.rss(QStringLiteral("export %1").arg(n), rssAus);
    for (const QString& p : {aus, QStringLiteral("/tmp/import-exchange-bench-sqlite.csv")})
        QFile::remove(p);
    adressen.deleteTable(datei);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<qint64> groessen;
    bool nurImport = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "import")
            nurImport = true;
        else if (const qint64 n = QByteArray(argv[i]).toLongLong(); n > 0)
            groessen << n;
    }
    if (groessen.isEmpty()) groessen = {100000, 1000000};
    CoreFixture f;
    f.openAll();
    bench::PingFaden ping;
    for (const qint64 n : groessen)
        lauf(f, ping, n, nurImport);
    g_ziele.schluss();
    return 0;
}
