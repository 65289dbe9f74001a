#pragma once
// The day overview's windows and its command: the day choice "TTgUebersichtWahl1", the settings
// "TTagesUeEinstellung1" and the overview "TZeigTagesUebersicht1", whose opener builds the work table
// for the Aufruf's day (`von`, today when none) and shows it when it holds rows. With Tag 1 (the start
// of the program) an empty day says so under the title "Tagesübersicht" and the table is emptied after
// the window closed. The command "agesbersicht1" asks for the day and opens the overview.
class Befehlsregister;
class Fensterregister;

namespace tagesuebersicht {

void registriere(Fensterregister& fenster, Befehlsregister& befehle);

} // namespace tagesuebersicht
