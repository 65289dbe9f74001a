/*
 * Checks the name sets that the catalogue offers to forms: their names, order, counts, sample
 * values and types. The expected sets are put together from blocks of literal names, because the
 * sets share most blocks and differ in a few names and in block order. The first tests read the
 * catalogue's entries directly; later ones define them on a recorded report job and read back what
 * the job received, so a job must be opened before the sets are defined on it. The last test turns
 * the entries into definitions and looks at the starting project made from them.
 */
#include "core/report/Catalogue.h"
#include "platform/report/DesignerWindow.h"
#include "platform/report/RecordingJob.h"

#include <QtTest>

using report::testing::RecordingJobs;

namespace {

// The default names of the 24 own columns, counted from 1: index 0 holds "Eigene1" and index 23
// "Eigene24". Tests that rename a column start from this list and change one place in it.
QStringList own() {
    QStringList o;
    for (int i = 1; i <= 24; ++i)
        o += QStringLiteral("Eigene%1").arg(i);
    return o;
}

// The blocks of the catalogue, in their own order.
const QStringList A1 = {"erfasst_am", "geaendert_am", "Wiedervorlage", "WiedervorlageGrund",
                        "WiedervorlageZeit"};
// 63 names, present in every expected set. The extra names of the field sets lie around this block
// (one before it, two behind it), so it can stay the same for variables and fields.
const QStringList A2 = {"Firma1",
                        "Firma2",
                        "Branche",
                        "Abteilung",
                        "Titel",
                        "Anrede",
                        "Vorname",
                        "Nachname",
                        "Briefanrede",
                        "Land",
                        "Bundesland",
                        "Plz",
                        "Ort",
                        "Strasse",
                        "Postfach",
                        "Postfach-Plz",
                        "Suchwert_A",
                        "Suchwert_B",
                        "Gruppe",
                        "Kundennr.",
                        "Fon1",
                        "Fon2",
                        "Fax1",
                        "Fax2",
                        "Mobil1",
                        "Mobil2",
                        "eMail1",
                        "eMail2",
                        "Internet1",
                        "Internet2",
                        "Ansprechpartner",
                        "Beruf",
                        "Position",
                        "Fon (ge.)",
                        "Fon (pr.)",
                        "Fax (ge.)",
                        "Fax (pr.)",
                        "Mobil",
                        "eMail (ge.)",
                        "eMail (pr.)",
                        "GebDat",
                        "Sonstiges",
                        "Bank",
                        "Blz",
                        "KtNr",
                        "IBAN",
                        "BIC",
                        "UstID1",
                        "UstID2",
                        "Kreditkarte",
                        "Kreditkarte-Nr.",
                        "gueltigbis",
                        "Zahlungsbed.",
                        "Umsatz",
                        "lUmsatz",
                        "Notiz",
                        "Serien-eMail",
                        "Serienbrief",
                        "Markierung",
                        "Sperre",
                        "Vorname-Name",
                        "Name-Vorname",
                        "GebDat-Heute"};
// The names of A2 with a prefix, but not all of them: "Titel", "Sonstiges" and everything from
// "Notiz" on are missing, which leaves 53 of 63. "Ansprechpartner" is shortened to "Ansprechp."
// here, so the block can't be derived from A2 by putting the prefix in front.
const QStringList B = {"NebenAdr_Firma1",
                       "NebenAdr_Firma2",
                       "NebenAdr_Branche",
                       "NebenAdr_Abteilung",
                       "NebenAdr_Anrede",
                       "NebenAdr_Vorname",
                       "NebenAdr_Nachname",
                       "NebenAdr_Briefanrede",
                       "NebenAdr_Land",
                       "NebenAdr_Bundesland",
                       "NebenAdr_Plz",
                       "NebenAdr_Ort",
                       "NebenAdr_Strasse",
                       "NebenAdr_Postfach",
                       "NebenAdr_Postfach-Plz",
                       "NebenAdr_Suchwert_A",
                       "NebenAdr_Suchwert_B",
                       "NebenAdr_Gruppe",
                       "NebenAdr_Kundennr.",
                       "NebenAdr_Fon1",
                       "NebenAdr_Fon2",
                       "NebenAdr_Fax1",
                       "NebenAdr_Fax2",
                       "NebenAdr_Mobil1",
                       "NebenAdr_Mobil2",
                       "NebenAdr_eMail1",
                       "NebenAdr_eMail2",
                       "NebenAdr_Internet1",
                       "NebenAdr_Internet2",
                       "NebenAdr_Ansprechp.",
                       "NebenAdr_Beruf",
                       "NebenAdr_Position",
                       "NebenAdr_Fon (ge.)",
                       "NebenAdr_Fon (pr.)",
                       "NebenAdr_Fax (ge.)",
                       "NebenAdr_Fax (pr.)",
                       "NebenAdr_Mobil",
                       "NebenAdr_eMail (ge.)",
                       "NebenAdr_eMail (pr.)",
                       "NebenAdr_GebDat",
                       "NebenAdr_Bank",
                       "NebenAdr_Blz",
                       "NebenAdr_KtNr",
                       "NebenAdr_IBAN",
                       "NebenAdr_BIC",
                       "NebenAdr_UstID1",
                       "NebenAdr_UstID2",
                       "NebenAdr_Kreditkarte",
                       "NebenAdr_Kreditkarte-Nr.",
                       "NebenAdr_gueltigbis",
                       "NebenAdr_Zahlungsbed.",
                       "NebenAdr_Umsatz",
                       "NebenAdr_lUmsatz"};
const QStringList C = {"Doku_Art",       "Doku_Dokument",  "Doku_Dokument_Alternativ", "Doku_Datei",
                       "Doku_Bemerkung", "Doku_DatumZeit", "Doku_Bearbeiter"};
const QStringList D6 = {"Kont_Art",   "Kont_Bemerkung", "Kont_Notiz",
                        "Kont_Datum", "Kont_Zeit",      "Kont_Bearbeiter"};
// Kept apart from D6 because the variable sets have these three names and the field sets don't.
const QStringList D3 = {"Kont_Firma1", "Kont_Firma2", "Kont_Kundennr."};
// The appointment names of the address sets. E2a takes their place in the appointment sets; both
// hold "Termin_Grund", so a set with both blocks would have a name twice.
const QStringList E1 = {"Termin_ResourceName", "Termin_Startzeit", "Termin_Endzeit",
                        "Termin_Grund",        "Termin_Ort",       "Termin_Text"};
const QStringList E2a = {"Termin_Bearbeiter", "Termin_Art",       "Termin_Grund",    "Termin_AnfangDatum",
                         "Termin_AnfangZeit", "Termin_EndeDatum", "Termin_EndeZeit", "Termin_Notiz",
                         "Termin_Prioritaet", "Termin_Status",    "Termin_Kundennr", "Termin_Woher",
                         "Termin_Anfang"};
// The place of this block differs: before G in the address variables, but behind the
// Tagesuebersicht names in the appointment variables and in both field sets.
const QStringList F = {"vonDatum", "bisDatum", "Monat"};
const QStringList G = {"Aufgabe_Startzeit",  "Aufgabe_Endzeit", "Aufgabe_Aufgabe",   "Aufgabe_Text",
                       "Aufgabe_Prioritaet", "Aufgabe_Status",  "Aufgabe_Kundennr.", "Aufgabe_Bearbeiter"};
const QStringList H26 = {
    "Ansprech_Vorname",      "Ansprech_Name",       "Ansprech_Anrede",    "Ansprech_Titel",
    "Ansprech_Land",         "Ansprech_Plz",        "Ansprech_Ort",       "Ansprech_Strasse",
    "Ansprech_Postfach",     "Ansprech_Fon1",       "Ansprech_Fon2",      "Ansprech_Fax1",
    "Ansprech_Fax2",         "Ansprech_Mobil1",     "Ansprech_Mobil2",    "Ansprech_eMail1",
    "Ansprech_eMail2",       "Ansprech_Internet1",  "Ansprech_Internet2", "Ansprech_Briefanrede",
    "Ansprech_Geburtsdatum", "Ansprech_Notiz",      "Ansprech_Abteilung", "Ansprech_PlzOrt",
    "Ansprech_VornameName",  "Ansprech_NameVorname"};
// As with D3, these three names belong to the variable sets and are absent from the field sets.
const QStringList H3 = {"Ansprech_Firma1", "Ansprech_Firma2", "Ansprech_Kundennr."};
// Expected in the two field sets, between H26 and the Tagesuebersicht names; no variable set has
// them.
const QStringList I = {"Log_USER", "Log_Anmeldung", "Log_Abmeldung", "Log_Computername"};
// The part common to all sets. Three more names follow it in the variables and in the address
// fields, none in the appointment fields.
const QStringList J5 = {"Tagesuebersicht_Text1", "Tagesuebersicht_Text2", "Tagesuebersicht_Art",
                        "Tagesuebersicht_Zeit", "Tagesuebersicht_Notiz"};

// Keeps order and repeated names, so that a comparison with an expected list notices a moved name
// as well as a doubled one.
QStringList namesOf(const QVector<catalogue::Entry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out += e.name;
    return out;
}

} // namespace

