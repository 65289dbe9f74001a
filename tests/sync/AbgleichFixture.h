/*
 * Gives a test what laufNach asks for and the means to check the outcome. Rows go in through
 * quellAdresse, zielAdresse and their supplement counterparts; quelleAlle and einstellungen then
 * turn that state into the run's arguments, and zielText, zielAnzahl and wert read the result
 * back. quelleAlle lists the keys present at the moment of the call, so the source rows must be
 * inserted first. Source rows are written through the program's own open databases, target rows
 * through z5 and z4. Antworten answers the prompts and Folgeprotokoll takes the dependent-record
 * calls; both keep a record that a test can compare.
 */
#pragma once
// Two data folders: the program's own ("daten", address file "Kunden" open) and a target folder
// ("ziel") with databases 3 to 5 and the same-named file. Aids to fill both and to read rows back.
#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/CoreFixture.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "sync/Abgleich.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

// The command context of a main window that lists every address of the file.
struct AbgleichKontext : Befehlskontext {
    QString m_datei;
    std::vector<qint64> keys;
    QWidget* owner() override { return nullptr; }
    QString datei() const override { return m_datei; }
    std::vector<qint64> gelisteteSchluessel() const override { return keys; }
    qint64 aktuellerSchluessel() const override { return keys.empty() ? -1 : keys.front(); }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return true; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

struct AbgleichFixture : CoreFixture {
    const QString datei = QStringLiteral("Kunden");
    std::unique_ptr<db::Database> quelle; // own address database with its dependent tables joined
    // One connection per target file, named by the file's number; z5 and z4 receive the tables of
    // the address file.
    std::unique_ptr<db::Database> z5, z4, z3;

    AbgleichFixture() {
        openAll();
        CreateAdressDatei(datei);
        quelle = VerbundeneAdressDatenbanken();
        zielAnlegen(QStringLiteral("ziel"));
    }
    // Lets go of the databases while CoreFixture, whose destructor runs after this body, is still
    // whole.
    ~AbgleichFixture() {
        z5.reset();
        z4.reset();
        z3.reset();
        quelle.reset();
    }

    QString ziel() const { return path(QStringLiteral("ziel")); }

    // A data folder with the files 3, 4, 5 and the file "Kunden" (without `ohne`: a table or a file).
    void zielAnlegen(const QString& ordner, const QString& ohne = QString()) {
        QDir(tmp.path()).mkpath(ordner);
        for (int n : {3, 4, 5}) {
            const QString file = QStringLiteral("BVNDaten%1.tdbd").arg(n);
            // A file left out keeps its pointer as it was: after a second call for another folder
            // that pointer still refers to the earlier folder.
            if (file == ohne) continue;
            auto d = std::make_unique<db::Database>();
            d->setLocation(QDir(path(ordner)).filePath(file));
            d->open();
            schema::ensure(*d, n);
            if (n == 5 || n == 4) {
                const QList<schema::TableSpec> defs = schema::adressDateiTables(datei);
                // The first table of the list, the addresses, goes into file 5 and the others into
                // file 4: file 5 takes index 0 alone, file 4 starts at index 1.
                for (int i = n == 5 ? 0 : 1; i < (n == 5 ? 1 : defs.size()); ++i)
                    if (defs[i].name != ohne) schema::create(*d, defs[i]);
            }
            (n == 5 ? z5 : n == 4 ? z4 : z3) = std::move(d);
        }
    }

    // The alias must be one that byAlias finds, as its pointer is dereferenced at once.
    db::Database& eigen(const char* alias) const { return *db::Database::byAlias(QLatin1String(alias)); }

