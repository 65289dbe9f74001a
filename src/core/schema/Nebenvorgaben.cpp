/*
 * Turns one list of flag names into both the columns and the single first row of a1koNa1, so the
 * two always match.
 */
#include "Catalogue.h"

namespace schema {

// Database 3: which fields a new secondary address takes from its main address; one row, none.
QList<TableSpec> nebenadressVorgabeTables() {
    TableSpec t{"a1koNa1", {}, {}, {}};
    QVariantMap zeile;
    for (const QString& f : nebenadressVorgabeFlags()) {
        // The UTF-8 bytes are a temporary that dies with this statement, so the pointer must not
        // be kept.
        t.fields << boolean(f.toUtf8().constData());
        zeile.insert(f, false);
    }
    // Appended after the loop because the list stores a copy of the map as it stands.
    t.rows << zeile;
    return {t};
}

QStringList nebenadressVorgabeFlags() {
    // The order here is the column order.
    return {"bFirma1",  "bFirma2",      "bBranche",   "bAbteilung",  "bAnrede",      "bVorname",
            "bName",    "bBAnrede",     "bLand",      "bBLand",      "bPlz",         "bOrt",
            "bStrasse", "bPostfach",    "bPlzP",      "bSuchwertA",  "bSuchwertB",   "bGruppe",
            "bFon1",    "bFon2",        "bFax1",      "bFax2",       "bMobil1",      "bMobil2",
            "bEMail1",  "bEMail2",      "bInternet1", "bInternet2",  "bLUmsatz",     "bGebDat",
            "bBank",    "bBlz",         "bKtNr",      "bIBAN",       "bBIC",         "bUstID1",
            "bUstID2",  "bKreditkarte", "bKartenNr",  "bGueltigBis", "bZahlungsbed", "bUmsatz"};
}

} // namespace schema
