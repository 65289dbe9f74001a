// Backup and restore of a data folder whose address file holds a million addresses with companion rows,
// through their dialogs as the user runs them, against `zip -1 -r` and `unzip` of the same folder.
// Prints "ratio backup: X" and "ratio restore: X" (program time / tool time, the better of two rounds
// each, target 2 for the backup, 4 for the restore, which makes each database afresh) and "stall
// backup/restore: X ms", the longest the window could not react (ping thread, target 100 ms; 250 ms with
// BV_UNTER_LAST=1, under the load script), and says which targets are missed. The folder lies under /tmp and
// is deleted afterwards. Argument: number of addresses (default 1,000,000).
#include "BenchData.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "exchange/Backupdialog1.h"
#include "exchange/Restoredialog1.h"
#include "exchange/Sicherung.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace {

// Restore against unzip alone: the archive's rows go into databases made afresh, with their indexes.
constexpr double kRatioRuecksicherung = 4;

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

struct Messung {
    double ms = 1e18;
    double stall = 0;
};

// The dialog filled as its command fills it, OK pressed; wall time and the longest ping lag.
template <class Dialog>
void durchDialog(Messung& m, bench::PingFaden& ping, const QString& lp, const QString& archiv) {
    ui::testing::MessageScript boxen;
    Dialog d;
    d.cxTextEdit1->setText(lp);
    d.cxTextEdit2->setText(QFileInfo(archiv).path());
    d.cxTextEdit3->setText(QStringLiteral("BkUpNelv.ZIP"));
    d.SicherungsBasis = lp;
    d.SicherungsArchiv = archiv;
    if constexpr (std::is_same_v<Dialog, TRestoredialog1>) d.NPDaten = lp;
    d.show();
    QApplication::processEvents();
    ping.reset();
    QElapsedTimer t;
    t.start();
    d.BtnOk1->click();
    const double ms = t.nsecsElapsed() / 1e6;
    m.stall = std::max(m.stall, ping.groessteMs());
    m.ms = std::min(m.ms, ms);
    if (boxen.texts().size() != 1 || !boxen.texts().first().contains(QStringLiteral("beendet")))
        qFatal("%s", qPrintable(boxen.texts().join(QLatin1Char('\n'))));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int adressen = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir tmp(QStringLiteral("/tmp/sicherung-bench-XXXXXX"));
    const QString lp = tmp.filePath(QStringLiteral("Daten"));
    QDir().mkpath(lp + QStringLiteral("/grd"));

    bench::ensureAddressFile(lp + QStringLiteral("/BVNDaten5.tdbd"), QStringLiteral("Kunden"), adressen);
    // Every database as the program leaves it: a restore takes only those of the program.
    for (int n = 2; n <= 6; ++n) {
        db::Database d(QStringLiteral("BENCHSCHEMA"));
        d.setLocation(lp + QStringLiteral("/BVNDaten%1.tdbd").arg(n));
        d.open();
        schema::ensure(d, n);
        if (n == 4) {
            const QList<schema::TableSpec> kunden = schema::adressDateiTables(QStringLiteral("Kunden"));
            for (const schema::TableSpec& t : kunden.mid(1))
                schema::create(d, t);
        }
    }
    // Companion rows: one contact and one sales row per address, in the dependent-table database.
    sql(lp + QStringLiteral("/BVNDaten4.tdbd"),
        QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Kundenko (ALfdnr, Art, Text, Bemerkung, Bearbeiter, Datum, Adr1Lfdnr) "
            "SELECT i, 'Telefonat', 'Rückruf wegen Angebot ' || i, 'Kunde ' || (i % 977), 'Schulz', "
            "date('2020-01-01', '+' || (i % 1500) || ' days'), i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Kundenuz (Adr1Lfdnr, ALfdnr, Datum, Text, Betrag, Bearbeiter) "
            "SELECT i, i, date('2021-01-01', '+' || (i % 700) || ' days'), 'Rechnung ' || i, "
            "(i % 5000) * 1.25, 'Meier' FROM n;"
            "COMMIT;")
            .arg(adressen));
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
    bench::PingFaden ping;
    Messung sichern, zurueck;
    double zip = 1e18, unzip = 1e18;
    for (int runde = 0; runde < 2; ++runde) {
        QFile::remove(zipArchiv);
        zip = std::min(zip, werkzeug(lp, QStringLiteral("zip"),
                                     {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-r"),
                                      zipArchiv, QStringLiteral(".")}));
        durchDialog<TBackupdialog1>(sichern, ping, lp, archiv);
        QDir(auspacken).removeRecursively();
        QDir().mkpath(auspacken);
        unzip = std::min(unzip, werkzeug(auspacken, QStringLiteral("unzip"),
                                         {QStringLiteral("-q"), QStringLiteral("-o"), zipArchiv}));
        QDir(auspacken).removeRecursively();
        durchDialog<TRestoredialog1>(zurueck, ping, lp, archiv);
    }
    printf("backup: %.0f ms, zip -1 -r: %.0f ms\n", sichern.ms, zip);
    printf("restore: %.0f ms, unzip: %.0f ms\n", zurueck.ms, unzip);
    bench::Ziele ziele;
    ziele.ratio(QStringLiteral("backup"), sichern.ms / zip);
    // A restore makes each database afresh and copies the rows into it, indexes built after the rows.
    ziele.ratio(QStringLiteral("restore"), zurueck.ms / unzip, kRatioRuecksicherung);
    ziele.stall(QStringLiteral("backup"), sichern.stall);
    ziele.stall(QStringLiteral("restore"), zurueck.stall);
    ziele.schluss();
    return 0;
}
