/*
 * Supplies the names and sample values that a report job offers as variables, fields and barcodes.
 * Constant tables hold the samples, a small builder strings them together into one ordered set per
 * report kind, and the set is then handed to the job entry by entry. Variable sets and field sets
 * share the tables but differ in some names and sample dates. The sample folder is the one piece
 * of changeable state; it is read while a set is being built, so it has to be set before that.
 */
#include "core/report/Catalogue.h"

#include "platform/report/Job.h"

#include <QDate>
#include <QDir>

namespace catalogue {

namespace {

// The data folder ("Daten" in the working folder) until the start sequence names it.
QString& sampleFolder() {
    // Initialised on the first call from the working folder of that moment. The path is absolute,
    // so a later change of the working folder does not move it.
    static QString folder = QDir::current().filePath(QStringLiteral("Daten"));
    return folder;
}

// Where variable and field sets show other sample dates.
struct Sample {
    const char* name;
    const char* variable;
    // Null means that both kinds of set show the variable sample. Most entries therefore need two
    // texts only.
    const char* field = nullptr;
};

// Block A up to "GebDat-Heute"; the field-set-only names are marked by an empty variable sample.
const Sample kAddressHead[] = {
    {"erfasst_am", "12.03.2019", "14.05.2018"},    {"geaendert_am", "05.11.2025", "17.10.2025"},
    {"Wiedervorlage", "20.01.2026", "27.01.2026"}, {"WiedervorlageGrund", "Angebot nachfassen"},
    {"WiedervorlageZeit", "10:30", "14:00"},
};

// "GebDat" is tied to "GebDat-Heute" in Builder::address(), which repeats the day and month of
// both samples; change them together.
const Sample kAddressMain[] = {
    {"Firma1", "Muster Bürotechnik GmbH"},
    {"Firma2", "Niederlassung Süd"},
    {"Branche", "Bürobedarf"},
    {"Abteilung", "Einkauf"},
    {"Titel", "Dr."},
    {"Anrede", "Herr"},
    {"Vorname", "Max"},
    {"Nachname", "Mustermann"},
    {"Briefanrede", "Sehr geehrter Herr Dr. Mustermann,"},
    {"Land", "D"},
    {"Bundesland", "Bayern"},
    {"Plz", "80331"},
    {"Ort", "München"},
    {"Strasse", "Musterstraße 12"},
    {"Postfach", "10 20 30"},
    {"Postfach-Plz", "80001"},
    {"Suchwert_A", "MUSTER"},
    {"Suchwert_B", "BUERO"},
    {"Gruppe", "Kunden"},
    {"Kundennr.", "10001"},
    {"Fon1", "089 1234567"},
    {"Fon2", "089 1234568"},
    {"Fax1", "089 1234569"},
    {"Fax2", "089 1234570"},
    {"Mobil1", "0170 1234567"},
    {"Mobil2", "0171 7654321"},
    {"eMail1", "info@muster-buero.de"},
    {"eMail2", "einkauf@muster-buero.de"},
    {"Internet1", "www.muster-buero.de"},
    {"Internet2", "shop.muster-buero.de"},
    {"Ansprechpartner", "Erika Musterfrau"},
    {"Beruf", "Kauffrau"},
    {"Position", "Leitung Einkauf"},
    {"Fon (ge.)", "089 1234580"},
    {"Fon (pr.)", "089 7654321"},
    {"Fax (ge.)", "089 1234581"},
    {"Fax (pr.)", "089 7654322"},
    {"Mobil", "0172 1234567"},
    {"eMail (ge.)", "e.musterfrau@muster-buero.de"},
    {"eMail (pr.)", "erika@musterfrau.de"},
    {"GebDat", "14.07.1968", "02.02.1971"},
    {"Sonstiges", "Lieferung bitte vormittags"},
    {"Bank", "Musterbank München"},
    {"Blz", "70010080"},
    {"KtNr", "1234567890"},
    {"IBAN", "DE02 7001 0080 1234 5678 90"},
    {"BIC", "PBNKDEFF"},
    {"UstID1", "DE123456789"},
    {"UstID2", "DE987654321"},
    {"Kreditkarte", "Visa"},
    {"Kreditkarte-Nr.", "4111 1111 1111 1111"},
    {"gueltigbis", "12/27"},
    {"Zahlungsbed.", "30 Tage netto"},
    {"Umsatz", "12.345,67 €"},
    {"lUmsatz", "28.11.2025", "30.09.2025"},
    {"Notiz", "Rahmenvertrag bis Ende 2026"},
    {"Serien-eMail", "ja"},
    {"Serienbrief", "ja"},
    {"Markierung", "nein"},
    {"Sperre", "nein"},
    {"Vorname-Name", "Max Mustermann"},
    {"Name-Vorname", "Mustermann Max"},
};

// Block B: the suffixes of "NebenAdr_" with their samples.
const Sample kSecondary[] = {
    {"Firma1", "Muster Bürotechnik GmbH"},
    {"Firma2", "Lager Nord"},
    {"Branche", "Bürobedarf"},
    {"Abteilung", "Warenannahme"},
    {"Anrede", "Frau"},
    {"Vorname", "Petra"},
    {"Nachname", "Beispiel"},
    {"Briefanrede", "Sehr geehrte Frau Beispiel,"},
    {"Land", "D"},
    {"Bundesland", "Hamburg"},
    {"Plz", "20095"},
    {"Ort", "Hamburg"},
    {"Strasse", "Lagerweg 3"},
    {"Postfach", "40 50 60"},
    {"Postfach-Plz", "20001"},
    {"Suchwert_A", "LAGER"},
    {"Suchwert_B", "NORD"},
    {"Gruppe", "Kunden"},
    {"Kundennr.", "10001-1"},
    {"Fon1", "040 2345678"},
    {"Fon2", "040 2345679"},
    {"Fax1", "040 2345670"},
    {"Fax2", "040 2345671"},
    {"Mobil1", "0160 2345678"},
    {"Mobil2", "0161 8765432"},
    {"eMail1", "lager@muster-buero.de"},
    {"eMail2", "versand@muster-buero.de"},
    {"Internet1", "www.muster-buero.de"},
    {"Internet2", ""},
    {"Ansprechp.", "Petra Beispiel"},
    {"Beruf", "Lageristin"},
    {"Position", "Lagerleitung"},
    {"Fon (ge.)", "040 2345680"},
    {"Fon (pr.)", "040 8765432"},
    {"Fax (ge.)", "040 2345681"},
    {"Fax (pr.)", "040 8765433"},
    {"Mobil", "0162 2345678"},
    {"eMail (ge.)", "p.beispiel@muster-buero.de"},
    {"eMail (pr.)", "petra@beispiel.de"},
    {"GebDat", "23.09.1975"},
    {"Bank", "Hafenbank Hamburg"},
    {"Blz", "20050550"},
    {"KtNr", "9876543210"},
    {"IBAN", "DE89 2005 0550 9876 5432 10"},
    {"BIC", "HASPDEHH"},
    {"UstID1", "DE123456789"},
    {"UstID2", ""},
    {"Kreditkarte", "Mastercard"},
    {"Kreditkarte-Nr.", "5500 0000 0000 0004"},
    {"gueltigbis", "06/28"},
    {"Zahlungsbed.", "14 Tage 2 % Skonto"},
    {"Umsatz", "2.500,00 €"},
    {"lUmsatz", "15.10.2025"},
};

// Part of the address block, so all four address and appointment sets contain it.
const Sample kDocument[] = {
    {"Doku_Art", "Angebot"},
    {"Doku_Dokument", "/daten/dokumente/angebot-2025-117.pdf"},
    {"Doku_Dokument_Alternativ", "/archiv/dokumente/angebot-2025-117.pdf"},
    {"Doku_Datei", "angebot-2025-117.pdf"},
    {"Doku_Bemerkung", "Angebot Büromöbel"},
    {"Doku_DatumZeit", "03.11.2025 14:20", "04.11.2025 09:05"},
    {"Doku_Bearbeiter", "Schmidt"},
};

// Block D; the last three are variables only.
const Sample kContact[] = {
    {"Kont_Art", "Telefonat"},
    {"Kont_Bemerkung", "Rückruf erbeten"},
    {"Kont_Notiz", "Interesse an neuen Schreibtischen"},
    {"Kont_Datum", "04.11.2025", "06.11.2025"},
    {"Kont_Zeit", "09:15", "11:40"},
    {"Kont_Bearbeiter", "Schmidt"},
    {"Kont_Firma1", "Muster Bürotechnik GmbH"},
    {"Kont_Firma2", "Niederlassung Süd"},
    {"Kont_Kundennr.", "10001"},
};

// Goes into the address sets, while the appointment sets take kAppointment instead. Both tables
// contain "Termin_Grund", so a set using both would hold that name twice.
const Sample kAppointmentAddress[] = {
    {"Termin_ResourceName", "Besprechungsraum"},
    {"Termin_Startzeit", "15.01.2026 10:00", "22.01.2026 09:00"},
    {"Termin_Endzeit", "15.01.2026 11:30", "22.01.2026 10:00"},
    {"Termin_Grund", "Vorstellung Neuheiten"},
    {"Termin_Ort", "München"},
    {"Termin_Text", "Katalog mitnehmen"},
};

// Block E2 complete; "Termin_Ende" is left out of the variable set.
const Sample kAppointment[] = {
    {"Termin_Bearbeiter", "Schmidt"},
    {"Termin_Art", "Besuch"},
    {"Termin_Grund", "Vorstellung Neuheiten"},
    {"Termin_AnfangDatum", "15.01.2026", "22.01.2026"},
    {"Termin_AnfangZeit", "10:00", "09:00"},
    {"Termin_EndeDatum", "15.01.2026", "22.01.2026"},
    {"Termin_EndeZeit", "11:30", "10:00"},
    {"Termin_Notiz", "Katalog mitnehmen"},
    {"Termin_Prioritaet", "normal"},
    {"Termin_Status", "offen"},
    {"Termin_Kundennr", "10001"},
    {"Termin_Woher", "Kontakt"},
    {"Termin_Anfang", "15.01.2026 10:00", "22.01.2026 09:00"},
    {"Termin_Ende", "15.01.2026 11:30", "22.01.2026 10:00"},
    {"Termin_Erledigt", "nein"},
};

// The second samples describe the month after the first ones: variables show January 2026, fields
// February 2026.
const Sample kRange[] = {
    {"vonDatum", "01.01.2026", "01.02.2026"},
    {"bisDatum", "31.01.2026", "28.02.2026"},
    {"Monat", "Januar", "Februar"},
};

// Block G; "Aufgabe_Fortschritt" only in the appointment field set.
const Sample kTask[] = {
    {"Aufgabe_Startzeit", "12.01.2026 08:00", "19.01.2026 08:00"},
    {"Aufgabe_Endzeit", "16.01.2026 17:00", "23.01.2026 17:00"},
    {"Aufgabe_Aufgabe", "Angebot erstellen"},
    {"Aufgabe_Text", "Büromöbel für 12 Arbeitsplätze"},
    {"Aufgabe_Prioritaet", "hoch"},
    {"Aufgabe_Status", "in Arbeit"},
    {"Aufgabe_Kundennr.", "10001"},
    {"Aufgabe_Bearbeiter", "Schmidt"},
    {"Aufgabe_Fortschritt", "50"},
};

// Block H; the last three are variables only.
const Sample kContactPerson[] = {
    {"Ansprech_Vorname", "Erika"},
    {"Ansprech_Name", "Musterfrau"},
    {"Ansprech_Anrede", "Frau"},
    {"Ansprech_Titel", "Dipl.-Kff."},
    {"Ansprech_Land", "D"},
    {"Ansprech_Plz", "80331"},
    {"Ansprech_Ort", "München"},
    {"Ansprech_Strasse", "Musterstraße 12"},
    {"Ansprech_Postfach", "10 20 30"},
    {"Ansprech_Fon1", "089 1234580"},
    {"Ansprech_Fon2", "089 7654321"},
    {"Ansprech_Fax1", "089 1234581"},
    {"Ansprech_Fax2", "089 7654322"},
    {"Ansprech_Mobil1", "0172 1234567"},
    {"Ansprech_Mobil2", "0173 7654321"},
    {"Ansprech_eMail1", "e.musterfrau@muster-buero.de"},
    {"Ansprech_eMail2", "erika@musterfrau.de"},
    {"Ansprech_Internet1", "www.muster-buero.de"},
    {"Ansprech_Internet2", ""},
    {"Ansprech_Briefanrede", "Sehr geehrte Frau Musterfrau,"},
    {"Ansprech_Geburtsdatum", "03.05.1972", "11.08.1980"},
    {"Ansprech_Notiz", "Entscheidet über Bestellungen"},
    {"Ansprech_Abteilung", "Einkauf"},
    {"Ansprech_PlzOrt", "80331 München"},
    {"Ansprech_VornameName", "Erika Musterfrau"},
    {"Ansprech_NameVorname", "Musterfrau Erika"},
    {"Ansprech_Firma1", "Muster Bürotechnik GmbH"},
    {"Ansprech_Firma2", "Niederlassung Süd"},
    {"Ansprech_Kundennr.", "10001"},
};

// Used by the two field sets only; the variable sets have no log-in names.
const Sample kLogin[] = {
    {"Log_USER", "Schmidt"},
    {"Log_Anmeldung", "15.01.2026 08:02"},
    {"Log_Abmeldung", "15.01.2026 17:45"},
    {"Log_Computername", "BUERO-PC1"},
};

// No set takes this table whole: each one lists the names it wants. "Tagesuebersicht_Datei"
// appears only in the address fields, and "Tagesuebersicht_Datum" only in the variable sets.
const Sample kDayOverview[] = {
    {"Tagesuebersicht_Text1", "Muster Bürotechnik GmbH"},
    {"Tagesuebersicht_Text2", "Vorstellung Neuheiten"},
    {"Tagesuebersicht_Art", "Termin"},
    {"Tagesuebersicht_Zeit", "10:00", "09:00"},
    {"Tagesuebersicht_Notiz", "Katalog mitnehmen"},
    {"Tagesuebersicht_Datum", "15.01.2026"},
    {"Tagesuebersicht_Datei", "Kunden"},
    {"Tagesuebersicht_Anfang", "15.01.2026", "22.01.2026"},
    {"Tagesuebersicht_Ende", "15.01.2026", "22.01.2026"},
};

// Builds a set from named parts in order.
class Builder {
public:
    // The flag is fixed for the builder's life. It chooses the sample in add() and the extra or
    // omitted names in address().
    explicit Builder(bool fields) : fields_(fields) {}

