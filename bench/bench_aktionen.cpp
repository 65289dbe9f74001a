// What users do in the main window on a large address file: each action timed from the event to
// the repainted window, against plain sqlite3 doing the same work on the same file in the same run.
// The file (1,000,000 addresses by default, one contact, turnover and supplement row each, its
// link-number counter left at 0 as after an import) is generated once into a cache folder.
//   bench_aktionen [rows] [cache folder]
// BV_AKTIONEN=<pattern> measures only the actions whose names match (the file is always opened).
// BV_OEFFNEN=<n> opens the file n times more and prints the fastest and the median first screen.
//
// Per action: "ratio" (program / sqlite3), "stall" (the longest the event loop could not react, by
// an independent thread posting to it every 5 ms), "stall log" (the program's own stall log) and
// "memory" (VmHWM during the action, the peak reset before it), and the CPU time of the window's
// thread and of the whole process (steadier than wall time on a loaded machine), and what each read
// from the disk. Each baseline run finds out of memory the pages of the files that were out before the
// action (the system pages out what was not read for a minute): it reads from the disk what the program
// had to read, instead of finding it in memory after the program. The actions and their baselines:
//   start                  the program started in a child process until it shows the list of the
//                          file opened last / a child process with its application object deriving
//                          one key as the program derives the installation settings' key (Argon2id,
//                          libsodium's interactive limits, on a worker as the program does: the
//                          settings are sealed with it, so a start cannot do without it), opening
//                          the file in sqlite3, reading the list's keys and its first screen
//   open first screen      opening the file until its first screen shows / a new connection and the
//                          first 50 rows in the list's order (both the median of three)
//   open all keys          until every key of the list is read / a new connection stepping the same
//                          key statement to the end, holding the keys, one screen by key
//   repaint only           no action, no baseline: the two repaints every action ends with
//   scroll end and back    (also by Vorname) / the last 50 and the first 50 rows read by their keys
//                          (found before the clock starts, as the list holds them)
//   header click, letter, flag view, find (header clicks also descending on an indexed column: Firma1 DESC)
//                          / the shown list's key statement stepped to the end, the screen by key
//                          (header clicks and letters: the median of three runs, room reserved for
//                          as many keys as the list replaced held, as the program reserves it;
//                          letters through the window also three times, each from the same list)
//   three sorts 30 ms apart  two slow sorts and one by an indexed column (Name) clicked 30 ms apart,
//                          until the last is shown / the same clicks in sqlite3: each sort's key
//                          statement given up at the next click 30 ms later, the last one's keys and
//                          screen (median of three); and against the program's own "header click
//                          Name" from the same list, the two waits taken out (target 1.3)
//   birthday list, turnover  / the same inserts and deletes of the work tables; the turnover's entries
//                          each with the first address of their link number, values in stored form
//                          (texts cut, dates and times as posted), and the total of what was written
//   grid mode on mid-list  / one screen by key from the middle
//   save new, counter behind  a new address entered in the address form and saved, as the user
//                          does, while the counter is behind the highest link number, until the list
//                          stands on it / the same number drawn by the same index halving, row,
//                          supplement row and counter written in one transaction
//   close file             no baseline: stall and memory only
//   reader listening, header click Vorname / close file / open file  each with a screen reader listening
//                          (an update handler installed, the cells of the first 3,002 rows read through
//                          the table interface and held) against the same without it (target 1.5)
//   program end            the window closed as "Ende" closes it, with the file open, until it is
//                          gone; no baseline: stall and memory only
//   end while sorting      a child process sorting its list by Vorname closed 150 ms after the
//                          click, until the process is gone (target 0.5 s)
//   postcode typing 803, postcode find  (register of 100,000 rows) / one screen by the postcode
//                          index; the search's keys and screen
//   print list to PDF      the whole list through the report engine, every row checked present /
//                          QPdfWriter drawing the same texts, the rows read in the list's order
//   preview first page, preview all pages  the whole list as preview until its first page is painted
//                          on the screen / QPdfWriter drawing that page (median of three); memory at
//                          the peak and after closing ("memory preview after close")
// Screen actions (open first screen, scroll end and back, grid mode on mid-list, postcode typing
// 803) end with the window repainted, which sqlite3 does not do: besides the raw ratio they print a
// "fair ratio" whose baseline is the sqlite3 read plus the measured "repaint only" (the layout and
// paint the window cannot avoid; half of it for the open's first screen, which is one repaint, and half
// as much again for a scroll, which draws its end screen as well). The target
// (ratio <= 2; 1.5 for a header click on an indexed column: Name, Firma1 DESC) applies to the fair ratio
// for those; for every other action to the raw ratio. A waste found in
// the window's work is fixed, not absorbed.
#include "BenchFenster.h"
#include "BenchListe.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "addresses/Feldzuordnung.h"
#include "addresses/Registrierung.h"
#include "basis/Installation.h"
#include "core/AdressDatei.h"
#include "core/Anwendung.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "masterdata/Modul.h"
#include "masterdata/Plz.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/StallLog.h"
#include "platform/db/internal/Crypto.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include "platform/report/Job.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Registrierung.h"

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

const QString kDatei = QStringLiteral("Kunden");

// 50 x 40 surnames, 25 x 20 towns, built from German syllables.
const char* kNameAnfang[] = {"Mül",   "Schmi", "Schnei", "Fisch", "Web",  "Mey",  "Wag",  "Beck",  "Schul",
                             "Hoff",  "Schä",  "Ko",     "Bau",   "Rich", "Klei", "Wol",  "Schrö", "Neu",
                             "Schwa", "Zimm",  "Brau",   "Krü",   "Hof",  "Hart", "Lan",  "Wer",   "Krau",
                             "Lehm",  "Öz",    "Äng",    "Mai",   "Möl",  "Stra", "Jung", "Hahn",  "Vog",
                             "Fried", "Kel",   "Gün",    "Roth",  "Sau",  "Ber",  "Lor",  "Bran",  "Haa",
                             "Schu",  "Dietr", "Ül",     "Kuh",   "Pohl"};
const char* kNameEnde[] = {"ler",   "dt",   "der",  "er",   "mann",  "ke",    "ner",  "hoff",
                           "rich",  "berg", "feld", "mann", "stein", "hauer", "hold", "wald",
                           "bauer", "ling", "ert",  "ke",   "mer",   "e",     "ger",  "berger",
                           "ow",    "er",   "sen",  "ssen", "kamp",  "brink", "isch", "ing",
                           "el",    "ig",   "ach",  "ich",  "ert",   "uth",   "ner",  "ß"};
const char* kOrtAnfang[] = {"Ber", "Ham", "Mün",  "Kö",  "Frank", "Stutt", "Düs", "Leip", "Dort",
                            "Es",  "Bre", "Dres", "Han", "Nürn",  "Duis",  "Bo",  "Wup",  "Biele",
                            "Aa",  "Mai", "Osna", "Lü",  "Er",    "Ros",   "Kas"};
const char* kOrtEnde[] = {"lin", "burg", "chen",  "ln",   "furt",   "gart", "dorf", "zig",  "mund",  "sen",
                          "men", "den",  "nover", "berg", "hausen", "chum", "tal",  "feld", "stadt", "heim"};
const char* kVornamen[] = {"Anna",   "Bernd",  "Claudia", "Dieter", "Eva",   "Frank",  "Gisela",
                           "Heinz",  "Ingrid", "Jürgen",  "Karin",  "Lukas", "Monika", "Norbert",
                           "Olga",   "Peter",  "Renate",  "Stefan", "Tanja", "Uwe",    "Vera",
                           "Werner", "Yvonne", "Zoran",   "Özlem",  "Ümit",  "Ärne"};
template <typename T, size_t N> constexpr int anzahl(T (&)[N]) {
    return int(N);
}

