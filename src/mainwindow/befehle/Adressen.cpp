// Edit menu: the current and all listed addresses, copies and hand-over. Their windows and work come
// with the address commands.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilen[] = {
    // objectName                                         caption                                                         right      handler  enabled when
    {"neueHauptadresse1",                                 "&neue Hauptadresse",                                           1,         nullptr, Freigabe::Immer},
    {"SpBtnNew1",                                         "neue Adresse anlegen",                                         1,         nullptr, Freigabe::Datei, nullptr, nullptr, 0, "neu"},
    {"MBAdrChange1",                                      "H&auptadresse ändern",                                         3,         nullptr, Freigabe::Zeilen},
    {"SpBtnEdit1",                                        "aktuelle Adresse ändern",                                      3,         nullptr, Freigabe::Zeilen, nullptr, nullptr, 0, "aendern"},
    {"MBAdrCopy1",                                        "Ha&upadresse kopieren",                                        4,         nullptr, Freigabe::Zeilen},
    {"MBAdrDel1",                                         "&Hauptadresse löschen...",                                     2,         nullptr, Freigabe::Zeilen},
    {"SpBtnDel1",                                         "aktuelle Adresse löschen",                                     2,         nullptr, Freigabe::Zeilen, nullptr, nullptr, 0, "loeschen"},
    {"allesichtbarenHauptadressenlschen1",                "a&lle sichtbaren Hauptadressen löschen...",                    2,         nullptr, Freigabe::Immer},
    {"MBWVL1",                                            "&Wiedervorlage neu/bearbeiten",                                7,         nullptr, Freigabe::Datei},
    {"MBaktWVLDel1",                                      "a&ktuelle Wiedervorlage löschen",                              7,         nullptr, Freigabe::Datei},
    {"MBADRZwAb1",                                        "in &die Zwischenablage kopieren...",                           6,         nullptr, Freigabe::Zeilen},
    {"aktuelleAdresse1",                                  "&aktuelle Adresse...",                                         67,        nullptr, Freigabe::Immer},
    {"allesichtbarenAdressen1",                           "a&lle sichtbaren Adressen...",                                 67,        nullptr, Freigabe::Immer},
    {"allesichtbarenAdressenohneNebendaten1",             "all&e sichtbaren Adressen (ohne Nebendaten)...",               67,        nullptr, Freigabe::Immer},
    {"aktuelleAdressen1",                                 "&aktuelle Adresse...",                                         74,        nullptr, Freigabe::Immer},
    {"allesichtbarenAdressen2",                           "a&lle sichtbaren Adressen...",                                 74,        nullptr, Freigabe::Immer},
};
// clang-format on
} // namespace

const std::span<const Befehl> kAdressen{kZeilen};

} // namespace befehle
