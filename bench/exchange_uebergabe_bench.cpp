// Hand-over of every listed address to the billing program (kunde1, kunde2, the counter a1stamm1)
// against the same writes done by plain sqlite3 in one transaction on a twin of the billing files, at its
// default size and at 1,000,000 addresses, watched by a thread posting to the window's thread every 5 ms.
// Per size: "ratio handover N" (target <= 3), "stall handover N" (the longest the window's thread could
// not react; target <= 100 ms alone, 250 ms under the load script), "rss handover N" (peak memory,
// target <= 250 MB); at the end "targets met" or "TARGETS MISSED" with the figures missed.
//   bench_exchange_uebergabe [addresses ...]   (default 100000 1000000)
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "exchange/Fakturauebergabe.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// The text columns of kunde1, paired by position with kAdresse. Most names agree; index 5 fills
// Briefanrede from BAnrede, and index 18 fills KKNr from KartenNr.
const char* const kKunde1[] = {"Firma1", "Vorname", "Name",        "Gruppe",  "Anrede",   "Briefanrede",
                               "Land",   "Plz",     "Ort",         "Strasse", "Postfach", "UstId",
                               "Bank",   "Blz",     "KtNr",        "IBAN",    "BIC",      "Kreditkarte",
                               "KKNr",   "Kbis",    "Zahlungsart", "Fon1",    "Fon2",     "Fax1",
                               "Fax2",   "Mobil1",  "Mobil2",      "EMail1",  "EMail2",   "Internet1"};
// Has to keep the length and order of kKunde1: the loops run to kAnzahl, which is counted from
// kKunde1 alone, so a missing entry here would be read past the end.
const char* const kAdresse[] = {"Firma1",   "Vorname",    "Name",        "Gruppe",  "Anrede",   "BAnrede",
                                "Land",     "Plz",        "Ort",         "Strasse", "Postfach", "UstID1",
                                "Bank",     "Blz",        "KtNr",        "IBAN",    "BIC",      "Kreditkarte",
                                "KartenNr", "GueltigBis", "Zahlungsbed", "Fon1",    "Fon2",     "Fax1",
                                "Fax2",     "Mobil1",     "Mobil2",      "EMail1",  "EMail2",   "Internet1"};
constexpr int kAnzahl = int(sizeof(kKunde1) / sizeof(kKunde1[0]));

// Builds the billing files from nothing in the given folder. The tables are created without IF NOT
// EXISTS, so the folder must not hold them yet. Calling it for two folders gives program and
// baseline the same starting state.
void fakturaAnlegen(const QString& ordner) {
    QDir().mkpath(ordner);
    db::Database d3;
    d3.setLocation(QDir(ordner).filePath("QDODaten3.tdbd"));
    d3.open();
    d3.exec(R"(CREATE TABLE "a1stamm1" ("AutoKdNr" INTEGER, "IKdNr" INTEGER))");
    // The counter starts at 10000, the same number from which roh() begins to count.
    d3.exec(R"(INSERT INTO "a1stamm1" VALUES (1, 10000))");
    db::Database d5;
    d5.setLocation(QDir(ordner).filePath("QDODaten5.tdbd"));
    d5.open();
    QStringList s;
    for (const char* c : kKunde1)
        s << QStringLiteral("\"%1\" TEXT").arg(c);
    // Lfdnr is the INTEGER PRIMARY KEY and therefore the rowid itself, which is why roh() can
    // address a fresh row by its rowid.
    d5.exec(
        QStringLiteral("CREATE TABLE \"kunde1\" (\"Lfdnr\" INTEGER PRIMARY KEY AUTOINCREMENT, %1, \"Nummer\" "
                       "TEXT, \"ADatum\" TEXT, \"AeDatum\" TEXT, \"KdLfdnr\" INTEGER)")
            .arg(s.join(", ")));
    d5.exec(R"(CREATE TABLE "kunde2" ("Titel" TEXT, "Notiz" TEXT, "Nummer" TEXT))");
    // Each insert into kunde2 has to maintain this index as well, in the program's files and in
    // the twin.
    d5.exec(R"(CREATE INDEX "kunde2.Nummer" ON "kunde2" ("Nummer"))");
}

// Accepts the three codes that mean success for exec, prepare and step; anything else ends the
// process with the message of the handle, so no time is reported for a half-done baseline.
void check(int rc, sqlite3* h) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) qFatal("sqlite3: %s", sqlite3_errmsg(h));
}