    Builder& add(const Sample& s) {
        // The field sample is used only when the set is for fields and the entry has one. "GebDat"
        // thus shows 02.02.1971 as a field and 14.07.1968 as a variable, while "Firma1" shows the
        // same text in both. An empty sample is a value, not a gap, and is passed on as it is.
        const char* sample = fields_ && s.field ? s.field : s.variable;
        out_.append({QString::fromUtf8(s.name), QString::fromUtf8(sample)});
        return *this;
    }
    // For names or samples worked out at run time. Like the overload above it does not look for
    // duplicates: adding a name twice yields two entries.
    Builder& add(const QString& name, const QString& sample) {
        out_.append({name, sample});
        return *this;
    }
    // Entries of the table, all or the named ones in the table's order, or without the named ones.
    template <size_t N> Builder& all(const Sample (&t)[N]) {
        for (const auto& s : t)
            add(s);
        return *this;
    }
    // Names to leave out are compared exactly, including case and dots. A name that matches no
    // entry is ignored silently, so after renaming a table entry the lists given here must be
    // changed too.
    template <size_t N> Builder& without(const Sample (&t)[N], std::initializer_list<const char*> left) {
        for (const auto& s : t) {
            bool skip = false;
            for (const char* l : left)
                skip = skip || qstrcmp(l, s.name) == 0;
            if (!skip) add(s);
        }
        return *this;
    }
    template <size_t N> Builder& only(const Sample (&t)[N], std::initializer_list<const char*> names) {
        // The names form the outer loop, so the entries come out in the order of the list passed
        // in, not in that of the table. A name the table lacks adds nothing.
        for (const char* n : names)
            for (const auto& s : t)
                if (qstrcmp(n, s.name) == 0) add(s);
        return *this;
    }

