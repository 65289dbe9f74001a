// The print run of the birthday list window: the rows in the list's order, each with the address it
// was built from.
#include "core/Globfunk1.h"
#include "core/report/Catalogue.h"
#include "platform/db/Table.h"
#include "printing/Druckwerte.h"
#include "printing/PrintRun.h"
#include "printing/ZeigGebDaten1.h"

#include <QWidget>

namespace {

using printing::Druckname;
using printing::Form;
using printing::Namensatz;
using printing::Zeile;

// clang-format off
const char* const kVorne[] = {
    "erfasst_am", "geaendert_am", "Wiedervorlage", "WiedervorlageGrund", "Firma1", "Firma2", "Branche",
    "Abteilung", "Anrede", "Vorname", "Nachname", "Vorname-Name", "Name-Vorname", "Briefanrede", "Land",
    "Bundesland", "Plz", "Ort", "Strasse", "Postfach", "Postfach-Plz", "Suchwert_A", "Suchwert_B", "Gruppe",
    "Kundennr.", "Fon1", "Fon2", "Fax1", "Fax2", "Mobil1", "Mobil2", "eMail1", "eMail2", "Internet1",
    "Internet2",
};
// The contact-person names read the address row's columns of those names.
const std::pair<const char*, const char*> kAnsprech[] = {
    {"Ansprechpartner", "AnsprechP"}, {"Beruf", "Beruf"}, {"Position", "Position"}, {"Fon (ge.)", "AFonG"},
    {"Fon (pr.)", "AFonP"}, {"Fax (ge.)", "AFaxG"}, {"Fax (pr.)", "AFaxP"}, {"Mobil", "AMobil"},
    {"eMail (ge.)", "EMailG"}, {"eMail (pr.)", "EMailP"},
};
const char* const kBank[] = {
    "Bank", "Blz", "KtNr", "IBAN", "BIC", "UstID1", "UstID2", "Kreditkarte", "Kreditkarte-Nr.", "gueltigbis",
    "Zahlungsbed.", "Umsatz", "lUmsatz",
};
const char* const kDoku[] = {
    "Doku_Art", "Doku_Dokument", "Doku_Datei", "Doku_Bemerkung", "Doku_DatumZeit", "Doku_Bearbeiter",
};
const char* const kMerker[] = {"Sperre", "Markierung", "Serienbrief", "Serien-eMail"};
// clang-format on

// The names of the birthday list: the address names, read from the address row (the notes too), the
// document names from the work row, and the month as a variable.
Namensatz gebListenNamen(const QStringList& eigene, bool felder) {
    const Namensatz adresse = printing::adressVariablen(eigene);
    Namensatz satz;
    auto aus = [&](const char* name, Zeile zeile = Zeile::Haupt) {
        for (const Druckname& n : adresse)
            if (n.name == QLatin1String(name)) {
                satz.push_back(n);
                satz.back().zeile = zeile;
                return;
            }
    };
    auto haupt = [&](const char* name, const char* spalte) {
        satz.push_back({QString::fromUtf8(name), Zeile::Haupt, QLatin1String(spalte), Form::Text});
    };
    for (const char* n : kVorne)
        aus(n);
    for (const auto& [name, spalte] : kAnsprech)
        haupt(name, spalte);
    aus("GebDat");
    aus("GebDat-Heute");
    haupt("Sonstiges", "Notiz2");
    for (const char* n : kBank)
        aus(n);
    haupt("Notiz", "Notiz");
    aus("vonDatum", Zeile::DatumVon);
    aus("bisDatum", Zeile::DatumBis);
    if (!felder) satz.push_back({QStringLiteral("Monat"), Zeile::Monat, QString(), Form::Text});
    for (const Druckname& n : adresse)
        if (n.position >= 0) satz.push_back(n);
    for (const char* n : kDoku)
        aus(n, Zeile::Arbeit);
    for (const char* n : kMerker)
        aus(n);
    return satz;
}

} // namespace

void DruckGebListe(QWidget* fenster, db::DataSet& zeilen, db::Table& adressen, db::DataSet& eigene,
                   int optionswort, int projekttyp, const QString& datei) {
    printing::ListenQuelle quelle(zeilen);
    const QStringList spalten = printing::eigeneSpalten(eigene);
    printing::Druckzeilen z;
    z.haupt = &adressen;
    z.arbeit = &zeilen;
    z.arbeitDa = true;
    // Every record and row is printed with the address it was built from; without it the address
    // names print empty.
    auto adresse = [&] {
        z.hauptDa = zeilen.active() && !zeilen.eof() &&
                    LocateFeldwert(adressen, QStringLiteral("Lfdnr"),
                                   QString::number(zeilen.fieldByName(QStringLiteral("ALfdnr")).asLargeInt()),
                                   false, 2);
    };
    printing::PrintRunSetup s = printing::listRunSetup(fenster, optionswort, projekttyp, datei, quelle);
    s.defineCatalogue = [&](int job) {
        DefineLLVariablen(spalten, job, projekttyp);
        DefineLLBarcodes(job);
        DefineLLFelder(spalten, job);
    };
    s.variables = printing::alsDrucknamen(gebListenNamen(spalten, false), z);
    s.fields = printing::alsDrucknamen(gebListenNamen(spalten, true), z);
    s.beforeRecord = adresse;
    s.beforeRow = adresse;
    printing::runPrint(s);
}
