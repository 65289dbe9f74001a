#pragma once
// The own appointments (a1term) of a date range as the data list "Termindaten" reads, deletes and prints
// them: the range statement with its bound dates, deleting listed appointments in batches, and the print
// run of a list form over the print query.
#include "platform/db/BatchLoop.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Befehlsregister;
class Fensterregister;
class QWidget;
namespace db {
class DataSet;
class Progress;
class Query;
} // namespace db
namespace printing {
enum class PrintRunResult;
}

namespace terminliste {

// The appointments whose start lies in von..bis, the whole last day included, ordered by `ordnung` (an
// ORDER BY text of real columns; empty: none). The dates are bound by bindeBereich.
QString bereichsSql(const QString& ordnung);
void bindeBereich(db::Query& q, const QDate& von, const QDate& bis);
// Whether an appointment of the range is left in the table.
bool bereichHatTermine(const QDate& von, const QDate& bis);

// Deletes the appointments with these Lfdnr, a batch at a time under BEGIN IMMEDIATE; a cancel keeps the
// batches done. Their reminder rows stay.
db::WalkResult loesche(const std::vector<qint64>& lfdnrs, db::Progress* fortschritt);

// The names the print defines: variables (without "Seite", which the run numbers itself) and the list
// fields of a print over the own columns `eigene`.
QStringList druckVariablen();
QStringList druckFelder(const QStringList& eigene);

struct Druck {
    QWidget* fenster = nullptr;
    int optionswort = 512; // 2048 printer, 512 preview
    int projekttyp = 2;
    QString vorlage; // the form file chosen
    QDate von, bis;  // the window's range: "vonDatum" and "bisDatum"
    std::function<void()> fokusListe;
};

// The rows of `zeilen` (the print query over a1term, open) on the chosen form. The own columns print the
// values of the address current in the main list (`adressen`, may be null or closed: then empty), the
// same on every row.
printing::PrintRunResult drucke(const Druck& d, db::DataSet& zeilen, db::DataSet* adressen);

// The data list's window and the handler of its menu command.
void registriere(Fensterregister& fenster, Befehlsregister& befehle);

} // namespace terminliste