// QtTest runs the private slots in the order of their declaration, and calls the slot ending in
// _data first to fill the table for the test of the same name, which then runs once per row.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void setsHaveTheirNamesInOrder_data();
    void setsHaveTheirNamesInOrder();
    void ownColumnsUnderTheirCurrentNames();
    void samples();
    void barcodeAndSalutationSets();
    void setsOnAJob();
    void barcodeValuesNeverKeepTheLastRecord();
    void newFormsStartWithTheAddress();
};

// Each row holds the names the catalogue gives, the names expected and their number. The number is
// written out by hand, so that a name added to or lost from a block above shows up even when the
// catalogue changed in the same way.
void TestCatalogue::setsHaveTheirNamesInOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("count");
    const QStringList Avar = A1 + A2 + QStringList{"BildPfad"} + own();
    // The fields have four names more than the variables: one between A1 and A2, and three where
    // the variables have "BildPfad" alone. That makes 5 + 1 + 63 + 3 + 24 = 96 against 93.
    const QStringList Afield = A1 + QStringList{"WiedervorlageText"} + A2 +
                               QStringList{"letzter_Besuch", "Erledigt", "BildPfad"} + own();
    const QStringList Jvar =
        J5 + QStringList{"Tagesuebersicht_Datum", "Tagesuebersicht_Anfang", "Tagesuebersicht_Ende"};
    // Differs from the variables in one name: "Tagesuebersicht_Datei" stands where they have
    // "Tagesuebersicht_Datum".
    const QStringList Jfield =
        J5 + QStringList{"Tagesuebersicht_Datei", "Tagesuebersicht_Anfang", "Tagesuebersicht_Ende"};
    const QStringList E2var = E2a + QStringList{"Termin_Erledigt"};
    // "Termin_Ende" comes before "Termin_Erledigt", not at the end, so this list can't be made by
    // adding to E2var.
    const QStringList E2field = E2a + QStringList{"Termin_Ende", "Termin_Erledigt"};

    // 93 + 53 + 7 + 6 + 3 + 6 + 3 + 8 + 26 + 3 + 8 = 216 names. The second argument of the
    // catalogue call picks the kind of form: lists (2) and cards (3) get "Seite" as a last name,
    // which makes 217, and labels (1) go without it.
    const QStringList addrVar = Avar + B + C + D6 + D3 + E1 + F + G + H26 + H3 + Jvar;
    QTest::newRow("Adressvariablen Liste")
        << namesOf(catalogue::addressVariables(own(), 2)) << addrVar + QStringList{"Seite"} << 217;
    QTest::newRow("Adressvariablen Karte")
        << namesOf(catalogue::addressVariables(own(), 3)) << addrVar + QStringList{"Seite"} << 217;
    QTest::newRow("Adressvariablen Etikett")
        << namesOf(catalogue::addressVariables(own(), 1)) << addrVar << 216;
    // Eight names more than the address variables, since E2var has 14 names and E1 has 6: 224, or
    // 225 with "Seite".
    const QStringList termVar = Avar + B + C + D6 + D3 + E2var + G + H26 + H3 + Jvar + F;
    QTest::newRow("Terminvariablen Liste")
        << namesOf(catalogue::appointmentVariables(own(), 2)) << termVar + QStringList{"Seite"} << 225;
    QTest::newRow("Terminvariablen Etikett")
        << namesOf(catalogue::appointmentVariables(own(), 1)) << termVar << 224;
    QTest::newRow("Adressfelder") << namesOf(catalogue::addressFields(own()))
                                  << Afield + B + C + D6 + E1 + G + H26 + I + Jfield + F << 217;
    // "Aufgabe_Fortschritt" occurs in this set alone, directly behind G. J5 stands here without
    // the three names that follow it in the other sets.
    QTest::newRow("Terminfelder") << namesOf(catalogue::appointmentFields(own()))
                                  << Afield + B + C + D6 + E2field + G + QStringList{"Aufgabe_Fortschritt"} +
                                         H26 + I + J5 + F
                                  << 224;
}

