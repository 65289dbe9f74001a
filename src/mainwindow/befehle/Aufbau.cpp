// Where the commands sit (menu bar, menus, tool bar, popup menu) and the key map.
#include "mainwindow/befehle/Befehl.h"

namespace befehle {

namespace {
// clang-format off
const Menue kAufbau[] = {
    {"MainMenu1", "", Freigabe::Immer,
     "MDatei1 MBearbeiten1 MAnsicht1 MSuchen1 MExtras1 MHilfe1"},
    {"ToolBar1", "Symbolleiste", Freigabe::Immer,
     "SpeedButton1 | SpBtnNew1 SpBtnEdit1 SpBtnDel1 | SpBtnSuch1 SpBtnFilter1 SpBtnSQL1 SpBtnWVl1 | "
     "SpBtnAnsprechP1 SpBtnNebenAdr1 | SpBtnPrint1 SpBtneMail1 | SpBtnTermin1 SpBtnAufgaben1 SpBtnStunden1 | "
     "SpBtnBeArbAn1 SpBtnBeArbAb1 SpeedButton18 | Button1 | @Bearbeiter @Abstand @Logo SpBtnHilfe1 SpBtnEnde1"},
    {"PopupMenu1", "", Freigabe::Immer,
     "PMSuchen1 PMFilter1 PMSQLEingabe1 | SWSuchAWertVg1 SWSuchBWertVg1 SWZeigBearb1 "
     "HintergrundfarbeListendarstellung1 | Buchstabenleistezeigen1 PMSuchleiste1 SWZDLeiste1 SWTerEr1"},

    {"MDatei1", "&Datei", Freigabe::Immer,
     "ffnen1 MDSchliess1 Neu1 Lschen1 MDLeeren1 Umbenennen1 | MDPrint1 eMailcenter1 | Datenimport1 Datenexport1 "
     "DatenexportaktuelleDatei1 MDDAbgleich1 | Datenbankenkopieren1 Reorganisieren1 Datensicherung1 "
     "Datenrcksicherung1 | MDSetPfad1 eigeneFeldnamenndern1 MDFZurueck1 | Ende1"},

    {"MBearbeiten1", "&Bearbeiten", Freigabe::Immer,
     "neueHauptadresse1 MBAdrChange1 MBAdrCopy1 MBAdrDel1 allesichtbarenHauptadressenlschen1 | MBWVL1 MBaktWVLDel1 | "
     "MBMarkieren1 MBFErsetz1 MBFHinzu1 MBFZur1 | MBADRZwAb1 MBAenderKd1 MBADRlBesu1 MBIDC1 MBQDUebertragen1 | "
     "MBTelefon1 MBeMail1 MBInternet1 | NebenSync1 MBKontDel1 MBDiverses1"},
    {"MBMarkieren1", "&Markieren", Freigabe::Zeilen,
     "Markierenumkehren1 alleMarkierungenumkehren1 alleMarkierungenzurcksetzen1 | Serienbriefmarkierungumkehren1 "
     "alleSerienbriefmarkierungumkehren1 alleSerienbriefmarkierungzurcksetzen1 SerienbriefmarkierungfralleDatenstze1 | "
     "Sperreumkehren1 alleSperrenumkehren1 alleSperrenzurcksetzen1 alleDatenstzesperren1 | SerieneMailumkehren1 "
     "alleSerieneMailumkehrhren1 alleSerieneMailzurcksetzen1 alleSerieneMaizurcksetzenl1"},
    {"MBFErsetz1", "&Feldinhalt ersetzen", Freigabe::Zeilen, "nachGruppe1 Feld1 Dokumente1"},
    {"MBFHinzu1", "F&eldinhalt hinzufügen", Freigabe::Zeilen, "nachGruppe2 Feld2"},
    {"MBFZur1", "Feldinhalt &zurücksetzen", Freigabe::Zeilen, "nachGruppe3 Feld3"},
    {"MBIDC1", "in Da&tei kopieren", Freigabe::Zeilen,
     "aktuelleAdresse1 allesichtbarenAdressen1 allesichtbarenAdressenohneNebendaten1"},
    {"MBQDUebertragen1", "na&ch Kalvors Quiddo übertagen", Freigabe::NurListe, "aktuelleAdressen1 allesichtbarenAdressen2"},
    {"MBTelefon1", "Telef&onnummer wählen", Freigabe::Immer, "Fon11 Fon21 Mobil11 Mobil21"},
    {"MBeMail1", "eMail an eMail-Adre&sse schicken", Freigabe::Immer, "eMail11 eMail21"},
    {"MBInternet1", "&Internetseite aufrufen", Freigabe::Immer, "Internet11 Internet21"},
    {"MBKontDel1", "Kontaktdaten l&öschen", Freigabe::Immer, "KDelaktuelleAdresse1 DelAlleKont1 DelAlleMarkKont1"},
    {"MBDiverses1", "Di&verses", Freigabe::Immer,
     "FeldNotizfrallesichtbarenAdressenzurcksetzen1 FeldSonstigesfrallesichbarenAdressenzurcksetzen1 "
     "SereineMailfralleAnsprechpartnersetzen1 SerienbrieffralleAnsprechpartnersetzen1 laufendeNummersetzen1 "
     "ermindateizurcksetzen1 ermindateibereinigen1 MBDTermLfdnr1"},

    {"MAnsicht1", "&Ansicht", Freigabe::Zeilen,
     "Markierung1 Serienbrief1 SerieneMail1 Sperre1 | Wiedervorlage1 erfasstam1 gendertam1 | Sortierungzurcksetzen1 "
     "Buchstabenleiste1 FSuchLeiste1 | agesbersicht1 agesbersichtseinstellung1 UmsatzfrdieaktuelleAdresse1 "
     "AnsprechpartnerfrdieaktuelleAdresse1 NebenadressefrdieaktuelleAdresse1 Kontaktdaten1 Dokumentdaten1 "
     "ermindaten1 Wiedervorlagedaten1 Umsatzdaten1 Geburtstagsliste1"},
    {"Markierung1", "&Markierung", Freigabe::Immer, "allemarkierten1 allenichtmarkierten1"},
    {"Serienbrief1", "&Serienbrief", Freigabe::Immer, "aallemarkierten1 allenichtmarkierten2"},
    {"SerieneMail1", "S&erien-eMail", Freigabe::Immer, "allemarkierten2 allenichtmarkierten3"},
    {"Sperre1", "S&perre", Freigabe::Immer, "allemarkierten3 allenichtmarkierten4"},

    {"MSuchen1", "&Suchen", Freigabe::Zeilen,
     "Suche1 SucheinverschiedenenFeldern1 SuchenachDatum1 SuchenachBearbeiter1 SuchenachKundennummer1 globaleSuche1 | "
     "Filter1 SQlEingabe1 | DoppelteAdressen1"},
    {"SuchenachBearbeiter1", "Suche nach &Bearbeiter", Freigabe::Immer, "erfasstvon1 gendertvon1"},

    {"MExtras1", "Di&verses", Freigabe::Datei,
     "MDBeAn1 MDBeAb1 | Stammdaten1 MDVorgabe1 eMailEinstellungen1 DivMenBearbeiter1 MDZugriffsrechte1 PlzOrte1 | "
     "erminverwaltung1 MDivTermRes1 Aufgabenverwaltung1 DivMenStunden1"},
    {"MDVorgabe1", "&Vorgabe", Freigabe::Immer, "NeuanlageAdresse1 Kopieren1"},

    // The buttons of the detail tabs.
    {"DokuLeiste1", "", Freigabe::Immer, "SpeedButton10 SpeedButton14 SpeedButton15 SpeedButton63 SpeedButton66", true},
    {"KontaktLeiste1", "", Freigabe::Immer, "SpeedButton17 SpeedButton61 SpeedButton62", true},
    {"AnsprechLeiste1", "", Freigabe::Immer,
     "SpeedButton21 SpeedButton22 SpeedButton23 SpeedButton26 SpeedButton27 SpeedButton28 SpeedButton29", true},
    // Beside the fields of the second card view, and beside the stamps of the address.
    {"LeisteFon1", "", Freigabe::Immer, "SpeedButton2", true},
    {"LeisteFon2", "", Freigabe::Immer, "SpeedButton3", true},
    {"LeisteMobil1", "", Freigabe::Immer, "SpeedButton4", true},
    {"LeisteMobil2", "", Freigabe::Immer, "SpeedButton5", true},
    {"LeisteEMail1", "", Freigabe::Immer, "SpeedButton6", true},
    {"LeisteEMail2", "", Freigabe::Immer, "SpeedButton7", true},
    {"LeisteInternet1", "", Freigabe::Immer, "SpeedButton8", true},
    {"LeisteInternet2", "", Freigabe::Immer, "SpeedButton9", true},
    {"AdressLeiste1", "", Freigabe::Immer, "SpeedButton13 SpeedButton19 SpeedButton20 SpeedButton69", true},
    // Reached by keys and the mouse only.
    {"Tastatur1", "", Freigabe::Immer, "SofortEnde1 cxDBMemo2DblClick", true},

    {"MHilfe1", "&Hilfe", Freigabe::Immer,
     "HilfefrDesigner1 | Handbuch2 nachHausetelefonieren1 Handbuch1 AnregungenFragen1 BestellPreisliste1 | Information1"},
};

// The window's keys: each belongs to one row. A menu serves a key to the first item carrying it; a row
// naming commands as "A|B" gives the key to each, and it runs whichever is enabled (never both).
// The list's own keys come after the menu's: a menu shortcut is served before them.
const Taste kTastenTabelle[] = {
    {"ffnen1", "Ctrl+O"},
    {"MDPrint1", "Ctrl+P"},
    {"eMailcenter1", "Ctrl+M"},
    {"Ende1", "Alt+Esc"},
    {"neueHauptadresse1", "Ctrl+Ins"},
    {"MBAdrChange1", "Ctrl+A"},
    {"MBAdrCopy1", "Ctrl+K"},
    {"MBAdrDel1", "Ctrl+Del"},
    {"MBWVL1", "F12"},
    {"MBaktWVLDel1", "Ctrl+F12"},
    {"alleMarkierungenumkehren1", "Ctrl+F11"},
    {"Serienbriefmarkierungumkehren1", "F10"},
    {"alleSerienbriefmarkierungumkehren1", "Ctrl+F10"},
    {"alleSerienbriefmarkierungzurcksetzen1", "Ctrl+F9"},
    {"Sperreumkehren1", "F7"},
    {"alleSperrenumkehren1", "Ctrl+F7"},
    {"alleSperrenzurcksetzen1", "Ctrl+F8"},
    {"MDBeAn1|MDBeAb1", "F8"},
    {"SerieneMailumkehren1", "F6"},
    {"alleSerieneMailumkehrhren1", "Ctrl+F6"},
    {"alleSerieneMailzurcksetzen1", "Ctrl+F5"},
    {"Suche1", "Ctrl+U"},
    {"SucheinverschiedenenFeldern1", "Ctrl+S"},
    {"SuchenachKundennummer1", "Ctrl+X"},
    {"Filter1", "Ctrl+F"},
    {"SQlEingabe1", "Ctrl+Q"},
    {"DoppelteAdressen1", "Ctrl+E"},
    {"erminverwaltung1", "Ctrl+T"},
    // the list grid's keys
    {"SofortEnde1", "Esc", Bereich::ListeUndKarte},
    {"neueHauptadresse1", "Ins", Bereich::Liste},
    {"MBAdrDel1", "Del", Bereich::Liste},
    {"Markierenumkehren1", "Space", Bereich::Liste},
    {"NebenSync1", "F2", Bereich::Liste},
    {"SpeedButton18", "F3", Bereich::Liste},
    {"MBWVL1", "F11", Bereich::Liste},
    {"cxDBMemo2DblClick", "Alt+N", Bereich::Liste},
    {"Suche1", "Alt+Q", Bereich::Liste},
};
// clang-format on
} // namespace

// Befehl.h declares this span extern, which gives the const external linkage; the array behind it
// stays private to its translation unit. A submenu is a name in its parent's entry list that has a
// row of its own: MBearbeiten1 lists MBMarkieren1, whose row holds the marking commands. Adjacent
// string literals are joined without a gap, so a fragment that continues on the next line has to
// end in a blank; otherwise the last name and the next one merge into a name that no row carries.
// Menus and commands share one hash in Befehlstabelle, so a menu must not take a command's name.
const std::span<const Menue> kMenues{kAufbau};
// Befehlstabelle::befehlFuerTaste walks these rows in order, skips those for the whole window and
// stops at the first whose key and Alt state match. A second list row with the same key would
// therefore not be reached from the list. The command text is split at "|" without trimming, so "A
// | B" would look up names with blanks in them and find nothing. Each key text must parse to at
// least one key, because element 0 of the sequence is read unchecked. A command may have several
// rows: Suche1 answers to Ctrl+U in the window and to Alt+Q in the list.
const std::span<const Taste> kTasten{kTastenTabelle};

} // namespace befehle
