#pragma once
// The tables every database of the program must hold, created with their first rows when missing.
#include "platform/db/Types.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Database;
}

namespace schema {

struct TableSpec {
    QString name;
    db::FieldDefs fields;
    db::IndexDefs indexes;
    QList<QVariantMap> rows; // first rows of a new table
    bool encrypted = false;  // with the installation's table password
};

// Width of a text field that holds a folder or file path: a full Linux path.
inline constexpr int kPfadBreite = 4096;

// Tables of database 1 to 7 (BVNDaten1 ... BVNDaten7).
QList<TableSpec> tablesOf(int database);

// Version of the catalogue, kept in every file it creates or upgrades. Raise it with every table, field
// or index added to tablesOf(), and record the new fingerprint beside it (the catalogue's test says so).
int version();
// A digest of every table, field and index of tablesOf(1 ... 7).
QString fingerprint();
// The fingerprint recorded for version().
QString recordedFingerprint();

// A file of an older version (or a new one) is brought to version() in one transaction: missing
// tables are created with their rows, missing fields and indexes added and text fields widened to the
// widths given here, never narrowed (encrypted tables included).
// A file of this version only gets back tables deleted since. Nothing is ever recreated.
// What is there is read without a write lock; only a file that lacks something is written, on the
// window's thread through the one wait on a connection of its own.
void ensure(db::Database& d, int database);

// Creates one table from its tdef (used for tables that have a name of the user's, like address files).
void create(db::Database& d, const TableSpec& tdef);

// Helpers for writing the defs.
db::FieldDef text(const char* name, int size);
db::FieldDef memo(const char* name);
db::FieldDef integer(const char* name);
db::FieldDef smallint(const char* name);
db::FieldDef boolean(const char* name);
db::FieldDef real(const char* name);
db::FieldDef date(const char* name);
db::FieldDef time(const char* name);
db::FieldDef datetime(const char* name);
db::FieldDef autoinc(const char* name);
db::FieldDef blob(const char* name);

// Tables of the editors and their access rights (database 3).
QList<TableSpec> rechteTables();
// Own field names and their captions per address file (database 3).
QList<TableSpec> feldnamenTables();
// Pick lists, preset texts and the postcode register (database 3).
QList<TableSpec> stammlistenTables();
// The defaults record of new addresses a1vbn and the copy preset a1kovg1 (database 3).
QList<TableSpec> vorgabenTables();
// The 73 flags of the copy preset, in the order of its columns.
QStringList kopieVorgabeFlags();
// The presets of a new secondary address a1koNa1 (database 3) and its 42 flags, in column order.
QList<TableSpec> nebenadressVorgabeTables();
QStringList nebenadressVorgabeFlags();
// Work tables of the turnover statistic, the birthday list and the appointment print (database 2).
QList<TableSpec> arbeitsTables();
// Result tables of the search over address files GAdresse, GNebenAdr, GAnsprech (database 2).
QList<TableSpec> suchergebnisTables();
// The calendar's shared tables (database 3) and the workstation's (database 2).
QList<TableSpec> kalenderTables3();
QList<TableSpec> kalenderTables2();
// Transfer modes (database 2) and named settings (database 3) of the synchronisation.
QList<TableSpec> abgleichTables2();
QList<TableSpec> abgleichTables3();
// The pairing of a synchronisation's target rows with their source rows, made in the target's
// address database (database 3) or dependent-table database (database 4) at its first run.
TableSpec abgleichPaarung();
// Adds the calendar's settings to a1stamm2 and stammtermin of database 2.
void kalenderEinstellungen(QList<TableSpec>& database2);
// The hours table of a person (Stunden<Nummer>) or the standard one (Stunden0).
TableSpec stundenTabelle(const QString& name);
// The template names of the four hours lists, drvor (database 3).
TableSpec stundenVorlagen();
// Adds the hours window's settings to a1stamm2 of database 2.
void stundenEinstellungen(QList<TableSpec>& database2);
// The SMTP setting of this workstation (database 2), the centre's shared choices (database 3) and the
// e-mail log (database 6).
QList<TableSpec> mailTables2();
QList<TableSpec> mailTables3();
QList<TableSpec> mailTables6();
// The ten tables of an address file.
QList<TableSpec> adressDateiTables(const QString& file);

QList<TableSpec> database1();
QList<TableSpec> database2();
QList<TableSpec> database3();
QList<TableSpec> database4();
QList<TableSpec> database5();
QList<TableSpec> database6();
QList<TableSpec> database7();

} // namespace schema