void TestCatalogue::setsHaveTheirNamesInOrder() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QFETCH(int, count);
    // The lists are compared before the counts, because this failure names the first place that
    // differs.
    QCOMPARE(names, expected);
    QCOMPARE(names.size(), count);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), count); // no name twice
}

// A renamed own column must appear under its new name at its old place, in variables and fields
// alike. Index 2 is "Eigene3", so "Lieblingsfarbe" has to follow "Eigene2".
void TestCatalogue::ownColumnsUnderTheirCurrentNames() {
    QStringList renamed = own();
    renamed[2] = QStringLiteral("Lieblingsfarbe");
    for (const auto& set :
         {catalogue::addressVariables(renamed, 2), catalogue::appointmentVariables(renamed, 3),
          catalogue::addressFields(renamed), catalogue::appointmentFields(renamed)}) {
        const QStringList names = namesOf(set);
        QVERIFY(!names.contains(QStringLiteral("Eigene3")));
        const int at = int(names.indexOf(QStringLiteral("Lieblingsfarbe")));
        QCOMPARE(names[at - 1], QStringLiteral("Eigene2"));
        // The sample text goes by the column's position, not by its name: it still says 3 after
        // the renaming.
        QCOMPARE(set[at].sample, QStringLiteral("eigenes Feld 3"));
    }
    // Without an open address table: the default names.
    QCOMPARE(catalogue::ownColumnNames({}).value(23), QStringLiteral("Eigene24"));
}

