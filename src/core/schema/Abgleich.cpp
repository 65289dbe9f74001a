#include "Catalogue.h"

#include <QUuid>

namespace schema {

// The transfer modes of this workstation: one row of FDag1 .. FDag80, none shipped; an empty
// table reads as all zeros.
QList<TableSpec> abgleichTables2() {
    TableSpec t{"FDag1", {}, {}, {}};
    for (int i = 1; i <= 80; ++i)
        t.fields << db::FieldDef{QStringLiteral("FDag%1").arg(i), db::FieldType::Integer, 0};
    return {t};
}

// Named synchronisation settings, shared by every workstation of the data folder.
QList<TableSpec> abgleichTables3() {
    TableSpec t{"DagEin",
                {text("Bezeichnung", 60),
                 text("Beschreibung", 255),
                 text("ZielPfad", kPfadBreite),
                 boolean("Firma1"),
                 boolean("Firma2"),
                 boolean("Branche"),
                 boolean("Abteilung"),
                 boolean("Bundesland"),
                 boolean("Land"),
                 boolean("Plz"),
                 boolean("Ort"),
                 boolean("Strasse"),
                 boolean("Gruppe"),
                 boolean("KdNr"),
                 boolean("Anrede"),
                 boolean("Vorname"),
                 boolean("Nachname"),
                 boolean("GebDat"),
                 boolean("SatzNeu"),
                 boolean("KdNrAuto"),
                 boolean("Kontakt"),
                 boolean("Termin"),
                 boolean("Aufgaben"),
                 boolean("Ansprech"),
                 boolean("Neben"),
                 boolean("Umsatz")},
                {{"DagEin-00", {"Bezeichnung"}}},
                {}};
    for (int i = 1; i <= 79; ++i)
        if (i <= 71 || i >= 76)
            t.fields << db::FieldDef{QStringLiteral("FDag%1").arg(i), db::FieldType::Integer, 0};
    // The identity of this data folder as a synchronisation source: a random key made with the file,
    // under which targets keep which of their rows copy which of ours.
    TableSpec ordner{"DagOrdner",
                     {text("Kennung", 40)},
                     {},
                     {{{"Kennung", QUuid::createUuid().toString(QUuid::WithoutBraces)}}}};
    return {t, ordner};
}

TableSpec abgleichPaarung() {
    // A target row copies one source row; a source row is looked up by its number. The numbers lead:
    // text columns compare through the German collation, which is slow for a key.
    return {"DagPaar",
            {text("Quelle", 40), text("Tabelle", 80), integer("QLfdnr"), integer("ZLfdnr")},
            {{"DagPaar-00", {"ZLfdnr", "Tabelle", "Quelle"}, true},
             {"DagPaar-01", {"QLfdnr", "Tabelle", "Quelle"}}},
            {}};
}

} // namespace schema
