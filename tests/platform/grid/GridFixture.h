/*
 * Builds a throwaway database file in its own temporary folder and fills it with a small, fixed
 * set of addresses. create() has to run first, since addSamples() writes through the database it
 * opens. Cursors then reach the table through the alias given to create(), and reset() takes
 * everything down again.
 */
#pragma once
// A temporary database with an address table of German sample rows, shared by the grid tests.
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <memory>

struct GridFixture {
    // Declared before the database so that implicit destruction, which runs in reverse order, also
    // closes the file before its folder is deleted.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::Database> d;

    static db::FieldDefs addressFields() {
        using db::FieldType;
        return {{"Lfdnr", FieldType::AutoInc},   {"Firma1", FieldType::String, 40},
                {"Name", FieldType::String, 30}, {"Vorname", FieldType::String, 30},
                {"Plz", FieldType::String, 10},  {"Ort", FieldType::String, 30},
                {"GebDat", FieldType::Date},     {"Sperre", FieldType::Boolean},
                {"LUmsatz", FieldType::Float},   {"Notiz", FieldType::Memo}};
    }

    // Call reset() before a second create(): assigning the new folder first would delete the old
    // one under a database that is still open.
    void create(const QString& alias = "GRIDDB") {
        dir = std::make_unique<QTemporaryDir>();
        d = std::make_unique<db::Database>(alias);
        d->setLocation(dir->filePath("grid.tdbd"));
        d->open();
        d->createTable("Adressen", addressFields(), {{"Name", {"Name"}}});
    }

    void addSamples() {
        struct Row {
            const char* firma;
            const char* name;
            const char* vorname;
            const char* plz;
            const char* ort;
            QDate geb;
            bool sperre;
            double umsatz;
        };
        // Tests count on these values: three rows have Sperre = 0, and LUmsatz adds up to 1234.5 +
        // 99.99 + 0 + 45678.9 - 12.25 = 47001.14.
        const Row rows[] = {
            {"Bäckerei Müller GmbH", "Müller", "Jürgen", "80331", "München", QDate(1961, 3, 14), false,
             1234.5},
            {"Schröder & Söhne KG", "Schröder", "Käthe", "20095", "Hamburg", QDate(), true, 99.99},
            {"Weiß Elektrotechnik", "Weiß", "Günther", "50667", "Köln", QDate(1975, 12, 1), false, 0},
            {"Straßenbau Özdemir", "Özdemir", "Ayşe", "70173", "Stuttgart", QDate(1988, 7, 30), false,
             45678.9},
            {"O'Brien Import", "O'Brien", "Seán", "10115", "Berlin", QDate(1990, 1, 2), true, -12.25},
        };
        d->begin();
        // Lfdnr is left to the auto-increment; an invalid QDate, as in Schröder's row, is bound as
        // NULL.
        for (const Row& r : rows)
            d->exec("INSERT INTO Adressen (Firma1, Name, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {},
                    {QString::fromUtf8(r.firma), QString::fromUtf8(r.name), QString::fromUtf8(r.vorname),
                     QString::fromLatin1(r.plz), QString::fromUtf8(r.ort),
                     r.geb.isValid() ? QVariant(r.geb.toString(Qt::ISODate)) : QVariant(), r.sperre ? 1 : 0,
                     r.umsatz});
        d->commit();
    }

    void reset() {
        d.reset();
        dir.reset();
    }
};
