#pragma once
// The contact log's print of a year's contacts ("alle Kontaktdaten", printer) into the recording job,
// against plain sqlite3 joining each contact with its address and reading the same values. Every contact
// looks its address up by its link number, which differs from the address's own number.
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/report/RadioWahl.h"
#include "mainwindow/Seite01.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

// Minor page faults of the process so far: fresh memory costs a fault a page, which weighs heavily on
// a virtual machine.
inline long seitenFehler() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The print's click and the plain join, each in a function of its own, so a profiler can count them
// apart (valgrind --toggle-collect=bench::kontaktDruckKlick / bench::kontaktDruckRoh).
[[gnu::noinline]] inline void kontaktDruckKlick(QDialog* d) {
    d->findChild<QToolButton*>(QStringLiteral("AdvToolButton3"))->click();
}

// Reads the 7 values of every contact of 2024 through one join; answers the rows read.
[[gnu::noinline]] inline int kontaktDruckRoh(sqlite3* h, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("sqlite3: %s", sqlite3_errmsg(h));
    int gelesen = 0;
    QString werte[7];
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 7; ++c)
            werte[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        ++gelesen;
    }
    sqlite3_finalize(st);
    return gelesen;
}

// The names a typical contact list uses, as page variables and as row fields.
inline const QStringList& kontaktDruckVariablen() {
    static const QStringList l{"Firma1", "Nachname", "Kont_Art", "vonDatum", "bisDatum", "Seite"};
    return l;
}
inline const QStringList& kontaktDruckFelder() {
    static const QStringList l{"Firma1",         "Nachname",       "Ort", "Kont_Datum", "Kont_Art",
                               "Kont_Bemerkung", "Kont_Bearbeiter"};
    return l;
}

// Fills `datei` with `adressen` addresses and `n` contacts of 2024; prints both times and the ratio,
// the stall and the peak memory of the print with their targets.
inline void kontaktDruck(TSeite01& w, const QString& datei, int n, int adressen, PingFaden& ping,
                         Ziele& ziele) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    CreateAdressDatei(datei);
    const auto z = [](int bis) {
        return QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(bis);
    };
    {
        db::Database::Transaction ta(adr), tn(neben);
        adr.exec(QStringLiteral(
                     "INSERT INTO %1 (Adr1Lfdnr, Firma1, Name, Vorname, Ort, Strasse) %2SELECT 100000 + i, "
                     "'Firma ' || i, 'Name ' || (i % 997), 'Eva', 'Köln', 'Ring ' || i FROM z")
                     .arg(db::quoteName(datei), z(adressen)));
        neben.exec(
            QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Datum, Art, Bemerkung, Bearbeiter, Text) "
                           "%2SELECT 100001 + i % %3, 100001 + i % %3, date('2024-01-01', '+' || (i % 366) "
                           "|| ' days'), 'Besuch', 'Angebot ' || i, 'Eva', 'Gespräch über das Angebot' "
                           "FROM z")
                .arg(db::quoteName(datei + QStringLiteral("ko")), z(n))
                .arg(adressen));
        tn.commit();
        ta.commit();
    }
    OffeneDatenbank("ADRDAT").exec(QStringLiteral(
        "INSERT INTO a1dc (Dateiname, Art1, Art2, Datum) VALUES ('kontakte.lst', 'Kontaktliste', "
        "10, '2026-03-01')"));

    report::testing::RecordingJobs jobs;
    jobs.script().allNamesUsed = false;
    for (const QString& v : kontaktDruckVariablen())
        jobs.script().usedVariables.insert(v);
    for (const QString& f : kontaktDruckFelder())
        jobs.script().usedFields.insert(f);
    ui::testing::DialogScript dialoge;
    double druck = -1, stall = 0, spitze = 0;
    long druckFehler = 0;
    dialoge.on(QStringLiteral("DokuDruckvorlage1"), [](QDialog* c) {
        c->findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(0);
        c->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    dialoge.on(QStringLiteral("KontaktDrWahl1"), [](QDialog* c) {
        auto* r = static_cast<TRadioWahl*>(c);
        r->setItemIndex(0);
        r->BtnOk1->click();
    });
    dialoge.on(QStringLiteral("ZeigAllKdKontakt1"), [&](QDialog* d) {
        QApplication::processEvents();
        spitzeZuruecksetzen();
        ping.reset();
        const long fehler = seitenFehler();
        QElapsedTimer t;
        t.start();
        kontaktDruckKlick(d);
        druck = t.nsecsElapsed() / 1e6;
        druckFehler = seitenFehler() - fehler;
        QApplication::processEvents();
        stall = ping.groessteMs();
        spitze = speicherMb("VmHWM:");
    });
    DatumVon = QDate(2024, 1, 1);
    DatumBis = QDate(2024, 12, 31);
    Fensterregister::Aufruf a;
    a.owner = &w;
    a.datei = datei;
    a.von = DatumVon;
    a.bis = DatumBis;
    Fensterregister::instanz().zeige(QStringLiteral("TZeigAllKdKontakt1"), a);
    if (jobs.records().empty()) qFatal("the contact log did not print");
    int zeilen = 0;
    for (const auto& item : jobs.last().printed)
        if (item.row && item.result == 0) ++zeilen;
    if (zeilen != n) qFatal("the contact log printed %d of %d contacts", zeilen, n);

    // The same values through one join, read as text.
    Roh roh(adr.location(), neben.location());
    const long fehler = seitenFehler();
    QElapsedTimer t;
    t.start();
    const QString sql =
        QStringLiteral(
            "SELECT a.Firma1, a.Name, a.Ort, k.Datum, k.Art, k.Bemerkung, k.Bearbeiter FROM neben.%1 k "
            "LEFT JOIN %2 a ON a.Adr1Lfdnr = k.Adr1Lfdnr WHERE k.Datum >= '2024-01-01' AND k.Datum <= "
            "'2024-12-31' ORDER BY k.Datum")
            .arg(db::quoteName(datei + QStringLiteral("ko")), db::quoteName(datei));
    const int gelesen = kontaktDruckRoh(roh.h, sql);
    const double roh_ms = t.nsecsElapsed() / 1e6;
    const long rohFehler = seitenFehler() - fehler;
    if (gelesen != n) qFatal("the join read %d of %d contacts", gelesen, n);

    printf("contact log print of %d contacts: window %8.1f ms   sqlite3 %8.1f ms   stall %6.1f ms   VmHWM "
           "%6.1f MB\n",
           n, druck, roh_ms, stall, spitze);
    printf("page faults: window %ld   sqlite3 %ld\n", druckFehler, rohFehler);
    ziele.ratio(QStringLiteral("contact-print"), druck / roh_ms, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("contact-print"), stall);
    ziele.rss(QStringLiteral("contact-print"), spitze);
}

} // namespace bench
