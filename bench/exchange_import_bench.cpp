// Import of 1,000,000 CSV rows (20 columns, ";") into an address file against sqlite3's .import into a
// table of those columns with the same indexes, the numbering afterwards, and the export of 100,000
// addresses to CSV against sqlite3 -csv -separator ';'. Prints "ratio import: X" and "ratio export: X".
// Arguments: the number of rows to import (default 1,000,000); "import" as the second measures the
// import alone (for profiling).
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qint64 n = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    CoreFixture f;
    f.openAll();
    CreateAdressDatei(QStringLiteral("bench"));
    db::Database& adressen = f.dbs->TdbDatabase5;

    const QString csv = QStringLiteral("/tmp/import-exchange-bench.csv");
    {
        QFile out(csv);
        out.open(QIODevice::WriteOnly);
        out.write(kFelder.join(';').toUtf8() + "\n");
        QByteArray puffer;
        for (qint64 i = 0; i < n; ++i) {
            puffer +=
                "Müller & Söhne GmbH " + QByteArray::number(i % 977) + ";Herr;Jürgen;Müller" +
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

    QElapsedTimer t;
    t.start();
    const double cpuVorher = cpuSekunden(RUSAGE_SELF);
    const auto e = austausch::importieren(adressen, QStringLiteral("bench"), {csv, {}}, kFelder, nullptr);
    const double wir = t.elapsed() / 1000.0;
    const double wirCpu = cpuSekunden(RUSAGE_SELF) - cpuVorher;
    if (!e.fehler.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(e.fehler));

    // The same columns with the indexes the address file has on them.
    QString skript =
        QStringLiteral("CREATE TABLE t(%1);\n").arg(kFelder.join(QStringLiteral(" TEXT, ")) + " TEXT");
    int i = 0;
    for (const db::IndexDef& x : adressen.indexDefs(QStringLiteral("bench"))) {
        QStringList spalten;
        for (const QString& s : x.fields)
            if (kFelder.contains(s.section(' ', 0, 0))) spalten << s;
        if (spalten.size() == x.fields.size())
            skript += QStringLiteral("CREATE INDEX i%1 ON t(%2);\n").arg(++i).arg(spalten.join(','));
    }
    skript += QStringLiteral(".mode csv\n.separator ;\n.import --skip 1 %1 t\n").arg(csv);
    const QString roh = QStringLiteral("/tmp/import-exchange-bench.db");
    QFile::remove(roh);
    const double kinderVorher = cpuSekunden(RUSAGE_CHILDREN);
    const double sqlite = sqlite3Laeuft(roh, skript);
    const double sqliteCpu = cpuSekunden(RUSAGE_CHILDREN) - kinderVorher;
    std::printf("import: %lld rows in %.2f s, sqlite3 .import %.2f s\nratio import: %.2f\n",
                static_cast<long long>(e.importiert), wir, sqlite, wir / sqlite);
    // Processor time varies less than the clock on a busy machine.
    std::printf("import cpu: %.2f s, sqlite3 .import cpu %.2f s (ratio %.2f)\n", wirCpu, sqliteCpu,
                wirCpu / sqliteCpu);
    if (argc > 2 && QByteArray(argv[2]) == "import") {
        for (const QString& p : {csv, roh})
            QFile::remove(p);
        return 0;
    }

    // Numbering the imported rows afterwards.
    {
        db::Table zaehler;
        zaehler.setDatabaseName(QStringLiteral("NEBENDAT"));
        zaehler.setTableName(QStringLiteral("benchnr"));
        zaehler.open();
        std::vector<qint64> keys;
        db::RowStream s(adressen, QStringLiteral("SELECT rowid FROM bench ORDER BY rowid"));
        while (s.next())
            keys.push_back(s.asLargeInt(0));
        Nummerierung ergebnis;
        t.restart();
        nummeriereAdressen(zaehler, adressen, QStringLiteral("bench"), keys, nullptr, ergebnis);
        std::printf("numbering: %lld rows in %.2f s\n", static_cast<long long>(ergebnis.nummeriert),
                    t.elapsed() / 1000.0);
    }

    // Export of 100,000 addresses.
    CreateAdressDatei(QStringLiteral("export"));
    adressen.exec(QStringLiteral("INSERT INTO export SELECT * FROM bench ORDER BY rowid LIMIT 100000"));
    const QString aus = QStringLiteral("/tmp/import-exchange-bench-out.csv");
    t.restart();
    austausch::exportieren(adressen, QStringLiteral("export"), {}, aus, exchange::ExportFormat::Csv, nullptr);
    const double wirAus = t.elapsed() / 1000.0;
    QStringList spalten;
    for (const auto& c : austausch::exportSpalten(adressen, QStringLiteral("export")))
        spalten << '"' + c.name + '"';
    const double sqliteAus = sqlite3Laeuft(
        adressen.location(),
        QStringLiteral(".headers on\n.mode csv\n.separator ;\nSELECT %1 FROM export ORDER BY rowid;\n")
            .arg(spalten.join(',')),
        QStringLiteral("/tmp/import-exchange-bench-sqlite.csv"));
    std::printf("export: 100000 rows in %.2f s, sqlite3 -csv %.2f s\nratio export: %.2f\n", wirAus, sqliteAus,
                wirAus / sqliteAus);
    for (const QString& p : {csv, roh, aus, QStringLiteral("/tmp/import-exchange-bench-sqlite.csv")})
        QFile::remove(p);
    return 0;
}