void TestCatalogue::samples() {
    const auto vars = catalogue::addressVariables(own(), 2);
    QHash<QString, QString> s;
    for (const auto& e : vars)
        s.insert(e.name, e.sample);
    QCOMPARE(vars.last().name, QStringLiteral("Seite"));
    QCOMPARE(vars.last().sample, QStringLiteral("1"));
    QCOMPARE(s.value("Eigene24"), QStringLiteral("eigenes Feld 24"));
    for (const char* flag : {"Serien-eMail", "Serienbrief", "Markierung", "Sperre"})
        QVERIFY(s.value(QLatin1String(flag)) == "ja" || s.value(QLatin1String(flag)) == "nein");
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$"))
                .match(s.value("erfasst_am"))
                .hasMatch());
    // The sample amount is written with a decimal comma, whatever the locale of the machine
    // running the test.
    QVERIFY(s.value("Umsatz").contains(u','));
    QVERIFY(s.value("GebDat-Heute").endsWith(QString::number(QDate::currentDate().year())));
    // The folder goes into the sample when a set is built, so the set is asked for anew; the
    // entries in vars were made before this call.
    catalogue::setSampleFolder(QStringLiteral("/daten"));
    for (const auto& e : catalogue::addressVariables(own(), 2))
        if (e.name == QLatin1String("BildPfad")) QVERIFY(e.sample.startsWith(QStringLiteral("/daten/")));
    for (const auto& e : vars)
        QVERIFY2(e.type == 0, qPrintable(e.name)); // all text
}

