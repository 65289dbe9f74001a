// Backup and restore of a data folder whose address file holds a million addresses with companion rows,
// against `zip -1 -r` and `unzip` of the same folder. Prints "ratio backup: X" and "ratio restore: X"
// (program time / tool time, the better of two rounds each). The folder lies under /tmp and is deleted
// afterwards. Argument: number of addresses (default 1,000,000).
#include "BenchData.h"
#include "exchange/Sicherung.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

void sql(const QString& datei, const QString& anweisungen) {
    sqlite3* h = nullptr;
    sqlite3_open(datei.toUtf8().constData(), &h);
    char* fehler = nullptr;
    if (sqlite3_exec(h, anweisungen.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
        qFatal("sqlite3: %s", fehler);
    sqlite3_close(h);
}

double werkzeug(const QString& ordner, const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.setWorkingDirectory(ordner);
    QElapsedTimer t;
    t.start();
    p.start(programm, argumente);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(programm), p.readAllStandardError().constData());
    return t.nsecsElapsed() / 1e6;
}

template <class F> double zeit(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int adressen = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir tmp(QStringLiteral("/tmp/sicherung-bench-XXXXXX"));
    const QString lp = tmp.filePath(QStringLiteral("Daten"));
    QDir().mkpath(lp + QStringLiteral("/grd"));

    bench::ensureAddressFile(lp + QStringLiteral("/BVNDaten5.tdbd"), QStringLiteral("Kunden"), adressen);
    // Companion rows: one contact and one sales row per address, in the dependent-table database.
    sql(lp + QStringLiteral("/BVNDaten4.tdbd"),
        QStringLiteral(
            "CREATE TABLE Kundenko (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, ALfdnr INTEGER, Art TEXT, "
            "Text TEXT, Bemerkung TEXT, Bearbeiter TEXT, Datum TEXT, Adr1Lfdnr INTEGER);"
            "CREATE TABLE Kundenuz (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, Adr1Lfdnr INTEGER, "
            "ALfdnr INTEGER, Datum TEXT, Text TEXT, Betrag REAL, Bearbeiter TEXT);"
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Kundenko (ALfdnr, Art, Text, Bemerkung, Bearbeiter, Datum, Adr1Lfdnr) "
            "SELECT i, 'Telefonat', 'Rückruf wegen Angebot ' || i, 'Kunde ' || (i % 977), 'Schulz', "
            "date('2020-01-01', '+' || (i % 1500) || ' days'), i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Kundenuz (Adr1Lfdnr, ALfdnr, Datum, Text, Betrag, Bearbeiter) "
            "SELECT i, i, date('2021-01-01', '+' || (i % 700) || ' days'), 'Rechnung ' || i, "
            "(i % 5000) * 1.25, 'Meier' FROM n;"
            "CREATE INDEX \"Kundenko.Adr1Lfdnr-00\" ON Kundenko (Adr1Lfdnr);"
            "CREATE INDEX \"Kundenuz.Adr1Lfdnr-00\" ON Kundenuz (Adr1Lfdnr);"
            "COMMIT;")
            .arg(adressen));
    for (int n : {2, 3, 6})
        sql(lp + QStringLiteral("/BVNDaten%1.tdbd").arg(n),
            QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    for (int i = 0; i < 20; ++i) {
        QFile f(lp + QStringLiteral("/grd/Datei%1.grd").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("[Spalten]\nName=120\nOrt=80\n").repeated(50));
    }
    qint64 bytes = 0;
    for (const QFileInfo& i : QDir(lp).entryInfoList(QDir::Files))
        bytes += i.size();
    printf("data folder: %.1f MB\n", bytes / 1048576.0);

    const QString archiv = tmp.filePath(QStringLiteral("Sicherung/BkUpNelv.ZIP.zip"));
    const QString zipArchiv = tmp.filePath(QStringLiteral("werkzeug.zip"));
    const QString auspacken = tmp.filePath(QStringLiteral("unzip"));
    double sichern = 1e18, zip = 1e18, zurueck = 1e18, unzip = 1e18;
    for (int runde = 0; runde < 2; ++runde) {
        QFile::remove(zipArchiv);
        zip = std::min(zip, werkzeug(lp, QStringLiteral("zip"),
                                     {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-r"),
                                      zipArchiv, QStringLiteral(".")}));
        sichern = std::min(sichern, zeit([&] { sicherung::RunBackup(lp, archiv); }));
        QDir(auspacken).removeRecursively();
        QDir().mkpath(auspacken);
        unzip = std::min(unzip, werkzeug(auspacken, QStringLiteral("unzip"),
                                         {QStringLiteral("-q"), QStringLiteral("-o"), zipArchiv}));
        QDir(auspacken).removeRecursively();
        zurueck = std::min(zurueck, zeit([&] { sicherung::RunRestore(lp, archiv); }));
    }
    printf("backup: %.0f ms, zip -1 -r: %.0f ms\n", sichern, zip);
    printf("restore: %.0f ms, unzip: %.0f ms\n", zurueck, unzip);
    printf("ratio backup: %.2f\n", sichern / zip);
    printf("ratio restore: %.2f\n", zurueck / unzip);
    return 0;
}
