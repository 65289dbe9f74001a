// View menu: windows over data related to the open file (contact persons, secondary addresses,
// contacts, documents, appointments, resubmissions, day overview), the turnover statistic and the
// birthday list. The windows belong to other subsystems and are opened through the window register.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilenVerwandte[] = {
    // objectName                               caption                                          right      handler                                                            enabled when     windows
    {"agesbersicht1",                           "&Tagesübersicht...",                            75,        "agesbersicht1",                                                   Freigabe::Immer, "TTgUebersichtWahl1 TZeigTagesUebersicht1"},
    {"agesbersichtseinstellung1",               "Tages&übersichtseinstellung",                   keinRecht, [](TSeite01& w) { w.agesbersichtseinstellung1Click(); },           Freigabe::Immer, "TTagesUeEinstellung1"},
    // Asks its right and nothing else.
    {"UmsatzfrdieaktuelleAdresse1",             "Ums&atz für die aktuelle Adresse...",           105,       [](TSeite01&) {},                                                  Freigabe::Immer, nullptr, nullptr, kVerborgen},
    {"AnsprechpartnerfrdieaktuelleAdresse1",    "A&nsprechpartner für die aktuelle Adresse...",  104,       "AnsprechpartnerfrdieaktuelleAdresse1", Freigabe::Immer, "TAdrAnsprech1", nullptr, kVerborgen},
    {"SpBtnAnsprechP1",                         "Ansprechpartner der aktuellen Adresse",         104,       "AnsprechpartnerfrdieaktuelleAdresse1", Freigabe::Zeilen, "TAdrAnsprech1", nullptr, 0, "ansprechpartner"},
    {"NebenadressefrdieaktuelleAdresse1",       "Ne&benadresse für die aktuelle Adresse...",     103,       "NebenadressefrdieaktuelleAdresse1",   Freigabe::Immer, "TAdrNebenAdr1"},
    {"SpBtnNebenAdr1",                          "Nebenadresse der aktuellen Adresse",            103,       "NebenadressefrdieaktuelleAdresse1",   Freigabe::Zeilen, "TAdrNebenAdr1", nullptr, 0, "nebenadresse"},
    {"Kontaktdaten1",                           "&Kontaktdaten...",                              24,        [](TSeite01& w) { w.Kontaktdaten1Click(); },                       Freigabe::Immer, "TZeigAllKdKontakt1"},
    {"Dokumentdaten1",                          "&Dokumentdaten...",                             25,        [](TSeite01& w) { w.Dokumentdaten1Click(); },                      Freigabe::Immer, "TZeigAllKdDoku1"},
    {"ermindaten1",                             "Term&indaten...",                               26,        "ermindaten1",                                                     Freigabe::Immer, "TZeigAllTermin1", nullptr, kVerborgen},
    {"Wiedervorlagedaten1",                     "Wieder&vorlagedaten",                           27,        [](TSeite01& w) { w.Wiedervorlagedaten1Click(); },                 Freigabe::Immer, "TZeigWVLGrund1"},
    {"Umsatzdaten1",                            "&Umsatzdaten...",                               105,       [](TSeite01& w) { w.Umsatzdaten1Click(); },                        Freigabe::Immer, "TUmsKdWahl1 TZeigUmsGesEin1 TZeigUmsGes1 TZeigUmsText1", nullptr, kVerborgen},
    {"Geburtstagsliste1",                       "Geburtstags&liste...",                          28,        [](TSeite01& w) { w.Geburtstagsliste1Click(); },                   Freigabe::Immer, "TGetGebMonat1 TZeigGebDaten1"},
};
// clang-format on
} // namespace

// Handlers come in two kinds here: a text names one that is found elsewhere, a lambda calls
// straight into TSeite01. SpBtnAnsprechP1 and SpBtnNebenAdr1 name the same handlers as their menu
// rows and carry the same rights, 104 and 103. The menu row for the contact persons is marked
// kVerborgen while its button is not, so that handler stays in use although the entry is hidden.
// Right 105 covers both turnover rows. Where a command can lead to several windows, their names
// stand in one string parted by spaces; Umsatzdaten1 has four.
const std::span<const Befehl> kVerwandte{kZeilenVerwandte};

} // namespace befehle
