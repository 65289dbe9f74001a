// The search over address files: 5 files of 20,000 realistic German addresses each, searched for one
// value in four fields (one a telephone field) with the hits copied into GAdresse, against the same
// work in one plain sqlite3 transaction: the three result tables emptied, the same SELECT and INSERT per
// file, with the program's case folding registered and NULL stored as '' as the program stores it. The
// run reports to a progress dialog as the window's does; CPU time of the process is given beside. Each figure
// with its target: ratio (<= 2, a search), stall (the longest the window thread could not react, PingFaden.h)
// and rss (peak memory of the run).
//   bench_dubletten_dateien [addresses per file]   (default 20,000)
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/ui/ProgressDialog.h"
#include "search/SuchInDateien1Suche.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <cstdio>

namespace {

const char* const kNamen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer",     "Wagner",
                              "Becker", "Schulz",  "Hoffmann",  "Schäfer", "Koch",  "Bauer",     "Richter",
                              "Klein",  "Wolf",    "Schröder",  "Neumann", "Braun", "Zimmermann"};
const char* const kVornamen[] = {"Anna",  "Bernd",  "Claudia", "Dieter", "Eva",
                                 "Frank", "Gisela", "Hans",    "Ilse",   "Jürgen"};
const char* const kOrte[] = {"Berlin",    "Hamburg",    "München",  "Köln",     "Frankfurt",
                             "Stuttgart", "Düsseldorf", "Leipzig",  "Dortmund", "Essen",
                             "Bremen",    "Dresden",    "Hannover", "Nürnberg"};
const char* const kVorwahl[] = {"030",  "040",  "089",  "0221", "069",  "0711", "0211",
                                "0341", "0231", "0201", "0421", "0351", "0511", "0911"};

