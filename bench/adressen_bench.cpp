// Numbering the addresses of an import and the entry form's saves (new, change, copy) on a large
// file, through the main window: time and the largest lag of its event loop (a thread posting to it
// every 5 ms), against plain sqlite3 doing the same writes on a twin file. Targets: the numbering within
// 3x its baseline, every action within the stall target.
//   bench_adressen [addresses] [nummern|speichern]   (default 100,000, both parts)
#include "BenchFenster.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "addresses/AdressDateiNummer.h"
#include "addresses/Adresseingabe.h"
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
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/StallLog.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// n addresses without link numbers, one supplement row each.
void fuelle(TSeite01& w, const QString& datei, int n) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    CreateAdressDatei(datei);
    // The recursive table counts i from 1 to n: with n = 3 it yields 1, 2, 3. Its first row does
    // not depend on n, so n = 0 still gives one address, and main() then stops because the list's
    // count differs from n.
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(n);
    db::Database::Transaction ta(adr), tn(neben);
    // Adr1Lfdnr is written as 0, the value the baseline and main()'s final check take for "not
    // numbered yet". Names repeat every 997 rows, so at 100,000 addresses about a hundred share
    // each name and a sort by name meets many ties.
    adr.exec(
        QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, Strasse, KdNr, Fon1, "
                       "EMail1, Erfasst, Geaendert) %2SELECT 0, 'Firma ' || i, 'Name ' || (i % 997), "
                       "'Eva', '5' || (i % 9999), 'Köln', 'Lindenstraße ' || (i % 200), 'K-' || i, "
                       "'040 ' || i, 'info' || i || '@example.org', '2020-01-01', '2024-06-01' FROM z")
            .arg(db::quoteName(datei), z));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Notiz) %2SELECT i, i, 'Kunde seit 2020' FROM z")
            .arg(db::quoteName(datei + QStringLiteral("zu")), z));
    tn.commit();
    ta.commit();
}

// miss() fills this by position in a braced list, so the order of the fields here and of the
// values there must change together.
struct Messung {
    double ms = 0;
    double ping = 0;  // the largest lag of the window's thread
    qint64 stall = 0; // the stall log's longest
    QString anweisung;
    double cpuFenster = 0; // CPU time of the window's thread
    double cpuProzess = 0; // CPU time of all threads
};

// Points at main()'s pingFaden; miss() uses it unchecked, so nothing may be measured before main()
// sets it or after it is cleared.
bench::PingFaden* ping = nullptr;
bench::Ziele ziele;

// Runs one action and takes all its figures. Events already waiting are handled first, so that
// earlier work is not charged to the action; those the action leaves behind are handled before the
// clock is read, so follow-up work in the event loop counts towards it.
Messung miss(const std::function<void()>& aktion) {
    QApplication::processEvents();
    db::stall::reset();
    ping->reset();
    QElapsedTimer t;
    t.start();
    const double cpuFenster = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double cpuProzess = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    aktion();
    db::stall::check();
    QApplication::processEvents();
    db::stall::check();
    const db::stall::Stall st = db::stall::longest();
    // Braced values are evaluated from left to right, so the elapsed time is taken before the
    // other readings and does not include them.
    return {t.nsecsElapsed() / 1e6,
            ping->groessteMs(),
            st.ms,
            st.statement.left(120),
            bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuFenster,
            bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuProzess};
}

// A negative `roh` means there is no baseline: the ratio is then neither printed nor judged, only
// the stall. The stall target is held against the ping-lag; the stall log's figure is just
// printed, to point to the statement behind it.
void zeige(const char* name, const Messung& m, double roh = -1, double ziel = 3) {
    printf("%-34s %9.1f ms  stall %6.1f ms (log %lld ms)", name, m.ms, m.ping, m.stall);
    if (roh >= 0) printf("  sqlite3 %9.1f ms", roh);
    printf("  cpu window %.1f ms, process %.1f ms\n", m.cpuFenster, m.cpuProzess);
    if (m.stall > 0 && !m.anweisung.isEmpty()) printf("    slowest statement: %s\n", qPrintable(m.anweisung));
    // The floor of 0.01 ms keeps a baseline too short to measure from dividing by zero. With the
    // default target, 300 ms against 100 ms gives 3.00 and still passes.
    if (roh >= 0) ziele.ratio(QString::fromUtf8(name), m.ms / qMax(0.01, roh), ziel);
    ziele.stall(QString::fromUtf8(name), m.ping);
}

