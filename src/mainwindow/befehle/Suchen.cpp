// Search menu, its tool buttons and popup entries: the search, filter and SQL dialogs of the search
// subsystem, opened through the window register.
#include "mainwindow/befehle/Befehl.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"

namespace befehle {

namespace {

// The SQL entry needs the list and at least one address in the file's main table.
bool sqlEingabeMoeglich(TSeite01& w) {
    w.RefreshSeite();
    return listeOffen(w) && DM1->tblAdresse1.active() && !DM1->tblAdresse1.isEmpty();
}

void suche(TSeite01& w) {
    w.Suche1Click();
}

// clang-format off
const Befehl kZeilen[] = {
    // objectName                       caption                                 right      handler                                                        enabled when      windows            precondition
    {"Suche1",                          "S&uche...",                            56,        suche,                                                         Freigabe::Immer,  "TISuche2"},
    {"SpBtnSuch1",                      "Suchen",                               56,        suche,                                                         Freigabe::Zeilen, "TISuche2", nullptr, 0, "suchen"},
    {"PMSuchen1",                       "S&uchen",                              56,        suche,                                                         Freigabe::Immer,  "TISuche2"},
    {"SucheinverschiedenenFeldern1",    "&Suche in verschiedenen Feldern...",   57,        [](TSeite01& w) { w.SucheinverschiedenenFeldern1Click(); },    Freigabe::Immer,  "TTeilSuche2",     listeOffen},
    {"SuchenachDatum1",                 "Suche nach &Datum...",                 58,        [](TSeite01& w) { w.SuchenachDatum1Click(); },                 Freigabe::Immer,  "TISuche3",        listeOffen},
    {"erfasstvon1",                     "&erfasst von",                         59,        [](TSeite01& w) { w.erfasstvon1Click(); },                     Freigabe::Immer,  "TSuchErfasst1"},
    {"gendertvon1",                     "&geändert von...",                     59,        [](TSeite01& w) { w.gendertvon1Click(); },                     Freigabe::Immer,  "TSuchGeaendert1"},
    {"SuchenachKundennummer1",          "Su&che nach Kundennummer...",          76,        [](TSeite01& w) { w.SuchenachKundennummer1Click(); },          Freigabe::Immer,  "TSuchKdNr1"},
    {"globaleSuche1",                   "&globale Suche...",                    keinRecht, [](TSeite01& w) { w.globaleSuche1Click(); },                   Freigabe::Immer,  "TSuchInDateien1"},
    {"Filter1",                         "&Filter...",                           60,        "Filter1",                                                     Freigabe::Immer,  "TSQLFilter1"},
    {"SpBtnFilter1",                    "Filter",                               60,        "Filter1",                                                     Freigabe::Zeilen, "TSQLFilter1", nullptr, 0, "filter"},
    {"PMFilter1",                       "&Filter",                              60,        "Filter1",                                                     Freigabe::Immer,  "TSQLFilter1"},
    {"SQlEingabe1",                     "S&QL Eingabe",                         68,        "SQlEingabe1",                                                 Freigabe::Immer,  "TSQLEingabe3",    sqlEingabeMoeglich},
    {"SpBtnSQL1",                       "SQL Eingabe",                          68,        "SQlEingabe1",                                                 Freigabe::Zeilen, "TSQLEingabe3",    sqlEingabeMoeglich, 0, "sql"},
    {"PMSQLEingabe1",                   "S&QL-Eingabe",                         68,        "SQlEingabe1",                                                 Freigabe::Immer,  "TSQLEingabe3",    sqlEingabeMoeglich},
    {"DoppelteAdressen1",               "do&ppelte Adressen",                   61,        "DoppelteAdressen1",                                     Freigabe::Immer,  "TDubletten1 TDubletteAnzeige1"},
};
// clang-format on

} // namespace

const std::span<const Befehl> kSuchen{kZeilen};

} // namespace befehle
