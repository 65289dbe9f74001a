/*
 * Keeps the copy preset as a map from column name to flag and moves it between memory and the
 * first row of its table. The column list is the common key: laden and speichern both walk through
 * it, so a new flag needs an entry there and a column in the table. The names of the own columns
 * come from the address file itself and not from the preset.
 */
#include "exchange/Kopiervorgabe.h"

#include "core/Datenbanken.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace kopiervorgabe {

namespace {
struct Box {
    const char* caption;
    const char* spalte;
};
// clang-format off
const Box kFeste[] = {
    {"Firma 1", "bFirma1"}, {"Firma 2", "bFirma2"}, {"Branche", "bBranche"}, {"Abteilung", "bAbteilung"},
    {"Titel", "bTitel"}, {"Anrede", "bAnrede"}, {"Vorname", "bVorname"}, {"Name", "bName"},
    {"Briefanrede", "bBAnrede"}, {"Land", "bLand"}, {"Bundesland", "bBLand"}, {"Plz", "bPlz"},
    {"Ort", "bOrt"}, {"Straße", "bStrasse"}, {"Postfach", "bPostfach"}, {"Postfach-Plz", "bPlzP"},
    {"Suchwert A", "bSuchwertA"}, {"Suchwert B", "bSuchwertB"}, {"Gruppe", "bGruppe"}, {"Fon 1", "bFon1"},
    {"Fon 2", "bFon2"}, {"Fax 1", "bFax1"}, {"Fax 2", "bFax2"}, {"Mobil 1", "bMobil1"},
    {"Mobil 2", "bMobil2"}, {"eMail 1", "bEMail1"}, {"eMail 2", "bEMail2"}, {"Internet 1", "bInternet1"},
    {"Internet 2", "bInternet2"}, {"Geburtsdatum", "bGebDat"}, {"letzter Besuch", "bLBesuch"},
    {"Sonstiges", "bNotiz2"}, {"Serienbrief", "bSBrief"}, {"Markierung", "bSMarke"}, {"Sperre", "bSSperre"},
    {"SerieneMail", "bSEMail"}, {"Bank", "bBank"}, {"Blz", "bBlz"}, {"Kontonr.", "bKtNr"}, {"IBAN", "bIBAN"},
    {"BIC", "bBIC"}, {"UstId 1", "bUstID1"}, {"UstId 2", "bUstID2"}, {"Kreditkarte", "bKreditkarte"},
    {"Kartennr.", "bKartenNr"}, {"gültig bis", "bGueltigBis"}, {"Zahlungsbedingung", "bZahlungsbed"},
    {"letzter Umsatz", "bLUmsatz"}, {"Notiz", "bNotiz"},
};
// clang-format on

constexpr int kErsteEigene = 53;

// Binds and opens the caller's table and places it on its first row; eof() afterwards means that
// the table is empty. A db::Error from opening passes on to the caller.
db::Table& tabelle(db::Table& t) {
    t.setDatabaseName(QStringLiteral("ADRDAT"));
    t.setTableName(QStringLiteral("a1kovg1"));
    t.open();
    t.first();
    return t;
}
} // namespace

const QStringList& spalten() {
    static const QStringList s = [] {
        QStringList l;
        for (const Box& b : kFeste)
            l << QString::fromUtf8(b.spalte);
        // The own columns follow the 49 fixed ones: index 49 is bEigene1, index 72 is bEigene24.
        for (int i = 1; i <= 24; ++i)
            l << QStringLiteral("bEigene%1").arg(i);
        return l;
    }();
    return s;
}

const QStringList& festeBeschriftungen() {
    static const QStringList s = [] {
        QStringList l;
        for (const Box& b : kFeste)
            l << QString::fromUtf8(b.caption);
        return l;
    }();
    return s;
}

QHash<QString, bool> laden() {
    db::Table t;
    tabelle(t);
    QHash<QString, bool> flags;
    // The eof test comes first, so no field is read without a row.
    for (const QString& s : spalten())
        flags.insert(s, !t.eof() && t.fieldByName(s).asBoolean());
    return flags;
}

void speichern(const QHash<QString, bool>& flags) {
    db::Table t;
    tabelle(t);
    if (t.eof())
        t.append();
    else
        t.edit();
    // A column missing from `flags` is written as false, so a partial map clears the rest.
    for (const QString& s : spalten())
        t.fieldByName(s).setAsBoolean(flags.value(s));
    t.post();
}

QStringList eigeneFeldnamen(const QString& datei) {
    QStringList namen;
    try {
        db::Database& d = OffeneDatenbank("ADRESSE");
        if (!datei.isEmpty() && d.tableExists(datei)) {
            const db::FieldDefs felder = d.fieldDefs(datei);
            // Positions count from 0. A table with 60 fields yields the seven names at 53 to 59,
            // which is too few and leads to the default names below.
            for (int k = 0; k < 24 && kErsteEigene + k < felder.size(); ++k)
                namen << felder[kErsteEigene + k].name;
        }
    } catch (const db::Error&) {
        namen.clear();
    }
    // All 24 names or none: real names and defaults are not mixed.
    if (namen.size() == 24) return namen;
    namen.clear();
    for (int k = 1; k <= 24; ++k)
        namen << QStringLiteral("Eigene%1").arg(k);
    return namen;
}

} // namespace kopiervorgabe