// The same rows written by plain statements, prepared once, in one transaction.
double roh(const QString& ordner, const QString& adressen, const QString& neben, const QString& datei) {
    sqlite3* h = nullptr;
    // The kunde tables are in the main database of this connection and the other files are
    // attached to it, so one transaction covers the writes to both billing files.
    sqlite3_open_v2(QDir(ordner).filePath("QDODaten5.tdbd").toUtf8().constData(), &h, SQLITE_OPEN_READWRITE,
                    nullptr);
    auto exec = [&](const QString& sql) {
        check(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), h);
    };
    exec(QStringLiteral("ATTACH '%1' AS qd3").arg(QDir(ordner).filePath("QDODaten3.tdbd")));
    exec(QStringLiteral("ATTACH '%1' AS adr").arg(adressen));
    exec(QStringLiteral("ATTACH '%1' AS neben").arg(neben));
    // The caller owns the statement; all four are finalized after the commit.
    auto prep = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr), h);
        return st;
    };
    QStringList felder, marken;
    for (int i = 0; i < kAnzahl; ++i) {
        felder << QStringLiteral("a.\"%1\"").arg(kAdresse[i]);
        marken << QStringLiteral("?");
    }
    QStringList k1;
    for (const char* c : kKunde1)
        k1 << QStringLiteral("\"%1\"").arg(c);
    // Columns 0 to 29 are the fields of kAdresse, 30 is Titel and 31 the note. "%2zu" is the file
    // name followed by "zu", such as kunden100000zu. The subquery yields NULL where an address has
    // no note.
    sqlite3_stmt* lesen =
        prep(QStringLiteral("SELECT %1, a.\"Titel\", (SELECT \"Notiz2\" FROM neben.\"%2zu\" z WHERE "
                            "z.\"Adr1Lfdnr\" = a.\"Adr1Lfdnr\" LIMIT 1) FROM adr.\"%2\" a ORDER BY "
                            "a.rowid")
                 .arg(felder.join(", "), datei));
    sqlite3_stmt* ins1 =
        prep(QStringLiteral("INSERT INTO \"kunde1\" (%1, \"Nummer\", \"ADatum\", \"AeDatum\") "
                            "VALUES (%2, ?, ?, ?)")
                 .arg(k1.join(", "), marken.join(", ")));
    // KdLfdnr repeats the row's own number, which is known only once the row is inserted, hence a
    // second statement per address.
    sqlite3_stmt* upd1 = prep(QStringLiteral("UPDATE \"kunde1\" SET \"KdLfdnr\" = ? WHERE rowid = ?"));
    sqlite3_stmt* ins2 =
        prep(QStringLiteral("INSERT INTO \"kunde2\" (\"Titel\", \"Notiz\", \"Nummer\") VALUES (?, ?, ?)"));
    // Opening, attaching and preparing are done by now; the time covers the transaction with its
    // reads and its commit.
    QElapsedTimer t;
    t.start();
    // Takes the write lock at once. One transaction for all rows spares a commit per row.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    qint64 nummer = 10000;
    const QByteArray heute = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    while (sqlite3_step(lesen) == SQLITE_ROW) {
        const QByteArray nr = QByteArray::number(nummer++);
        // Columns count from 0 and parameters from 1. A NULL column gives a null pointer, which is
        // bound as NULL again. SQLITE_TRANSIENT makes sqlite3 copy the text, as the column's
        // pointer does not outlive the next step of the reading statement.
        for (int i = 0; i < kAnzahl; ++i)
            sqlite3_bind_text(ins1, i + 1, reinterpret_cast<const char*>(sqlite3_column_text(lesen, i)), -1,
                              SQLITE_TRANSIENT);
        sqlite3_bind_text(ins1, kAnzahl + 1, nr.constData(), -1, SQLITE_TRANSIENT);
        // The date outlives the whole loop, so SQLITE_STATIC can do without a copy; the number
        // above is a new buffer for each row.
        sqlite3_bind_text(ins1, kAnzahl + 2, heute.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins1, kAnzahl + 3, heute.constData(), -1, SQLITE_STATIC);
        check(sqlite3_step(ins1), h);
        // A stepped statement must be reset before it takes new values.
        sqlite3_reset(ins1);
        // Read before the insert into kunde2, which would replace it with the rowid of that table.
        const qint64 zeile = sqlite3_last_insert_rowid(h);
        sqlite3_bind_int64(upd1, 1, zeile);
        sqlite3_bind_int64(upd1, 2, zeile);
        check(sqlite3_step(upd1), h);
        sqlite3_reset(upd1);
        sqlite3_bind_text(ins2, 1, reinterpret_cast<const char*>(sqlite3_column_text(lesen, kAnzahl)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(ins2, 2, reinterpret_cast<const char*>(sqlite3_column_text(lesen, kAnzahl + 1)), -1,
                          SQLITE_TRANSIENT);
        // The same number as in kunde1 ties the two rows together.
        sqlite3_bind_text(ins2, 3, nr.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(ins2), h);
        sqlite3_reset(ins2);
    }
    // After the last row the variable already holds the next free number: 100000 addresses from
    // 10000 on leave 110000.
    exec(QStringLiteral("UPDATE qd3.\"a1stamm1\" SET \"IKdNr\" = %1").arg(nummer));
    exec(QStringLiteral("COMMIT"));
    const double ms = t.nsecsElapsed() / 1e6;
    // Statements have to be finalized first, since sqlite3_close refuses a connection that still
    // has some.
    for (sqlite3_stmt* st : {lesen, ins1, upd1, ins2})
        sqlite3_finalize(st);
    sqlite3_close(h);
    return ms;
}

bench::Ziele g_ziele;

// One size: fills an address file, hands it over through the program, then lets roh() write the
// same rows into the twin folder and enters the figures.
void lauf(CoreFixture& f, bench::PingFaden& ping, int n) {
    const QString datei = QStringLiteral("kunden%1").arg(n);
    CreateAdressDatei(datei);
    db::Database& adr = f.dbs->TdbDatabase5;
    db::Database& neben = f.dbs->TdbDatabase4;
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(n);
    // The modulo signs are followed by a blank, so arg() does not take them for place markers. Row
    // 1000 becomes 'Name 3' with Plz '51000'.
    adr.exec(QStringLiteral(
                 "INSERT INTO \"%2\" (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, Strasse, KdNr, Fon1, "
                 "EMail1, BAnrede, IBAN, Titel) %1SELECT i, 'Firma ' || i, 'Name ' || (i % 997), 'Eva', "
                 "'5' || (i % 9999), 'Köln', 'Lindenstraße ' || (i % 200), 'K-' || i, '040 ' || i, "
                 "'info' || i || '@example.org', 'Sehr geehrte Frau', 'DE12 3456', 'Dr.' FROM z")
                 .arg(z, datei));
    neben.exec(
        QStringLiteral("INSERT INTO \"%2zu\" (ALfdnr, Adr1Lfdnr, Notiz2) %1SELECT i, i, 'Stammkunde' FROM z")
            .arg(z, datei));
    std::vector<qint64> keys;
    // The keys are collected in rowid order, the order in which roh() reads the addresses.
    db::RowStream s(adr, QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(datei));
    while (s.next())
        keys.push_back(s.asLargeInt(0));

    const QString quiddo = f.path(QStringLiteral("quiddo%1").arg(n));
    const QString quiddoRoh = f.path(QStringLiteral("quiddo-roh%1").arg(n));
    fakturaAnlegen(quiddo);
    fakturaAnlegen(quiddoRoh);

    // Peak memory and ping are reset only now, so that generating the addresses does not count.
    bench::spitzeZuruecksetzen();
    ping.reset();
    QElapsedTimer t;
    t.start();
    const faktura::Ergebnis e = faktura::uebergeben(quiddo, datei, keys);
    const double programm = t.nsecsElapsed() / 1e6;
    // Stall and peak are read before the baseline runs, which would otherwise add to them.
    const double stall = ping.groessteMs();
    const double rss = bench::speicherMb("VmHWM:");
    // A short or failed hand-over ends the run, as its time would be set against a baseline that
    // wrote all n rows.
    if (!e.fehler.isEmpty() || e.uebergeben != n)
        qFatal("Übergabe: %s (%lld)", qPrintable(e.fehler), e.uebergeben);
    const double basis = roh(quiddoRoh, adr.location(), neben.location(), datei);
    std::printf("handover of %d addresses: program %.0f ms, sqlite3 %.0f ms\n", n, programm, basis);
    // A baseline below 1 ms counts as 1 ms, which keeps tiny sizes from blowing up the ratio or
    // dividing by zero.
    g_ziele.ratio(QStringLiteral("handover %1").arg(n), programm / qMax(1.0, basis),
                  bench::Ziele::kRatioAlle);
    g_ziele.stall(QStringLiteral("handover %1").arg(n), stall);
    g_ziele.rss(QStringLiteral("handover %1").arg(n), rss);
    QDir(quiddo).removeRecursively();
    QDir(quiddoRoh).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> groessen;
    // Text that is no number converts to 0 and is skipped, as are negative counts.
    for (int i = 1; i < argc; ++i)
        if (const int n = QString::fromLocal8Bit(argv[i]).toInt(); n > 0) groessen << n;
    if (groessen.isEmpty()) groessen = {100000, 1000000};
    CoreFixture f;
    f.openAll();
    bench::PingFaden ping;
    for (const int n : groessen)
        lauf(f, ping, n);
    g_ziele.schluss();
    return 0;
}
