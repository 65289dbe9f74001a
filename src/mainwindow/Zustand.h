#pragma once
// State of the main window that its files share (never a subsystem's): the list's flags, the start
// sequence's level and print job, the dial of a menu, the SQL entry, the turnover total and the
// visibility handed to the card fields.
#include <QString>

extern bool ListeNichtLeer;
extern bool ListeNichtLeer2;
extern int TabellenLevel;
extern bool ProgrammStart;
extern int DruckJob;
extern QString DatenVerzeichnis;
extern QString TelefonNummer; // number of a menu dial, while it runs
extern bool SQLEingabeOk;
extern bool HilfsFlag;