    // Block A; the field sets have the three names only they hold.
    Builder& address(const QStringList& ownColumns) {
        all(kAddressHead);
        // Inserted between the two address tables so that the name keeps its place after
        // "WiedervorlageZeit"; this position is why the head is a table of its own.
        if (fields_) add(QStringLiteral("WiedervorlageText"), QStringLiteral("Angebot nachfassen"));
        all(kAddressMain);
        const QDate today = QDate::currentDate();
        // The birthday in the current year, matching the "GebDat" sample of the same set: in 2026
        // a field shows 2.2.2026 and a variable 14.7.2026. Day and month are written without
        // leading zeros.
        add(QStringLiteral("GebDat-Heute"), fields_ ? QStringLiteral("2.2.%1").arg(today.year())
                                                    : QStringLiteral("14.7.%1").arg(today.year()));
        if (fields_) {
            add(QStringLiteral("letzter_Besuch"), QStringLiteral("02.12.2025"));
            add(QStringLiteral("Erledigt"), QStringLiteral("nein"));
        }
        // The path is put together now, so a folder set later does not reach sets already built.
        add(QStringLiteral("BildPfad"), QDir(sampleFolder()).filePath(QStringLiteral("Beispielbild.jpg")));
        // ownColumnNames() returns exactly 24 names whatever it is given, which keeps the index in
        // the loop below within range.
        const QStringList own = ownColumnNames(ownColumns);
        for (int n = 1; n <= 24; ++n)
            add(own[n - 1], QStringLiteral("eigenes Feld %1").arg(n));
        // The prefix keeps these names apart from the main address: "Firma1" becomes
        // "NebenAdr_Firma1". The variable sample is read directly because no entry of this table
        // has a field sample.
        for (const auto& s : kSecondary)
            add(QStringLiteral("NebenAdr_") + QString::fromUtf8(s.name), QString::fromUtf8(s.variable));
        all(kDocument);
        if (fields_)
            without(kContact, {"Kont_Firma1", "Kont_Firma2", "Kont_Kundennr."});
        else
            all(kContact);
        return *this;
    }