    static qint64 einfuegen(db::Database& d, const QString& tabelle, const QVariantMap& werte) {
        d.insertRow(tabelle, werte);
        return d.lastInsertId();
    }
    qint64 quellAdresse(const QVariantMap& werte) { return einfuegen(eigen("ADRESSE"), datei, werte); }
    qint64 zielAdresse(const QVariantMap& werte) { return einfuegen(*z5, datei, werte); }
    void quellZusatz(qint64 nr, const QVariantMap& werte) {
        QVariantMap w = werte;
        // Both numbers replace what werte may hold under these names, so the row hangs on address
        // nr.
        w.insert("Adr1Lfdnr", nr);
        w.insert("ALfdnr", nr);
        einfuegen(eigen("NEBENDAT"), datei + "zu", w);
    }
    void zielZusatz(qint64 nr, const QVariantMap& werte) {
        QVariantMap w = werte;
        w.insert("Adr1Lfdnr", nr);
        w.insert("ALfdnr", nr);
        einfuegen(*z4, datei + "zu", w);
    }
    static QVariant wert(db::Database& d, const QString& sql, const QVariantList& werte = {}) {
        return d.scalar(sql, {}, werte);
    }
    QString zielText(qint64 rowid, const QString& spalte) {
        // The column is quoted because own columns may bear names that mean something in SQL. A
        // NULL comes back as an empty text.
        return wert(*z5, QStringLiteral("SELECT \"%1\" FROM Kunden WHERE rowid = ?").arg(spalte), {rowid})
            .toString();
    }
    qint64 zielAnzahl() { return wert(*z5, "SELECT COUNT(*) FROM Kunden").toLongLong(); }

    // The listed addresses: every address of the own file in key order.
    abgleich::Quelle quelleAlle() {
        abgleich::Quelle q;
        // Borrowed pointers: the fixture must outlive the Quelle.
        q.adressen = quelle.get();
        q.stamm = &eigen("ADRDAT");
        q.datei = datei;
        db::Database& a = eigen("ADRESSE");
        const qint64 n = a.scalar("SELECT COUNT(*) FROM Kunden").toLongLong();
        for (qint64 i = 0; i < n; ++i)
            q.schluessel.push_back(
                a.scalar("SELECT rowid FROM Kunden ORDER BY rowid LIMIT 1 OFFSET ?", {}, {i}).toLongLong());
        return q;
    }
    abgleich::Einstellungen einstellungen(const QStringList& kaesten) const {
        abgleich::Einstellungen e;
        e.pfad = ziel();
        for (const QString& k : kaesten)
            e.angekreuzt.insert(k);
        return e;
    }
};

// Answers of the change prompts, recorded with the labels asked.
struct Antworten : abgleich::Rueckfragen {
    bool ja = true;
    // What a prompt leaves in a text, date or amount field. The underscore keeps these members
    // apart from the methods text, datum and betrag.
    QString text_ = QStringLiteral("Neu");
    QDate datum_{2001, 2, 3};
    double betrag_ = 12.5;
    QStringList gefragt;
    bool text(const QString& t, const QString&, const QString&, QString& neu) override {
        gefragt << t;
        neu = text_;
        return ja;
    }
    bool datum(const QString& t, const QDate&, const QDate&, QDate& neu) override {
        gefragt << t;
        neu = datum_;
        return ja;
    }
    bool betrag(const QString& t, double, double, double& neu) override {
        gefragt << t;
        neu = betrag_;
        return ja;
    }
};

// The dependent-record steps as calls recorded in order.
struct Folgeprotokoll : abgleich::Folgeschritte {
    QStringList aufrufe;
    bool abgleichen(const QString& d, qint64 q, qint64 z) override {
        // The numbers are link numbers (Adr1Lfdnr), not rowids: source 3 merged into target 7
        // reads "abgleichen Kunden 3 7".
        aufrufe << QStringLiteral("abgleichen %1 %2 %3").arg(d).arg(q).arg(z);
        return true;
    }
    void kopieren(const QString& d, qint64 q, qint64 z) override {
        aufrufe << QStringLiteral("kopieren %1 %2 %3").arg(d).arg(q).arg(z);
    }
};
