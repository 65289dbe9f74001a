// File menu: address files, path settings, quit.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilenDatei[] = {
    // objectName       caption                                   right      handler                                             enabled when
    {"ffnen1",          "&Öffnen...",                             43,        [](TSeite01& w) { w.ffnen1Click(); },               Freigabe::Immer},
    {"SpeedButton1",    "Datei öffnen",                           43,        [](TSeite01& w) { w.SpeedButton1Click(); },         Freigabe::Immer, nullptr, nullptr, 0, "oeffnen"},
    {"MDSchliess1",     "Schlie&ßen",                             keinRecht, [](TSeite01& w) { w.MDSchliess1Click(); },          Freigabe::Datei},
    {"Neu1",            "&Neu...",                                45,        [](TSeite01& w) { w.Neu1Click(); },                 Freigabe::Immer},
    {"Lschen1",         "&Löschen...",                            46,        "Lschen1",                                          Freigabe::Immer, "TDelDateiWahl1"},
    {"MDLeeren1",       "Leeren...",                              47,        [](TSeite01& w) { w.MDLeeren1Click(); },            Freigabe::Datei},
    {"Umbenennen1",     "&Umbenennen...",                         48,        "Umbenennen1",                                      Freigabe::Immer, "TRenFile1"},
    {"MDSetPfad1",      "&Pfadeinstellungen...",                  49,        [](TSeite01& w) { w.MDSetPfad1Click(); },           Freigabe::Datei},
    {"eigeneFeldnamenndern1", "eigene &Feldnamen ändern",         50,        "eigeneFeldnamenndern1",                            Freigabe::Immer},
    {"MDFZurueck1",     "Felder in den &Ausgangszustand setzen",  52,        "MDFZurueck1",                                      Freigabe::Zeilen},
    {"Ende1",           "&Ende",                                  keinRecht, [](TSeite01& w) { w.Ende1Click(); },                Freigabe::Immer},
    {"SpBtnEnde1",      "Ende",                                   keinRecht, [](TSeite01& w) { w.Ende1Click(); },                Freigabe::Immer, nullptr, nullptr, 0, "ende"},
    // Esc in the list: the program ends at once, without the quit question.
    {"SofortEnde1",     "Programm sofort beenden",                keinRecht, [](TSeite01& w) { w.SchliesseSofort(); },           Freigabe::Immer},
};
// clang-format on
} // namespace

// The rows are filled by position, so a tool button must spell out fenster, vorher and art
// (nullptr, nullptr, 0) to reach its icon. A lambda in the handler column becomes the window's own
// handler, a string the name to look up in the register. Lschen1 is thus active only when both a
// handler "Lschen1" and the window TDelDateiWahl1 are registered, whereas eigeneFeldnamenndern1
// names no window and needs just its handler. Ende1 and SpBtnEnde1 are two actions with the same
// handler, since each objectName carries one caption and icon.
const std::span<const Befehl> kDatei{kZeilenDatei};

} // namespace befehle
