// Edit menu: the current and all listed addresses, copies and hand-over. Their windows and work come
// with the address commands.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilen[] = {
    // objectName                                         caption                                                         right      handler  enabled when
    {"neueHauptadresse1",                                 "&neue Hauptadresse",                                           1,         [](TSeite01& w) { w.neueHauptadresse1Click(); }, Freigabe::Immer, "TNeueAdresse1"},
    {"SpBtnNew1",                                         "neue Adresse anlegen",                                         1,         [](TSeite01& w) { w.neueHauptadresse1Click(); }, Freigabe::Datei, "TNeueAdresse1", nullptr, 0, "neu"},
    {"MBAdrChange1",                                      "H&auptadresse ändern",                                         3,         [](TSeite01& w) { w.MBAdrChange1Click(); }, Freigabe::Zeilen, "TNeueAdresse1"},
    {"SpBtnEdit1",                                        "aktuelle Adresse ändern",                                      3,         [](TSeite01& w) { w.MBAdrChange1Click(); }, Freigabe::Zeilen, "TNeueAdresse1", nullptr, 0, "aendern"},
    {"MBAdrCopy1",                                        "Ha&upadresse kopieren",                                        4,         [](TSeite01& w) { w.MBAdrCopy1Click(); }, Freigabe::Zeilen, "TNeueAdresse1"},
    {"SpeedButton69",                                     "Bild anzeigen, wenn vorhanden",                                keinRecht, [](TSeite01& w) { w.SpeedButton69Click(); }, Freigabe::Immer, "TZeigKdBild1", listeOffen, 0, "bild", listeNichtLeer},
    {"MBAdrDel1",                                         "&Hauptadresse löschen...",                                     2,         [](TSeite01& w) { w.MBAdrDel1Click(); }, Freigabe::Zeilen},
    {"SpBtnDel1",                                         "aktuelle Adresse löschen",                                     2,         [](TSeite01& w) { w.MBAdrDel1Click(); }, Freigabe::Zeilen, nullptr, nullptr, 0, "loeschen"},
    {"allesichtbarenHauptadressenlschen1",                "a&lle sichtbaren Hauptadressen löschen...",                    2,         [](TSeite01& w) { w.allesichtbarenHauptadressenlschen1Click(); }, Freigabe::Immer, nullptr, listeOffen},
    {"MBWVL1",                                            "&Wiedervorlage neu/bearbeiten",                                7,         [](TSeite01& w) { w.MBWVL1Click(); }, Freigabe::Datei, "TWVorlage1"},
    {"MBaktWVLDel1",                                      "a&ktuelle Wiedervorlage löschen",                              7,         [](TSeite01& w) { w.MBaktWVLDel1Click(); }, Freigabe::Datei},
    {"MBADRZwAb1",                                        "in &die Zwischenablage kopieren...",                           6,         [](TSeite01& w) { w.MBADRZwAb1Click(); }, Freigabe::Zeilen, nullptr, nullptr, 0, nullptr, listeNichtLeer},
    {"aktuelleAdresse1",                                  "&aktuelle Adresse...",                                         67,        [](TSeite01& w) { w.aktuelleAdresse1Click(); }, Freigabe::Immer, "THolCopyAdrDatei1"},
    {"allesichtbarenAdressen1",                           "a&lle sichtbaren Adressen...",                                 67,        [](TSeite01& w) { w.allesichtbarenAdressen1Click(); }, Freigabe::Immer, "THolCopyAdrDatei1"},
    {"allesichtbarenAdressenohneNebendaten1",             "all&e sichtbaren Adressen (ohne Nebendaten)...",               67,        [](TSeite01& w) { w.allesichtbarenAdressenohneNebendaten1Click(); }, Freigabe::Immer, "THolCopyAdrDatei1"},
    {"aktuelleAdressen1",                                 "&aktuelle Adresse...",                                         74,        [](TSeite01& w) { w.aktuelleAdressen1Click(); }, Freigabe::Immer, "TMoveToQd1"},
    {"allesichtbarenAdressen2",                           "a&lle sichtbaren Adressen...",                                 74,        [](TSeite01& w) { w.allesichtbarenAdressen2Click(); }, Freigabe::Immer, "TMoveToQd1"},
};
// clang-format on
} // namespace

const std::span<const Befehl> kAdressen{kZeilen};

} // namespace befehle
