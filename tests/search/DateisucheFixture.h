#pragma once
// Address files for the search over address files: "Kunden-Nord" and "Kunden-Süd" with main
// addresses, secondary addresses and contact persons, a hidden "~Archiv", and "Alt", a main table of an
// older layout (a few columns, no dependent tables). Hundreds of plain addresses around the few that
// the cases look for.
#include "Tippen.h"
#include "core/Anmeldung.h"
#include "printing/DruckFixture.h"

#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "search/SuchInDateien1Suche.h"

inline const QString kSued = QStringLiteral("Kunden-Sued");

struct DateisucheFixture : DruckFixture {
    explicit DateisucheFixture(int fueller = 300) : DruckFixture(0) {
        try {
            baue(fueller);
        } catch (const db::Error& e) {
            qFatal("%s", qPrintable(e.message()));
        }
    }
    void baue(int fueller) {
        CreateAdressDatei(kSued);
        db::Database& a = datenbank("ADRESSE");
        // A hidden file, as an older version left it: its main table only.
        a.exec("CREATE TABLE \"~Archiv\" AS SELECT * FROM \"" + kDatei + "\" WHERE 0");
        a.exec("INSERT INTO \"~Archiv\" (Name, Ort) VALUES ('Müllerbach', 'Hof')");
        a.exec(
            "CREATE TABLE \"Alt\" (\"Lfdnr\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Name\" TEXT, \"Ort\" TEXT, "
            "\"Fon1\" TEXT, \"Bearbeiter\" TEXT, \"Adr1Lfdnr\" INTEGER)");
        // Main addresses: name, place, phone, editor, link number, title.
        adresse(kDatei, "O'Brien", "Köln", "0221 / 47 11-0", "Eva", 1, "Dr.");
        adresse(kDatei, "MÜLLER", "Bonn", "", "Otto", 2);
        adresse(kDatei, "Meier", "München", "089-1234", "O'Neil", 3);
        adresse(kDatei, "Mustermann", "100% Berlin", "", "Eva", 4);
        adresse(kDatei, "Max_Muster", "Essen", "", "", 5);
        adresse(kSued, "Müller", "Stuttgart", "07 11 / 22", "Eva", 1);
        adresse(kSued, "Maier", "Ulm", "", "Otto", 2);
        a.exec("INSERT INTO \"Alt\" (Name, Ort, Fon1, Bearbeiter, Adr1Lfdnr) VALUES ('Müllerchen', 'Kiel', "
               "'0431 1', 'Eva', 1)");
        db::Database::Transaction tx(a);
        for (int i = 0; i < fueller; ++i) {
            adresse(kDatei, QString("Name%1").arg(i, 5, 10, QChar('0')), "Aachen", "030 999", "Otto",
                    100 + i);
            adresse(kSued, QString("Name%1").arg(i, 5, 10, QChar('0')), "Aachen", "030 999", "Eva", 100 + i);
        }
        tx.commit();
        db::Database& n = datenbank("NEBENDAT");
        // Secondary addresses by their main address's link number (KdLfdnr).
        n.exec("INSERT INTO \"" + kDatei +
               "Nn\" (Name, Ort, KdLfdnr, Adr1Lfdnr) VALUES "
               "('Müller-Lüdenscheidt', 'Köln', 1, 1), ('Müllerin', 'Bonn', 2, 2)");
        n.exec("INSERT INTO \"" + kSued +
               "Nn\" (Name, Ort, KdLfdnr, Adr1Lfdnr) VALUES ('Meyer', 'Ulm', 2, 2)");
        // Contact persons by Adr1Lfdnr.
        n.exec("INSERT INTO \"" + kDatei +
               "as\" (Name, Vorname, Fon1, eMail1, Adr1Lfdnr) VALUES "
               "('Mühlberg', 'Anna', '0221 1', 'anna@x.de', 1), ('Müller', 'Bert', '', '', 2)");
        n.exec("INSERT INTO \"" + kSued + "as\" (Name, Vorname, Adr1Lfdnr) VALUES ('Schmidt', 'Carl', 1)");
    }

    static void adresse(const QString& datei, const QString& name, const QString& ort, const QString& fon,
                        const QString& bearbeiter, int nummer, const QString& titel = QString()) {
        datenbank("ADRESSE").exec(
            "INSERT INTO \"" + datei +
                "\" (Name, Ort, Fon1, Bearbeiter, Adr1Lfdnr, Titel, KdNr, PlzP) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {}, {name, ort, fon, bearbeiter, nummer, titel, QString("K%1").arg(nummer), "5000"});
    }

    // The rows of a result table as "Dateiname|Name", in the order they were written.
    static QStringList treffer(const QString& tabelle) {
        QStringList l;
        db::Database& d = datenbank("A1DAT");
        const int n = d.scalar("SELECT count(*) FROM \"" + tabelle + "\"").toInt();
        for (int i = 0; i < n; ++i)
            l << d.scalar("SELECT Dateiname || '|' || Name FROM \"" + tabelle +
                          "\" ORDER BY rowid LIMIT 1 OFFSET " + QString::number(i))
                     .toString();
        return l;
    }
    // Eva is logged in, with "own addresses only" as given and the rights given (all when empty).
    static void anmeldenAls(bool nurEigene, const QList<int>& ohne = {}) {
        bearbeiterAnmelden("Eva", alleRechteAusser(ohne), nurEigene);
    }
};

// The main window as a command sees it: the owner and the open file.
class Kontext : public Befehlskontext {
public:
    explicit Kontext(const QString& datei) : m_datei(datei) {}
    QWidget* owner() override { return nullptr; }
    QString datei() const override { return m_datei; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return false; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }

private:
    QString m_datei;
};
