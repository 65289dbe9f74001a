#pragma once
// The report catalogue: every name a report project may use, with samples.
//
// The own columns come in as the address table's current names of its own
// columns 1 to 24; the catalogue reads no database.

#include <QString>
#include <QStringList>
#include <QVector>

namespace catalogue {

struct Entry {
    QString name;
    QString sample;
    int type = 0; // 0 text; report::kTypeBarcode | kind for barcodes
};

// The 24 own column names; missing or empty ones take their default names Eigene1..Eigene24.
QStringList ownColumnNames(const QStringList& currentNames);

QVector<Entry> addressVariables(const QStringList& ownColumns, int projectType);
QVector<Entry> appointmentVariables(const QStringList& ownColumns, int projectType);
QVector<Entry> addressFields(const QStringList& ownColumns);
QVector<Entry> appointmentFields(const QStringList& ownColumns);
QVector<Entry> barcodes();
QVector<Entry> salutations();

// Folder of the sample picture of "BildPfad" (the data folder).
void setSampleFolder(const QString& folder);

// Defines every barcode variable the job's project uses with the number, an
// empty number included, so that no record prints another record's code.
void defineUsedBarcodes(int job, const QString& number);

} // namespace catalogue

// The catalogue's set functions on a job (by handle).
void DefineLLVariablen(const QStringList& ownColumns, int job, int projectType);
void DefineLLVariablenTermin(const QStringList& ownColumns, int job, int projectType);
void DefineLLFelder(const QStringList& ownColumns, int job);
void DefineLLFelderTermin(const QStringList& ownColumns, int job);
void DefineLLBarcodes(int job);
void DefineLLAnredeVariablen(int job);