void TestCatalogue::barcodeAndSalutationSets() {
    const auto codes = catalogue::barcodes();
    QCOMPARE(codes.size(), 17);
    const QList<QPair<QString, int>> expected = {
        {"Barcode_EAN13", 0},    {"Barcode_EAN13P2", 0},  {"Barcode_EAN13P5", 0},   {"Barcode_EAN128", 12},
        {"Barcode_CODE128", 13}, {"Barcode_Codabar", 11}, {"Barcode_UPCA", 1},      {"Barcode_UPCE", 2},
        {"Barcode_3OF9", 4},     {"Barcode_25IND", 5},    {"Barcode_25IL", 6},      {"Barcode_25MAT", 8},
        {"Barcode_25DL", 7},     {"Barcode_POSTNET5", 9}, {"Barcode_POSTNET10", 9}, {"Barcode_POSTNET12", 9},
        {"Barcode_FIM", 10}};
    for (int i = 0; i < 17; ++i) {
        QCOMPARE(codes[i].name, expected[i].first);
        // The type is a base value plus a number for the kind of code, and several names may share
        // a number: "Barcode_UPCE" gives 0x40000000 + 2 = 0x40000002, while the three EAN13 names
        // all give 0x40000000.
        QCOMPARE(codes[i].type, 0x40000000 + expected[i].second);
    }
    // The length of each sample, hyphen included, matches the number in its name: 5, 10 and 12
    // characters.
    QCOMPARE(codes[13].sample, QStringLiteral("44444"));
    QCOMPARE(codes[14].sample, QStringLiteral("44444-4444"));
    QCOMPARE(codes[15].sample, QStringLiteral("44444-444444"));

    const auto sal = catalogue::salutations();
    QCOMPARE(namesOf(sal), (QStringList{"Briefanrede",
                                        "VornameName",
                                        "NameVorname1",
                                        "NameVorname2",
                                        "TitelVornameName",
                                        "TitelNameVorname1",
                                        "TitelNameVorname2",
                                        "Plz",
                                        "Ort",
                                        "Strasse",
                                        "LandPlz",
                                        "LandPlzOrt",
                                        "PlzOrt",
                                        "Titel",
                                        "Vorname",
                                        "Name",
                                        "Anrede",
                                        "AnredeVornameName",
                                        "AnredeNameVorname1",
                                        "AnredeNameVorname2"}));
    // The salutation's sample ends in a space, so text placed directly behind it in a form doesn't
    // run into it.
    QVERIFY(sal[0].sample.endsWith(u' '));
    QCOMPARE(sal[3].sample, QStringLiteral("Mustermann, Max"));
}

void TestCatalogue::setsOnAJob() {
    RecordingJobs jobs;
    const int job = report::openJob(-1);
    DefineLLVariablen(own(), job, 2);
    DefineLLBarcodes(job);
    DefineLLFelder(own(), job);
    // A reference to the live record, not a copy: the checks further down see what later calls
    // define on the same job.
    auto& rec = jobs.last();
    QCOMPARE(rec.count("defineVariableStart"), 1);
    QCOMPARE(rec.count("defineFieldStart"), 1);
    QCOMPARE(rec.variables.size(), 217 + 17);
    QCOMPARE(rec.fields.size(), 217);
    // The barcodes follow the variables without a start of their own.
    const QStringList calls = rec.callNames();
    // indexOf and lastIndexOf match whole strings, so "defineVariable" finds neither the Start nor
    // the Ext calls. The first barcode must come right behind the last plain variable; a start in
    // between would shift it by one and would drop the 217 variables.
    QCOMPARE(calls.indexOf("defineVariableExt"), calls.lastIndexOf("defineVariable") + 1);
    QCOMPARE(rec.variables.find("Barcode_UPCE")->type, 0x40000002);
    // The salutation set starts the variables anew and holds nothing else.
    DefineLLAnredeVariablen(job);
    QCOMPARE(rec.variables.size(), 20);
    // An unknown handle is passed over.
    DefineLLVariablen(own(), 4711, 2);
    // No check follows the call with the unknown handle; the test passes that step by returning
    // from it and closing the real job.
    report::closeJob(job);
}

