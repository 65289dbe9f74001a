// The print run of the resubmission list window: the print query's rows in its order, each with its
// supplement row.
#include "core/Globfunk1.h"
#include "platform/db/DataSet.h"
#include "printing/DruckLaeufe.h"
#include "printing/Druckwerte.h"
#include "printing/PrintRun.h"
#include "records/ZeigWVLGrund1.h"

#include <QWidget>

namespace {

using printing::Druckname;
using printing::Form;
using printing::Namensatz;
using printing::Zeile;

// The row fields, in the order the run defines them; the own columns last, under their current names.
Namensatz wiedervorlageFelder(const QStringList& eigene) {
    // Each entry gives the print name, the row it is read from, the source column and the form.
    // WiedervorlageText is the one entry read from the supplement row; WiedervorlageGrund comes
    // from the address row, although the two columns differ only in case (WVlGrund, WVLGrund). The
    // two combined name entries have no source column, their form stands for it.
    constexpr Zeile H = Zeile::Haupt;
    constexpr Form T = Form::Text;
    // clang-format off
    Namensatz satz = {
        {"erfasst_am", H, "Erfasst", Form::Datum},   {"geaendert_am", H, "Geaendert", Form::Datum},
        {"Wiedervorlage", H, "ADKontakt", Form::Datum}, {"WiedervorlageGrund", H, "WVLGrund", T},
        {"WiedervorlageZeit", H, "WVLZeit", Form::Zeit}, {"WiedervorlageText", Zeile::Zusatz, "WVlGrund", T},
        {"Firma1", H, "Firma1", T},     {"Firma2", H, "Firma2", T},       {"Branche", H, "Branche", T},
        {"Abteilung", H, "Abteilung", T}, {"Anrede", H, "Anrede", T},     {"Vorname", H, "Vorname", T},
        {"Nachname", H, "Name", T},     {"Briefanrede", H, "BAnrede", T}, {"Land", H, "Land", T},
        {"Bundesland", H, "BLand", T},  {"Plz", H, "Plz", T},             {"Ort", H, "Ort", T},
        {"Strasse", H, "Strasse", T},   {"Postfach", H, "Postfach", T},   {"Postfach-Plz", H, "PlzP", T},
        {"Suchwert_A", H, "SuchwertA", T}, {"Suchwert_B", H, "SuchwertB", T}, {"Gruppe", H, "Gruppe", T},
        {"Kundennr.", H, "KdNr", T},    {"Fon1", H, "Fon1", T},           {"Fon2", H, "Fon2", T},
        {"Fax1", H, "Fax1", T},         {"Mobil1", H, "Mobil1", T},       {"Mobil2", H, "Mobil2", T},
        {"eMail1", H, "EMail1", T},     {"eMail2", H, "EMail2", T},       {"Internet1", H, "Internet1", T},
        {"Internet2", H, "Internet2", T}, {"Notiz", H, "WVLNotiz", T},    {"GebDat", H, "GebDat", Form::Datum},
        {"Vorname-Name", H, QString(), Form::VornameName}, {"Name-Vorname", H, QString(), Form::NameVorname},
        {"Erledigt", H, "Erledigt", Form::JaNein},
    };
    // clang-format on
    for (int i = 0; i < eigene.size(); ++i)
        satz.push_back({eigene[i], H, QString(), T, printing::kErsteEigene + i});
    return satz;
}

} // namespace

// Ties the row cursor, the supplement cursor and the field list into one run setup. The setup's
// callbacks refer to locals of this function, so they may be used only until it returns; nothing
// here may keep the setup longer.
void PrintWiedervorlageList(QWidget* fenster, db::DataSet& zeilen, db::DataSet* zusatz, int optionswort,
                            int projekttyp, const QString& datei) {
    printing::ListenQuelle quelle(zeilen);
    const QStringList eigene = printing::eigeneSpalten(zeilen);
    printing::Druckzeilen z;
    z.haupt = &zeilen;
    z.hauptDa = true;
    z.zusatz = zusatz;
    // The supplement row of the row's address; without one the text prints empty, never another's.
    auto zusatzZeile = [&] {
        // A closed query or one past its end gives 0, which below counts as no supplement row.
        const qint64 n = zeilen.active() && !zeilen.eof()
                             ? zeilen.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt()
                             : 0;
        // Recomputed for each row, since a flag left from the previous row would print that row's
        // text. The order of the tests matters: the pointer is checked before it is used, and the
        // search, which moves the supplement cursor, runs only for a number of at least 1.
        z.zusatzDa = zusatz && zusatz->active() && n >= 1 &&
                     printing::SucheNachAdresse(*zusatz, QStringLiteral("Adr1Lfdnr"), n);
    };
    printing::PrintRunSetup s = printing::listRunSetup(fenster, optionswort, projekttyp, datei, quelle);
    // The catalogue gets the same own columns as the field list, so a form can name each column
    // the run later fills.
    s.defineCatalogue = [&](int job) { printing::terminKatalog(eigene, job, projekttyp); };
    s.fields = printing::alsDrucknamen(wiedervorlageFelder(eigene), z);
    s.beforeRow = zusatzZeile;
    printing::runPrint(s);
}