// Fills the address file and its contact, turnover and supplement tables once.
void erzeuge(TSeite01& w, int n) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    if (adr.tableExists(kDatei) &&
        adr.scalar(QStringLiteral("SELECT max(Lfdnr) FROM \"%1\"").arg(kDatei)).toLongLong() == n)
        return;
    if (adr.tableExists(kDatei))
        qFatal("%s holds another address file: use another cache folder", qPrintable(adr.location()));
    CreateAdressDatei(kDatei);
    QElapsedTimer t;
    t.start();
    QRandomGenerator z(4711);
    {
        db::Database::Transaction ta(adr);
        db::RowAppender a(adr, kDatei,
                          {"Adr1Lfdnr", "Firma1", "Firma2",  "Branche",   "Land",    "Plz",       "Ort",
                           "Strasse",   "Anrede", "Vorname", "Name",      "BAnrede", "KdNr",      "Fon1",
                           "Fax1",      "Mobil1", "EMail1",  "Internet1", "GebDat",  "Erfasst",   "Geaendert",
                           "Bank",      "IBAN",   "BIC",     "Sperre",    "Marke",   "Bearbeiter"});
        for (int i = 1; i <= n; ++i) {
            const QString name = QString::fromUtf8(kNameAnfang[z.bounded(anzahl(kNameAnfang))]) +
                                 QString::fromUtf8(kNameEnde[z.bounded(anzahl(kNameEnde))]);
            const QString ort = QString::fromUtf8(kOrtAnfang[z.bounded(anzahl(kOrtAnfang))]) +
                                QString::fromUtf8(kOrtEnde[z.bounded(anzahl(kOrtEnde))]);
            const QString vorname = QString::fromUtf8(kVornamen[z.bounded(anzahl(kVornamen))]);
            const QDate geb(1930 + z.bounded(75), 1 + z.bounded(12), 1 + z.bounded(28));
            a.append({i,
                      name + QStringLiteral(" GmbH"),
                      i % 4 ? QString() : QStringLiteral("Niederlassung Nord"),
                      i % 2 ? QStringLiteral("Handwerk") : QStringLiteral("Dienstleistung"),
                      QStringLiteral("Deutschland"),
                      QStringLiteral("%1").arg(10000 + z.bounded(89999)),
                      ort,
                      QStringLiteral("Lindenstraße %1").arg(1 + z.bounded(200)),
                      i % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr"),
                      vorname,
                      name,
                      QStringLiteral("Sehr geehrte Damen und Herren"),
                      QStringLiteral("K-%1").arg(100000 + i),
                      QStringLiteral("040 %1").arg(300000 + i),
                      QStringLiteral("040 %1-9").arg(300000 + i),
                      QStringLiteral("0171 %1").arg(1000000 + i),
                      QStringLiteral("info%1@example.org").arg(i),
                      QStringLiteral("https://www.example.org/%1").arg(i),
                      geb,
                      QDate(2020, 1, 1),
                      QDate(2024, 6, 1),
                      QStringLiteral("Sparkasse"),
                      QStringLiteral("DE4450050000%1").arg(i, 10, 10, QChar('0')),
                      QStringLiteral("SPKADE2HXXX"),
                      i % 50 == 0,
                      i % 7 == 0,
                      QStringLiteral("Eva")});
        }
        ta.commit();
    }
    {
        db::Database::Transaction tn(neben);
        db::RowAppender ko(neben, kDatei + "ko", {"Adr1Lfdnr", "Art", "Text", "Bearbeiter", "Datum"});
        db::RowAppender uz(neben, kDatei + "uz",
                           {"Adr1Lfdnr", "Datum", "Zeit", "Text", "Betrag", "Bearbeiter"});
        db::RowAppender zu(neben, kDatei + "zu", {"Adr1Lfdnr", "Notiz"});
        for (int i = 1; i <= n; ++i) {
            const QDate d(2024, 1 + z.bounded(12), 1 + z.bounded(28));
            ko.append({i, QStringLiteral("Telefonat"), QStringLiteral("Rückruf erbeten"),
                       QStringLiteral("Eva"), d});
            uz.append({i, d, QTime(8 + z.bounded(10), 0),
                       i % 3 ? QStringLiteral("Beratung") : QStringLiteral("Wartung"),
                       double(z.bounded(100000)) / 100.0, QStringLiteral("Eva")});
            zu.append({i, QStringLiteral("Kunde seit 2020")});
        }
        tn.commit();
    }
    printf("generated %d addresses in %.1f s\n", n, t.elapsed() / 1000.0);
    fflush(stdout);
}

// Plain sqlite3 on its own read-write connection; what it writes is removed again afterwards.
struct Roh {
    sqlite3* h = nullptr;
    QString pfad;
    explicit Roh(const QString& datei) : pfad(datei) {
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::sql::registerExtensions(h);
        sqlite3_busy_timeout(h, 30000); // the program's readers may hold the file a moment
    }
    ~Roh() { sqlite3_close(h); }
    static void binde(sqlite3_stmt* st, const QVariant& v, int i) {
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
            v.typeId() == QMetaType::Bool)
            sqlite3_bind_int64(st, i, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else if (v.isNull())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    // The statement prepared on `k`, its values bound by name (":n"; names it lacks are passed over).
    sqlite3_stmt* bereite(sqlite3* k, const QString& s, const QVariantMap& werte) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(k, s.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("sqlite3: %s\n%s", sqlite3_errmsg(k), qPrintable(s));
        for (auto it = werte.begin(); it != werte.end(); ++it) {
            const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
            if (i > 0) binde(st, it.value(), i);
        }
        return st;
    }
    // Runs the statements; every row of every column read as text. Values bind by name (":n") or,
    // in `folge`, by position. Milliseconds.
    double lauf(const QStringList& sqls, const QVariantMap& werte = {}, const QVariantList& folge = {},
                QList<QVariantList>* zeilen = nullptr, sqlite3* k = nullptr) {
        QElapsedTimer t;
        t.start();
        if (!k) k = h;
        for (const QString& s : sqls) {
            sqlite3_stmt* st = bereite(k, s, werte);
            for (int i = 0; i < folge.size() && i < sqlite3_bind_parameter_count(st); ++i)
                binde(st, folge[i], i + 1);
            qint64 zeichen = 0;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QVariantList z;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    zeichen += sqlite3_column_bytes(st, c);
                    if (zeilen)
                        z << (sqlite3_column_type(st, c) == SQLITE_INTEGER
                                  ? QVariant(qint64(sqlite3_column_int64(st, c)))
                                  : QVariant(QString::fromUtf8(
                                        reinterpret_cast<const char*>(sqlite3_column_text(st, c)))));
                }
                if (zeilen) zeilen->append(z);
            }
            if (rc != SQLITE_DONE) qFatal("sqlite3: %s\n%s", sqlite3_errmsg(k), qPrintable(s));
            sqlite3_finalize(st);
            Q_UNUSED(zeichen);
        }
        return t.nsecsElapsed() / 1e6;
    }
    QVariant wert(const QString& sql, const QVariantList& folge = {}) {
        QList<QVariantList> z;
        lauf({sql}, {}, folge, &z);
        return z.isEmpty() ? QVariant() : z.first().value(0);
    }
    // The first link number from `ab` on that no address of `tabelle` carries, found as the program
    // finds it: halving over the Adr1Lfdnr index, a range being full when it holds as many different
    // numbers as it is wide.
    qint64 ersteFreie(const QString& tabelle, qint64 ab) {
        if (!wert(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE Adr1Lfdnr = ?)").arg(tabelle), {ab})
                 .toBool())
            return ab;
        const qint64 hoechste =
            wert(QStringLiteral("SELECT CAST(Adr1Lfdnr AS INTEGER) FROM %1 WHERE Adr1Lfdnr BETWEEN ? AND "
                                "9223372036854775807 ORDER BY Adr1Lfdnr DESC LIMIT 1")
                     .arg(tabelle),
                 {ab})
                .toLongLong();
        const auto voll = [&](qint64 a, qint64 b) {
            return wert(
                       QStringLiteral("SELECT count(*) FROM %1 WHERE Adr1Lfdnr BETWEEN ? AND ?").arg(tabelle),
                       {a, b})
                           .toLongLong() >= b - a + 1 &&
                   wert(QStringLiteral(
                            "SELECT count(DISTINCT Adr1Lfdnr) FROM %1 WHERE Adr1Lfdnr BETWEEN ? AND ? "
                            "AND typeof(Adr1Lfdnr) = 'integer'")
                            .arg(tabelle),
                        {a, b})
                           .toLongLong() == b - a + 1;
        };
        qint64 lo = ab + 1, hi = qMax(lo, hoechste + 1);
        while (lo < hi) {
            const qint64 mitte = lo + (hi - lo) / 2;
            if (voll(lo, mitte))
                lo = mitte + 1;
            else
                hi = mitte;
        }
        return lo;
    }
    // The key statement of a list: its own statement with "rowid" as its select list and as its last
    // sort term, in the direction of the last sort column, so that a descending sort on an indexed
    // column reads the index backwards (a list in key order is read as the engine likes and sorted here).
    static QString schluesselSql(const QString& listenSql, bool* geordnet) {
        QString sql = listenSql;
        sql.replace(QRegularExpression(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM"),
                                       QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("SELECT rowid FROM"));
        *geordnet = sql.contains(QRegularExpression(QStringLiteral("\\bORDER\\s+BY\\b"),
                                                    QRegularExpression::CaseInsensitiveOption));
        if (!*geordnet) return sql;
        // As the program does: with a condition on other columns than the first sort column the rows
        // are found by the condition and sorted, not read along the sort column's index.
        const db::SqlParts teile = db::splitOrderBy(sql);
        const int wo = teile.base.indexOf(
            QRegularExpression(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption));
        const QString erste =
            QRegularExpression(QStringLiteral("^\\s*(\"[^\"]+\"|\\w+)")).match(teile.orderBy).captured(1);
        const bool plus =
            wo >= 0 && !erste.isEmpty() &&
            !teile.base.mid(wo).contains(QString(erste).remove(QLatin1Char('"')), Qt::CaseInsensitive);
        const bool absteigend = teile.orderBy.trimmed().endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
        return teile.base + QStringLiteral(" ORDER BY ") + (plus ? QStringLiteral("+") : QString()) +
               teile.orderBy + (absteigend ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid")) +
               (teile.rest.isEmpty() ? QString() : QLatin1Char(' ') + teile.rest);
    }
    static QString tabelleVon(const QString& listenSql) {
        return QRegularExpression(QStringLiteral("\\bFROM\\s+(\"[^\"]+\"|\\w+)"),
                                  QRegularExpression::CaseInsensitiveOption)
            .match(listenSql)
            .captured(1);
    }
    // What showing a list takes: its keys in its order, stepped to the end and held (their number is
    // the count), then one screen of rows by key, from the key `ab` when it is listed.
    // `verbinden`: on a connection opened for it, as a file being opened needs one.
    // `erwartet`: room for as many keys, as the program reserves room for the keys of the list it replaces.
    double liste(const QString& listenSql, const QVariantMap& werte, qint64 ab = -1, bool verbinden = false,
                 size_t erwartet = 0) {
        QElapsedTimer t;
        t.start();
        sqlite3* k = h;
        if (verbinden) {
            sqlite3_open_v2(pfad.toUtf8().constData(), &k, SQLITE_OPEN_READONLY, nullptr);
            db::sql::registerExtensions(k);
        }
        bool geordnet = false;
        const QString sql = schluesselSql(listenSql, &geordnet);
        if (qEnvironmentVariableIsSet("BV_SQL")) printf("    sqlite3: %s\n", qPrintable(sql));
        sqlite3_stmt* st = bereite(k, sql, werte);
        std::vector<qint64> schluessel;
        schluessel.reserve(erwartet);
        while (sqlite3_step(st) == SQLITE_ROW)
            schluessel.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        if (!geordnet) std::sort(schluessel.begin(), schluessel.end());
        const auto von = std::find(schluessel.begin(), schluessel.end(), ab);
        const size_t erster = von == schluessel.end() ? 0 : size_t(von - schluessel.begin());
        QStringList bildschirm;
        for (size_t i = erster; i < std::min(schluessel.size(), erster + 50); ++i)
            bildschirm << QString::number(schluessel[i]);
        lauf({QStringLiteral("SELECT * FROM %1 WHERE rowid IN (%2)")
                  .arg(tabelleVon(listenSql), bildschirm.join(QLatin1Char(',')))},
             {}, {}, nullptr, k);
        if (verbinden) sqlite3_close(k);
        return t.nsecsElapsed() / 1e6;
    }
    // A sort replaced by the next click `nachMs` later: its key statement stepped until then and given
    // up (interrupted), as the program gives up a superseded reading, the rest of the time waited.
    double abgeloest(const QString& listenSql, const QVariantMap& werte, int nachMs) {
        QElapsedTimer t;
        t.start();
        bool geordnet = false;
        const QString sql = schluesselSql(listenSql, &geordnet);
        sqlite3_stmt* st = bereite(h, sql, werte);
        std::atomic<bool> laeuft{true};
        std::thread klick([&] {
            while (laeuft && t.elapsed() < nachMs)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (laeuft) sqlite3_interrupt(h);
        });
        std::vector<qint64> schluessel;
        while (sqlite3_step(st) == SQLITE_ROW)
            schluessel.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        laeuft = false;
        klick.join();
        while (t.elapsed() < nachMs)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return t.nsecsElapsed() / 1e6;
    }
    // The first screen of a list opened afresh: a connection and its first 50 rows in its order.
    double ersterBildschirm(const QString& listenSql, const QVariantMap& werte) {
        QElapsedTimer t;
        t.start();
        sqlite3* k = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &k, SQLITE_OPEN_READONLY, nullptr);
        db::sql::registerExtensions(k);
        bool geordnet = false;
        schluesselSql(listenSql, &geordnet);
        lauf({listenSql +
              (geordnet ? QStringLiteral(", rowid LIMIT 50") : QStringLiteral(" ORDER BY rowid LIMIT 50"))},
             werte, {}, nullptr, k);
        sqlite3_close(k);
        return t.nsecsElapsed() / 1e6;
    }
    // A screen of 50 rows of `tabelle` in the order of `spalte` (empty: key order) read by key from
    // the row at `position` on, the way a list that holds its keys reads it: the screen's keys are
    // found before the clock starts (the program holds them), the rows are read by those keys.
    double bildschirmAb(const QString& tabelle, const QString& spalte, qint64 position) {
        QList<QVariantList> schluessel;
        lauf({QStringLiteral("SELECT rowid FROM %1 ORDER BY %2rowid LIMIT 50 OFFSET ?")
                  .arg(tabelle, spalte.isEmpty() ? QString() : QStringLiteral("\"%1\", ").arg(spalte))},
             {}, {position}, &schluessel);
        QStringList ks;
        for (const QVariantList& z : std::as_const(schluessel))
            ks << QString::number(z.value(0).toLongLong());
        return lauf({QStringLiteral("SELECT * FROM %1 WHERE rowid IN (%2)").arg(tabelle, ks.join(u','))});
    }
};

