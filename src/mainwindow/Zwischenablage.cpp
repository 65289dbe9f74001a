/*
 * Turns the number of a chosen list entry into the text that entry adds for an address. One
 * constant table pairs each label with the field names behind it; eintraege() hands out the labels
 * in table order, and zeile() uses the same position to find the fields again, so an index is only
 * valid for that order. The field texts come from the caller's function, which keeps this code
 * free of database access.
 */
#include "mainwindow/Zwischenablage.h"

#include <iterator>

namespace zwischenablage {

namespace {
struct Eintrag {
    const char* text;
    // "Land Plz Ort" asks for three fields; with "D", an empty Plz and "Bonn" the line is "D
    // Bonn", with both blanks kept.
    const char* felder; // blank-separated; joined by one blank
};
// clang-format off
const Eintrag kEintraege[] = {
    {"- keine Wahl - ",  ""},
    {"Firma 1",          "Firma1"},
    {"Firma 2",          "Firma2"},
    {"Branche",          "Branche"},
    {"Abteilung",        "Abteilung"},
    {"Anrede",           "Anrede"},
    {"Vorname",          "Vorname"},
    {"Name",             "Name"},
    {"Briefanrede",      "BAnrede"},
    {"Land",             "Land"},
    {"Bundesland",       "BLand"},
    {"Plz",              "Plz"},
    {"Ort",              "Ort"},
    {"Strasse",          "Strasse"},
    {"Postfach",         "Postfach"},
    {"Postfach-Plz",     "PlzP"},
    {"Land + Plz + Ort", "Land Plz Ort"},
    {"Plz + Ort",        "Plz Ort"},
    {"Vorname + Name",   "Vorname Name"},
    {"Name + Vorname",   "Name Vorname"},
};
// clang-format on
} // namespace

QStringList eintraege() {
    QStringList l;
    for (const Eintrag& e : kEintraege)
        l << QString::fromUtf8(e.text);
    return l;
}

QString zeile(int index, const std::function<QString(const QString&)>& feld) {
    if (index < 0 || index >= int(std::size(kEintraege))) return {};
    const QString felder = QLatin1String(kEintraege[index].felder);
    // "keine Wahl" adds a line of one blank.
    if (felder.isEmpty()) return QStringLiteral(" ");
    QStringList teile;
    for (const QString& f : felder.split(QLatin1Char(' ')))
        teile << feld(f);
    // An empty field gives an empty line, never none.
    const QString text = teile.join(QLatin1Char(' '));
    // A null text means "no line" to the caller, so a null result of the join is replaced by an
    // empty text that is not null.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace zwischenablage
