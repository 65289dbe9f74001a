// What users do in the main window on a large address file: each action timed from the event to
// the repainted window, with the longest stall of the event loop during it, against plain sqlite3
// doing the same work on the same file in the same run. The file (1,000,000 addresses by default,
// one contact, turnover and supplement row each) is generated once into a cache folder.
//   bench_aktionen [rows] [cache folder]
// BV_AKTIONEN=<pattern> measures only the actions whose names match (the file is always opened).
#include "BenchFenster.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Installation.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/StallLog.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/Job.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <cstdio>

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

qint64 vmHwmKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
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

struct Messung {
    double ms = 0;
    qint64 stall = 0;
    QString anweisung; // the slowest statement in the longest stall
    qint64 anweisungMs = 0;
};

// Until the list's keys are all read (the window goes on meanwhile).
void warteAufListe(TSeite01& w) {
    for (db::DataSet* ds = w.DBGrid1->dataSet(); ds && ds->active() && !ds->keysComplete();)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// Runs an action from the event to the repainted window.
Messung miss(TSeite01& w, const std::function<void()>& aktion) {
    QApplication::processEvents();
    db::stall::reset();
    QElapsedTimer t;
    t.start();
    aktion();
    db::stall::check();
    warteAufListe(w);
    w.grab();
    db::stall::check();
    const db::stall::Stall st = db::stall::longest();
    return {t.nsecsElapsed() / 1e6, st.ms, st.statement.left(160), st.statementMs};
}

// Plain sqlite3 on its own read-write connection; writes are rolled back.
struct Roh {
    sqlite3* h = nullptr;
    QString pfad;
    explicit Roh(const QString& datei) : pfad(datei) {
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::sql::registerExtensions(h);
    }
    ~Roh() { sqlite3_close(h); }
    // Runs the statements; every row of every column read as text. Milliseconds.
    double lauf(const QStringList& sqls, const QVariantMap& werte = {}) {
        QElapsedTimer t;
        t.start();
        for (const QString& s : sqls) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, s.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
                qFatal("sqlite3: %s\n%s", sqlite3_errmsg(h), qPrintable(s));
            for (auto it = werte.begin(); it != werte.end(); ++it) {
                const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
                if (i > 0)
                    sqlite3_bind_text(st, i, it.value().toString().toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
            }
            qint64 zeichen = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    zeichen += sqlite3_column_bytes(st, c);
            sqlite3_finalize(st);
            Q_UNUSED(zeichen);
        }
        return t.nsecsElapsed() / 1e6;
    }
    // What showing a list takes: its keys in its order, stepped to the end and held (their number is
    // the count), then one screen of rows by key, from the key `ab` when it is listed. The key
    // statement is the list's own with "rowid" as its select list and as its last sort term; a list
    // in key order is read as the engine likes and sorted here, as the cheapest way to ordered keys.
    // `verbinden`: on a connection opened for it, as a file being opened needs one.
    double liste(const QString& listenSql, const QVariantMap& werte, qint64 ab = -1, bool verbinden = false) {
        QElapsedTimer t;
        t.start();
        sqlite3* k = h;
        if (verbinden) {
            sqlite3_open_v2(pfad.toUtf8().constData(), &k, SQLITE_OPEN_READONLY, nullptr);
            db::sql::registerExtensions(k);
        }
        QString sql = listenSql;
        sql.replace(QRegularExpression(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM"),
                                       QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("SELECT rowid FROM"));
        const bool geordnet = sql.contains(QRegularExpression(QStringLiteral("\\bORDER\\s+BY\\b"),
                                                              QRegularExpression::CaseInsensitiveOption));
        if (geordnet) sql += QStringLiteral(", rowid");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(k, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("sqlite3: %s\n%s", sqlite3_errmsg(k), qPrintable(sql));
        for (auto it = werte.begin(); it != werte.end(); ++it) {
            const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
            if (i > 0)
                sqlite3_bind_text(st, i, it.value().toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        std::vector<qint64> schluessel;
        while (sqlite3_step(st) == SQLITE_ROW)
            schluessel.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        if (!geordnet) std::sort(schluessel.begin(), schluessel.end());
        if (verbinden) sqlite3_close(k);
        const auto von = std::find(schluessel.begin(), schluessel.end(), ab);
        const size_t erster = von == schluessel.end() ? 0 : size_t(von - schluessel.begin());
        QStringList bildschirm;
        for (size_t i = erster; i < std::min(schluessel.size(), erster + 50); ++i)
            bildschirm << QString::number(schluessel[i]);
        const QString tabelle = QRegularExpression(QStringLiteral("\\bFROM\\s+(\"[^\"]+\"|\\w+)"),
                                                   QRegularExpression::CaseInsensitiveOption)
                                    .match(listenSql)
                                    .captured(1);
        const double vorher = t.nsecsElapsed() / 1e6;
        return vorher + lauf({QStringLiteral("SELECT * FROM %1 WHERE rowid IN (%2)")
                                  .arg(tabelle, bildschirm.join(QLatin1Char(',')))});
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString cache = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                   : QDir::temp().filePath(QStringLiteral("belvana-aktionen-%1").arg(n));
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen; // messages are collected, never block
    auto w = bench::startFenster(cache, true);
    erzeuge(*w, n);
    const QString adrPfad = w->datenbanken().TdbDatabase5.location();
    const QString nebenPfad = w->datenbanken().TdbDatabase4.location();
    const QString lokalPfad = w->datenbanken().TdbDatabase2.location();
    Roh roh(adrPfad);
    roh.lauf({QStringLiteral("ATTACH '%1' AS neben").arg(nebenPfad),
              QStringLiteral("ATTACH '%1' AS lokal").arg(lokalPfad)});
    const QString t = QStringLiteral("\"Kunden\"");
    printf("rows: %d\n", n);

    struct Zeile {
        QString name;
        Messung m;
        double roh;
        double hwm; // VmHWM after the action, MB
    };
    QList<Zeile> tabelle;
    const QRegularExpression nur(qEnvironmentVariable("BV_AKTIONEN"));
    // The action through the window first, then the same work in sqlite3.
    auto melde = [&](const QString& name, const std::function<void()>& aktion,
                     const std::function<double()>& rohLauf) {
        if (!nur.pattern().isEmpty() && name != QLatin1String("open") && !nur.match(name).hasMatch()) return;
        const double hwmVor = vmHwmKb() / 1024.0;
        const Messung m = miss(*w, aktion);
        const double r = rohLauf();
        const double hwm = vmHwmKb() / 1024.0;
        tabelle.append({name, m, r, hwm});
        printf("%-28s %10.1f ms  sqlite3 %10.1f ms  stall %6lld ms  VmHWM %6.1f -> %6.1f MB\n",
               qPrintable(name), m.ms, r, m.stall, hwmVor, hwm);
        if (m.stall > 0)
            printf("    slowest statement %lld ms: %s\n", m.anweisungMs, qPrintable(m.anweisung));
        fflush(stdout);
    };
    // The list's first screen and its count, as sqlite3 would show them.
    auto listeRoh = [&] {
        const QString s = w->listenSql();
        if (s.isEmpty())
            qFatal("no list (open %d, %s): %s", int(DateiOffen), qPrintable(DM1->tblQAdresse1.sql()),
                   qPrintable(meldungen.texts().join(" | ")));
        return roh.lauf({QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(s), s + QStringLiteral(" LIMIT 50")},
                        w->listenParameter());
    };
    // The list as the program just showed it: its keys and the screen at its current address.
    auto gezeigteListeRoh = [&](bool verbinden) {
        const db::Query& q = DM1->tblQAdresse1;
        return roh.liste(q.sql(), q.bindings(), q.currentKey(), verbinden);
    };
    auto mitte = [&] {
        grid::GridView* v = w->DBGrid1->view();
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum() / 2);
    };
    auto scrollen = [&] {
        grid::GridView* v = w->DBGrid1->view();
        v->scrollToBottom();
        QApplication::processEvents();
        w->grab();
        v->scrollToTop();
    };
    auto scrollenRoh = [&](const QString& order) {
        return roh.lauf(
            {QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 50 OFFSET %3").arg(t, order).arg(n - 50),
             QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 50").arg(t, order)});
    };

    // Opening a file: a connection of its own for the key reading, the keys and count, the first screen.
    melde(
        "open", [&] { w->OpenAdressDatei(kDatei); }, [&] { return gezeigteListeRoh(true); });
    melde("scroll end and back", scrollen, [&] { return scrollenRoh(QStringLiteral("rowid")); });
    mitte();
    melde(
        "header click Vorname", [&] { w->DBGrid1->setSort("Vorname", Qt::AscendingOrder); },
        [&] { return gezeigteListeRoh(false); });
    melde("scroll end and back Vorname", scrollen,
          [&] { return scrollenRoh(QStringLiteral("Vorname, rowid")); });
    mitte();
    melde(
        "header click Plz", [&] { w->DBGrid1->setSort("Plz", Qt::AscendingOrder); },
        [&] { return gezeigteListeRoh(false); });
    for (const char* suche : {"Weber", "Müller"}) {
        QStringList oder;
        for (const QString& f : w->DBGrid1->visibleFieldNames())
            oder << QStringLiteral("instr(bvfold(\"%1\"), bvfold(:t)) > 0").arg(f);
        const QString sql =
            QStringLiteral("SELECT * FROM %1 WHERE %2").arg(t, oder.join(QStringLiteral(" OR ")));
        melde(
            QStringLiteral("find %1").arg(QString::fromUtf8(suche)),
            [&] { w->DBGrid1->find(QString::fromUtf8(suche)); },
            [&] {
                return roh.lauf(
                    {QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql), sql + QStringLiteral(" LIMIT 50")},
                    {{":t", QString::fromUtf8(suche)}});
            });
    }
    // Steps between the measured actions are done before the next one starts.
    w->DBGrid1->find(QString());
    warteAufListe(*w);
    // The letter bar filters on the sorted column: the list sorted by name, as users start it.
    w->DBGrid1->setSort("Name", Qt::AscendingOrder);
    warteAufListe(*w);
    for (const char* b : {"M", "S"}) {
        melde(
            QStringLiteral("letter %1").arg(b),
            [&] {
                w->findChild<QToolButton*>(QStringLiteral("Btn") + QLatin1String(b) + QStringLiteral("1"))
                    ->click();
            },
            [&] { return gezeigteListeRoh(false); });
    }
    melde(
        "flag view gesperrte", [&] { w->action(QStringLiteral("allemarkierten3"))->trigger(); }, listeRoh);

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
        fenster.addOeffner(QStringLiteral("TUmsKdWahl1"), [art](const Fensterregister::Aufruf&) {
            UmsatzAnsicht = art;
            return 0;
        });
        for (const char* ansicht : {"TZeigUmsGesEin1", "TZeigUmsGes1", "TZeigUmsText1"})
            fenster.addOeffner(QLatin1String(ansicht), [](const Fensterregister::Aufruf&) { return 0; });
        ui::testing::DialogScript s;
        s.on("GetDatum1", [](QDialog* d) {
            d->findChild<QDateEdit*>("DateEdit1")->setDate({2024, 1, 1});
            d->findChild<QDateEdit*>("DateEdit2")->setDate({2024, 12, 31});
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        const QString summe = art == 0 ? QStringLiteral("u.Betrag") : QStringLiteral("sum(u.Betrag)");
        melde(
            QStringLiteral("turnover kind %1").arg(art), [&] { w->Umsatzdaten1Click(); },
            [&] {
                return roh.lauf(
                    {QStringLiteral("BEGIN"),
                     QStringLiteral(
                         "INSERT INTO lokal.AW2 (Adr1Lfdnr, Text3, Text4, Text5, Text6, Datum, Zeit, "
                         "Betrag, Bearbeiter, Text7, Text8) SELECT u.Adr1Lfdnr, a.Firma1, a.Firma2, "
                         "a.Name, a.Vorname, u.Datum, u.Zeit, %1, u.Bearbeiter, u.Text, a.KdNr FROM "
                         "neben.\"Kundenuz\" u JOIN %2 a ON a.Adr1Lfdnr = u.Adr1Lfdnr WHERE u.Betrag <> 0 "
                         "AND u.Datum BETWEEN '2024-01-01' AND '2024-12-31' %3")
                         .arg(summe, t, QLatin1String(gruppen[art])),
                     QStringLiteral("COMMIT"), QStringLiteral("DELETE FROM lokal.AW2")});
            });
    }
    w->OpenAdressDatei(kDatei);
    warteAufListe(*w);
    mitte();
    melde(
        "grid mode on mid-list", [&] { w->DBGrid1->setGridMode(true); },
        [&] {
            return roh.lauf(
                {QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 50 OFFSET %2").arg(t).arg(n / 2)});
        });

    for (const Zeile& z : tabelle) {
        printf("ratio %s: %.2f\n", qPrintable(z.name), z.m.ms / qMax(0.01, z.roh));
        printf("stall %s: %lld ms\n", qPrintable(z.name), z.m.stall);
    }
    if (!meldungen.texts().isEmpty()) printf("messages: %s\n", qPrintable(meldungen.texts().join(" | ")));
    printf("VmHWM: %.1f MB\n", vmHwmKb() / 1024.0);
    w->FormClose();
    w.reset();
    return 0;
}
