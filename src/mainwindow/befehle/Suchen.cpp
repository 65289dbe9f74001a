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
    // Comes before the tests so that they judge the state after the refresh. Asking this condition
    // is therefore not free of effects: it refreshes the page even when the answer turns out to be
    // no, so it should not be called merely to look something up.
    w.RefreshSeite();
    // The order matters: the main table is looked at only once the list is known to be open, and
    // asked for emptiness only when it is active. The emptiness test goes to tblAdresse1 and not
    // to the list, so a list filtered down to nothing does not rule out the SQL entry as long as
    // the file itself holds an address.
    return listeOffen(w) && DM1->tblAdresse1.active() && !DM1->tblAdresse1.isEmpty();
}

// clang-format off
const Befehl kZeilenSuchen[] = {
    // objectName                       caption                                 right      handler                                                        enabled when      windows            precondition
    {"Suche1",                          "S&uche...",                            56,        "Suche1",                                                      Freigabe::Immer,  "TISuche2"},
    {"SpBtnSuch1",                      "Suchen",                               56,        "Suche1",                                                      Freigabe::Zeilen, "TISuche2", nullptr, 0, "suchen"},
    {"PMSuchen1",                       "S&uchen",                              56,        "Suche1",                                                      Freigabe::Immer,  "TISuche2"},
    {"SucheinverschiedenenFeldern1",    "&Suche in verschiedenen Feldern...",   57,        "SucheinverschiedenenFeldern1",                               Freigabe::Immer,  "TTeilSuche2",     listeOffen},
    {"SuchenachDatum1",                 "Suche nach &Datum...",                 58,        "SuchenachDatum1",                                            Freigabe::Immer,  "TISuche3",        listeOffen},
    {"erfasstvon1",                     "&erfasst von",                         59,        "erfasstvon1",                                                Freigabe::Immer,  "TSuchErfasst1"},
    {"gendertvon1",                     "&geändert von...",                     59,        "gendertvon1",                                                Freigabe::Immer,  "TSuchGeaendert1"},
    {"SuchenachKundennummer1",          "Su&che nach Kundennummer...",          76,        "SuchenachKundennummer1",                                     Freigabe::Immer,  "TSuchKdNr1"},
    {"globaleSuche1",                   "&globale Suche...",                    keinRecht, "globaleSuche1",                                               Freigabe::Immer,  "TSuchInDateien1"},
    {"Filter1",                         "&Filter...",                           60,        "Filter1",                                                     Freigabe::Immer,  "TSQLFilter1"},
    {"SpBtnFilter1",                    "Filter",                               60,        "Filter1",                                                     Freigabe::Zeilen, "TSQLFilter1", nullptr, 0, "filter"},
    {"PMFilter1",                       "Fi&lter",                              60,        "Filter1",                                                     Freigabe::Immer,  "TSQLFilter1"},
    {"SQlEingabe1",                     "S&QL Eingabe",                         68,        "SQlEingabe1",                                                 Freigabe::Immer,  "TSQLEingabe3",    sqlEingabeMoeglich},
    {"SpBtnSQL1",                       "SQL Eingabe",                          68,        "SQlEingabe1",                                                 Freigabe::Zeilen, "TSQLEingabe3",    sqlEingabeMoeglich, 0, "sql"},
    {"PMSQLEingabe1",                   "S&QL-Eingabe",                         68,        "SQlEingabe1",                                                 Freigabe::Immer,  "TSQLEingabe3",    sqlEingabeMoeglich},
    {"DoppelteAdressen1",               "do&ppelte Adressen",                   61,        "DoppelteAdressen1",                                     Freigabe::Immer,  "TDubletten1 TDubletteAnzeige1"},
};
// clang-format on

} // namespace

// The fourth value is the name of a handler, not of the row, which is how menu entry, tool button
// and popup entry share one: SpBtnFilter1 and PMFilter1 both name "Filter1". Such rows must agree
// in right, window and precondition, or the same command would behave differently depending on
// where it is started. Only the tool buttons use Freigabe::Zeilen. erfasstvon1 and gendertvon1
// share right 59 but not their handler. DoppelteAdressen1 names two windows in one string, parted
// by a space.
const std::span<const Befehl> kSuchen{kZeilenSuchen};

} // namespace befehle
