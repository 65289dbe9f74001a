#pragma once
// An address file with contacts and documents over the year 2024, and the steps the main window takes
// before it shows the contact log or the document list.
#include "WvlFixture.h"

#include "platform/ui/Modal.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

struct ListenFixture : WvlFixture {
    // `adressen` addresses as DruckFixture makes them: Lfdnr i, Adr1Lfdnr 1000 + i, Firma1 "Firma <i>".
    explicit ListenFixture(int adressen = 50) : WvlFixture(adressen) {
        // The prints' shared range; the windows take theirs from the Aufruf.
        DatumVon = QDate(2024, 1, 1);
        DatumBis = QDate(2024, 12, 31);
    }

    static QString tabelle(const char* suffix) { return kDatei + QLatin1String(suffix); }

    // Shows a list window as the main window does: the file and the year 2024 in the Aufruf.
    static int zeige(const char* klasse) {
        Fensterregister r;
        Befehlsregister b;
        registriereRecords(r, b);
        Fensterregister::Aufruf a;
        a.datei = kDatei;
        a.von = QDate(2024, 1, 1);
        a.bis = QDate(2024, 12, 31);
        return r.zeige(klasse, a);
    }

    // `n` contacts: the i-th of address Adr1Lfdnr 1001 + (i % adressen), dated 2.1.2024 + (i % 360) days,
    // kind "Art <i % 5>", remark "Bemerkung <i, four digits>", editor "Bearb <i % 7>", text "Text <i>".
    static void kontakte(int n, int adressen = 50) {
        db::Database& d = datenbank("NEBENDAT");
        db::Database::Transaction tx(d);
        for (int i = 1; i <= n; ++i)
            d.exec("INSERT INTO \"" + tabelle("ko") +
                       "\" (ALfdnr, Adr1Lfdnr, Datum, Art, Bemerkung, Bearbeiter, Text) VALUES (?, ?, ?, ?, "
                       "?, ?, ?)",
                   {},
                   {1001 + i % adressen, 1001 + i % adressen,
                    QDate(2024, 1, 2).addDays(i % 360).toString(Qt::ISODate), QString("Art %1").arg(i % 5),
                    QString("Bemerkung %1").arg(i, 4, 10, QChar('0')), QString("Bearb %1").arg(i % 7),
                    QString("Text %1").arg(i)});
        tx.commit();
    }
    static qint64 kontakt(qint64 adr1, const QDate& datum, const QString& bemerkung) {
        db::Database& d = datenbank("NEBENDAT");
        d.exec("INSERT INTO \"" + tabelle("ko") +
                   "\" (ALfdnr, Adr1Lfdnr, Datum, Art, Bemerkung, Bearbeiter, Text) VALUES (?, ?, ?, "
                   "'Besuch', ?, "
                   "'Eva', 'Notiz')",
               {}, {adr1, adr1, datum.toString(Qt::ISODate), bemerkung});
        return d.lastInsertId();
    }
    // `n` documents as the contacts above ("Dokument <i>.pdf", path "/ablage/Dokument <i>.pdf").
    static void dokumente(int n, int adressen = 50) {
        db::Database& d = datenbank("NEBENDAT");
        db::Database::Transaction tx(d);
        for (int i = 1; i <= n; ++i)
            d.exec("INSERT INTO \"" + tabelle("do") +
                       "\" (ALfdnr, Adr1Lfdnr, Anlage, Art, Bemerkung, Bearbeiter, Datei, Text, Global) "
                       "VALUES (?, "
                       "?, ?, ?, ?, ?, ?, ?, 0)",
                   {},
                   {1001 + i % adressen, 1001 + i % adressen,
                    QDate(2024, 1, 2).addDays(i % 360).toString(Qt::ISODate), QString("Art %1").arg(i % 5),
                    QString("Bemerkung %1").arg(i, 4, 10, QChar('0')), QString("Bearb %1").arg(i % 7),
                    QString("Dokument %1.pdf").arg(i), QString("/ablage/Dokument %1.pdf").arg(i)});
        tx.commit();
    }
    static qint64 dokument(qint64 adr1, const QDate& anlage, const QString& datei, const QString& text,
                           bool global) {
        db::Database& d = datenbank("NEBENDAT");
        d.exec("INSERT INTO \"" + tabelle("do") +
                   "\" (ALfdnr, Adr1Lfdnr, Anlage, Art, Bemerkung, Bearbeiter, Datei, Text, Global) VALUES "
                   "(?, ?, ?, "
                   "'Angebot', 'Bemerkung', 'Eva', ?, ?, ?)",
               {}, {adr1, adr1, anlage.toString(Qt::ISODate), datei, text, global});
        return d.lastInsertId();
    }
    static qint64 anzahl(const char* suffix, const QString& bedingung = "1") {
        return datenbank("NEBENDAT")
            .scalar("SELECT COUNT(*) FROM \"" + tabelle(suffix) + "\" WHERE " + bedingung)
            .toLongLong();
    }
    static void einstellung(const QString& feld, const QString& wert) {
        db::Table& e = DM1->tblEinst1;
        e.first();
        e.edit();
        e.fieldByName(feld).setAsString(wert);
        e.post();
    }

    // Shows the window of `klasse` as the main window's command does and lets `tun` work on it; answers
    // whether it was still open when `tun` returned.
    template <typename Fenster>
    static bool imFenster(const char* klasse, const std::function<void(Fenster*)>& tun,
                          ui::testing::DialogScript* script = nullptr) {
        std::optional<ui::testing::DialogScript> eigenes;
        if (!script) eigenes.emplace();
        ui::testing::DialogScript& s = script ? *script : *eigenes;
        bool offen = false;
        s.on(QString(klasse).mid(1), [&](QDialog* d) {
            tun(static_cast<Fenster*>(d));
            offen = d->isVisible();
        });
        zeige(klasse);
        return offen;
    }
};
