#pragma once
// The four hours lists: the names every list project can use with the designer's sample values, and
// the print of the rows the hours window lists, newest first, with the totals on every row.
#include "calendar/Stunden.h"

#include <QStringList>

#include <functional>

class QWidget;
namespace db {
class Query;
}
namespace printing {
enum class PrintRunResult;
}

namespace stundendruck {

// The workstation's settings row, as a sub-select: where the hours windows keep their choices.
inline const QString kErsteStamm2 = QStringLiteral("(SELECT rowid FROM a1stamm2 ORDER BY rowid LIMIT 1)");

// Variable and field names in the order the job defines them.
QStringList variablen();
QStringList felder();
// Defines the variable set and the field set of job `job` with their sample values.
void definiereMuster(int job);

struct Druck {
    QWidget* fenster = nullptr;
    int optionswort = 512; // 2048 printer, 512 preview
    QString vorlage;       // the list's project file (drvor), in the forms folder
    stunden::Summen summen;
    std::function<void()> fokusListe;
};

// Prints the rows of `zeilen` (the hours table's rows, newest first, open) on the list project.
printing::PrintRunResult drucke(const Druck& d, db::Query& zeilen);

// The template column of list 1..4 of drvor's first row (database ADRDAT); empty when not set.
QString vorlage(int liste);
// Stores the file name (without folder) as the template of list 1..4.
void merkeVorlage(int liste, const QString& dateiname);

} // namespace stundendruck
