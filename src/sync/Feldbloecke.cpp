/*
 * Holds the table that ties each address field to its stored mode and its combo, together with the
 * small rules for applying a mode. The table is built once and then shared read-only by those who
 * load, show or write the modes. An entry carries two separate numbers, FDag for the stored value
 * and combo for the control, and they must not be swapped: 74 as FDag is the Wiedervorlagedatum,
 * 74 as combo the letzter Umsatz. wirksam and angehaengt are pure functions that touch neither the
 * table nor a database.
 */
#include "sync/Feldbloecke.h"

namespace abgleich {

// The position of a text is the mode number that the combos and radio buttons hand back and that
// gets stored. Reordering the list would give modes already stored another meaning; a new text
// needs the range tests for 0 to 4 changed as well.
QStringList modusTexte() {
    return {QStringLiteral("nur übertragen, wenn nicht leer"), QStringLiteral("automatisch übertragen"),
            QStringLiteral("Feldinhalt anhängen"), QStringLiteral("via Dialog ändern"),
            QStringLiteral("nicht verändern")};
}

namespace {

// Builds the table in three steps: the fixed text fields, the 24 own columns, then the entries
// whose numbers or kinds fall outside the simple pattern. In the first group FDag and combo number
// are equal.
std::vector<Feldblock> baue() {
    std::vector<Feldblock> t = {
        // spalte        eig zus fdag titel               art        kombi kombiText         sichtbar
        // einstellbar
        {"Firma1", 0, false, 1, "Firma 1", Art::Text, 1, "Firma 1", true, true},
        {"Firma2", 0, false, 2, "Firma 2", Art::Text, 2, "Firma 2", true, true},
        {"Branche", 0, false, 3, "Branche", Art::Text, 3, "Branche", true, true},
        {"Land", 0, false, 4, "Land", Art::Text, 4, "Land", true, true},
        {"BLand", 0, false, 5, "Bundesland", Art::Text, 5, "Bundesland", true, true},
        {"Plz", 0, false, 6, "Plz", Art::Text, 6, "Plz", true, true},
        {"Ort", 0, false, 7, "Ort", Art::Text, 7, "Ort", true, true},
        {"Strasse", 0, false, 8, "Straße", Art::Text, 8, "Straße", true, true},
        {"SuchwertA", 0, false, 9, "Suchwert A", Art::Text, 9, "Suchwert A", true, true},
        {"SuchwertB", 0, false, 10, "Suchwert B", Art::Text, 10, "SuchwertB", true, true},
        {"Gruppe", 0, false, 11, "Gruppe", Art::Text, 11, "Gruppe", true, true},
        {"KdNr", 0, false, 12, "Kundennr.", Art::Text, 12, "Kundennr.", true, true},
        {"Abteilung", 0, false, 13, "Abteilung", Art::Text, 13, "Abteilung", true, true},
        {"Vorname", 0, false, 14, "Vorname", Art::Text, 14, "Vorname", true, true},
        {"Name", 0, false, 15, "Nachname", Art::Text, 15, "Nachname", true, true},
        {"BAnrede", 0, false, 16, "Briefanrede", Art::Text, 16, "Briefanrede", true, true},
        {"Postfach", 0, false, 17, "Postfach", Art::Text, 17, "Postfach", true, true},
        {"PlzP", 0, false, 18, "Postfach-Plz", Art::Text, 18, "Postfach-Plz", true, true},
        {"Fon1", 0, false, 22, "Fon 1", Art::Text, 22, "Fon 1", true, true},
        {"Fon2", 0, false, 23, "Fon 2", Art::Text, 23, "Fon 2", true, true},
        {"Fax1", 0, false, 24, "Fax 1", Art::Text, 24, "Fax 1", true, true},
        {"Fax2", 0, false, 25, "Fax 2", Art::Text, 25, "Fax 2", true, true},
        {"Mobil1", 0, false, 26, "Mobil 1", Art::Text, 26, "Mobil 1", true, true},
        {"Mobil2", 0, false, 27, "Mobil 2", Art::Text, 27, "Mobil 2", true, true},
        {"EMail1", 0, false, 28, "eMail 1", Art::Text, 28, "eMail 1", true, true},
        {"EMail2", 0, false, 29, "eMail 2", Art::Text, 29, "eMail 2", true, true},
        {"Internet1", 0, false, 30, "Internet 1", Art::Text, 30, "Internet 1", true, true},
        {"Internet2", 0, false, 31, "Internet 2", Art::Text, 31, "Internet 2", true, true},
        {"UstID1", 0, false, 32, "UstID 1", Art::Text, 32, "UstId 1", true, true},
        {"UstID2", 0, false, 33, "UstID 2", Art::Text, 33, "UstId 2", true, true},
        {"Bank", 0, false, 34, "Bank", Art::Text, 34, "Bank", true, true},
        {"Blz", 0, false, 35, "Blz", Art::Text, 35, "Blz", true, true},
        {"KtNr", 0, false, 36, "KtNr.", Art::Text, 36, "KtNr.", true, true},
        {"IBAN", 0, false, 37, "IBAN", Art::Text, 37, "IBAN", true, true},
        {"BIC", 0, false, 38, "BIC", Art::Text, 38, "BIC", true, true},
        {"Kreditkarte", 0, false, 39, "Kreditkarte", Art::Text, 39, "Kreditkarte", true, true},
        {"KartenNr", 0, false, 40, "Kreditkarte-Nr.", Art::Text, 40, "Kreditkarte-Nr.", true, true},
        {"GueltigBis", 0, false, 41, "gültig bis", Art::Text, 41, "gültig bis", true, true},
        {"Zahlungsbed", 0, false, 42, "Zahlungsbe.", Art::Text, 42, "Zahlungsbe.", true, true},
    };
    // Own columns 1 .. 24: found by position; the label is the source file's name for the column.
    static const char* const eigeneTexte[24] = {
        "Eigene 1",  "Eigene 2",  "Eigene 3",  "Eigene 4",  "Eigene 5",  "Eigene 6",
        "Eigene 7",  "Eigene 8",  "Eigene 9",  "Eigene 10", "Eigene 11", "Eigene 12",
        "Eigene 13", "Eigene 14", "Eigene 15", "Eigene 16", "Eigene 17", "Eigene 18",
        "Eigene 19", "Eigene 20", "Eigene 21", "Eigene 22", "Eigene 23", "Eigene 24"};
    // FDag and combo number are both 44 + k: own column 1 gets 45 and own column 24 gets 68. The
    // column name stays null because it differs from file to file, so code that reads it has to
    // look at the own number first.
    for (int k = 1; k <= 24; ++k)
        t.push_back({nullptr, k, false, 44 + k, eigeneTexte[k - 1], Art::Text, 44 + k, eigeneTexte[k - 1],
                     true, true});
    // Here the two numbers often part, as with Geburtsdatum, which has FDag 75 and combo 44.
    // WVLGrund appears twice, with FDag 71 and, flagged as zus, with FDag 72, so a column name
    // alone does not identify an entry.
    const std::vector<Feldblock> rest = {
        {"Titel", 0, false, 80, "Titel", Art::Text, 76, "Titel", true, true},
        {"Anrede", 0, false, 69, "Anrede", Art::Text, 69, "Anrede", true, true},
        {"WVLGrund", 0, false, 71, "Wiedervorlagegrund", Art::Text, 71, "Wiedervorlagegrund", true, true},
        {"ADKontakt", 0, false, 74, "Wiedervorlagedatum", Art::Datum, 43, "Wiedervorlagedatum", true, true},
        {"GebDat", 0, false, 75, "Geburtsdatum", Art::Datum, 44, "Geburtsdatum", true, true},
        {"LBesuch", 0, false, 76, "letzter Besuch", Art::Datum, 72, "letzter Besuch", true, true},
        // The amount's combo is hidden and neither loads nor writes FDag77.
        {"Umsatz", 0, false, 77, "Umsatz", Art::Betrag, 73, "Umsatz", false, false},
        {"LUmsatz", 0, false, 78, "letzter Umsatz", Art::Datum, 74, "letzter Umsatz", true, true},
        {"WVLGrund", 0, true, 72, "Wiedervorlagetext", Art::Text, 19, "Wiedervorlagetext", true, true},
        {"Zeit", 0, true, 73, "Wiedervorlagezeit", Art::Zeit, 20, "Wiedervorlagezeit", true, true},
        // Combos that govern no field of the address row.
        {nullptr, 0, false, 21, "Sonstiges", Art::Keine, 21, "Sonstiges", false, true},
        {nullptr, 0, false, 70, "Notiz", Art::Keine, 70, "Notiz", false, true},
        {nullptr, 0, false, 79, "Zusatzdaten", Art::Keine, 75, "Zusatzdaten", true, true},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

} // namespace

// The table is built on the first call, which C++ guards against threads arriving together, and it
// lives until the program ends. References to its entries may therefore be kept.
const std::vector<Feldblock>& feldbloecke() {
    static const std::vector<Feldblock> t = baue();
    return t;
}

// Gives 1 to 71 and 76 to 79 in ascending order, 75 numbers in all.
std::vector<int> gespeicherteModi() {
    std::vector<int> n;
    for (int i = 1; i <= 79; ++i)
        if (i <= 71 || i >= 76) n.push_back(i);
    return n;
}

// Maps a stored value to a mode that can be carried out. Values outside 0 to 4, such as -1 or 7,
// become NichtVeraendern, so an unknown mode leaves the target field alone.
int wirksam(int modus) {
    return modus >= 0 && modus <= 4 ? modus : NichtVeraendern;
}

// Works out the target text for the append mode, or nullopt when the source text is already there
// and nothing needs writing.
std::optional<QString> angehaengt(const QString& ziel, const QString& quelle) {
    const QString teil = QLatin1Char(' ') + quelle + QLatin1Char(' ');
    // The blanks around both texts make the search match whole words only. With target "Rot Blau"
    // and source "Blau" the search finds " Blau " and nothing is added; with target "Blaugrau" it
    // does not, and the result is "Blaugrau Blau". Upper and lower case count as different.
    if ((QLatin1Char(' ') + ziel + QLatin1Char(' ')).contains(teil)) return std::nullopt;
    return ziel + QLatin1Char(' ') + quelle;
}

} // namespace abgleich