    // Moves the entries out, so it is the last call on a builder.
    QVector<Entry> take() { return std::move(out_); }

private:
    bool fields_;
    QVector<Entry> out_;
};

// Named one by one because the variable sets leave out "Tagesuebersicht_Datei". The order here is
// the order in which the names enter the set.
const char* kDayOverviewVariables[] = {
    "Tagesuebersicht_Text1", "Tagesuebersicht_Text2", "Tagesuebersicht_Art",    "Tagesuebersicht_Zeit",
    "Tagesuebersicht_Notiz", "Tagesuebersicht_Datum", "Tagesuebersicht_Anfang", "Tagesuebersicht_Ende"};

// Hands a finished set to the job, as fields or as variables. The flag must agree with the one the
// set was built with, otherwise the job gets the samples and names of the other kind.
void define(int job, const QVector<Entry>& entries, bool fields) {
    report::Job* j = report::job(job);
    // A job number without a job is passed over silently; the callers get no sign of it.
    if (!j) return;
    // The start call comes once and before the first entry. DefineLLBarcodes() and
    // defineUsedBarcodes() make no such call, so they belong after this function.
    if (fields)
        j->defineFieldStart();
    else
        j->defineVariableStart();
    for (const Entry& e : entries) {
        if (fields)
            j->defineField(e.name, e.sample);
        else
            j->defineVariable(e.name, e.sample);
    }
}

} // namespace

// Names of the 24 own columns, with a substitute for each one missing. The list {"Hobby", "  "}
// gives "Hobby", "Eigene2", "Eigene3" and so on to "Eigene24"; names after the 24th are ignored.
QStringList ownColumnNames(const QStringList& currentNames) {
    QStringList out;
    for (int n = 1; n <= 24; ++n) {
        // value() answers an empty string beyond the end of the list, so a short or empty list
        // needs no check of its own.
        const QString name = currentNames.value(n - 1).trimmed();
        out += name.isEmpty() ? QStringLiteral("Eigene%1").arg(n) : name;
    }
    return out;
}

// Has to run before the sets are built, because the path of the sample picture is fixed at that
// point.
void setSampleFolder(const QString& folder) {
    sampleFolder() = folder;
}

// Builds the variables of the address reports. The shared address block comes first, then
// appointments, date range, tasks, contact persons and the day overview.
QVector<Entry> addressVariables(const QStringList& ownColumns, int projectType) {
    Builder b(false);
    b.address(ownColumns)
        .all(kAppointmentAddress)
        .all(kRange)
        .without(kTask, {"Aufgabe_Fortschritt"})
        .all(kContactPerson);
    // Each name is passed on its own, because only() takes an initializer list and the names are
    // kept in an array.
    for (const char* n : kDayOverviewVariables)
        b.only(kDayOverview, {n});
    // "Seite" is left out for project type 1 and added for every other value. When present, it is
    // the last entry.
    if (projectType != 1) b.add(QStringLiteral("Seite"), QStringLiteral("1"));
    return b.take();
}

// Differs from the address variables in its appointment block, which has separate dates and times,
// and in the date range, which follows the day overview here.
QVector<Entry> appointmentVariables(const QStringList& ownColumns, int projectType) {
    Builder b(false);
    b.address(ownColumns)
        .without(kAppointment, {"Termin_Ende"})
        .without(kTask, {"Aufgabe_Fortschritt"})
        .all(kContactPerson);
    for (const char* n : kDayOverviewVariables)
        b.only(kDayOverview, {n});
    b.all(kRange);
    if (projectType != 1) b.add(QStringLiteral("Seite"), QStringLiteral("1"));
    return b.take();
}

// Builds the fields of the address reports. It is the only set with "Tagesuebersicht_Datei", and
// it leaves out the company and customer number of the contact person, which only the variable
// sets have.
QVector<Entry> addressFields(const QStringList& ownColumns) {
    Builder b(true);
    b.address(ownColumns)
        .all(kAppointmentAddress)
        .without(kTask, {"Aufgabe_Fortschritt"})
        .without(kContactPerson, {"Ansprech_Firma1", "Ansprech_Firma2", "Ansprech_Kundennr."})
        .all(kLogin)
        .only(kDayOverview, {"Tagesuebersicht_Text1", "Tagesuebersicht_Text2", "Tagesuebersicht_Art",
                             "Tagesuebersicht_Zeit", "Tagesuebersicht_Notiz", "Tagesuebersicht_Datei",
                             "Tagesuebersicht_Anfang", "Tagesuebersicht_Ende"})
        .all(kRange);
    return b.take();
}

// Takes the appointment and task tables whole, so "Termin_Ende" and "Aufgabe_Fortschritt" appear
// in this set and in no other. Of the day overview it has just the first five names.
QVector<Entry> appointmentFields(const QStringList& ownColumns) {
    Builder b(true);
    b.address(ownColumns)
        .all(kAppointment)
        .all(kTask)
        .without(kContactPerson, {"Ansprech_Firma1", "Ansprech_Firma2", "Ansprech_Kundennr."})
        .all(kLogin)
        .only(kDayOverview, {"Tagesuebersicht_Text1", "Tagesuebersicht_Text2", "Tagesuebersicht_Art",
                             "Tagesuebersicht_Zeit", "Tagesuebersicht_Notiz"})
        .all(kRange);
    return b.take();
}

// The catalogue of barcode names with a sample and a type each. DefineLLBarcodes() uses the
// samples, while defineUsedBarcodes() puts a real number in their place.
QVector<Entry> barcodes() {
    struct B {
        const char* name;
        int number;
        const char* sample;
    };
    // Several names may share a number: the three EAN13 entries all have 0 and the three POSTNET
    // entries all have 9, so they differ only in name and sample. The name, not the number,
    // identifies an entry.
    static const B kBarcodes[] = {
        {"Barcode_EAN13", 0, "44|44444|44444"},
        {"Barcode_EAN13P2", 0, "44|44444|44444|44"},
        {"Barcode_EAN13P5", 0, "44|44444|44444|44444"},
        {"Barcode_EAN128", 12, "EAN128ean1288"},
        {"Barcode_CODE128", 13, "Code 128"},
        {"Barcode_Codabar", 11, "A123456A"},
        {"Barcode_UPCA", 1, "44|44444"},
        {"Barcode_UPCE", 2, "4|44444|44444"},
        {"Barcode_3OF9", 4, "*TEST*"},
        {"Barcode_25IND", 5, "44444"},
        {"Barcode_25IL", 6, "444444"},
        {"Barcode_25MAT", 8, "44444"},
        {"Barcode_25DL", 7, "44444"},
        {"Barcode_POSTNET5", 9, "44444"},
        {"Barcode_POSTNET10", 9, "44444-4444"},
        {"Barcode_POSTNET12", 9, "44444-444444"},
        {"Barcode_FIM", 10, "A"},
    };
    QVector<Entry> out;
    // The number is an offset from the barcode base type: "Barcode_3OF9" gets kTypeBarcode + 4.
    // Names and samples are plain ASCII, so Latin-1 is enough here, unlike the other tables with
    // their umlauts.
    for (const B& b : kBarcodes)
        out.append({QLatin1String(b.name), QLatin1String(b.sample), report::kTypeBarcode + b.number});
    return out;
}

// A small set of its own for putting together salutation and address lines. It shares names such
// as "Briefanrede" and "Plz" with the address block but contains none of that block's other
// tables.
QVector<Entry> salutations() {
    static const Sample kSalutation[] = {
        {"Briefanrede", "Sehr geehrter Herr "},
        {"VornameName", "Max Mustermann"},
        {"NameVorname1", "Mustermann Max"},
        {"NameVorname2", "Mustermann, Max"},
        {"TitelVornameName", "Dr. Max Mustermann"},
        {"TitelNameVorname1", "Dr. Mustermann Max"},
        {"TitelNameVorname2", "Dr. Mustermann, Max"},
        {"Plz", "80331"},
        {"Ort", "München"},
        {"Strasse", "Musterstraße 12"},
        {"LandPlz", "D 80331"},
        {"LandPlzOrt", "D 80331 München"},
        {"PlzOrt", "80331 München"},
        {"Titel", "Dr."},
        {"Vorname", "Max"},
        {"Name", "Mustermann"},
        {"Anrede", "Herr"},
        {"AnredeVornameName", "Herr Max Mustermann"},
        {"AnredeNameVorname1", "Herr Mustermann Max"},
        {"AnredeNameVorname2", "Herr Mustermann, Max"},
    };
    // The flag has no effect on the samples here, since no entry has a field sample; the set is
    // handed over as variables.
    Builder b(false);
    b.all(kSalutation);
    return b.take();
}

// Gives the same number to every barcode variable the job reports as used, whatever its type. The
// number is passed on unchanged and is not fitted to the format of the type.
void defineUsedBarcodes(int job, const QString& number) {
    report::Job* j = report::job(job);
    if (!j) return;
    // Only the answer 1 counts as used; any other result leaves the variable as it was.
    for (const Entry& e : barcodes())
        if (j->isVariableUsed(e.name) == 1) j->defineVariableExt(e.name, number, e.type, 0);
}

} // namespace catalogue

