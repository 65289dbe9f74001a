// Help menu: manual, designer help, the maker's contact channels and the information window.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilenHilfe[] = {
    // objectName                caption                      right      handler                                              enabled when
    {"HilfefrDesigner1",         "Hilfe für &Designer",       keinRecht, [](TSeite01& w) { w.HilfefrDesigner1Click(); },      Freigabe::Immer},
    {"Handbuch2",                "&Handbuch",                 keinRecht, [](TSeite01& w) { w.Handbuch2Click(); },             Freigabe::Immer},
    {"SpBtnHilfe1",              "Handbuch",                  keinRecht, [](TSeite01& w) { w.Handbuch2Click(); },             Freigabe::Immer, nullptr, nullptr, 0, "hilfe"},
    {"nachHausetelefonieren1",   "nach Hause &telefonieren",  keinRecht, [](TSeite01& w) { w.nachHausetelefonieren1Click(); }, Freigabe::Immer, nullptr, nullptr, kVerborgen},
    {"Handbuch1",                "Belvana's &Zuhause",        keinRecht, [](TSeite01& w) { w.Handbuch1Click(); },             Freigabe::Immer},
    {"AnregungenFragen1",        "&Anregungen/Fragen",        keinRecht, [](TSeite01& w) { w.AnregungenFragen1Click(); },     Freigabe::Immer},
    {"BestellPreisliste1",       "Bestell-/&Preisliste",       keinRecht, [](TSeite01& w) { w.BestellPreisliste1Click(); },    Freigabe::Immer, nullptr, nullptr, kVerborgen},
    {"Information1",             "&Info",                     keinRecht, [](TSeite01& w) { w.Information1Click(); },          Freigabe::Immer},
};
// clang-format on
} // namespace

// The span takes its length from the array, so a row added or dropped above needs no count changed
// here, and the rows cannot be altered through it. Handbuch2 and SpBtnHilfe1 both end in
// Handbuch2Click(), so a change there reaches the menu entry and the button alike. Handbuch1 is a
// different command in spite of its name: it has its own caption and calls Handbuch1Click(). Rows
// that stop after the fifth value leave the rest at their defaults; only SpBtnHilfe1 goes on to
// the ninth, to give "hilfe".
const std::span<const Befehl> kHilfe{kZeilenHilfe};

} // namespace befehle
