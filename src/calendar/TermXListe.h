#pragma once
// The scheduler's appointment list "Terminliste": every event of the scheduler store copied into the
// workstation's work table TAnzeige, deleting events from there, and the list project
// "TerminListe1.lst" it prints and previews on and opens in the designer.
#include "platform/db/BatchLoop.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Fensterregister;
class QWidget;
namespace db {
class DataSet;
class Progress;
} // namespace db
namespace printing {
enum class PrintRunResult;
enum class DesignerResult;
} // namespace printing

namespace termxliste {

// The list project the window prints on; shipped with the program.
inline const QString kProjekt = QStringLiteral("TerminListe1.lst");

// TAnzeige emptied and filled afresh from the scheduler's events, each with its resource's name (empty
// for a resource that is gone); false after the message when there is no event or a table is missing.
bool fuelleListe();

// Deletes the scheduler's event with this ID; false when it is gone already.
bool loescheEreignis(qint64 id);
// Deletes the events of the TAnzeige rows `zeilen` (their rowid) and the rows, a batch at a time; a cancel
// keeps the batches done. A row whose event is gone already goes alone.
db::WalkResult loescheAlle(const std::vector<qint64>& zeilen, db::Progress* fortschritt);

// The list's rows for the print, sorted by `ordnung` (an ORDER BY text of real columns of TAnzeige).
QString druckSql(const QString& ordnung);

// The names the project finds, in the order they are defined (variables; the fields without "Seite").
QStringList druckNamen();
// The variable set and, for a list, the field set with their sample values.
void definiereMuster(int job, int projekttyp);

// The rows of `zeilen` (the print query over TAnzeige, open) on the list project.
printing::PrintRunResult drucke(QWidget* fenster, int optionswort, db::DataSet& zeilen,
                                const std::function<void()>& fokus);
// The list project in the designer, after the project-file dialog.
printing::DesignerResult bearbeiteVorlage(QWidget* fenster);

// Writes the shipped list project into the forms folder where it is missing; answers the names written.
QStringList legeProjektAn(const QString& formularOrdner);

// The list window, opened by the scheduler window's "&Terminliste": TAnzeige is filled first.
void registriere(Fensterregister& fenster);

} // namespace termxliste