// Any failing statement ends the program, so a figure never comes from a baseline that did only
// part of its work.
double rohLauf(sqlite3* h, const QStringList& sqls) {
    QElapsedTimer t;
    t.start();
    for (const QString& s : sqls) {
        char* fehler = nullptr;
        if (sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
            qFatal("sqlite3: %s\n%s", fehler, qPrintable(s));
    }
    return t.nsecsElapsed() / 1e6;
}

// The entry form in its three modes, filled and saved, in key order and sorted by name.
void speichernMessen(TSeite01& w, ui::testing::MessageScript& meldungen) {
    db::Query& q = DM1->tblQAdresse1;
    // The entry form, filled and saved.
    QString nameEdit;
    for (const adressfelder::Paar& p : adressfelder::hauptzeile())
        if (p.spalte == QLatin1String("Name")) nameEdit = p.control;
    // The handler below captures lauf and kdNr by reference and reads them when the form appears,
    // so `befehl` must set both before it starts the command.
    int lauf = 0;
    QString kdNr;
    ui::testing::DialogScript dialoge;
    const auto speichern = [&](QDialog* d) {
        adressfelder::insFormular(
            d, {{nameEdit, QStringLiteral("Zander %1").arg(lauf)}, {QStringLiteral("AdvEdit13"), kdNr}});
        d->findChild<QPushButton*>(QStringLiteral("BitBtnSpn1"))->click();
    };
    // Callers build `nummer` from lauf before it is raised here. From lauf = 0, the first round
    // saves "Zander 1" with N-0, "Zander 2" with Ä-1, changes to "Zander 3", and copies as "Zander
    // 4" with C-3. The rising count and the differing prefixes keep the numbers passed in
    // distinct.
    auto befehl = [&](const char* name, const QString& nummer) {
        ++lauf;
        kdNr = nummer;
        dialoge.on(QStringLiteral("NeueAdresse1"), speichern);
        QStringList anweisungen;
        if (qEnvironmentVariableIsSet("BV_ANWEISUNGEN")) db::sql::recordStatements(&anweisungen);
        const Messung m = miss([&] { w.befehle().fuehreAus(QLatin1String(name)); });
        // Recording has to end here, because the list it writes to is local to this call.
        db::sql::recordStatements(nullptr);
        for (const QString& a : anweisungen)
            printf("    %s\n", qPrintable(a.left(150)));
        if (!meldungen.texts().isEmpty()) printf("messages: %s\n", qPrintable(meldungen.texts().join(" | ")));
        meldungen.clear();
        return m;
    };
    for (const bool sortiert : {false, true}) {
        if (sortiert) w.SortListe(QStringLiteral("Name"), false);
        // Starts each order from the middle of the list, at record 50,000 of 100,000. This is done
        // once per order, not before each round.
        q.setRecNo(q.recordCount() / 2);
        const QString wie = sortiert ? QStringLiteral(" (by name)") : QString();
        // An unset or unreadable BV_RUNDEN counts as 0 and is raised to one round, so the check
        // after the loop always has a saved address to look for.
        const int runden = qMax(1, qEnvironmentVariableIntValue("BV_RUNDEN"));
        for (int runde = 0; runde < runden; ++runde) {
            zeige(qPrintable("new" + wie), befehl("neueHauptadresse1", QStringLiteral("N-%1").arg(lauf)));
            zeige(qPrintable("new, customer number Ä" + wie),
                  befehl("neueHauptadresse1", QStringLiteral("Ä-%1").arg(lauf)));
            zeige(qPrintable("change" + wie), befehl("MBAdrChange1", QString()));
            zeige(qPrintable("copy" + wie), befehl("MBAdrCopy1", QStringLiteral("C-%1").arg(lauf)));
        }
        if (q.fieldByName(QStringLiteral("Name")).asString() != QStringLiteral("Zander %1").arg(lauf))
            qFatal("the list does not stand on the saved address");
        // The saves alone, as the form calls them.
        adressfelder::Werte werte{{nameEdit, QStringLiteral("Zuse")}};
        // `werte` holds the name alone and each `neu` gets its own copy with a customer number
        // added, so the change at the end passes no number. That change applies to the address
        // saved just before it, since the second save overwrites `e`.
        for (int runde = 0; runde < 3; ++runde) {
            adresseingabe::Neu neu;
            neu.werte = werte;
            neu.werte.insert(QStringLiteral("AdvEdit13"), QStringLiteral("S-%1").arg(++lauf));
            adresseingabe::Ergebnis e;
            zeige(qPrintable("save new" + wie),
                  miss([&] { e = adresseingabe::neueAdresse(QStringLiteral("Kunden"), neu); }));
            neu.werte.insert(QStringLiteral("AdvEdit13"), QStringLiteral("Ö-%1").arg(++lauf));
            zeige(qPrintable("save new, customer number Ö" + wie),
                  miss([&] { e = adresseingabe::neueAdresse(QStringLiteral("Kunden"), neu); }));
            zeige(qPrintable("save change" + wie), miss([&] {
                      adresseingabe::adresseAendern(QStringLiteral("Kunden"), e.lfdnr, werte, QString());
                  }));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this must come before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The count has to come first: a part given in its place is read by atoi as 0.
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    const QString teil = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Declared before the window so that the directory is removed only after everything with files
    // open in it is gone.
    QTemporaryDir tmp;
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    ui::testing::MessageScript meldungen;
    bench::PingFaden pingFaden;
    ping = &pingFaden;
    auto w = bench::startFenster(tmp.path(), true);
    registriereAddresses(Fensterregister::instanz());

    QElapsedTimer t;
    t.start();
    fuelle(*w, QStringLiteral("Kunden"), n);
    // The twin gets the same rows, but only the plain sqlite3 statements write to it, so each side
    // finds its work untouched by the other.
    fuelle(*w, QStringLiteral("Zwilling"), n);
    printf("addresses: %d (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    w->OpenAdressDatei(QStringLiteral("Kunden"));
    w->EnableMenues();
    db::Query& q = DM1->tblQAdresse1;
    if (q.recordCount() != n) qFatal("the list did not open");

    sqlite3* roh = nullptr;
    sqlite3_open_v2(w->datenbanken().TdbDatabase5.location().toUtf8().constData(), &roh,
                    SQLITE_OPEN_READWRITE, nullptr);
    db::sql::registerExtensions(roh);
    // With the second database attached, one transaction on this connection can write both the
    // addresses and the counter.
    rohLauf(roh, {QStringLiteral("ATTACH '%1' AS neben").arg(w->datenbanken().TdbDatabase4.location())});

    // Numbering every address of the file, as after an import of all of them.
    if (teil == QLatin1String("speichern")) {
        // For the saves alone the numbers are given beforehand and the counter is set to n, so
        // that the saves start from a numbered file.
        w->datenbanken().TdbDatabase5.exec(QStringLiteral("UPDATE Kunden SET Adr1Lfdnr = rowid"));
        w->datenbanken().TdbDatabase4.exec(QStringLiteral("UPDATE Kundennr SET Nummer = %1").arg(n));
    }
    const Messung nummern = miss([&] { ImportNummerieren(*w); });
    const double nummernRoh = rohLauf(
        roh,
        {QStringLiteral("BEGIN IMMEDIATE"),
         QStringLiteral("UPDATE Zwilling SET Adr1Lfdnr = rowid WHERE Adr1Lfdnr IS NULL OR Adr1Lfdnr = 0"),
         QStringLiteral("UPDATE neben.Zwillingnr SET Nummer = (SELECT max(Adr1Lfdnr) FROM Zwilling)"),
         QStringLiteral("COMMIT")});
    zeige("number all addresses", nummern, nummernRoh);
    if (w->datenbanken()
            .TdbDatabase5.scalar(QStringLiteral("SELECT count(*) FROM Kunden WHERE Adr1Lfdnr = 0"))
            .toInt() != 0)
        qFatal("numbering left rows without a number");

    // Only "nummern" leaves out the saves; the numbering above runs whichever part was asked for.
    if (teil != QLatin1String("nummern")) speichernMessen(*w, meldungen);
    if (!meldungen.texts().isEmpty()) printf("messages: %s\n", qPrintable(meldungen.texts().join(" | ")));
    sqlite3_close(roh);
    w->FormClose();
    w.reset();
    ziele.schluss();
    ping = nullptr;
    return 0;
}
