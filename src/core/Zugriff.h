#pragma once
// The access-right check every command asks before it acts, and the table of right numbers.
//
// The main window and the other windows call
//   HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, nummer, true)
// and do nothing further when it answers false; the detail tabs pass false for the message.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Table;
}

// One right: its number, its field of zugr1, and the page, caption and objectName of its check box
// in the rights editor. The check and the rights editor both read this one table.
struct Zugriffsrecht {
    quint16 nummer;
    const char* feld;
    const char* seite;
    const char* text;
    const char* box;
};

// The 84 numbered rights in number order.
const QList<Zugriffsrecht>& Zugriffsrechte();
// The switch that is no command right (number 0): "nur Adressen des aktuellen Bearbeiter zeigen".
const Zugriffsrecht& NurEigeneAdressenRecht();
// The pages of the rights editor in their order.
QStringList ZugriffsrechtSeiten();
// The field of zugr1 for a right number; empty for a number that names no right.
QString ZugriffsrechtFeld(quint16 nummer);
// The right that is no command right: copied into WD of a1pro at log-in.
inline constexpr const char* kNurEigeneAdressenFeld = "bNBZ";

// True when the command may run. `anmeldung` is the open cursor on a1pro, `rechte` the open cursor
// on zugr1. No log-in in force grants everything; a logged-in editor without a rights row is refused
// silently; a refused right shows "Zugriff ist nicht erlaubt!" when `meldung` is set. Errors of the
// data layer reach the caller.
bool HasZugriffsrecht(db::Table& anmeldung, db::Table& rechte, quint16 nummer, bool meldung);
