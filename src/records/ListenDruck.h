#pragma once
// The print runs of the contact log and the document list: the rows of a print query, each with its
// address (found by its link number through the index) under the address names, and the row's own
// values under "Kont_*" or "Doku_*".
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
namespace db {
class DataSet;
}
namespace printing {
enum class PrintRunResult;
}

namespace listen {

struct Listendruck {
    QWidget* fenster = nullptr;
    QString datei; // the open address file: its main table and supplement table <datei>zu
    int optionswort = 512;
    int projekttyp = 2;
    QString vorlage; // the form file chosen
    QDate von, bis;  // the window's range: "vonDatum" and "bisDatum"
    std::function<void()> fokusListe;
};

// The names of the contact log print, in the order the run defines them (variables; fields without
// "Seite"), and of the document list print.
QStringList kontaktDruckNamen(const QStringList& eigene);
QStringList dokumentDruckNamen(const QStringList& eigene);

// The current names of the 24 own columns of the file's main table.
QStringList eigeneSpaltenDerDatei(const QString& datei);

// All listed contacts, or those of one address: `zeilen` is the print query, open and not empty.
printing::PrintRunResult PrintKontaktList(const Listendruck& d, db::DataSet& zeilen);
// The listed documents.
printing::PrintRunResult PrintDokumentList(const Listendruck& d, db::DataSet& zeilen);

} // namespace listen
