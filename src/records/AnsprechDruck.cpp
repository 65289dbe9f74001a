/*
 * Gives the contact-person print run its values under fixed names and starts the run. Each value
 * is a name paired with a function that reads the cursor only when it is called, so one set of
 * names yields the data of whatever row the cursor stands on then. The functions hold plain
 * pointers to the cursors, which must therefore outlive the run. The row cursor supplies the
 * person, the address cursor only the firm names and the customer number.
 */
#include "records/AnsprechDruck.h"

#include "platform/db/DataSet.h"
#include "printing/Druckwerte.h"
#include "printing/PrintRun.h"

#include <QWidget>

namespace ansprechdruck {

// Emptiness alone decides, nothing is trimmed: a postcode made of a blank counts as present. With
// both parts empty the result is empty, without a stray blank.
QString plzOrt(const QString& plz, const QString& ort) {
    return plz.isEmpty() ? ort : plz + QLatin1Char(' ') + ort;
}

QString vornameName(const QString& vorname, const QString& name) {
    return vorname.isEmpty() ? name : vorname + QLatin1Char(' ') + name;
}

QString nameVorname(const QString& name, const QString& vorname) {
    return name.isEmpty() ? vorname : name + QLatin1Char(' ') + vorname;
}

} // namespace ansprechdruck

namespace {

// The text of a column of the current row; empty for a missing column or row.
QString text(db::DataSet* ds, const char* spalte) {
    // Null comes first because the address cursor may be null; a closed, empty or run-out cursor
    // has no row to read a field from.
    if (!ds || !ds->active() || ds->isEmpty() || ds->eof()) return QString();
    db::Field* f = ds->findField(QLatin1String(spalte));
    return f ? f->asString() : QString();
}

// The contact-person names of a record or row, in the order the run defines them.
std::vector<printing::PrintName> namen(db::DataSet& z, db::DataSet* adresse, bool mitAdresse) {
    // Print name on the left, table column on the right. They do not always match:
    // Ansprech_Briefanrede reads BAnrede and Ansprech_Geburtsdatum reads GebDat, so renaming one
    // side must leave the other alone.
    const struct {
        const char* name;
        const char* spalte;
    } spalten[] = {
        {"Ansprech_Vorname", "Vorname"},
        {"Ansprech_Name", "Name"},
        {"Ansprech_Anrede", "Anrede"},
        {"Ansprech_Titel", "Titel"},
        {"Ansprech_Land", "Land"},
        {"Ansprech_Plz", "Plz"},
        {"Ansprech_Ort", "Ort"},
        {"Ansprech_Strasse", "Strasse"},
        {"Ansprech_Postfach", "Postfach"},
        {"Ansprech_Fon1", "Fon1"},
        {"Ansprech_Fon2", "Fon2"},
        {"Ansprech_Fax1", "Fax1"},
        {"Ansprech_Fax2", "Fax2"},
        {"Ansprech_Mobil1", "Mobil1"},
        {"Ansprech_Mobil2", "Mobil2"},
        {"Ansprech_eMail1", "eMail1"},
        {"Ansprech_eMail2", "eMail2"},
        {"Ansprech_Internet1", "Internet1"},
        {"Ansprech_Internet2", "Internet2"},
        {"Ansprech_Briefanrede", "BAnrede"},
        {"Ansprech_Geburtsdatum", "GebDat"},
        {"Ansprech_Notiz", "Notiz"},
        {"Ansprech_Abteilung", "Abteilung"},
    };
    // The functions are called after this one has returned, so they copy the cursor's address
    // instead of referring to anything local.
    db::DataSet* zeile = &z;
    std::vector<printing::PrintName> n;
    for (const auto& s : spalten) {
        // Copying the pointer is enough: it points to a string literal, which outlives the local
        // table.
        const char* spalte = s.spalte;
        n.push_back({QLatin1String(s.name), [zeile, spalte] { return text(zeile, spalte); }});
    }
    n.push_back({QStringLiteral("Ansprech_PlzOrt"),
                 [zeile] { return ansprechdruck::plzOrt(text(zeile, "Plz"), text(zeile, "Ort")); }});
    n.push_back({QStringLiteral("Ansprech_VornameName"), [zeile] {
                     return ansprechdruck::vornameName(text(zeile, "Vorname"), text(zeile, "Name"));
                 }});
    n.push_back({QStringLiteral("Ansprech_NameVorname"), [zeile] {
                     return ansprechdruck::nameVorname(text(zeile, "Name"), text(zeile, "Vorname"));
                 }});
    // The three names are added even when `adresse` is null; text() then yields empty values, so
    // the names stay known to the run.
    if (mitAdresse) {
        n.push_back({QStringLiteral("Ansprech_Firma1"), [adresse] { return text(adresse, "Firma1"); }});
        n.push_back({QStringLiteral("Ansprech_Firma2"), [adresse] { return text(adresse, "Firma2"); }});
        n.push_back({QStringLiteral("Ansprech_Kundennr."), [adresse] { return text(adresse, "KdNr"); }});
    }
    return n;
}

} // namespace

void PrintAnsprechList(QWidget* fenster, db::DataSet& zeilen, db::DataSet* adresse, int optionswort,
                       int projekttyp, const QString& datei, const std::function<void()>& fokus) {
    printing::ListenQuelle quelle(zeilen);
    // The own columns are named as the address file names them.
    const QStringList eigene =
        adresse && adresse->active() ? printing::eigeneSpalten(*adresse) : QStringList();
    printing::PrintRunSetup s = printing::listRunSetup(fenster, optionswort, projekttyp, datei, quelle);
    s.extensions = false;
    // Captures `eigene` and `projekttyp` by reference, which holds only while this function runs;
    // the setup must not be kept beyond it.
    s.defineCatalogue = [&](int job) { printing::terminKatalog(eigene, job, projekttyp); };
    s.variables = namen(zeilen, adresse, true);
    // Project type 2 gets the person's values as fields as well as variables; the address's three
    // values remain variables only.
    if (projekttyp == 2) s.fields = namen(zeilen, adresse, false);
    s.focusGrid = fokus;
    printing::runPrint(s);
}