// The script reports two barcodes as used by the form. Those take the value of each record, also
// an empty one; otherwise a record without a value would print the code of the record before it.
void TestCatalogue::barcodeValuesNeverKeepTheLastRecord() {
    report::testing::JobScript script;
    script.allNamesUsed = false;
    script.usedVariables = {"Barcode_EAN13", "Barcode_CODE128"};
    RecordingJobs jobs(script);
    const int job = report::openJob(-1);
    DefineLLVariablen(own(), job, 1);
    DefineLLBarcodes(job);
    catalogue::defineUsedBarcodes(job, QStringLiteral("10001"));
    auto& rec = jobs.last();
    QCOMPARE(rec.variables.find("Barcode_CODE128")->contents, QStringLiteral("10001"));
    QCOMPARE(rec.variables.find("Barcode_25IL")->contents, QStringLiteral("444444")); // unused: sample stays
    catalogue::defineUsedBarcodes(job, QString());
    QCOMPARE(rec.variables.find("Barcode_EAN13")->contents, QString());
    // Emptying the contents must leave the type alone, or the variable would no longer be defined
    // as a barcode.
    QCOMPARE(rec.variables.find("Barcode_EAN13")->type, 0x40000000);
    report::closeJob(job);
}

// A new form made with the catalogue's address sets starts with the common address names.
void TestCatalogue::newFormsStartWithTheAddress() {
    // Carries name, sample and type over in catalogue order, which is all that startingProject
    // learns about the catalogue.
    const auto defs = [](const QVector<catalogue::Entry>& entries) {
        report::Definitions d;
        for (const catalogue::Entry& e : entries)
            d.define(e.name, e.sample, e.type);
        return d;
    };
    const report::Definitions felder = defs(catalogue::addressFields(own()));
    const report::Project liste = report::startingProject(
        report::ProjectType::List, defs(catalogue::addressVariables(own(), 2)), felder);
    QStringList spalten;
    for (const report::ReportObject& o : liste.objects)
        for (const report::TableColumn& c : o.columns)
            spalten << c.text;
    // Six columns from eight names: first and last name share a column, and so do postcode and
    // town.
    QCOMPARE(spalten, (QStringList{"{Kundennr.}", "{Firma1}", "{Vorname} {Nachname}", "{Strasse}",
                                   "{Plz} {Ort}", "{Fon1}"}));
    QVERIFY(liste.variableNames().contains("Seite"));

    const report::Project etikett = report::startingProject(
        report::ProjectType::Label, defs(catalogue::addressVariables(own(), 1)), report::Definitions());
    // A label has one text object holding the whole address, one line of text per row, and gets no
    // fields.
    QCOMPARE(etikett.objects.size(), 1);
    QCOMPARE(etikett.objects[0].text, QString("{Firma1}\n{Vorname} {Nachname}\n{Strasse}\n{Plz} {Ort}"));

    const report::Project karte = report::startingProject(
        report::ProjectType::Card, defs(catalogue::addressVariables(own(), 3)), report::Definitions());
    // The names come in the order of the address, not in that of the catalogue, where "Plz" and
    // "Ort" stand before "Strasse".
    QCOMPARE(karte.variableNames(),
             (QStringList{"Firma1", "Vorname", "Nachname", "Strasse", "Plz", "Ort", "Fon1", "eMail1"}));
}

// Runs with a QCoreApplication, so no display is needed. The .moc file has to be included below
// because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
