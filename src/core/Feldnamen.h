#pragma once
// The names of the 24 own columns of an address file, kept per file in fielddef1 (with a companion
// row in fielddef2), and what the list columns and card edits make of them.
//
// The rows are reached through data module 2, which lives from a successful Oeffnen to the
// matching Schliessen:
//   if (feldnamen::Oeffnen(datei)) { ... DM2->tblFieldDef1 is on the file's row ...; feldnamen::Schliessen();
//   }
#include <QList>
#include <QString>
#include <QStringList>

namespace feldnamen {

constexpr int kAnzahl = 24;
// Position of own column 1 among the fields of a main table (counted from 0).
constexpr int kErstePosition = 53;

// What list column 44 + k and card edit 45 + k show for own column k (index k - 1).
struct EigeneSpalte {
    QString caption;    // caption of the list column and label of the card edit
    QString listenFeld; // field of the list column; empty: the column shows nothing
    QString kartenFeld; // field of the card edit; empty: the edit shows nothing
};

// The 24 own columns for the names of a fielddef1 row. An empty name leaves its column and card edit
// without caption and field, except the last card edit, which then shows Eigene24.
QList<EigeneSpalte> EigeneSpalten(const QStringList& namen);

// Creates data module 2 into DM2, opens fielddef1 and fielddef2 (ADRDAT) and positions both on the
// file's rows, creating the rows first when the file has none. False (no message) when a table does not
// open or the rows could not be created; data module 2 is then gone and Schliessen must not be called.
bool Oeffnen(const QString& datei);
// Closes fielddef2 and fielddef1 and frees data module 2.
void Schliessen();
// With both tables open: replaces the file's rows by new ones whose names are those of the main
// table's own columns. The old rows stay when the main table cannot be opened. False on failure.
bool ErzeugeEintrag(const QString& datei);

// The file's 24 names from its fielddef1 row, when fielddef2 also holds a row of the file. False when
// the tables do not open (fielddef2 with the message of OpenTabelle) or a row is missing. The names of
// the last call are given again without reading while no connection has written to ADRDAT since.
bool Lesen(const QString& datei, QStringList& namen);

} // namespace feldnamen
