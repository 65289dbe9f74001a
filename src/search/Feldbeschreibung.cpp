/*
 * Turns the column names of a main table into description rows of label, name and kind. zeilen
 * walks kFest in its own order and keeps the entries the file has, taking each label from the
 * entry or building it with labelVon. The own columns follow by position instead of by name,
 * because their names differ from file to file or change. Nothing is kept between calls, so the
 * rows depend on the passed list alone.
 */
#include "search/Feldbeschreibung.h"

namespace feldbeschreibung {

namespace {

enum Typ { Datum, Text, Zahl, Logisch };

struct Fest {
    const char* name;
    const char* feld; // null: the name, a blank before its last character where that is a digit or a
                      // capital after a small letter
    Typ typ;
};

// clang-format off
const Fest kFest[] = {
    {"Erfasst", "erfasst am", Datum},     {"Geaendert", "geändert am", Datum},
    {"ADKontakt", "Wiedervorlage", Datum}, {"WVLGrund", "Grund", Text},
    {"Bearbeiter", nullptr, Text},        {"Firma1", nullptr, Text},
    {"Firma2", nullptr, Text},            {"Branche", nullptr, Text},
    {"Land", nullptr, Text},              {"BLand", "Bundesland", Text},
    {"Plz", nullptr, Text},               {"Ort", nullptr, Text},
    {"Strasse", "Straße", Text},          {"SuchwertA", nullptr, Text},
    {"SuchwertB", nullptr, Text},         {"Gruppe", nullptr, Text},
    {"KdNr", "Kundennr.", Text},          {"Abteilung", nullptr, Text},
    {"Titel", nullptr, Text},             {"Anrede", nullptr, Text},
    {"Vorname", nullptr, Text},           {"Name", nullptr, Text},
    {"BAnrede", "Briefanrede", Text},     {"Postfach", nullptr, Text},
    {"PlzP", "Postfach-Plz", Text},       {"GebDat", "Geburtsdatum", Datum},
    {"LBesuch", "letzter Besuch", Datum}, {"Notiz", "Sonstiges", Text},
    {"Fon1", nullptr, Text},              {"Fon2", nullptr, Text},
    {"Fax1", nullptr, Text},              {"Fax2", nullptr, Text},
    {"Mobil1", nullptr, Text},            {"Mobil2", nullptr, Text},
    {"eMail1", nullptr, Text},            {"eMail2", nullptr, Text},
    {"Internet1", nullptr, Text},         {"Internet2", nullptr, Text},
    {"UstId1", nullptr, Text},            {"UstId2", nullptr, Text},
    {"Bank", nullptr, Text},              {"Blz", nullptr, Text},
    {"IBAN", nullptr, Text},              {"BIC", nullptr, Text},
    {"Kreditkarte", nullptr, Text},       {"KartenNr", "Kreditkarte-Nr", Text},
    {"Zahlungsbed", "Zahlungsbed.", Text}, {"Umsatz", nullptr, Zahl},
    {"LUmsatz", "letzter Umsatz", Datum}, {"Notiz2", "Notiz", Text},
    {"SBrief", "Serienbrief", Logisch},   {"Marke", "Markierung", Logisch},
    {"Sperre", nullptr, Logisch},         {"SEMail", "Serien-eMail", Logisch},
};
// clang-format on

QString typText(Typ t) {
    // Text leaves the switch by break and shares the last return, so the function has a result on
    // every path.
    switch (t) {
    case Datum:
        return QStringLiteral("Datum");
    case Zahl:
        return QStringLiteral("numerisch");
    case Logisch:
        return QStringLiteral("logisch");
    case Text:
        break;
    }
    return QStringLiteral("alphanumerisch");
}

// Splits off a last digit, or a last capital that follows a small letter: "Firma1" gives "Firma 1"
// and "SuchwertA" gives "Suchwert A", while "IBAN" stays whole because its N follows another
// capital. Names shorter than two characters come back unchanged.
QString labelVon(const QString& name) {
    const int n = int(name.size());
    if (n >= 2) {
        const QChar letztes = name.at(n - 1);
        if (letztes.isDigit() || (letztes.isUpper() && name.at(n - 2).isLower()))
            return name.left(n - 1) + QLatin1Char(' ') + letztes;
    }
    return name;
}

} // namespace

QList<Zeile> zeilen(const QStringList& spalten) {
    QList<Zeile> out;
    for (const Fest& f : kFest) {
        const QString name = QString::fromUtf8(f.name);
        // Whole names are compared without regard to case, but the row then carries the spelling
        // of kFest, not the file's.
        if (!spalten.contains(name, Qt::CaseInsensitive)) continue;
        out.append({f.feld ? QString::fromUtf8(f.feld) : labelVon(name), name, typText(f.typ)});
    }
    // Positions count from 0, so a column inserted further forward in the table would shift other
    // names into this range. A table of 60 columns adds the seven at 53 to 59; one of 53 or fewer
    // adds none.
    for (int i = 53; i <= 76 && i < spalten.size(); ++i)
        out.append({spalten.at(i), spalten.at(i), typText(Text)});
    return out;
}

} // namespace feldbeschreibung
