#include "Catalogue.h"

namespace schema {

// Database 3: the defaults record of new addresses and the copy preset of the address copy.
QList<TableSpec> vorgabenTables() {
    // The defaults record repeats the columns of an address row (own fields at the same positions)
    // and keeps its two notes itself. It starts empty: its editor appends the first row.
    TableSpec vorgabe = adressDateiTables(QStringLiteral("a1vbn")).first();
    vorgabe.indexes.clear();
    vorgabe.fields << memo("Notiz") << memo("Notiz2");

    // One flag per field the copy of an address takes from its source; one row that takes every
    // field, so that a copy copies until the user narrows it. A file that has the row keeps its flags.
    TableSpec kopie{"a1kovg1", {}, {}, {}};
    QVariantMap zeile;
    for (const QString& f : kopieVorgabeFlags()) {
        kopie.fields << boolean(f.toUtf8().constData());
        zeile.insert(f, true);
    }
    kopie.rows << zeile;
    return {vorgabe, kopie};
}

QStringList kopieVorgabeFlags() {
    QStringList f{"bFirma1",  "bFirma2",      "bBranche",   "bAbteilung",  "bAnrede",      "bVorname",
                  "bName",    "bBAnrede",     "bLand",      "bBLand",      "bPlz",         "bOrt",
                  "bStrasse", "bPostfach",    "bPlzP",      "bSuchwertA",  "bSuchwertB",   "bGruppe",
                  "bFon1",    "bFon2",        "bFax1",      "bFax2",       "bMobil1",      "bMobil2",
                  "bEMail1",  "bEMail2",      "bInternet1", "bInternet2",  "bGebDat",      "bNotiz",
                  "bBank",    "bBlz",         "bKtNr",      "bIBAN",       "bBIC",         "bUstID1",
                  "bUstID2",  "bKreditkarte", "bKartenNr",  "bGueltigBis", "bZahlungsbed", "bLUmsatz"};
    for (int i = 1; i <= 24; ++i)
        f << QStringLiteral("bEigene%1").arg(i);
    f << "bNotiz2"
      << "bSEMail"
      << "bSBrief"
      << "bSMarke"
      << "bSSperre"
      << "bTitel"
      << "bLBesuch";
    return f;
}

} // namespace schema