// Builds the set even when the job does not exist, as define() looks the job up afterwards.
void DefineLLVariablen(const QStringList& ownColumns, int job, int projectType) {
    catalogue::define(job, catalogue::addressVariables(ownColumns, projectType), false);
}

void DefineLLVariablenTermin(const QStringList& ownColumns, int job, int projectType) {
    catalogue::define(job, catalogue::appointmentVariables(ownColumns, projectType), false);
}

// Fields take no project type, because "Seite" exists only among the variables.
void DefineLLFelder(const QStringList& ownColumns, int job) {
    catalogue::define(job, catalogue::addressFields(ownColumns), true);
}

void DefineLLFelderTermin(const QStringList& ownColumns, int job) {
    catalogue::define(job, catalogue::appointmentFields(ownColumns), true);
}

void DefineLLBarcodes(int job) {
    // Adds to the variables already started; starts nothing itself.
    report::Job* j = report::job(job);
    // Leaves before the catalogue is built when there is no such job.
    if (!j) return;
    for (const catalogue::Entry& e : catalogue::barcodes())
        j->defineVariableExt(e.name, e.sample, e.type, 0);
}

// Begins with a start call like the other variable sets, so barcodes wanted along with the
// salutations have to be defined after it.
void DefineLLAnredeVariablen(int job) {
    catalogue::define(job, catalogue::salutations(), false);
}
