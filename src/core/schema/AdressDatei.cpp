/*
 * Defines the tables of one address file: the main table under the file's name and nine dependent
 * ones under that name plus a two-letter suffix. adressDateiTables calls one builder per table;
 * the main table and the secondary addresses are put together from the same three field lists. The
 * builders only describe tables and open no database. Aufbau.cpp compares existing files with
 * these definitions, so a changed name, kind of value or index also changes what it accepts.
 */
#include "Catalogue.h"
#include "core/Kundennummer.h"

namespace schema {

namespace {

db::IndexDef key(const char* name, const char* field) {
    return {QString::fromUtf8(name), {QString::fromUtf8(field)}, true, true};
}
// Text indexes compare without case through the collation every text column carries.
db::IndexDef idx(const char* name, const char* field) {
    return {QString::fromUtf8(name), {QString::fromUtf8(field)}};
}
// The direction is part of the field text. Aufbau.cpp compares that text without regard to case or
// extra blanks, so "Adr1Lfdnr DESC" and "Adr1Lfdnr" count as different indexes.
db::IndexDef desc(const char* name, const char* field) {
    return {QString::fromUtf8(name), {QString::fromUtf8(field) + QStringLiteral(" DESC")}};
}

// Fields 1 to 39 of the main table; the secondary addresses share them.
db::FieldDefs kopfFelder() {
    // A field added here appears in both tables and moves the later ones: the position comments in
    // this file and the fields behind them shift by one.
    return {autoinc("Lfdnr"),       date("Erfasst"),        date("Geaendert"),     text("Bearbeiter", 40),
            date("LDKontakt"),      time("LTKontakt"),      text("LGKontakt", 40), date("ADKontakt"),
            time("ATKontakt"),      text("AGKontakt", 40),  text("Firma1", 60),    text("Firma2", 60),
            text("Branche", 40),    text("Abteilung", 40),  text("Anrede", 30),    text("Vorname", 40),
            text("Name", 60),       text("BAnrede", 60),    text("Land", 40),      text("BLand", 40),
            text("Plz", 8),         text("Ort", 60),        text("Strasse", 60),   text("Postfach", 20),
            text("PlzP", 8),        text("SuchwertA", 60),  text("SuchwertB", 60), text("Gruppe", 40),
            text("Fon1", 30),       text("Fon2", 30),       text("Fax1", 30),      text("Fax2", 30),
            text("Mobil1", 30),     text("Mobil2", 30),     text("EMail1", 60),    text("EMail2", 60),
            text("Internet1", 120), text("Internet2", 120), date("GebDat")};
}

// Fields 41 to 53.
db::FieldDefs bankFelder() {
    return {text("Bank", 40),     text("Blz", 10),        text("KtNr", 16),        text("IBAN", 40),
            text("BIC", 40),      text("UstID1", 30),     text("UstID2", 30),      text("Kreditkarte", 40),
            text("KartenNr", 20), text("GueltigBis", 10), text("Zahlungsbed", 60), real("Umsatz"),
            date("LUmsatz")};
}

// Fields 78 to 92.
db::FieldDefs nummernFelder() {
    return {text("DNr", 20),        text("LNr", 20),      text("KNr", 20),     text("KdNr", 20),
            text("PGeaendert", 40), text("PErfasst", 40), boolean("SEMail"),   boolean("SFax"),
            boolean("SBrief"),      boolean("Marke"),     boolean("Sperre"),   integer("KdLfdnr"),
            integer("NebenAdr"),    text("KLand", 6),     integer("Adr1Lfdnr")};
}

// The order of the appends gives the positions: 39 head fields, LBesuch as 40, bank fields 41 to
// 53, Eigene1 to Eigene24 as 54 to 77, number fields 78 to 92 and the last seven as 93 to 99.
TableSpec hauptTabelle(const QString& file) {
    TableSpec t{file, kopfFelder(), {}, {}};
    t.fields << date("LBesuch") << bankFelder();
    // The temporary byte array behind constData() lives until the end of the whole statement, so
    // the pointer is valid while text() runs.
    for (int i = 1; i <= 24; ++i)
        t.fields << text(QStringLiteral("Eigene%1").arg(i).toUtf8().constData(), 60);
    t.fields << nummernFelder();
    t.fields << text("WVLGrund", 80) << boolean("WVLDa") << time("WVLZeit") << integer("XLfdnr")
             << text("Titel", 20) << boolean("Erledigt") << memo("WVLNotiz");
    // Index names keep the prefix Adr1Lfdnr whatever field they cover, and their numbers do not
    // follow the list order. Existing files are checked against these names, so a tidier name
    // would no longer match them.
    t.indexes = {
        key("Adr1Lfdnr-02", "Lfdnr"), idx("Adr1Lfdnr-01", "Name"),      desc("Adr1Lfdnr-00", "Adr1Lfdnr"),
        idx("Adr1Lfdnr-03", "Ort"),   idx("Adr1Lfdnr-04", "SuchwertA"), idx("Adr1Lfdnr-05", "SuchwertB"),
        idx("Adr1Lfdnr-06", "KdNr"),  idx("Adr1Lfdnr-07", "Firma1"),    kundennummer::andereIndex()};
    return t;
}

// LBesuch and the 24 Eigene fields are left out, so positions differ from the main table: the bank
// fields start at 40 instead of 41, the number fields at 53 instead of 78. Code that handles both
// tables has to go by field name.
TableSpec nebenadressen(const QString& name) {
    TableSpec t{name, kopfFelder() + bankFelder() + nummernFelder(), {}, {}};
    t.fields << text("Beruf", 40) << text("Position", 40) << text("Titel", 20);
    t.indexes = {key("Adr1Lfdnr-02", "Lfdnr"), idx("Adr1Lfdnr-01", "Name"),
                 desc("Adr1Lfdnr-00", "Adr1Lfdnr")};
    return t;
}

// Ten groups of fields, R1 to R10. The first has three fields and no Lg1, the other nine have
// four, which makes 3 + 3 + 9 * 4 = 42 fields with the leading ones.
TableSpec filter(const QString& name) {
    TableSpec t{name, {autoinc("Lfdnr"), text("Bezeichnung", 60), text("Beschreibung", 120)}, {}, {}};
    for (int r = 1; r <= 10; ++r) {
        const QString p = QStringLiteral("R%1").arg(r);
        if (r > 1) t.fields << smallint((p + "Lg1").toUtf8().constData());
        t.fields << smallint((p + "CB1").toUtf8().constData()) << smallint((p + "CB2").toUtf8().constData())
                 << text((p + "Ed1").toUtf8().constData(), 120);
    }
    t.indexes = {key("Filter-00", "Lfdnr"), idx("Filter-01", "Bezeichnung")};
    return t;
}

TableSpec dokumente(const QString& name) {
    return {name,
            {autoinc("Lfdnr"), integer("ALfdnr"), text("Art", 60), text("Text", 240), text("Text2", 360),
             date("Anlage"), text("Bearbeiter", 60), text("Datei", 60), text("Bemerkung", 120),
             integer("Adr1Lfdnr"), boolean("Global")},
            {key("Dokument-00", "Lfdnr"), desc("Adr1Lfdnr-00", "Adr1Lfdnr")},
            {}};
}

TableSpec kontakte(const QString& name) {
    return {name,
            {autoinc("Lfdnr"), integer("ALfdnr"), text("Art", 60), memo("Text"), text("Bemerkung", 120),
             text("Bearbeiter", 60), date("Datum"), integer("Adr1Lfdnr"), text("Gruppe", 30),
             text("Name", 30), time("Zeit")},
            {key("Kontakt-00", "Lfdnr"), desc("Adr1Lfdnr-00", "Adr1Lfdnr")},
            {}};
}

TableSpec ansprechpartner(const QString& name) {
    return {name,
            {autoinc("Lfdnr"),     text("Vorname", 40),   text("Name", 60),      text("Anrede", 20),
             text("Land", 40),     text("Plz", 8),        text("Ort", 60),       text("Strasse", 40),
             text("Postfach", 10), text("Fon1", 20),      text("Fon2", 20),      text("Fax1", 20),
             text("Fax2", 20),     text("Mobil1", 20),    text("Mobil2", 20),    text("eMail1", 40),
             text("eMail2", 40),   text("Internet1", 80), text("Internet2", 80), text("BAnrede", 60),
             date("GebDat"),       integer("Adr1Lfdnr"),  integer("ALfdnr"),     text("Abteilung", 40),
             memo("Notiz"),        boolean("SEBrief"),    boolean("SEMail"),     text("SEBriefA", 60),
             text("SEMailA", 60),  text("Titel", 20)},
            // No primary index: rows are told apart by Lfdnr only.
            {desc("Adr1Lfdnr-00", "Adr1Lfdnr"), desc("Ansprech-00", "Name")},
            {}};
}

// As with the contact persons, Lfdnr has no key index here; the only index is the one on
// Adr1Lfdnr.
TableSpec zusatz(const QString& name) {
    return {name,
            {autoinc("Lfdnr"), integer("Adr1Lfdnr"), memo("Notiz"), memo("Notiz2"), blob("Bild"),
             memo("WVlGrund"), time("Zeit"), integer("ALfdnr"), text("AdrBild", 120), boolean("WErledigt")},
            {desc("Adr1Lfdnr-00", "Adr1Lfdnr")},
            {}};
}

TableSpec sql(const QString& name) {
    return {name,
            {autoinc("Lfdnr"), text("Bemerkung", 120), memo("Anweisung")},
            {key("SQLFilter-00", "Lfdnr"), idx("SQLFilter-01", "Bemerkung")},
            {}};
}

// The index name Kontakt-00 is also used by the contacts table. The two do not collide, because an
// index is expected under its table's name, a dot and this short name.
TableSpec umsatz(const QString& name) {
    return {name,
            {autoinc("Lfdnr"), integer("Adr1Lfdnr"), integer("ALfdnr"), date("Datum"), time("Zeit"),
             text("Text", 60), real("Betrag"), text("Bearbeiter", 60)},
            {key("Kontakt-00", "Lfdnr"), desc("Adr1Lfdnr-00", "Adr1Lfdnr")},
            {}};
}

// Comes with one row whose Nummer is 0, so a reader finds a row to start from in a new file. It
// has no index.
TableSpec nummern(const QString& name) {
    return {name, {autoinc("Lfdnr"), integer("Nummer")}, {}, {{{"Nummer", 0}}}};
}

} // namespace

// The main table first (database ADRESSE), then the nine dependent tables (NEBENDAT) in creation order.
QList<TableSpec> adressDateiTables(const QString& file) {
    // The order is fixed: Aufbau.cpp takes the first entry as the main table and entry i + 1 as
    // the definition for suffix i of AdressDateiSuffixe(). For a file "kunden", entry 1 is
    // "kundenNn" and entry 9 "kundennr". If only one of the two lists is reordered, tables are
    // checked against the wrong definition.
    return {hauptTabelle(file),    nebenadressen(file + "Nn"),   filter(file + "gf"), dokumente(file + "do"),
            kontakte(file + "ko"), ansprechpartner(file + "as"), zusatz(file + "zu"), sql(file + "gs"),
            umsatz(file + "uz"),   nummern(file + "nr")};
}

} // namespace schema
