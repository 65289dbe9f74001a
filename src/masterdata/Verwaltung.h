#pragma once
// What the main window's commands for editors, log-in and rights do around their windows: open the
// tables, show the window, close the tables. Registered as the openers of the window classes, so
// the main window reaches them by class name.
class QWidget;

namespace verwaltung {

// Answers of zeigeAnmeldung.
enum AnmeldeErgebnis : int { kAbgebrochen = 0, kAngemeldet = 1, kKeineBearbeiter = 2 };

// The editor list (TBearbeiter1) on a1bea.
int zeigeBearbeiterListe(QWidget* owner);
// The log-in (TGetBearbeiter1): kKeineBearbeiter without a1bea rows (no window shown, a1pro
// unchanged), else kAngemeldet or kAbgebrochen; DialogErfolg as the answer.
int zeigeAnmeldung(QWidget* owner);
// The rights of an editor: asks for a log-in in force and right 65, then the picker
// (TGetZugBearb1) and the rights editor (TZugriffverwaltung1); the check's rights table is closed
// meanwhile and opened again after. 1 when the rights editor was shown, 0 when not.
int zeigeZugriffsrechte(QWidget* owner);

} // namespace verwaltung