// A list's statement with the grid's search added as the grid adds it: the text (":t") in any of the
// visible text columns, the order kept.
QString mitSuche(const QString& listenSql, const grid::DataGrid& g) {
    QStringList spalten;
    for (const QString& f : g.visibleFieldNames()) {
        const db::FieldType typ = g.dataSet()->fieldByName(f).dataType();
        if (typ == db::FieldType::String || typ == db::FieldType::Memo) spalten << db::quoteName(f);
    }
    const db::SqlParts teile = db::splitOrderBy(listenSql);
    const bool mitWhere = teile.base.contains(
        QRegularExpression(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption));
    QString sql = teile.base + (mitWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
                  QStringLiteral("bvfind(:t, %1)").arg(spalten.join(QStringLiteral(", ")));
    if (!teile.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + teile.orderBy;
    return sql;
}

struct Messung {
    double ms = 0;               // event to the repainted window, the list's keys all read
    double ersterBildschirm = 0; // event to the first repainted window
    double ping = 0;             // the longest the event loop could not react (ping thread)
    qint64 stallLog = 0;         // the longest stall the stall log saw
    QString anweisung;           // the slowest statement in that stall
    qint64 anweisungMs = 0;
    double spitze = 0;     // VmHWM during the action, MB
    double cpuFenster = 0; // CPU time of the window's thread, ms
    double cpuProzess = 0; // CPU time of all threads of the process, ms
    double platte = 0;     // read from the disk during the action, MB
};

using bench::cpuMs;

bench::PingFaden* ping = nullptr;

using bench::warteAufListe;

void warteMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window drawn as the screen draws it: into an image kept from one drawing to the next, as the
// window's backing store is. A grab() into a new pixmap each time spends most of its time writing
// fresh memory (page faults), which a window on the screen does not do.
void zeichne(QWidget* fenster) {
    static QImage bild;
    const QSize groesse = fenster->size() * fenster->devicePixelRatio();
    if (bild.size() != groesse) {
        bild = QImage(groesse, QImage::Format_ARGB32_Premultiplied);
        bild.setDevicePixelRatio(fenster->devicePixelRatio());
    }
    fenster->render(&bild, QPoint(), QRegion(),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
}

// Runs an action from the event to the repainted window (`fertig` waits for what it started).
Messung miss(QWidget* fenster, const std::function<void()>& aktion, const std::function<void()>& fertig) {
    QApplication::processEvents();
    bench::spitzeZuruecksetzen();
    db::stall::reset();
    ping->reset();
    Messung m;
    const double cpuFenster = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double cpuProzess = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double platte = bench::plattenMb();
    QElapsedTimer t;
    t.start();
    aktion();
    db::stall::check();
    QApplication::processEvents();
    zeichne(fenster);
    m.ersterBildschirm = t.nsecsElapsed() / 1e6;
    fertig();
    zeichne(fenster);
    db::stall::check();
    m.ms = t.nsecsElapsed() / 1e6;
    m.cpuFenster = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuFenster;
    m.cpuProzess = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuProzess;
    m.platte = bench::plattenMb() - platte;
    m.ping = ping->groessteMs();
    ping->ruhe(); // what follows until the next action (the baseline) is the benchmark's
    const db::stall::Stall st = db::stall::longest();
    m.stallLog = st.ms;
    m.anweisung = st.statement.left(160);
    m.anweisungMs = st.statementMs;
    m.spitze = bench::speicherMb("VmHWM:");
    return m;
}

// The child process of the start: the window started on the folder, until it shows its list.
//   bench_aktionen --start <folder> <launch time, ms since the epoch>
int starteKind(int argc, char** argv) {
    const qint64 gestartet = QString::fromLocal8Bit(argv[3]).toLongLong();
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    ping = new bench::PingFaden;
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(QString::fromLocal8Bit(argv[2]), true);
    if (!meldungen.texts().isEmpty())
        fprintf(stderr, "start messages: %s\n", qPrintable(meldungen.texts().join(" | ")));
    db::DataSet* ds = w->DBGrid1->dataSet();
    if (!ds || !ds->active()) qFatal("the start showed no list");
    if (w->DBGrid1->firstSortedField() != QLatin1String("Vorname"))
        fprintf(stderr, "start: the saved sort by Vorname did not come back\n");
    if (qEnvironmentVariableIsSet("BV_START_TEIL"))
        fprintf(stderr, "start ready: ping %.1f\n", ping->groessteMs());
    // The window painted as on the screen, into its own paint memory: a grab would paint a fresh
    // pixmap, touching megabytes for the first time, which a window on the screen does not do.
    w->repaint();
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - gestartet;
    printf("start: %lld %.1f %lld %.1f\n", ms, ping->groessteMs(), db::stall::longest().ms,
           bench::speicherMb("VmHWM:"));
    fflush(stdout);
    w->FormClose();
    w.reset();
    delete ping;
    return 0;
}

// The same start in sqlite3: the process with its application object, a connection to the file,
// the list's keys and its first screen.
//   bench_aktionen --rohstart <database file> <launch time> [the list's statement]
int starteRohKind(int argc, char** argv) {
    const qint64 gestartet = QString::fromLocal8Bit(argv[3]).toLongLong();
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    db::crypto::deriveKey(QStringLiteral("bench"), db::crypto::newSalt());
    Roh r(QString::fromLocal8Bit(argv[2]));
    r.liste(argc > 4 ? QString::fromUtf8(argv[4])
                     : QStringLiteral("SELECT * FROM %1").arg(db::quoteName(kDatei)),
            {}, -1, true);
    printf("start: %lld\n", QDateTime::currentMSecsSinceEpoch() - gestartet);
    fflush(stdout);
    return 0;
}

// The end of the program while a sort of the whole list is still being read: the started window sorts
// by an unindexed column and is closed as "Ende" closes it 150 ms later; the process returns from
// main. Reports the moment of the close; the caller measures until the process is gone.
//   bench_aktionen --ende <folder>
int endeKind(int argc, char** argv) {
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(QString::fromLocal8Bit(argv[2]), false);
    bench::warteAufListe(*w);
    w->DBGrid1->setSort(QStringLiteral("Vorname"), Qt::AscendingOrder);
    warteMs(150);
    if (w->DBGrid1->dataSet()->keysComplete()) fprintf(stderr, "end: the sort was read already\n");
    printf("start: %lld\n", QDateTime::currentMSecsSinceEpoch());
    fflush(stdout);
    w->SchliesseSofort();
    w.reset();
    Seite01 = nullptr;
    return 0;
}

// Runs this program as a child process; the numbers it reported after "start: ", and when `ende` is
// given the moment it was gone (ms since the epoch).
QStringList kindLauf(const QStringList& argumente, qint64* ende = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argumente);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) qFatal("the start process failed");
    if (ende) *ende = QDateTime::currentMSecsSinceEpoch();
    for (const QString& z : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (z.startsWith(QLatin1String("start: "))) return z.mid(7).split(u' ');
    qFatal("the start process reported nothing");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) return starteKind(argc, argv);
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], "--rohstart") == 0) return starteRohKind(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--ende") == 0) return endeKind(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString cache = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                   : QDir::temp().filePath(QStringLiteral("belvana-aktionen-%1").arg(n));
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    bench::PingFaden pingFaden;
    ping = &pingFaden;
    ui::testing::MessageScript meldungen; // messages are collected, never block
    auto w = bench::startFenster(cache, true);
    registriereAddresses(Fensterregister::instanz());
    registrierePrinting(Fensterregister::instanz()); // as the program: its printer libraries loaded ahead
    // What a run that ended early may have left: its saved address and the counter it advanced.
    const auto aufraeumen = [&] {
        db::Database& adr = w->datenbanken().TdbDatabase5;
        db::Database& neben = w->datenbanken().TdbDatabase4;
        if (!adr.tableExists(kDatei)) return;
        adr.exec(QStringLiteral("DELETE FROM \"%1\" WHERE Lfdnr > %2").arg(kDatei).arg(n));
        neben.exec(QStringLiteral("DELETE FROM \"%1zu\" WHERE Adr1Lfdnr > %2").arg(kDatei).arg(n));
        neben.exec(QStringLiteral("UPDATE \"%1nr\" SET Nummer = 0").arg(kDatei));
    };
    // The list reads its keys in a read transaction: the clean-up's writes wait for it, which on a
    // loaded machine takes longer than a write waits for a lock.
    bench::warteAufListe(*w);
    aufraeumen();
    erzeuge(*w, n);
    const QString adrPfad = w->datenbanken().TdbDatabase5.location();
    const QString nebenPfad = w->datenbanken().TdbDatabase4.location();
    const QString lokalPfad = w->datenbanken().TdbDatabase2.location();
    const QString stammPfad = w->datenbanken().TdbDatabase3.location();
    Roh roh(adrPfad);
    roh.lauf({QStringLiteral("ATTACH '%1' AS neben").arg(nebenPfad),
              QStringLiteral("ATTACH '%1' AS lokal").arg(lokalPfad),
              QStringLiteral("ATTACH '%1' AS stamm").arg(stammPfad)});
    const QString t = QStringLiteral("\"Kunden\"");
    printf("rows: %d\n", n);

    struct Zeile {
        QString name;
        Messung m;
        double ms;
        double roh; // below 0: no baseline
    };
    QList<Zeile> tabelle;
    const QRegularExpression nur(qEnvironmentVariable("BV_AKTIONEN"));
    const auto gewaehlt = [&](const QString& name) {
        return nur.pattern().isEmpty() || nur.match(name).hasMatch();
    };
    const auto eintragen = [&](const QString& name, const Messung& m, double ms, double r) {
        tabelle.append({name, m, ms, r});
        printf("%-32s %10.1f ms  sqlite3 %10.1f ms  stall %6.1f ms (log %4lld ms)  VmHWM %6.1f MB\n",
               qPrintable(name), ms, r, m.ping, m.stallLog, m.spitze);
        if (m.cpuProzess > 0)
            printf("    cpu: window thread %.1f ms, process %.1f ms\n", m.cpuFenster, m.cpuProzess);
        if (m.stallLog > 0)
            printf("    slowest statement %lld ms: %s\n", m.anweisungMs, qPrintable(m.anweisung));
        fflush(stdout);
    };
    // Which pages of the files the baselines read were in memory before the action. The system pages
    // out what was not read for a minute; the pages the program then reads from the disk a baseline run
    // after it would find in memory: each baseline run finds them out again, as the program did.
    const QStringList rohDateien = {adrPfad, nebenPfad, lokalPfad, stammPfad};
    std::vector<std::vector<unsigned char>> seitenVorher;
    double wiederAus = 0;
    const auto seitenWieVorher = [&] {
        for (qsizetype i = 0; i < rohDateien.size() && size_t(i) < seitenVorher.size(); ++i)
            wiederAus += bench::seitenWiederAus(rohDateien[i], seitenVorher[size_t(i)]);
    };
    // A baseline run three times, its median taken: the same statement on the same warm file swings
    // by half from one moment to the next on a shared machine. The CPU time is the median run's.
    double rohCpu = -1;
    auto median3 = [&](const std::function<double()>& lauf) {
        std::pair<double, double> z[3];
        for (auto& [ms, cpu] : z) {
            seitenWieVorher();
            const double c = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            ms = lauf();
            cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - c;
        }
        std::sort(std::begin(z), std::end(z));
        rohCpu = z[1].second;
        return z[1].first;
    };
    // The action through the window first, then the same work in sqlite3 (none: no ratio). With
    // `vonVorn` (the start state put back, not timed) the action runs three times as its baseline does,
    // and the run with the median time is taken; all three are printed.
    auto melde = [&](const QString& name, const std::function<void()>& aktion,
                     const std::function<double()>& rohLauf, const std::function<void()>& vonVorn = {}) {
        if (!gewaehlt(name)) return;
        seitenVorher.clear();
        for (const QString& d : rohDateien)
            seitenVorher.push_back(bench::seitenImSpeicher(d));
        Messung m = miss(w.get(), aktion, [&] { warteAufListe(*w); });
        QString laeufe;
        if (vonVorn) {
            std::array<Messung, 3> z = {m};
            for (size_t i = 1; i < z.size(); ++i) {
                vonVorn();
                z[i] = miss(w.get(), aktion, [&] { warteAufListe(*w); });
            }
            laeufe = QStringLiteral("%1, %2, %3")
                         .arg(z[0].ms, 0, 'f', 1)
                         .arg(z[1].ms, 0, 'f', 1)
                         .arg(z[2].ms, 0, 'f', 1);
            std::sort(z.begin(), z.end(), [](const Messung& a, const Messung& b) { return a.ms < b.ms; });
            m = z[1];
        }
        wiederAus = 0;
        seitenWieVorher();
        const double cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        rohCpu = -1;
        const double platte = bench::plattenMb();
        const double r = rohLauf ? rohLauf() : -1;
        const double rohPlatte = bench::plattenMb() - platte;
        seitenVorher.clear();
        eintragen(name, m, m.ms, r);
        if (rohLauf)
            printf("    cpu: sqlite3 %.1f ms\n", rohCpu >= 0 ? rohCpu : cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu);
        if (!laeufe.isEmpty()) printf("    runs: %s ms\n", qPrintable(laeufe));
        // Read from the disk (the baseline's over all its runs), and the pages put out again for it.
        if (m.platte >= 0.1 || rohPlatte >= 0.1 || wiederAus >= 0.1)
            printf("    disk: program %.1f MB, sqlite3 %.1f MB (put out again for it: %.1f MB)\n", m.platte,
                   rohLauf ? rohPlatte : 0.0, wiederAus);
    };
    // The list as the program just showed it: its keys and the screen at its current address.
    auto gezeigteListeRoh = [&](bool verbinden) {
        const db::Query& q = DM1->tblQAdresse1;
        return roh.liste(q.sql(), q.bindings(), q.currentKey(), verbinden);
    };
    // The same for a sort or a letter, the median of three runs; room for as many keys as the list
    // replaced held, as the program reserves it.
    size_t vorherSchluessel = 0;
    auto sortierteListeRoh = [&] {
        return median3([&] {
            const db::Query& q = DM1->tblQAdresse1;
            return roh.liste(q.sql(), q.bindings(), q.currentKey(), false, vorherSchluessel);
        });
    };
    // The list's statement in another order.
    auto nachSpalte = [&](const QString& spalte) {
        return db::splitOrderBy(DM1->tblQAdresse1.sql()).base + QStringLiteral(" ORDER BY ") +
               db::quoteName(spalte) + QStringLiteral(" ASC");
    };
    // The list read, and all its rows taken by the grid, which takes the rows of a read list a part each
    // turn.
    auto warteAufGitter = [&] {
        warteAufListe(*w);
        QElapsedTimer bis;
        bis.start();
        db::DataSet* liste = w->DBGrid1->dataSet();
        while ((db::DataSet::workerReadings().running > 0 ||
                (liste && w->DBGrid1->model()->rowCount() < liste->recordCount())) &&
               bis.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
    };
    auto mitte = [&] {
        grid::GridView* v = w->DBGrid1->view();
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum() / 2);
    };
    auto scrollen = [&] {
        grid::GridView* v = w->DBGrid1->view();
        v->scrollToBottom();
        QApplication::processEvents();
        zeichne(w.get());
        v->scrollToTop();
    };
    // The last screen and the first, read by key.
    auto scrollenRoh = [&](const QString& spalte) {
        return roh.bildschirmAb(t, spalte, qMax(0, n - 50)) + roh.bildschirmAb(t, spalte, 0);
    };

    // The start of the program in a process of its own, until it shows the list of the file opened
    // last, against a process that opens the file in sqlite3 and reads the same list.
    if (gewaehlt(QStringLiteral("start"))) {
        w->OpenAdressDatei(kDatei); // the file the start opens again
        warteAufListe(*w);
        // As a user's list comes back: sorted as it was left, here by Vorname (no index), the sort
        // saved with the list's layout; the baseline reads the list in the same order.
        w->DBGrid1->setSort(QStringLiteral("Vorname"), Qt::AscendingOrder);
        warteAufListe(*w);
        w->SaveListenLayout();
        const QString sortiert = DM1->tblQAdresse1.sql();
        const QStringList k = kindLauf(
            {QStringLiteral("--start"), cache, QString::number(QDateTime::currentMSecsSinceEpoch())});
        const QStringList r = kindLauf({QStringLiteral("--rohstart"), adrPfad,
                                        QString::number(QDateTime::currentMSecsSinceEpoch()), sortiert});
        // The other actions start from the list in key order, as before.
        w->DBGrid1->clearSorting(false);
        w->SaveListenLayout();
        Messung m;
        m.ms = k.value(0).toDouble();
        m.ping = k.value(1).toDouble();
        m.stallLog = k.value(2).toLongLong();
        m.spitze = k.value(3).toDouble();
        eintragen(QStringLiteral("start"), m, m.ms, r.value(0).toDouble());
        w->CloseAdressDatei();
    }
    // The end of the program while a sort of the whole list is still being read, in a process of its
    // own: from the close to the process gone (target 0.5 s).
    double endeBeimLesen = -1;
    if (gewaehlt(QStringLiteral("end while sorting"))) {
        w->OpenAdressDatei(kDatei); // the file the child's start opens again
        warteAufListe(*w);
        qint64 weg = 0;
        const QStringList k = kindLauf({QStringLiteral("--ende"), cache}, &weg);
        w->CloseAdressDatei();
        endeBeimLesen = double(weg - k.value(0).toLongLong());
        printf("%-32s %10.1f ms\n", "end while sorting", endeBeimLesen);
        fflush(stdout);
    }

    // Opening a file: the first screen against a connection and the first 50 rows by key; all keys
    // read against sqlite3 stepping the same key statement on a connection of its own.
    {
        // From a closed file, whether the start ran or not (the window opens the file used last), in a
        // window drawn once before: the first drawing lays out every widget not shown yet (menus,
        // hidden pages), which is the start's work, not the open's.
        // One open alone swings by half from one run to the next: measured, when chosen, three times,
        // the one with the median first screen taken, against the median of three baselines.
        const auto oeffnen = [&] {
            if (DM1->tblQAdresse1.active()) w->CloseAdressDatei();
            QApplication::processEvents();
            zeichne(w.get());
            return miss(
                w.get(), [&] { w->OpenAdressDatei(kDatei); }, [&] { warteAufListe(*w); });
        };
        Messung m = oeffnen();
        if (gewaehlt(QStringLiteral("open"))) {
            Messung weitere[2] = {oeffnen(), oeffnen()};
            std::array<Messung*, 3> alle = {&m, &weitere[0], &weitere[1]};
            std::sort(alle.begin(), alle.end(), [](const Messung* a, const Messung* b) {
                return a->ersterBildschirm < b->ersterBildschirm;
            });
            m = *alle[1];
            const db::Query& q = DM1->tblQAdresse1;
            eintragen(QStringLiteral("open first screen"), m, m.ersterBildschirm,
                      median3([&] { return roh.ersterBildschirm(q.sql(), q.bindings()); }));
            eintragen(QStringLiteral("open all keys"), m, m.ms, gezeigteListeRoh(true));
            printf("list memory: %.2f MB\n", q.memoryHeld() / 1048576.0);
        }
        // BV_OEFFNEN=<n>: the open n times more (for a profile of it), each from a closed file; the
        // first screens' times and the window thread's CPU time, fastest and median.
        if (const int mal = qEnvironmentVariableIntValue("BV_OEFFNEN"); mal > 0) {
            ping->reset(); // the window watch (and BV_STAPEL's stacks) on for the opens
            // Wall time of the whole; CPU time of the window thread in the open, the events after it
            // and the drawing, and of the drawing of the window before the open (a repaint alone).
            QList<double> zeiten, oeffnen, ereignisse, zeichnen, vorher, wandOeffnen, wandEreignisse, danach;
            const auto median = [](QList<double> l) {
                std::sort(l.begin(), l.end());
                return l[l.size() / 2];
            };
            for (int i = 0; i < mal; ++i) {
                w->CloseAdressDatei();
                QApplication::processEvents();
                zeichne(w.get());
                double c = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                zeichne(w.get());
                const double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                vorher << c0 - c;
                QElapsedTimer t;
                t.start();
                w->OpenAdressDatei(kDatei);
                db::stall::check();
                const double c1 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                wandOeffnen << t.nsecsElapsed() / 1e6;
                QApplication::processEvents();
                const double c2 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                wandEreignisse << t.nsecsElapsed() / 1e6 - wandOeffnen.last();
                zeichne(w.get());
                zeiten << t.nsecsElapsed() / 1e6;
                const double c3 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                oeffnen << c1 - c0;
                ereignisse << c2 - c1;
                zeichnen << c3 - c2;
                warteAufListe(*w);
                c = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                zeichne(w.get());
                danach << cpuMs(CLOCK_THREAD_CPUTIME_ID) - c;
            }
            printf("open first screen x%d: median %.1f ms (open %.1f ms, events %.1f ms); window thread cpu "
                   "medians: open %.2f ms, events %.2f ms, drawing %.2f ms; drawing the closed window %.2f "
                   "ms, the open "
                   "one again %.2f ms\n",
                   mal, median(zeiten), median(wandOeffnen), median(wandEreignisse), median(oeffnen),
                   median(ereignisse), median(zeichnen), median(vorher), median(danach));
            fflush(stdout);
        }
    }
    // What every action's end costs by itself: the window repainted twice, nothing else done.
    melde(
        "repaint only", [] {}, nullptr);
    melde("scroll end and back", scrollen, [&] { return scrollenRoh(QString()); });
    mitte();
    melde(
        "header click Vorname",
        [&] {
            vorherSchluessel = size_t(DM1->tblQAdresse1.recordCount());
            w->DBGrid1->setSort("Vorname", Qt::AscendingOrder);
        },
        sortierteListeRoh);
    melde("scroll end and back Vorname", scrollen, [&] { return scrollenRoh(QStringLiteral("Vorname")); });
    mitte();
    melde(
        "header click Plz",
        [&] {
            vorherSchluessel = size_t(DM1->tblQAdresse1.recordCount());
            w->DBGrid1->setSort("Plz", Qt::AscendingOrder);
        },
        sortierteListeRoh);
    // The last of the three quick sorts below alone, from the same list sorted by Plz.
    melde(
        "header click Name",
        [&] {
            vorherSchluessel = size_t(DM1->tblQAdresse1.recordCount());
            w->DBGrid1->setSort("Name", Qt::AscendingOrder);
        },
        sortierteListeRoh);
    // A descending sort on an indexed column: read along its index backwards, equal values in descending
    // key order; against sqlite3 reading the same by key.
    melde(
        "header click Firma1 DESC",
        [&] {
            vorherSchluessel = size_t(DM1->tblQAdresse1.recordCount());
            w->DBGrid1->setSort("Firma1", Qt::DescendingOrder);
        },
        sortierteListeRoh);
    w->DBGrid1->setSort("Plz", Qt::AscendingOrder);
    warteAufListe(*w);
    // Three header clicks 30 ms apart, two slow sorts and one by an indexed column: the last one counts,
    // against the same three clicks in sqlite3 (each statement given up at the next click, the last
    // one's keys and screen read) and against the program's last sort alone.
    melde(
        "three sorts 30 ms apart",
        [&] {
            vorherSchluessel = size_t(DM1->tblQAdresse1.recordCount());
            w->DBGrid1->setSort("Vorname", Qt::AscendingOrder);
            warteMs(30);
            w->DBGrid1->setSort("Strasse", Qt::AscendingOrder);
            warteMs(30);
            w->DBGrid1->setSort("Name", Qt::AscendingOrder);
        },
        [&] {
            const db::Query& q = DM1->tblQAdresse1;
            const QString vorname = nachSpalte(QStringLiteral("Vorname"));
            const QString strasse = nachSpalte(QStringLiteral("Strasse"));
            return median3([&] {
                return roh.abgeloest(vorname, q.bindings(), 30) + roh.abgeloest(strasse, q.bindings(), 30) +
                       roh.liste(q.sql(), q.bindings(), q.currentKey(), false, vorherSchluessel);
            });
        });
    for (const char* suche : {"Weber", "Müller"}) {
        const QString sql = mitSuche(DM1->tblQAdresse1.sql(), *w->DBGrid1);
        melde(
            QStringLiteral("find %1").arg(QString::fromUtf8(suche)),
            [&] { w->DBGrid1->find(QString::fromUtf8(suche)); },
            [&] {
                return roh.liste(sql, {{":t", QString::fromUtf8(suche)}});
            });
    }
    // Steps between the measured actions are done before the next one starts.
    w->DBGrid1->find(QString());
    warteAufListe(*w);
    // The letter bar filters on the sorted column: the list sorted by name, as users start it.
    w->DBGrid1->setSort("Name", Qt::AscendingOrder);
    warteAufListe(*w);
    const auto buchstabe = [&](const char* b) {
        w->findChild<QToolButton*>(QStringLiteral("Btn") + QLatin1String(b) + QStringLiteral("1"))->click();
    };
    // M from the whole list sorted by name, S from the list of M.
    const auto ganzeListe = [&] {
        w->ReloadListe(AktuelleAdressDatei());
        warteAufListe(*w);
        w->DBGrid1->setSort("Name", Qt::AscendingOrder);
        warteAufListe(*w);
    };
    for (const char* b : {"M", "S"}) {
        melde(
            QStringLiteral("letter %1").arg(b),
            [&] {
                vorherSchluessel = size_t(DM1->tblQAdresse1.recordCount());
                buchstabe(b);
            },
            sortierteListeRoh,
            [&] {
                ganzeListe();
                if (*b == 'S') {
                    buchstabe("M");
                    warteAufListe(*w);
                }
            });
    }
    melde(
        "flag view gesperrte", [&] { w->action(QStringLiteral("allemarkierten3"))->trigger(); },
        [&] { return gezeigteListeRoh(false); });

    // Birthday list for March and the turnover statistic, with the windows that show them replaced.
    Fensterregister& fenster = Fensterregister::instanz();
    fenster.addOeffner(QStringLiteral("TGetGebMonat1"), [](const Fensterregister::Aufruf&) { return 2; });
    fenster.addOeffner(QStringLiteral("TZeigGebDaten1"), [](const Fensterregister::Aufruf&) { return 0; });
    // The program keeps what it writes and empties its work table again after the list was shown:
    // the same statements in sqlite3 commit the rows and delete them afterwards.
    const QString gebSpalten = QStringLiteral("Firma1, Firma2, Vorname, Name, Datum, Geburtsdatum, Plz, Ort, "
                                              "Strasse, Fon1, Fon2, Mobil1, Mobil2, EMail1, "
                                              "EMail2, ALfdnr, Adr1Lfdnr");
    melde(
        "birthday list March", [&] { w->Geburtstagsliste1Click(); },
        [&] {
            return roh.lauf(
                {QStringLiteral("BEGIN"),
                 QStringLiteral(
                     "INSERT INTO lokal.a1aw1 (%1) SELECT Firma1, Firma2, Vorname, Name, GebDat || "
                     "'T00:00:00', GebDat || 'T00:00:00', Plz, Ort, Strasse, Fon1, Fon2, Mobil1, "
                     "Mobil2, EMail1, EMail2, Lfdnr, Adr1Lfdnr FROM %2 WHERE strftime('%m', GebDat) = "
                     "'03' AND GebDat >= '1902-02-01' ORDER BY Lfdnr")
                     .arg(gebSpalten, t),
                 QStringLiteral("COMMIT"), QStringLiteral("DELETE FROM lokal.a1aw1")});
        });
    const char* gruppen[] = {"", "GROUP BY u.Adr1Lfdnr", "GROUP BY u.Adr1Lfdnr, u.Datum",
                             "GROUP BY u.Adr1Lfdnr, u.Text"};
    for (int art = 0; art < 4; ++art) {
        fenster.addOeffner(QStringLiteral("TUmsKdWahl1"),
                           [art](const Fensterregister::Aufruf&) { return art; });
        for (const char* ansicht : {"TZeigUmsGesEin1", "TZeigUmsGes1", "TZeigUmsText1"})
            fenster.addOeffner(QLatin1String(ansicht), [](const Fensterregister::Aufruf&) { return 0; });
        ui::testing::DialogScript s;
        s.on("GetDatum1", [](QDialog* d) {
            d->findChild<QDateEdit*>("DateEdit1")->setDate({2024, 1, 1});
            d->findChild<QDateEdit*>("DateEdit2")->setDate({2024, 12, 31});
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        // The same work as the statistic: each entry with the first address of its link number (link
        // numbers may repeat), the values in the form a posted row stores them, entries or groups in
        // the order of their first entry, and the total of what was written.
        const QString summe = art == 0 ? QStringLiteral("u.Betrag") : QStringLiteral("sum(u.Betrag)");
        const QString reihe = art == 0 ? QStringLiteral("u.Lfdnr") : QStringLiteral("min(u.Lfdnr)");
        melde(
            QStringLiteral("turnover kind %1").arg(art), [&] { w->Umsatzdaten1Click(); },
            [&] {
                return roh.lauf(
                    {QStringLiteral("BEGIN"),
                     QStringLiteral(
                         "INSERT INTO lokal.AW2 (Adr1Lfdnr, Text3, Text4, Text5, Text6, Datum, Zeit, "
                         "Betrag, Bearbeiter, Text7, Text8) SELECT u.Adr1Lfdnr, ifnull(substr(a.Firma1, 1, "
                         "60), ''), ifnull(substr(a.Firma2, 1, 60), ''), ifnull(substr(a.Name, 1, 60), ''), "
                         "ifnull(substr(a.Vorname, 1, 40), ''), ifnull(date(u.Datum), ''), time(u.Zeit), %1, "
                         "ifnull(substr(u.Bearbeiter, 1, 60), ''), ifnull(substr(u.Text, 1, 60), ''), "
                         "ifnull(substr(a.KdNr, 1, 20), '') FROM neben.\"Kundenuz\" u JOIN %2 a ON a.Lfdnr = "
                         "(SELECT min(x.Lfdnr) FROM %2 x WHERE x.Adr1Lfdnr = u.Adr1Lfdnr) WHERE u.Betrag <> "
                         "0 "
                         "AND u.Datum BETWEEN '2024-01-01' AND '2024-12-31' %3 ORDER BY %4")
                         .arg(summe, t, QLatin1String(gruppen[art]), reihe),
                     QStringLiteral("SELECT total(Betrag) FROM lokal.AW2"), QStringLiteral("COMMIT"),
                     QStringLiteral("DELETE FROM lokal.AW2")});
            });
    }
    w->OpenAdressDatei(kDatei);
    // The open's rows still going into the grid are the open's work, not the grid mode's.
    warteAufGitter();
    mitte();
    melde(
        "grid mode on mid-list", [&] { w->DBGrid1->setGridMode(true); },
        [&] { return roh.bildschirmAb(t, QString(), n / 2); });
    w->DBGrid1->setGridMode(false);

    // A new address saved while the file's link-number counter stands behind its highest link number,
    // as after an import: the save draws the next free number. Against sqlite3 drawing it by the same
    // halving over the Adr1Lfdnr index and writing row, supplement row and counter in one transaction.
    // Both saves are removed again and the counter set back.
    if (gewaehlt(QStringLiteral("save"))) {
        aufraeumen();
        QString nameEdit;
        for (const adressfelder::Paar& p : adressfelder::hauptzeile())
            if (p.spalte == QLatin1String("Name")) nameEdit = p.control;
        // The address form, filled and saved as the user saves; the list then stands on the address.
        ui::testing::DialogScript formular;
        formular.on(QStringLiteral("NeueAdresse1"), [&](QDialog* d) {
            adressfelder::insFormular(d, {{nameEdit, QStringLiteral("Zuse")},
                                          {QStringLiteral("AdvEdit13"), QStringLiteral("S-1")}});
            d->findChild<QPushButton*>(QStringLiteral("BitBtnSpn1"))->click();
        });
        const Messung m = miss(
            w.get(), [&] { w->befehle().fuehreAus(QStringLiteral("neueHauptadresse1")); }, [] {});
        const qint64 gezogen =
            w->datenbanken()
                .TdbDatabase5
                .scalar(QStringLiteral("SELECT Adr1Lfdnr FROM \"%1\" WHERE KdNr = 'S-1'").arg(kDatei))
                .toLongLong();
        if (gezogen != n + 1) qFatal("the save drew link number %lld", gezogen);
        if (DM1->tblQAdresse1.fieldByName(QStringLiteral("KdNr")).asString() != QLatin1String("S-1"))
            qFatal("the list does not stand on the saved address");
        aufraeumen();
        const double r = roh.lauf({QStringLiteral("BEGIN IMMEDIATE")});
        QElapsedTimer zeit;
        zeit.start();
        const qint64 zaehler = roh.wert(QStringLiteral("SELECT Nummer FROM neben.\"Kundennr\"")).toLongLong();
        const qint64 nummer = roh.ersteFreie(t, zaehler + 1);
        roh.lauf(
            {QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Name, KdNr, Erfasst, Geaendert) VALUES (?, 'Zuse', "
                            "'S-1', date('now'), date('now'))")
                 .arg(t),
             QStringLiteral("INSERT INTO neben.\"Kundenzu\" (Adr1Lfdnr) VALUES (?)"),
             QStringLiteral("UPDATE neben.\"Kundennr\" SET Nummer = ?")},
            {}, {nummer});
        roh.lauf({QStringLiteral("COMMIT")});
        const double rohMs = r + zeit.nsecsElapsed() / 1e6;
        if (nummer != n + 1) qFatal("sqlite3 drew link number %lld", nummer);
        aufraeumen();
        eintragen(QStringLiteral("save new, counter behind"), m, m.ms, rohMs);
        w->ReloadListe(AktuelleAdressDatei());
        warteAufListe(*w);
    }

    // A screen reader listening: a header click, closing and opening the file, each with an update handler
    // installed and the cells of the list's first 3,002 rows read through the view's table interface (the
    // reader holds each cell it read), against the same without. Three rounds, the two sides taking
    // turns, the median of each; target: with the reader within 1.5x of without.
    std::vector<std::pair<QString, double>> leserZiele;
    if (gewaehlt(QStringLiteral("reader"))) {
        struct Leser {
            static void hoere(QAccessibleEvent*) {}
            QAccessible::UpdateHandler vorher = QAccessible::installUpdateHandler(&Leser::hoere);
            ~Leser() { QAccessible::installUpdateHandler(vorher); }
        };
        const auto liesDurch = [&] {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w->DBGrid1->view());
            QAccessibleTableInterface* t = i ? i->tableInterface() : nullptr;
            for (int r = 0; t && r < qMin(3002, t->rowCount()); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (QAccessibleInterface* zelle = t->cellAt(r, c)) zelle->text(QAccessible::Name);
        };
        const QStringList schritte = {QStringLiteral("header click Vorname"), QStringLiteral("close file"),
                                      QStringLiteral("open file")};
        QMap<QString, QList<double>> ohne, mit, ohneCpu, mitCpu;
        for (int runde = 0; runde < 3; ++runde)
            for (const bool lauscht : {false, true}) {
                if (!DM1->tblQAdresse1.active()) w->OpenAdressDatei(kDatei);
                w->DBGrid1->setSort("Plz", Qt::AscendingOrder);
                warteAufListe(*w);
                std::unique_ptr<Leser> leser;
                if (lauscht) leser = std::make_unique<Leser>();
                const auto schritt = [&](const QString& name, const std::function<void()>& aktion) {
                    if (lauscht) liesDurch();
                    const Messung m = miss(w.get(), aktion, [&] { warteAufListe(*w); });
                    (lauscht ? mit : ohne)[name] << m.ms;
                    (lauscht ? mitCpu : ohneCpu)[name] << m.cpuFenster;
                };
                schritt(schritte[0], [&] { w->DBGrid1->setSort("Vorname", Qt::AscendingOrder); });
                schritt(schritte[1], [&] { w->CloseAdressDatei(); });
                schritt(schritte[2], [&] { w->OpenAdressDatei(kDatei); });
            }
        const auto median = [](QList<double> z) {
            std::sort(z.begin(), z.end());
            return z.at(z.size() / 2);
        };
        for (const QString& name : schritte) {
            const double a = median(ohne[name]), b = median(mit[name]);
            printf("reader listening, %s: %.1f ms without, %.1f ms with (window thread cpu %.1f / %.1f ms)\n",
                   qPrintable(name), a, b, median(ohneCpu[name]), median(mitCpu[name]));
            leserZiele.emplace_back(QStringLiteral("reader listening, ") + name, b / qMax(0.01, a));
        }
        fflush(stdout);
    }

    // Closing the file: no work in sqlite3 to set against it, its stall and memory count.
    melde(
        "close file", [&] { w->CloseAdressDatei(); }, nullptr);
    w->OpenAdressDatei(kDatei);
    warteAufListe(*w);

    // The postcode register of 100,000 rows: typing "803" into its list jumps to the first postcode
    // that starts with it, against one screen read by the postcode index; its find bar's search for
    // "Ort 99998" against sqlite3 reading the keys of the same search.
    if (gewaehlt(QStringLiteral("postcode"))) {
        db::Database& stamm = w->datenbanken().TdbDatabase3;
        if (stamm.scalar(QStringLiteral("SELECT count(*) FROM a1ort")).toInt() < 100000)
            stamm.exec(QStringLiteral(
                "INSERT INTO a1ort (Land, Plz, Ort, Vorwahl) "
                "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 99999) "
                "SELECT 'DE', printf('%05d', (x * 7919) % 100000), 'Ort ' || x, '0' || x FROM c"));
        Roh plzRoh(stammPfad);
        const int intervall = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(600000); // the typed keys belong together however slow
        ui::testing::DialogScript s;
        s.on(QStringLiteral("PlOrt1"), [&](QDialog* d) {
            db::Table& tp = stammdatenModul().tblPlz1;
            grid::DataGrid* g = d->findChild<grid::DataGrid*>(QStringLiteral("DBGrid1"));
            const auto gelesen = [&] {
                while (!tp.keysComplete() || db::DataSet::workerReadings().running > 0)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
                QApplication::processEvents();
            };
            gelesen();
            Messung m = miss(
                d, [&] { QTest::keyClicks(g->view(), QStringLiteral("803")); }, gelesen);
            if (!tp.fieldByName(QStringLiteral("Plz")).asString().startsWith(QLatin1String("803")))
                printf("postcode typing: the list stands on %s\n",
                       qPrintable(tp.fieldByName(QStringLiteral("Plz")).asString()));
            eintragen(QStringLiteral("postcode typing 803"), m, m.ms,
                      plzRoh.lauf({QStringLiteral("SELECT * FROM a1ort WHERE Plz >= '803' ORDER BY Plz, "
                                                  "rowid LIMIT 50")}));
            g->setFindPanelVisible(true);
            QLineEdit* suche = g->findPanel()->edit();
            m = miss(
                d,
                [&] {
                    QTest::keyClicks(suche, QStringLiteral("Ort 99998"));
                    QTest::keyClick(suche, Qt::Key_Return);
                },
                gelesen);
            if (tp.recordCount() != 1) printf("postcode find: %d rows found\n", tp.recordCount());
            eintragen(QStringLiteral("postcode find"), m, m.ms,
                      plzRoh.liste(mitSuche(QStringLiteral("SELECT * FROM a1ort ORDER BY Plz"), *g),
                                   {{QStringLiteral(":t"), QStringLiteral("Ort 99998")}}));
            QTest::keyClick(g->view(), Qt::Key_Escape);
            if (d->isVisible()) d->reject();
        });
        plzListeZeigen(w.get(), false);
        QApplication::setKeyboardInputInterval(intervall);
    }

    // The whole list printed into a PDF file, every row checked to be there (the rows the engine
    // placed, pdfinfo's pages, the last row's customer number on the last page), against QPdfWriter
    // drawing the same texts, read in the list's order; then the whole list as preview: its first
    // page against QPdfWriter drawing that page, and the memory at its peak and after it closed.
    const QString formulare = QDir(cache).filePath(QStringLiteral("formulare"));
    if (!bench::listeSpeichern(formulare)) qFatal("the list form was not written");
    // Every list of the open file read, as after any other action: run alone, the print would otherwise
    // share the window with the keys of the file's table, opened a moment before, still arriving.
    warteAufGitter();
    const int gelistet = DM1->tblQAdresse1.recordCount();
    const bench::Lauf lauf = [&](int wort) { return bench::listenLauf(w.get(), formulare, wort); };
    int zeilenJeSeite = 0;
    // The list's rows with their supplement's note, in the list's order, the first `bis` of them.
    const auto zeilen = [&](int bis) {
        sqlite3_stmt* st = nullptr;
        const QString sql =
            QStringLiteral(
                "SELECT k.KdNr, k.Firma1, k.Vorname, k.Name, k.Strasse, k.Plz, k.Ort, k.Fon1, z.Notiz FROM "
                "%1 k LEFT JOIN neben.\"Kundenzu\" z ON z.Adr1Lfdnr = k.Adr1Lfdnr ORDER BY k.rowid LIMIT %2")
                .arg(t)
                .arg(bis);
        sqlite3_prepare_v2(roh.h, sql.toUtf8().constData(), -1, &st, nullptr);
        return st;
    };
    const QString direktPdf = QDir(cache).filePath(QStringLiteral("direkt.pdf"));
    if (gewaehlt(QStringLiteral("print"))) {
        // The list's last row in the list's own order (a sorted list ends elsewhere than at the highest
        // key), as the file holds it: a folder first filled by another benchmark numbers its customers
        // otherwise.
        const auto schluessel = DM1->tblQAdresse1.sharedKeySnapshot();
        const QString letzte =
            schluessel && !schluessel->empty()
                ? roh.wert(QStringLiteral("SELECT KdNr FROM %1 WHERE rowid = ?").arg(t), {schluessel->back()})
                      .toString()
                : QString();
        bench::Gedruckt g;
        const Messung m = miss(
            w.get(), [&] { g = bench::listeDruckenGezaehlt(lauf, QDir(cache).filePath("liste.pdf")); },
            [] {});
        bench::pruefeGedruckt(g, QDir(cache).filePath("liste.pdf"), letzte);
        zeilenJeSeite = g.seitenPdf > 0 ? int((g.zeilen + g.seitenPdf - 1) / g.seitenPdf) : 50;
        sqlite3_stmt* st = zeilen(gelistet);
        int direkt = 0;
        const double rohMs = bench::listeDirektAus(st, direktPdf, zeilenJeSeite, &direkt);
        sqlite3_finalize(st);
        eintragen(QStringLiteral("print list to PDF"), m, g.ms, rohMs);
        printf("printed rows: %lld of %d listed, %d pages (engine %d, QPdfWriter %d), last row %s %s\n",
               g.zeilen, gelistet, g.seitenPdf, g.seitenEngine, direkt, qPrintable(letzte),
               g.letzteDa ? "present" : "MISSING");
        if (!g.vollstaendig(gelistet)) printf("print list to PDF: NOT ALL ROWS PRINTED\n");
    }
    double vorschauVorher = -1, vorschauNachher = -1;
    if (gewaehlt(QStringLiteral("preview"))) {
        if (zeilenJeSeite == 0) zeilenJeSeite = 79;
        bench::Vorschau v;
        const double vorher = bench::speicherMb("VmRSS:");
        double sofort = -1;
        // The memory is counted a second after the close, with the window's events served meanwhile
        // (and its stall measured): what is given back beside the window is back by then.
        const Messung m = miss(
            w.get(), [&] { v = bench::listeVorschau(lauf); },
            [&] {
                QApplication::processEvents();
                sofort = bench::speicherMb("VmRSS:");
                QEventLoop warten;
                QTimer::singleShot(1000, &warten, &QEventLoop::quit);
                warten.exec();
            });
        const double nachher = bench::speicherMb("VmRSS:");
        // One page in 15-25 ms swings as much as the other short baselines: the median of three.
        const double rohMs = median3([&] {
            sqlite3_stmt* st = zeilen(zeilenJeSeite);
            const double ms = bench::listeDirektAus(st, direktPdf, zeilenJeSeite);
            sqlite3_finalize(st);
            return ms;
        });
        eintragen(QStringLiteral("preview first page"), m, v.ersteSeiteMs, rohMs);
        eintragen(QStringLiteral("preview all pages"), m, v.alleSeitenMs, -1);
        printf(
            "preview: window shown after %.1f ms, first page painted after %.1f ms; pages %s, closed after "
            "%.1f ms; VmRSS %.1f MB before, %.1f MB right after closing, %.1f MB a second later\n",
            v.fensterMs, v.ersteSeiteMs, qPrintable(v.seiten), v.zuMs, vorher, sofort, nachher);
        printf("preview first page cpu: window thread %.1f ms, process %.1f ms; window %dx%d, page picture "
               "%dx%d\n",
               v.cpuFensterMs, v.cpuProzessMs, v.fenster.width(), v.fenster.height(), v.ersteSeite.width(),
               v.ersteSeite.height());
        vorschauVorher = vorher;
        vorschauNachher = nachher;
    }

    // The end of the program with the file open: the window closed as "Ende" closes it (layouts,
    // log-in row and window state written, tables closed, the list freed) until it is gone. No
    // baseline: its stall and memory count.
    if (gewaehlt(QStringLiteral("program end"))) {
        if (!DM1->tblQAdresse1.active()) w->OpenAdressDatei(kDatei);
        warteAufListe(*w);
        QApplication::processEvents();
        bench::spitzeZuruecksetzen();
        db::stall::reset();
        ping->reset();
        Messung m;
        QElapsedTimer zeit;
        zeit.start();
        w->SchliesseSofort();
        w.reset();
        Seite01 = nullptr;
        db::stall::check();
        m.ms = zeit.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        m.ping = ping->groessteMs();
        const db::stall::Stall st = db::stall::longest();
        m.stallLog = st.ms;
        m.anweisung = st.statement.left(160);
        m.anweisungMs = st.statementMs;
        m.spitze = bench::speicherMb("VmHWM:");
        eintragen(QStringLiteral("program end"), m, m.ms, -1);
    }

    double repaint = -1, nameAllein = -1;
    for (const Zeile& z : tabelle) {
        if (z.name == QLatin1String("repaint only")) repaint = z.ms;
        if (z.name == QLatin1String("header click Name")) nameAllein = z.ms;
    }
    const QStringList bildschirm = {
        QStringLiteral("open first screen"), QStringLiteral("scroll end and back"),
        QStringLiteral("scroll end and back Vorname"), QStringLiteral("grid mode on mid-list"),
        QStringLiteral("postcode typing 803")};
    // Every figure with its target: list actions within 2x their baseline (screen actions by their fair
    // ratio), the three quick sorts within 1.3x the last sort alone, the window's thread answering
    // within the stall target, at most 250 MB, and the memory back after the preview closed.
    QStringList reihenfolge;
    for (const Zeile& z : tabelle)
        reihenfolge << z.name;
    printf("order: %s\n", qPrintable(reihenfolge.join(QStringLiteral(", "))));
    bench::Ziele ziele;
    for (const Zeile& z : tabelle) {
        // As many repaints as the action draws the window: the first screen of an open one, a scroll
        // three (its end screen, then the two every action ends with), every other action two.
        const double fenster = z.name == bildschirm.first()                 ? repaint / 2
                               : z.name.startsWith(QLatin1String("scroll")) ? repaint * 1.5
                                                                            : repaint;
        const bool fair = z.roh >= 0 && repaint >= 0 && bildschirm.contains(z.name);
        if (z.roh >= 0) {
            const double roh = z.ms / qMax(0.01, z.roh);
            if (fair)
                printf("ratio %s: %.2f (raw, no target)\n", qPrintable(z.name), roh);
            else if (z.name == QLatin1String("header click Name") ||
                     z.name == QLatin1String("header click Firma1 DESC"))
                ziele.ratio(z.name, roh, bench::Ziele::kRatioIndex); // read along the column's index
            else
                ziele.ratio(z.name, roh);
        }
        if (fair) ziele.ratio(QStringLiteral("fair ") + z.name, z.ms / qMax(0.01, z.roh + fenster));
        // The two 30 ms the user waited between the clicks are the user's, not the program's: what
        // the clicks cost beyond them against the last sort alone (the raw figure for information).
        if (z.name == QLatin1String("three sorts 30 ms apart") && nameAllein > 0) {
            printf("ratio three sorts to the last sort alone, the waits included: %.2f (no target)\n",
                   z.ms / nameAllein);
            ziele.ratio(QStringLiteral("three sorts to the last sort alone"), (z.ms - 60) / nameAllein, 1.3);
        }
        ziele.stall(z.name, z.m.ping);
        printf("stall log %s: %lld ms\n", qPrintable(z.name), z.m.stallLog);
        ziele.rss(z.name, z.m.spitze);
    }
    for (const auto& [name, wert] : leserZiele)
        ziele.ratio(name, wert, 1.5);
    if (endeBeimLesen >= 0) ziele.zeit(QStringLiteral("end while sorting"), endeBeimLesen, 500);
    if (vorschauVorher > 0)
        // Back within 5 MB of the start: less than at the start is memory given back, not a miss.
        ziele.rss(QStringLiteral("after the preview closed"), vorschauNachher, vorschauVorher + 5);
    ziele.schluss();
    if (!meldungen.texts().isEmpty()) printf("messages: %s\n", qPrintable(meldungen.texts().join(" | ")));
    if (w) w->FormClose();
    w.reset();
    ping = nullptr;
    return 0;
}
