// Misc menu and its tool buttons: log-in, settings, defaults, administration, appointments, tasks
// and hours. Most windows come with the master-data and calendar subsystems; the openers that prepare
// their tables are handlers of the records library.
#include "mainwindow/befehle/Befehl.h"

#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Modul.h"
#include "mainwindow/Seite01.h"

namespace befehle {

namespace {

// The hours database opens with the window's databases, on demand.
void stunden(TSeite01& w) {
    // The steps depend on each other: the database must be open before its tables, and the master
    // table tblStdStamm1 names the file that tblTable4 is opened on. The window is shown only when
    // all of them succeeded.
    Datenbanken& d = w.datenbanken();
    if (!d.OpenStundenDatenbank()) return;
    // Closes the database on every way out, including the early returns below. It is created only
    // after a successful open, so a failed open is not followed by a close.
    struct Schliessen {
        Datenbanken& d;
        ~Schliessen() { d.CloseStundenDatenbank(); }
    } schliessen{d};
    // Declared after the closing guard on purpose of order: locals are destroyed in reverse, so
    // the tables are closed first and the database after them.
    befehle::Tabellen t;
    HauptfensterModul& m = hauptfensterModul();
    // A missing hours table ends the command with no message beyond the open's own.
    if (!t.oeffne(m.tblStdStamm1, QStringLiteral("ADRSTD"), QStringLiteral("StammStd")) ||
        !t.oeffne(DM1->tblStTermin1, QStringLiteral("A1DAT"), QStringLiteral("stammtermin")))
        return;
    // Read from the row the table stands on right after opening.
    const QString stdDatei = m.tblStdStamm1.fieldByName(QStringLiteral("StdDatei")).asString();
    // An empty name ends the command before tblTable4 is touched, because the second test is then
    // not evaluated.
    if (stdDatei.isEmpty() || !t.oeffne(m.tblTable4, QStringLiteral("ADRSTD"), stdDatei)) return;
    // Tables and database stay open until zeige returns; then the two locals above close them.
    Fensterregister::instanz().zeige(QStringLiteral("TStundenerfassung1"), &w);
}

// clang-format off
const Befehl kZeilenDiverses[] = {
    // objectName              caption                               right      handler                                          enabled when
    {"MDBeAn1",                "Bearbeiter a&nmelden...",            keinRecht, [](TSeite01& w) { w.MDBeAn1Click(); }, Freigabe::Anmelden, "TGetBearbeiter1"},
    {"SpBtnBeArbAn1",          "Bearbeiter anmelden",                keinRecht, [](TSeite01& w) { w.SpBtnBeArbAn1Click(); }, Freigabe::Anmelden, "TGetBearbeiter1", nullptr, 0, "anmelden"},
    {"MDBeAb1",                "&Bearbeiter abmelden...",            keinRecht, [](TSeite01& w) { w.MDBeAb1Click(); }, Freigabe::Abmelden, "TGetBearbeiter1"},
    {"SpBtnBeArbAb1",          "Bearbeiter abmelden",                keinRecht, [](TSeite01& w) { w.MDBeAb1Click(); }, Freigabe::Abmelden, "TGetBearbeiter1", nullptr, 0, "abmelden"},
    {"Stammdaten1",            "&Stammdaten...",                     63,        [](TSeite01& w) { w.Stammdaten1Click(); }, Freigabe::Immer},
    {"NeuanlageAdresse1",      "&Neuanlage Adresse...",              62,        "NeuanlageAdresse1",                       Freigabe::Immer, "TVorgabeNeu1"},
    {"Kopieren1",              "&Kopieren...",                       62,        "Kopieren1",                        Freigabe::Immer, "TKpVorgabe1"},
    {"eMailEinstellungen1",    "&eMail-Einstellungen...",            38,        "eMailEinstellungen1",                     Freigabe::Immer, "THeMailEinstellung1"},
    {"DivMenBearbeiter1",      "Be&arbeiter...",                     64,        [](TSeite01& w) { w.DivMenBearbeiter1Click(); }, Freigabe::Immer, "TBearbeiter1"},
    {"MDZugriffsrechte1",      "&Zugriffsrechte...",                 65,        [](TSeite01& w) { w.MDZugriffsrechte1Click(); }, Freigabe::Immer, "TZugriffverwaltung1 TGetZugBearb1"},
    {"PlzOrte1",               "&Plz/Orte...",                       keinRecht, [](TSeite01& w) { Fensterregister::instanz().zeige("TPlOrt1", &w); }, Freigabe::Immer, "TPlOrt1"},
    {"erminverwaltung1",       "&Terminverwaltung...",               66,        "erminverwaltung1",                       Freigabe::Immer, "TDevTerminverwaltung1"},
    {"SpBtnTermin1",           "zur Terminverwaltung",               66,        "erminverwaltung1",                       Freigabe::Immer, "TDevTerminverwaltung1", nullptr, 0, "termine"},
    // Deleting a resource deletes its appointments, which only the scheduler's right reaches otherwise.
    {"MDivTermRes1",           "&Ressourcenverwaltung für Termine",  66,        "MDivTermRes1",                             Freigabe::Immer, "TResSourceListe1"},
    {"Aufgabenverwaltung1",    "Auf&gabenverwaltung...",             77,        "Aufgabenverwaltung1",                               Freigabe::Immer, "TAufgabenliste1"},
    {"SpBtnAufgaben1",         "zur Aufgabenverwaltung",             77,        "Aufgabenverwaltung1",                               Freigabe::Immer, "TAufgabenliste1", nullptr, 0, "aufgaben"},
    {"DivMenStunden1",         "St&undenverwaltung",                 keinRecht, stunden,                                Freigabe::Immer, "TStundenerfassung1"},
    {"SpBtnStunden1",          "Stundenverwaltung",                  keinRecht, stunden,                                Freigabe::Immer, "TStundenerfassung1", nullptr, 0, "stunden"},
};
// clang-format on
} // namespace

// The log-in and log-out rows carry opposite rules, Anmelden and Abmelden, which is what lets
// MDBeAn1 and MDBeAb1 share F8 in the key map: at most one of them is on. A tool button may reuse
// the handler name of its menu entry, as SpBtnTermin1 does with "erminverwaltung1"; the register
// is asked for the handler's name, not the row's. Such pairs repeat the right and the window
// class, because each row is checked by itself, and a change to one has to be made in the other
// too.
const std::span<const Befehl> kDiverses{kZeilenDiverses};

} // namespace befehle
