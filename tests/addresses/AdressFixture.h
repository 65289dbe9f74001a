/*
 * Builds an address file with its current-file settings once per fixture object and leaves it open
 * on the shared cursor DM1->tblAdresse1. The constructor's order matters: the databases are opened
 * first, then the file is created, then the settings name it, and only then is its table opened.
 * The helpers write through short-lived cursors of their own, so that shared cursor is not moved
 * by them, and read back through separate queries found by database alias.
 */
#pragma once
// An address file "Kunden" in a temporary data folder, opened as the current file, and aids to show
// the address forms through the dialog seam and to read rows back.
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QTest>

struct AdressFixture : CoreFixture {
    const QString datei = QStringLiteral("Kunden");

    AdressFixture() {
        openAll();
        CreateAdressDatei(datei);
        setze("A1DAT", "a1stamm2", {{"ADatei", datei}, {"AutoKd", false}, {"NKdVor", false}});
        OpenTabelle(DM1->tblAdresse1, QStringLiteral("ADRESSE"), datei);
    }

    // Precondition: `alias` names a registered database, because the pointer is dereferenced at
    // once.
    static db::Database& d(const char* alias) { return *db::Database::byAlias(QLatin1String(alias)); }

    // Sets columns of the first row of a settings table.
    static void setze(const char* alias, const char* tabelle, const QVariantMap& werte) {
        db::Table t;
        t.setDatabaseName(QLatin1String(alias));
        t.setTableName(QLatin1String(tabelle));
        t.open();
        // A table without rows has nothing to edit, so the first call appends the row and later
        // calls change that same one.
        t.first();
        if (t.eof())
            t.append();
        else
            t.edit();
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
    }
    static void anmelden(const QString& name, bool angemeldet = true) {
        setze("A1DAT", "a1pro", {{"PwVor", angemeldet}, {"PName", name}});
    }

    // Appends an address through a cursor (values converted to their columns); answers its key.
    qint64 adresse(const QVariantMap& werte) const {
        db::Table t;
        t.setDatabaseName(QStringLiteral("ADRESSE"));
        t.setTableName(datei);
        t.open();
        t.append();
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
        // Read after the post, while the cursor stands on the new row, so the key is the stored
        // one even when `werte` names none.
        return t.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    }
    void zusatz(qint64 adr1, const QVariantMap& werte) const {
        db::Table t;
        t.setDatabaseName(QStringLiteral("NEBENDAT"));
        t.setTableName(datei + QStringLiteral("zu"));
        t.open();
        t.append();
        // Both link columns are set before `werte` is applied, so a test can override either of
        // them by naming it there.
        t.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(adr1);
        t.fieldByName(QStringLiteral("ALfdnr")).setAsInteger(adr1);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
    }

    // One row of a query, open on its first row.
    static std::unique_ptr<db::Query> zeile(const char* alias, const QString& sql,
                                            const QVariantMap& werte = {}) {
        // The keys of `werte` are the placeholders with their colon, as in ":k". When nothing
        // matches, the query is still returned, open but without a row.
        auto q = std::make_unique<db::Query>();
        q->setDatabaseName(QLatin1String(alias));
        q->setSql(sql);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            q->bindValue(it.key(), it.value());
        q->open();
        q->first();
        return q;
    }
    std::unique_ptr<db::Query> adressZeile(qint64 lfdnr) const {
        return zeile("ADRESSE", QStringLiteral("SELECT * FROM \"%1\" WHERE \"Lfdnr\" = :k").arg(datei),
                     {{":k", lfdnr}});
    }
    std::unique_ptr<db::Query> zusatzZeilen(qint64 adr1) const {
        return zeile("NEBENDAT", QStringLiteral("SELECT * FROM \"%1zu\" WHERE \"Adr1Lfdnr\" = :n").arg(datei),
                     {{":n", adr1}});
    }
    qint64 anzahl(const char* alias, const QString& tabelle) const { return d(alias).rowCount(tabelle); }
    qint64 zaehler() const {
        return d("NEBENDAT")
            .scalar(QStringLiteral("SELECT \"Nummer\" FROM \"%1nr\"").arg(datei))
            .toLongLong();
    }
    static qint64 iKdNr() {
        return d("ADRDAT").scalar(QStringLiteral("SELECT \"IKdNr\" FROM \"a1stamm1\"")).toLongLong();
    }
};
