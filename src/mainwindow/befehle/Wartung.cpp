// File menu: print centre, e-mail centre, exchange and maintenance. Their windows come with their
// subsystems.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// Shared by the menu entry and the tool button, which differ only in when they are enabled:
// MDPrint1 uses Freigabe::Zeilen, SpBtnPrint1 Freigabe::Datei. A check that must hold for both
// belongs here or in MDPrint1Click().
void druckcenter(TSeite01& w) {
    w.MDPrint1Click();
}
// clang-format off
const Befehl kZeilenWartung[] = {
    // objectName                   caption                             right      handler  enabled when
    {"MDPrint1",                    "&Druckcenter",                     keinRecht, druckcenter, Freigabe::Zeilen, "TDruckCenter1"},
    {"SpBtnPrint1",                 "zum Druckcenter",                  keinRecht, druckcenter, Freigabe::Datei, "TDruckCenter1", nullptr, 0, "drucken"},
    {"eMailcenter1",                "e&Mailcenter",                     38,        "eMailcenter1", Freigabe::Immer, "TMailCenter1"},
    {"SpBtneMail1",                 "zum eMail-Center",                 38,        "eMailcenter1", Freigabe::Zeilen, "TMailCenter1", nullptr, 0, "email"},
    {"Datenimport1",                "Daten&import...",                  53,        "Datenimport1", Freigabe::Immer, "TEMSImport1 TImpHinweis1"},
    {"Datenexport1",                "Datene&xport...",                  54,        "Datenexport1", Freigabe::Immer, "THolExportFile1 TEMSExport1"},
    {"DatenexportaktuelleDatei1",   "Datenexp&ort (aktuelle Datei)",    55,        "DatenexportaktuelleDatei1", Freigabe::Immer, "TEMSExport1"},
    {"MDDAbgleich1",                "Datena&bgleich...",                69,        "MDDAbgleich1", Freigabe::Zeilen, "TDAbgleich1"},
    {"Datenbankenkopieren1",        "Datenbanken &kopieren...",         70,        "Datenbankenkopieren1", Freigabe::Immer, "TDBKopieren1"},
    {"Reorganisieren1",             "&Reorganisieren...",              71,        "Reorganisieren1", Freigabe::Immer, "TReorgForm1"},
    {"Datensicherung1",             "Da&tensicherung...",               72,        "Datensicherung1", Freigabe::Immer, "TBackupdialog1"},
    {"Datenrcksicherung1",          "Datenrü&cksicherung...",           73,        "Datenrcksicherung1", Freigabe::Immer, "TRestoredialog1"},
};
// clang-format on
} // namespace

// Apart from the two print centre rows, which also ask no right, the rows name their handler by
// text. SpBtneMail1 borrows "eMailcenter1" and its right 38 from the menu entry. Both exports lead
// to TEMSExport1 but have separate handlers and rights, 54 and 55, so one can be granted without
// the other; only Datenexport1 also names THolExportFile1.
const std::span<const Befehl> kWartung{kZeilenWartung};

} // namespace befehle
