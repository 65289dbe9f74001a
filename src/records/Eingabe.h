#pragma once
// What the contact and document entry dialogs read and write without widgets: the "Datum Zeit" text,
// the lists they offer, the log-in record, and the change stamp of the address a record belongs to.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace eingabe {

// "Datum Zeit" as the dialogs show it: dd.MM.yyyy hh:mm:ss.
QString datumZeitText(const QDateTime& zeit);
// Reads a typed "Datum Zeit" in the German format (date alone, or with hh:mm or hh:mm:ss; the date as
// the date field reads a typed one). Empty means `jetzt`. False when the text cannot be read.
bool leseDatumZeit(const QString& text, QDateTime& ergebnis,
                   const QDateTime& jetzt = QDateTime::currentDateTime());

// The column `spalte` of every row of a table of the shared database ADRDAT, in table order.
// Throws db::Error when the table cannot be read.
QStringList texte(const QString& tabelle, const QString& spalte);
// Sorted as the sorted boxes show them: German order, letter case aside.
void sortiere(QStringList& liste);

// The workstation's log-in record (a1pro): the editor named there and whether a log-in is in force.
struct Anmeldung {
    QString name;
    bool aktiv = false;
};
Anmeldung anmeldung();

// Stamps an address of the file as changed: Geaendert today and PGeaendert the name the entry forms
// stamp (the logged-in editor, else empty). The address's own editor stays: it names its owner.
// By its key; by its link number (the first address carrying it). False when there is none.
bool stempleAdresse(const QString& datei, qint64 lfdnr);
bool stempleAdresseMitNummer(const QString& datei, qint64 adr1Lfdnr);

} // namespace eingabe
