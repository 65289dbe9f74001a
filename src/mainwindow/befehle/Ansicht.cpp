// View menu and popup menu: flag and date views of the list, "Alle zeigen", sorting, the bars and
// the view options stored in the workstation settings.
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"

namespace befehle {

namespace {

// Filters the list by one yes/no field. Eight menu rows share this function: Marke, SBrief, SEMail
// and Sperre, each once with true and once with false. Their captions repeat from menu to menu, so
// only the field name and the value passed here tell the rows apart.
void kennzeichen(TSeite01& w, const char* feld, bool wert) {
    w.RefreshSeite();
    // The address file is asked for at the moment of the click and not kept, so the filter works
    // on the file that is current then.
    w.FilterKennzeichen(AktuelleAdressDatei(), QLatin1String(feld), wert);
}

// Filters the list by a date field. The code selects the field and the caption names it for the
// user: 9 goes with "Wiedervorlage", 10 with "erfasst am", 11 with "geändert am". Nothing here
// compares the two, so a row with a wrong pair would filter by one date under the name of another.
void datum(TSeite01& w, int code, const char* caption) {
    w.RefreshSeite();
    // The caption is read as UTF-8 because "geändert am" contains an umlaut, which a Latin-1
    // reading would turn into two wrong characters.
    w.FilterDatumsbereich(code, QString::fromUtf8(caption));
    // The page is refreshed a second time once the filter call has returned; kennzeichen() does
    // this only beforehand.
    w.RefreshSeite();
}

// clang-format off
const Befehl kZeilenAnsicht[] = {
    // objectName                            caption                                   right      handler                                                          enabled when
    {"allemarkierten1",                      "&alle markierten",                       17,        [](TSeite01& w) { kennzeichen(w, "Marke", true); },              Freigabe::Immer},
    {"allenichtmarkierten1",                 "a&lle nicht markierten",                 17,        [](TSeite01& w) { kennzeichen(w, "Marke", false); },             Freigabe::Immer},
    {"aallemarkierten1",                     "&alle markierten",                       18,        [](TSeite01& w) { kennzeichen(w, "SBrief", true); },             Freigabe::Immer},
    {"allenichtmarkierten2",                 "a&lle nicht markierten",                 18,        [](TSeite01& w) { kennzeichen(w, "SBrief", false); },            Freigabe::Immer},
    {"allemarkierten2",                      "&alle markierten",                       19,        [](TSeite01& w) { kennzeichen(w, "SEMail", true); },             Freigabe::Immer},
    {"allenichtmarkierten3",                 "a&lle nicht markierten",                 19,        [](TSeite01& w) { kennzeichen(w, "SEMail", false); },            Freigabe::Immer},
    {"allemarkierten3",                      "&alle markierten",                       20,        [](TSeite01& w) { kennzeichen(w, "Sperre", true); },             Freigabe::Immer},
    {"allenichtmarkierten4",                 "a&lle nicht markierten",                 20,        [](TSeite01& w) { kennzeichen(w, "Sperre", false); },            Freigabe::Immer},
    {"Wiedervorlage1",                       "&Wiedervorlage...",                      21,        [](TSeite01& w) { datum(w, 9, "Wiedervorlage"); },               Freigabe::Immer, nullptr, listeOffen},
    {"SpBtnWVl1",                            "Wiedervorlage",                          21,        [](TSeite01& w) { datum(w, 9, "Wiedervorlage"); },               Freigabe::Zeilen, nullptr, listeOffen, 0, "wiedervorlage"},
    {"erfasstam1",                           "e&rfasst am...",                         22,        [](TSeite01& w) { datum(w, 10, "erfasst am"); },                 Freigabe::Immer},
    {"gendertam1",                           "&geändert am...",                        23,        [](TSeite01& w) { datum(w, 11, "geändert am"); },                Freigabe::Immer},
    {"Button1",                              "alle Adressen zeigen",                   keinRecht, [](TSeite01& w) { w.Button1Click(); },                           Freigabe::Immer, nullptr, nullptr, 0, "alle"},
    {"Sortierungzurcksetzen1",               "Sortierung &zurücksetzen",               keinRecht, [](TSeite01& w) { w.Sortierungzurcksetzen1Click(); },            Freigabe::Immer},
    {"Buchstabenleiste1",                    "Bu&chstabenleiste",                      32,        [](TSeite01& w) { w.Buchstabenleiste1Click(); },                 Freigabe::Immer, nullptr, nullptr, kHaken},
    {"FSuchLeiste1",                         "Suc&hleiste zeigen",                     keinRecht, [](TSeite01& w) { w.FSuchLeiste1Click(); },                      Freigabe::Immer, nullptr, nullptr, kHaken},
    {"SpeedButton18",                        "volle Listenansicht, ein/aus",           keinRecht, [](TSeite01& w) { w.SpeedButton18Click(); },                     Freigabe::Immer, nullptr, nullptr, 0, "vollansicht"},
    // popup menu
    {"SWSuchAWertVg1",                       "Su&chwert A automatisch vergeben",       keinRecht, [](TSeite01& w) { w.SWSuchAWertVg1Click(); },                    Freigabe::Immer, nullptr, nullptr, kHaken},
    {"SWSuchBWertVg1",                       "Such&wert B automatisch vergeben",       keinRecht, [](TSeite01& w) { w.SWSuchBWertVg1Click(); },                    Freigabe::Immer, nullptr, nullptr, kHaken},
    {"SWZeigBearb1",                         "B&earbeiter zeigen",                     keinRecht, [](TSeite01& w) { w.SWZeigBearb1Click(); },                      Freigabe::Immer, nullptr, nullptr, kHaken},
    {"HintergrundfarbeListendarstellung1",   "Hintergrund&farbe, Listendarstellung",   keinRecht, [](TSeite01& w) { w.HintergrundfarbeListendarstellung1Click(); }, Freigabe::Immer, nullptr, nullptr, kVerborgen},
    {"Buchstabenleistezeigen1",              "Buchs&tabenleiste zeigen",               keinRecht, [](TSeite01& w) { w.Buchstabenleistezeigen1Click(); },           Freigabe::Immer, nullptr, nullptr, kHaken},
    {"PMSuchleiste1",                        "Suc&hleiste zeigen",                     keinRecht, [](TSeite01& w) { w.PMSuchleiste1Click(); },                     Freigabe::Immer, nullptr, nullptr, kHaken},
    {"SWZDLeiste1",                          "&Zusatzdatenliste zeigen",               keinRecht, [](TSeite01& w) { w.SWZDLeiste1Click(); },                       Freigabe::Immer, nullptr, nullptr, kHaken},
    {"SWTerEr1",                             "Terminerinnerun&g anzeigen",             keinRecht, [](TSeite01& w) { w.SWTerEr1Click(); },                          Freigabe::Immer, nullptr, nullptr, kHaken | kVerborgen},
};
// clang-format on

} // namespace

// In this table every handler is a function written in the row, so nothing here depends on a
// registered name. The filter rows go through the two helpers above, the others call a method of
// the main window directly. Wiedervorlage1 and SpBtnWVl1 do the same work with right 21 but are
// enabled differently, the menu item by Freigabe::Immer and the button by Freigabe::Zeilen. The
// flags are bits and can be combined, as SWTerEr1 does with kHaken and kVerborgen. The span takes
// its length from the array, so rows can be added without changing a count.
const std::span<const Befehl> kAnsicht{kZeilenAnsicht};

} // namespace befehle
