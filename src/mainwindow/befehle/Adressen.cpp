// Edit menu: the current and all listed addresses, copies, hand-over, dialling, mail, web and the
// list-wide resets. Their windows and work come with the address commands.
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
    {"MBAenderKd1",                                       "Kundennumme&r ändern...",                                      12,        nullptr, Freigabe::Zeilen},
    {"MBADRlBesu1",                                       "letzter &Besuch ändern...",                                    keinRecht, nullptr, Freigabe::Zeilen},
    {"aktuelleAdresse1",                                  "&aktuelle Adresse...",                                         67,        nullptr, Freigabe::Immer},
    {"allesichtbarenAdressen1",                           "a&lle sichtbaren Adressen...",                                 67,        nullptr, Freigabe::Immer},
    {"allesichtbarenAdressenohneNebendaten1",             "all&e sichtbaren Adressen (ohne Nebendaten)...",               67,        nullptr, Freigabe::Immer},
    {"aktuelleAdressen1",                                 "&aktuelle Adresse...",                                         74,        nullptr, Freigabe::Immer},
    {"allesichtbarenAdressen2",                           "a&lle sichtbaren Adressen...",                                 74,        nullptr, Freigabe::Immer},
    {"Fon11",                                             "&Fon 1",                                                       13,        nullptr, Freigabe::Immer},
    {"Fon21",                                             "F&on 2",                                                       13,        nullptr, Freigabe::Immer},
    {"Mobil11",                                           "&Mobil 1",                                                     13,        nullptr, Freigabe::Immer},
    {"Mobil21",                                           "Mo&bil 2",                                                     13,        nullptr, Freigabe::Immer},
    {"eMail11",                                           "&eMail 1",                                                     14,        nullptr, Freigabe::Immer},
    {"eMail21",                                           "e&Mail 2",                                                     14,        nullptr, Freigabe::Immer},
    {"Internet11",                                        "&Internet 1",                                                  15,        nullptr, Freigabe::Immer},
    {"Internet21",                                        "I&nternet 2",                                                  15,        nullptr, Freigabe::Immer},
    {"NebenSync1",                                        "Nebendateien s&ynchronisieren",                                16,        nullptr, Freigabe::Immer},
    {"KDelaktuelleAdresse1",                              "aktuelle Adresse",                                             keinRecht, nullptr, Freigabe::Immer},
    {"DelAlleKont1",                                      "alle sichtbaren Adressen",                                     keinRecht, nullptr, Freigabe::Immer},
    {"DelAlleMarkKont1",                                  "alle markierte Adressen",                                      keinRecht, nullptr, Freigabe::Immer},
    {"FeldNotizfrallesichtbarenAdressenzurcksetzen1",     "&Feld Notiz für alle sichtbaren Adressen zurücksetzen...",     keinRecht, nullptr, Freigabe::Immer},
    {"FeldSonstigesfrallesichbarenAdressenzurcksetzen1",  "F&eld Sonstiges für alle sichbaren Adressen zurücksetzen...",  keinRecht, nullptr, Freigabe::Immer},
    {"SereineMailfralleAnsprechpartnersetzen1",           "&Serein-eMail für alle Ansprechpartner setzen...",             keinRecht, nullptr, Freigabe::Immer},
    {"SerienbrieffralleAnsprechpartnersetzen1",           "Se&rienbrief für alle Ansprechpartner setzen...",              keinRecht, nullptr, Freigabe::Immer},
    {"laufendeNummersetzen1",                             "laufende Nummer setzen...",                                    keinRecht, nullptr, Freigabe::Immer},
    {"ermindateizurcksetzen1",                            "&Termindatei zurücksetzen...",                                 keinRecht, nullptr, Freigabe::Immer, nullptr, nullptr, kVerborgen},
    {"ermindateibereinigen1",                             "Termindatei bereinigen",                                       keinRecht, nullptr, Freigabe::Immer, nullptr, nullptr, kVerborgen},
    {"MBDTermLfdnr1",                                     "Termindatei, Lfdnr erhöhen",                                   keinRecht, nullptr, Freigabe::Immer, nullptr, nullptr, kVerborgen},
};
// clang-format on
} // namespace

const std::span<const Befehl> kAdressen{kZeilen};

} // namespace befehle
