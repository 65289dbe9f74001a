// Misc menu and its tool buttons: log-in, settings, defaults, administration, appointments, tasks
// and hours. Most windows come with the master-data and calendar subsystems.
#include "mainwindow/befehle/Befehl.h"

#include "core/Fensterregister.h"
#include "mainwindow/Oeffnen.h"
#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilen[] = {
    // objectName              caption                               right      handler                                          enabled when
    {"MDBeAn1",                "Bearbeiter a&nmelden...",            keinRecht, [](TSeite01& w) { w.MDBeAn1Click(); }, Freigabe::Anmelden, "TGetBearbeiter1"},
    {"SpBtnBeArbAn1",          "Bearbeiter anmelden",                keinRecht, [](TSeite01& w) { w.SpBtnBeArbAn1Click(); }, Freigabe::Anmelden, "TGetBearbeiter1", nullptr, 0, "anmelden"},
    {"MDBeAb1",                "&Bearbeiter abmelden...",            keinRecht, [](TSeite01& w) { w.MDBeAb1Click(); }, Freigabe::Abmelden, "TGetBearbeiter1"},
    {"SpBtnBeArbAb1",          "Bearbeiter abmelden",                keinRecht, [](TSeite01& w) { w.MDBeAb1Click(); }, Freigabe::Abmelden, "TGetBearbeiter1", nullptr, 0, "abmelden"},
    {"Stammdaten1",            "&Stammdaten...",                     63,        [](TSeite01& w) { w.Stammdaten1Click(); }, Freigabe::Immer},
    {"NeuanlageAdresse1",      "&Neuanlage Adresse...",              62,        oeffnen::vorgabeNeuanlage,                       Freigabe::Immer, "TVorgabeNeu1"},
    {"Kopieren1",              "&Kopieren...",                       62,        oeffnen::vorgabeKopieren,                        Freigabe::Immer, "TKpVorgabe1"},
    {"eMailEinstellungen1",    "&eMail-Einstellungen...",            keinRecht, oeffnen::eMailEinstellungen,                     Freigabe::Immer, "THeMailEinstellung1"},
    {"DivMenBearbeiter1",      "Be&arbeiter...",                     64,        [](TSeite01& w) { w.DivMenBearbeiter1Click(); }, Freigabe::Immer, "TBearbeiter1"},
    {"MDZugriffsrechte1",      "&Zugriffsrechte...",                 65,        [](TSeite01& w) { w.MDZugriffsrechte1Click(); }, Freigabe::Immer, "TZugriffverwaltung1 TGetZugBearb1"},
    {"PlzOrte1",               "&Plz/Orte...",                       keinRecht, [](TSeite01& w) { Fensterregister::instanz().zeige("TPlOrt1", &w); }, Freigabe::Immer, "TPlOrt1"},
    {"erminverwaltung1",       "&Terminverwaltung...",               66,        oeffnen::terminverwaltung,                       Freigabe::Immer, "TDevTerminverwaltung1"},
    {"SpBtnTermin1",           "zur Terminverwaltung",               66,        oeffnen::terminverwaltung,                       Freigabe::Immer, "TDevTerminverwaltung1", nullptr, 0, "termine"},
    {"MDivTermRes1",           "Ressourcenverwaltung für Termine",   keinRecht, oeffnen::ressourcen,                             Freigabe::Immer, "TResSourceListe1"},
    {"Aufgabenverwaltung1",    "Auf&gabenverwaltung...",             77,        oeffnen::aufgaben,                               Freigabe::Immer, "TAufgabenliste1"},
    {"SpBtnAufgaben1",         "zur Aufgabenverwaltung",             77,        oeffnen::aufgaben,                               Freigabe::Immer, "TAufgabenliste1", nullptr, 0, "aufgaben"},
    {"DivMenStunden1",         "Stundenverwaltung",                  keinRecht, oeffnen::stunden,                                Freigabe::Immer, "TStundenerfassung1"},
    {"SpBtnStunden1",          "Stundenverwaltung",                  keinRecht, oeffnen::stunden,                                Freigabe::Immer, "TStundenerfassung1", nullptr, 0, "stunden"},
};
// clang-format on
} // namespace

const std::span<const Befehl> kDiverses{kZeilen};

} // namespace befehle
