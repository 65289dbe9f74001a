// Edit menu: the current and all listed addresses, copies and hand-over. Their handlers, windows and
// work come with the address commands' library, which registers each under the row's name.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/C2CB1.h"
#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilenAdressen[] = {
    // objectName                                         caption                                                         right      handler  enabled when
    {"neueHauptadresse1",                                 "&neue Hauptadresse",                                           1,         "neueHauptadresse1", Freigabe::Immer, "TNeueAdresse1"},
    {"SpBtnNew1",                                         "neue Adresse anlegen",                                         1,         "neueHauptadresse1", Freigabe::Datei, "TNeueAdresse1", nullptr, 0, "neu"},
    {"MBAdrChange1",                                      "H&auptadresse ändern",                                         3,         "MBAdrChange1", Freigabe::Zeilen, "TNeueAdresse1"},
    {"SpBtnEdit1",                                        "aktuelle Adresse ändern",                                      3,         "MBAdrChange1", Freigabe::Zeilen, "TNeueAdresse1", nullptr, 0, "aendern"},
    {"MBAdrCopy1",                                        "Ha&upadresse kopieren",                                        4,         "MBAdrCopy1", Freigabe::Zeilen, "TNeueAdresse1"},
    {"SpeedButton69",                                     "Bild anzeigen, wenn vorhanden",                                keinRecht, "SpeedButton69", Freigabe::Immer, "TZeigKdBild1", listeOffen, 0, "bild", listeNichtLeer},
    {"MBAdrDel1",                                         "&Hauptadresse löschen...",                                     2,         "MBAdrDel1", Freigabe::Zeilen},
    {"SpBtnDel1",                                         "aktuelle Adresse löschen",                                     2,         "MBAdrDel1", Freigabe::Zeilen, nullptr, nullptr, 0, "loeschen"},
    {"allesichtbarenHauptadressenlschen1",                "a&lle sichtbaren Hauptadressen löschen...",                    2,         "allesichtbarenHauptadressenlschen1", Freigabe::Immer, nullptr, listeOffen},
    {"MBWVL1",                                            "&Wiedervorlage neu/bearbeiten",                                7,         "MBWVL1", Freigabe::Datei, "TWVorlage1"},
    {"MBaktWVLDel1",                                      "a&ktuelle Wiedervorlage löschen",                              7,         "MBaktWVLDel1", Freigabe::Datei},
    {"MBADRZwAb1",                                        "in &die Zwischenablage kopieren...",                           6,         [](TSeite01& w) { w.repaint(); zeigeZwischenablage(&w); }, Freigabe::Zeilen, nullptr, nullptr, 0, nullptr, listeNichtLeer},
    {"aktuelleAdresse1",                                  "&aktuelle Adresse...",                                         67,        "aktuelleAdresse1", Freigabe::Immer, "THolCopyAdrDatei1"},
    {"allesichtbarenAdressen1",                           "a&lle sichtbaren Adressen...",                                 67,        "allesichtbarenAdressen1", Freigabe::Immer, "THolCopyAdrDatei1"},
    {"allesichtbarenAdressenohneNebendaten1",             "all&e sichtbaren Adressen (ohne Nebendaten)...",               67,        "allesichtbarenAdressenohneNebendaten1", Freigabe::Immer, "THolCopyAdrDatei1"},
    {"aktuelleAdressen1",                                 "&aktuelle Adresse...",                                         74,        "aktuelleAdressen1", Freigabe::Immer, "TMoveToQd1"},
    {"allesichtbarenAdressen2",                           "a&lle sichtbaren Adressen...",                                 74,        "allesichtbarenAdressen2", Freigabe::Immer, "TMoveToQd1"},
};
// clang-format on
} // namespace

// The span refers to the table without copying it and takes its length from the array, so a new
// row needs no count changed elsewhere. A handler given as text is the name under which the work
// is registered; MBADRZwAb1 is the one row that carries its own function. Menu item and button can
// share one handler: MBAdrChange1 and SpBtnEdit1 both name "MBAdrChange1", each with right 3 and
// Freigabe::Zeilen. Such pairs are separate rows, so a changed right or condition has to be
// entered in both, or the button and the menu item would follow different rules.
const std::span<const Befehl> kAdressen{kZeilenAdressen};

} // namespace befehle
