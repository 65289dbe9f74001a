#pragma once
// An address file "Kunden" opened on data module 1 as the main window's field commands leave it for their
// dialogs: the main table, the list, the group table and the documents table.
#include "core/CoreFixture.h"

#include "core/AdressDatei.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>
#include <QStringList>

struct FeldDatei {
    CoreFixture core;

    FeldDatei() {
        core.openAll();
        CreateAdressDatei(QStringLiteral("Kunden"));
        DM1->tblAdresse1.setDatabaseName(QStringLiteral("ADRESSE"));
        DM1->tblAdresse1.setTableName(QStringLiteral("Kunden"));
        DM1->tblAdresse1.open();
        DM1->tblPro1.setDatabaseName(QStringLiteral("A1DAT"));
        DM1->tblPro1.open();
        oeffneGruppen();
    }
    db::Database& adr() { return core.dbs->TdbDatabase5; }
    db::Database& neben() { return core.dbs->TdbDatabase4; }
    db::Database& d3() { return core.dbs->TdbDatabase3; }

    void oeffneGruppen() {
        DM1->tblGruppe1.close();
        DM1->tblGruppe1.setDatabaseName(QStringLiteral("ADRDAT"));
        DM1->tblGruppe1.open();
        DM1->tblGruppe1.first();
    }
    void gruppen(const QStringList& namen) {
        d3().exec(QStringLiteral("DELETE FROM a1gr"));
        for (const QString& n : namen)
            d3().exec(QStringLiteral("INSERT INTO a1gr (Text) VALUES (:t)"), {{QStringLiteral(":t"), n}});
        oeffneGruppen();
    }
    void dokumente() {
        DM1->tblTable2.close();
        DM1->tblTable2.setDatabaseName(QStringLiteral("NEBENDAT"));
        DM1->tblTable2.setTableName(QStringLiteral("Kundendo"));
        DM1->tblTable2.open();
        DM1->tblTable2.first();
    }
    // The list as the main window shows it, optionally narrowed.
    void liste(const QString& wo = QString()) {
        db::Query& q = DM1->tblQAdresse1;
        q.close();
        q.setDatabaseName(QStringLiteral("ADRESSE"));
        q.setRequestLive(true);
        q.setSql(QStringLiteral("SELECT * FROM \"Kunden\"%1 ORDER BY Lfdnr")
                     .arg(wo.isEmpty() ? QString() : QStringLiteral(" WHERE ") + wo));
        q.open();
    }
    // One address per entry of `werte`, each holding the values of `spalten` in order; Adr1Lfdnr = Lfdnr.
    void adressen(const QStringList& spalten, const QList<QStringList>& werte) {
        QStringList marken;
        for (int i = 0; i < spalten.size(); ++i)
            marken << QStringLiteral(":v%1").arg(i);
        QStringList namen;
        for (const QString& s : spalten)
            namen << db::quoteName(s);
        for (const QStringList& z : werte) {
            QVariantMap p;
            for (int i = 0; i < spalten.size(); ++i)
                p.insert(marken[i], z.value(i));
            adr().exec(QStringLiteral("INSERT INTO \"Kunden\" (%1) VALUES (%2)")
                           .arg(namen.join(','), marken.join(',')),
                       p);
        }
        adr().exec(QStringLiteral("UPDATE \"Kunden\" SET Adr1Lfdnr = Lfdnr"));
    }
    // `n` addresses Name "Name <i>", Gruppe "Kunde".
    void viele(int n) {
        adr().exec(
            QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) "
                           "INSERT INTO \"Kunden\" (Name, Gruppe, Adr1Lfdnr) SELECT 'Name ' || i, 'Kunde', i "
                           "FROM z")
                .arg(n));
    }
    // One column of every address in key order; NULL as "<null>".
    QStringList spalte(const QString& feld, const QString& tabelle = QStringLiteral("Kunden")) {
        db::Query q;
        q.setDatabaseName(tabelle == QLatin1String("Kunden") ? QStringLiteral("ADRESSE")
                                                             : QStringLiteral("NEBENDAT"));
        q.setSql(
            QStringLiteral("SELECT CASE WHEN %1 IS NULL THEN '<null>' ELSE CAST(%1 AS TEXT) END AS v FROM %2 "
                           "ORDER BY Lfdnr")
                .arg(db::quoteName(feld), db::quoteName(tabelle)));
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName(QStringLiteral("v")).asString();
        return l;
    }
    void anmelden(const QString& name, bool nurEigene) {
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName(QStringLiteral("PwVor")).setAsBoolean(true);
        pro.fieldByName(QStringLiteral("PName")).setAsString(name);
        pro.fieldByName(QStringLiteral("WD")).setAsBoolean(nurEigene);
        pro.post();
    }
};

// The same with every message and dialog scripted.
struct FeldFixture : FeldDatei {
    ui::testing::MessageScript msgs;
    ui::testing::DialogScript dialoge;
};

// Shows a dialog as its opener does, but without a modal loop, so that the test drives it.
template <class D> std::unique_ptr<D> zeige() {
    auto d = std::make_unique<D>();
    d->show();
    QCoreApplication::processEvents();
    return d;
}