void fuelle(db::Database& d, const QString& datei, int n, int saat) {
    CreateAdressDatei(datei);
    db::Database::Transaction tx(d);
    for (int i = 0; i < n; ++i) {
        const int k = (i * 7 + saat) % 14;
        d.exec(
            "INSERT INTO " + db::quoteName(datei) +
                " (Name, Vorname, Firma1, Ort, Plz, Strasse, Fon1, Bearbeiter, Adr1Lfdnr) VALUES (?, ?, ?, "
                "?, ?, ?, ?, ?, ?)",
            {},
            {QString::fromUtf8(kNamen[(i * 13 + saat) % 20]), QString::fromUtf8(kVornamen[i % 10]),
             i % 3 ? QString() : QStringLiteral("%1 GmbH").arg(QString::fromUtf8(kNamen[(i + 5) % 20])),
             QString::fromUtf8(kOrte[k]),
             QStringLiteral("%1").arg(10000 + (i * 37) % 89999, 5, 10, QChar('0')),
             QStringLiteral("Hauptstraße %1").arg(i % 200 + 1),
             QStringLiteral("%1 / %2-%3").arg(QString::fromUtf8(kVorwahl[k])).arg(100 + i % 900).arg(i % 97),
             QStringLiteral("Eva"), i + 1});
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 20000;
    CoreFixture f;
    f.openAll();
    db::Database& adressen = *db::Database::byAlias("ADRESSE");
    db::Database& a1 = *db::Database::byAlias("A1DAT");
    QStringList dateien;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 5; ++i) {
        dateien << QStringLiteral("Kunden-%1").arg(i);
        fuelle(adressen, dateien.last(), n, i);
    }
    printf("search-files: 5 files of %d addresses (generated in %.1f s)\n", n, t.elapsed() / 1000.0);

    dateisuche::Suche s;
    s.art = dateisuche::kAdressen;
    s.modus = 1;
    s.wert = QStringLiteral("mül");
    s.labels = {QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Firma1"),
                QStringLiteral("Fon1")};

    // Ours: the search's own run (clearing the result tables included), three times, the best.
    bench::PingFaden ping;
    bench::Ziele ziele;
    double unser = 1e18, unserCpu = 0, stall = 0, spitze = 0;
    qint64 treffer = 0;
    for (int r = 0; r < 3; ++r) {
        QApplication::processEvents();
        bench::spitzeZuruecksetzen();
        ping.reset();
        const double cpu = bench::cpuMs();
        QElapsedTimer m;
        m.start();
        // As the window runs it: the emptying of the result tables is part of the search.
        {
            ui::ProgressDialog fortschritt(nullptr, QStringLiteral("Suche in Adressdateien..."));
            treffer = dateisuche::sucheDateien(s, dateien, &fortschritt).treffer();
        }
        const double ms = m.nsecsElapsed() / 1e6;
        printf("search-files: run %d ours %.1f ms (CPU %.1f ms)\n", r + 1, ms, bench::cpuMs() - cpu);
        if (ms < unser) {
            unser = ms;
            unserCpu = bench::cpuMs() - cpu;
        }
        QApplication::processEvents();
        stall = qMax(stall, ping.groessteMs());
        spitze = qMax(spitze, bench::speicherMb("VmHWM:"));
    }

    // The same rows on both sides: their number, the length of their texts and the empty columns stored
    // as '' (none NULL).
    const char* const kAbdruck = "SELECT count(*) || ' rows, ' || total(length(Dateiname || Name || Vorname "
                                 "|| Ort || Plz || Firma1 || "
                                 "Fon1 || Strasse || Bearbeiter)) || ' characters, ' || total(Firma2 IS "
                                 "NULL) || ' NULL' FROM GAdresse";
    const QString unserAbdruck = a1.scalar(QString::fromLatin1(kAbdruck)).toString();

    // Plain sqlite3: the same SELECT and INSERT per file in one transaction.
    QStringList sqls{QStringLiteral("BEGIN")};
    for (const QString& t : dateisuche::ergebnisTabellen())
        sqls << QStringLiteral("DELETE FROM ") + db::quoteName(t);
    {
        const dateisuche::Anweisung b = dateisuche::bedingung(s);
        QStringList felder;
        for (const auto& fd : adressen.fieldDefs(dateien.first()))
            felder << fd.name;
        for (const QString& datei : dateien) {
            QString sql =
                dateisuche::trefferKopie(s, datei, QStringLiteral("neben"), QStringLiteral("neben"), felder)
                    .sql;
            // Plain values instead of the progress and width functions; the pattern and name as literals.
            sql.replace(QRegularExpression(QStringLiteral("bvstep\\([^)]*\\) AND ")), QString());
            sql.replace(QRegularExpression(QStringLiteral("bvtext\\((q\\.\"[^\"]+\"), \\d+\\)")),
                        QStringLiteral("ifnull(\\1, '')"));
            sql.replace(QStringLiteral(":datei"), QLatin1Char('\'') + datei + QLatin1Char('\''));
            for (auto it = b.parameter.cbegin(); it != b.parameter.cend(); ++it)
                sql.replace(it.key(), QLatin1Char('\'') + it.value().toString() + QLatin1Char('\''));
            sqls << sql;
        }
        sqls << QStringLiteral("COMMIT");
    }
    // On one connection kept open, its page cache and schema warm from the run before (the target); and
    // on a new connection each time, as the search's worker starts (for comparison: opening it, reading
    // the schema and the pages are part of that figure).
    double roh = 1e18, rohCpu = 0, neu = 1e18, neuCpu = 0;
    QString rohAbdruck;
    {
        bench::Roh h(a1.location(), adressen.location());
        for (int r = 0; r < 3; ++r) {
            const double ms = h.lauf(sqls);
            printf("search-files: run %d plain %.1f ms (CPU %.1f ms)\n", r + 1, ms, h.letzteCpuMs);
            if (ms < roh) {
                roh = ms;
                rohCpu = h.letzteCpuMs;
            }
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h.h, kAbdruck, -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            rohAbdruck = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (int r = 0; r < 3; ++r) {
        const double cpu = bench::cpuMs();
        QElapsedTimer m;
        m.start();
        {
            bench::Roh h(a1.location(), adressen.location());
            h.lauf(sqls);
        }
        const double ms = m.nsecsElapsed() / 1e6;
        const double c = bench::cpuMs() - cpu;
        printf("search-files: run %d plain, new connection %.1f ms (CPU %.1f ms)\n", r + 1, ms, c);
        if (ms < neu) {
            neu = ms;
            neuCpu = c;
        }
    }
    printf("search-files: hits %lld: %s (plain %s)\n", static_cast<long long>(treffer),
           qPrintable(unserAbdruck), qPrintable(rohAbdruck));
    printf("search-files: ours %.1f ms (CPU %.1f ms), plain sqlite3 %.1f ms (CPU %.1f ms), stall %.1f ms, "
           "VmHWM %.1f MB\n",
           unser, unserCpu, roh, rohCpu, stall, spitze);
    printf("search-files: plain sqlite3 on a new connection %.1f ms (CPU %.1f ms), ours to it %.2f\n", neu,
           neuCpu, neu > 0 ? unser / neu : 0.0);
    if (unserAbdruck != rohAbdruck) printf("  hits differ\n");
    ziele.ratio(QStringLiteral("search-files"), roh > 0 ? unser / roh : 0.0, bench::Ziele::kRatioListe);
    ziele.stall(QStringLiteral("search-files"), stall);
    ziele.rss(QStringLiteral("search-files"), spitze);
    const int code = ziele.ende();
    return unserAbdruck == rohAbdruck ? code : 1;
}
