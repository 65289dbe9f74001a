// Edit menu: customer number and last visit, dialling, mail and web, re-linking the dependent rows,
// the list-wide resets, deleting contacts, and the buttons beside the address that tell who entered
// and changed it and open its resubmission. Re-linking, resets and contact deletion are handlers of
// the records library, the resubmission button one of the addresses library, cleaning the appointment
// file one of the calendar library.
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/ShellHelfer.h"
#include "mainwindow/ChangeLBesuch1.h"
#include "mainwindow/NewKdNr1.h"
#include "mainwindow/Seite01.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTabWidget>

namespace befehle {

namespace {

using ui::info;

// The address list's query, returned by reference, so a handler reads the row the list stands on
// at that moment and a refresh acts on the list itself. DM1 is used without a check, so the data
// module has to exist before any handler here runs.
db::Query& liste() {
    return DM1->tblQAdresse1;
}

// Reads a field of the data set's current row and cuts the outer blanks, so a field of blanks
// alone counts as empty for the callers. The field name is read as Latin-1, unlike the message
// texts in werHat(), which are UTF-8.
QString feldText(db::DataSet& ds, const char* feld) {
    return ds.fieldByName(QLatin1String(feld)).asString().trimmed();
}

// Gives the keyboard back to the grid only while the first tab page is in front; on another page
// the focus stays where it is.
void fokusAufListe(TSeite01& w) {
    if (w.cxPageControl1->currentIndex() == 0) w.DBGrid1->setFocus();
}

// ---- customer number and last visit ----------------------------------------------------------------

void MBAenderKd1Click(TSeite01& w) {
    // The dialog is all there is to this command: unlike MBADRlBesu1Click() it neither places the
    // address table beforehand nor refreshes the list afterwards.
    ModalFenster<TNewKdNr1> dlg(NewKdNr1, new TNewKdNr1(&w));
    dlg.zeige();
}

// Changes the last visit of the address the list stands on. List and address table are two data
// sets with their own positions, so the table is first moved to the row with the list's Lfdnr,
// then the dialog runs, and then the list is refreshed to read the row anew.
void MBADRlBesu1Click(TSeite01& w) {
    db::Table& adressen = DM1->tblAdresse1;
    // A closed or empty table ends the command without a message. The test for an open table
    // stands first, so the count is asked of an open table only.
    if (!adressen.active() || adressen.recordCount() < 1) return;
    const QString lfdnr = liste().fieldByName(QStringLiteral("Lfdnr")).asString();
    // Without a match the table would stand on some other address while the dialog is open, so the
    // command ends here.
    if (!LocateFeldwert(adressen, QStringLiteral("Lfdnr"), lfdnr, false, 2)) return;
    {
        // The inner block ends the dialog object before the list is refreshed below.
        ModalFenster<TChangeLBesuch1> dlg(ChangeLBesuch1, new TChangeLBesuch1(&w));
        dlg.zeige();
    }
    liste().refresh();
}

// ---- dialling, mail, web ---------------------------------------------------------------------------

// The dialler program of the settings gets the number on the clipboard; it is started without
// arguments, never through a shell.
void waehle(TSeite01& w, const char* feld) {
    // The number as stored, with its blanks; blanks alone are no number.
    TelefonNummer = liste().fieldByName(QLatin1String(feld)).asString();
    // Only the test uses the trimmed text: "12 34 " goes on with its last blank, while "   " ends
    // the call. The shared variable is emptied on that way out too, because it may hold a number
    // only while a dial runs.
    if (TelefonNummer.trimmed().isEmpty()) {
        TelefonNummer.clear();
        return;
    }
    db::Table& stamm = DM1->tblStamm1;
    // The path is read from the first row of the master data, whichever row the table stood on
    // before.
    stamm.first();
    PfadText = stamm.fieldByName(QStringLiteral("WHilfe")).asString().trimmed();
    // The clipboard takes ownership of this object in setMimeData(), so it is created with new and
    // must not be deleted here.
    auto* daten = new QMimeData;
    daten->setText(TelefonNummer);
    // The same number is offered as HTML for programs that prefer that format. Escaping keeps
    // characters such as & and < from being read as markup.
    daten->setHtml(TelefonNummer.toHtmlEscaped());
    // The clipboard is filled before the program starts, so the number is there when the dialler
    // looks for it, and it stays there for pasting by hand if the start fails.
    QGuiApplication::clipboard()->setMimeData(daten);
    // The local copy outlives the shared PfadText, which is cleared before the start; both the
    // start and the error message need the path after that.
    const QString pfad = PfadText;
    TelefonNummer.clear();
    PfadText.clear();
    // Without a path in the master data the number is just left on the clipboard and no message
    // appears. The message is for a path that is set but could not be started.
    if (!pfad.isEmpty() && !StartWahlhilfe(pfad))
        ui::MessageDlg(QStringLiteral("Das Wählprogramm \"%1\" konnte nicht gestartet werden.\n\n"
                                      "Die Nummer liegt in der Zwischenablage. Bitte prüfen Sie den Pfad "
                                      "des Wählprogramms in den Stammdaten.")
                           .arg(pfad),
                       ui::MsgType::Error, ui::mbOk, 0);
    w.repaint();
}

// The card buttons dial the number's digits through the desktop's telephony (a tel: address).
void waehleDirekt(const char* feld) {
    // Here the number is trimmed, and neither the shared TelefonNummer nor the clipboard is used
    // on this path, unlike in waehle(). An empty field does nothing.
    const QString nummer = feldText(liste(), feld);
    if (!nummer.isEmpty()) DialTelefonnummer(nummer);
}

// Opens the mail program for an address taken from the current row of the given data set; the
// table rows below pass either the list or the contact persons. The trimmed text goes through the
// shared AuswahlText and stays there after the call. An empty field ends the call silently, a
// failed start is reported with the address.
void schreibe(db::DataSet& quelle, const char* feld) {
    AuswahlText = feldText(quelle, feld);
    if (AuswahlText.isEmpty()) return;
    if (!OpenEMailProgramm(AuswahlText))
        info(QStringLiteral("Das E-Mail-Programm konnte für \"%1\" nicht geöffnet werden.").arg(AuswahlText));
}

// Works as schreibe() does, with the browser in place of the mail program, and leaves its text in
// AuswahlText as well. The message quotes the field's text, so the user can see which entry has to
// be corrected.
void besuche(db::DataSet& quelle, const char* feld) {
    AuswahlText = feldText(quelle, feld);
    if (AuswahlText.isEmpty()) return;
    if (!OpenInternetseite(AuswahlText))
        info(QStringLiteral("Die Internetseite \"%1\" kann nicht geöffnet werden.\n\n"
                            "Es werden nur Adressen mit http:// oder https:// geöffnet.")
                 .arg(AuswahlText));
}

// The tab stands on a contact person.
bool mitAnsprechpartner() {
    // The list's own conditions say nothing about the contact persons: an address can be listed
    // without having one. The buttons of that tab therefore ask here before they read a field. A
    // closed table counts as no contact person, and its row count is then not asked for.
    return DM1->tblAnsprech1.active() && DM1->tblAnsprech1.recordCount() > 0;
}

// Serial flags of all contact persons: the dialog walks the table itself.
void ansprechpartnerSetzen(TSeite01& w, const char* fenster) {
    // The window is looked up by the name the table row passes, so one function serves both the
    // serial e-mail and the serial letter flag.
    Fensterregister::instanz().zeige(QLatin1String(fenster), &w);
    // The list is tested again after the window call, and only an open one is moved. Going to the
    // last row and back leaves it on its first address; the address selected before is not
    // restored.
    if (listeOffen(w)) {
        liste().last();
        liste().first();
    }
}

void laufendeNummersetzen1Click(TSeite01& w) {
    // The name of the open file's "nr" table is put into the shared SQLText before the opening is
    // tried, so SQLText has changed even when the command ends on the next lines.
    SQLText = dateiTabelle(QStringLiteral("nr"));
    // This object is local to the handler and therefore lives until the window call has returned.
    // If the table cannot be opened, the window is not shown.
    Tabellen tabellen;
    if (!tabellen.oeffneNeben(DM1->tblNummer1, QStringLiteral("nr"))) return;
    Fensterregister::instanz().zeige(QStringLiteral("TAenderLfdnr1"), &w);
}

// ---- the appointment table (items the menu keeps hidden) -------------------------------------------

void termindateiZuruecksetzen(TSeite01&) {
    // The question comes before any other step; whoever declines leaves with no table looked up
    // and nothing changed.
    if (!ui::confirmDestructive(
            QStringLiteral("Termindatei wirklich zurücksetzen?\n\nAlle Termine werden gelöscht")))
        return;
    // The check is given the same DM1->Table1 whose database the deletes use below, so it has to
    // stay ahead of them. If a1term is not there, the command ends with a message before anything
    // is queued.
    if (!ExistsTabelle(DM1->Table1, QStringLiteral("ADRDAT"), QStringLiteral("a1term"))) {
        info(QStringLiteral("Datei a1term nicht gefunden"));
        return;
    }
    ui::HourglassGuard sanduhr;
    db::Database* d = DM1->Table1.database();
    // TerminDev1 need not exist. The answer is fetched once, before the work is put together,
    // because a DELETE on a table that is not there would fail and take the deletion of a1term in
    // the same transaction with it.
    const bool devDa = d->tableExists(QStringLiteral("TerminDev1"));
    // In one transaction beside the window: the deletes and their commit grow with the appointments.
    db::BackgroundWork arbeit(*d);
    // Each table is named with writes() before its statement is added; a further statement on
    // another table needs the same pair of calls.
    arbeit.writes(QStringLiteral("a1term"));
    // A DELETE without a condition removes all rows but keeps the table and its structure.
    arbeit.add(QStringLiteral("DELETE FROM a1term"));
    if (devDa) {
        arbeit.writes(QStringLiteral("TerminDev1"));
        arbeit.add(QStringLiteral("DELETE FROM TerminDev1"));
    }
    // Until this call the statements are only collected; run() carries them out together.
    arbeit.run();
    // The hourglass is given back before a message can open, so the user does not meet the message
    // box with a waiting cursor.
    sanduhr.release();
    if (devDa) info(QStringLiteral("...fertig..."));
}

// Opens a1term through tblDatei1 and then shows the window for raising the Lfdnr. The local
// Tabellen object stays alive during the window call. Unlike laufendeNummersetzen1Click(), this
// handler reports a table that cannot be opened.
void MBDTermLfdnr1Click(TSeite01& w) {
    Tabellen tabellen;
    if (!tabellen.oeffne(DM1->tblDatei1, QStringLiteral("ADRDAT"), QStringLiteral("a1term"))) {
        info(QStringLiteral("...kann Datei a1term nicht öffnen..."));
        return;
    }
    Fensterregister::instanz().zeige(QStringLiteral("TAenderTermLfdnr1"), &w);
}

// ---- notices beside the address --------------------------------------------------------------------

void werHat(TSeite01& w, const char* feld, const char* was) {
    // The field holds the name of the person who entered or changed the address. When it is empty,
    // a notice with its own line break takes its place, so the message is shown in either case.
    QString name = feldText(liste(), feld);
    if (name.isEmpty()) name = QStringLiteral("\n...kein Eintrag vorhanden...");
    // With "geändert" and the entry "XY" the message reads "dieser Datensatz wurde geändert von:"
    // and "XY" on the next line. The name is appended after arg() has run, so a percent sign in it
    // is not taken for a placeholder. The word passed in can hold umlauts and is therefore read as
    // UTF-8.
    info(QStringLiteral("dieser Datensatz wurde %1 von:\n ").arg(QString::fromUtf8(was)) + name);
    // With the list page in front, the keyboard works in the grid again after the message.
    fokusAufListe(w);
}

// clang-format off
const Befehl kZeilenAdressfelder[] = {
    // objectName                                         caption                                                         right      handler                                             enabled when      windows                 before the right, after it
    {"MBAenderKd1",                                       "Kundennumme&r ändern...",                                      12,        MBAenderKd1Click,                                   Freigabe::Zeilen, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"MBADRlBesu1",                                       "letzter &Besuch ändern...",                                    keinRecht, MBADRlBesu1Click,                                   Freigabe::Zeilen, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Fon11",                                             "&Fon 1",                                                       13,        [](TSeite01& w) { waehle(w, "Fon1"); },             Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Fon21",                                             "F&on 2",                                                       13,        [](TSeite01& w) { waehle(w, "Fon2"); },             Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Mobil11",                                           "&Mobil 1",                                                     13,        [](TSeite01& w) { waehle(w, "Mobil1"); },           Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Mobil21",                                           "Mo&bil 2",                                                     13,        [](TSeite01& w) { waehle(w, "Mobil2"); },           Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"eMail11",                                           "&eMail 1",                                                     14,        [](TSeite01&) { schreibe(liste(), "EMail1"); },     Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"eMail21",                                           "e&Mail 2",                                                     14,        [](TSeite01& w) { schreibe(liste(), "EMail2"); w.repaint(); }, Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Internet11",                                        "&Internet 1",                                                  15,        [](TSeite01&) { besuche(liste(), "Internet1"); },   Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Internet21",                                        "I&nternet 2",                                                  15,        [](TSeite01&) { besuche(liste(), "Internet2"); },   Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    // card view 2, beside the fields
    {"SpeedButton2",                                      "Nummer wählen",                                                13,        [](TSeite01&) { waehleDirekt("Fon1"); },            Freigabe::Immer,  nullptr, listeOffen, 0, "telefon", listeNichtLeer},
    {"SpeedButton3",                                      "Nummer wählen",                                                13,        [](TSeite01&) { waehleDirekt("Fon2"); },            Freigabe::Immer,  nullptr, listeOffen, 0, "telefon", listeNichtLeer},
    {"SpeedButton4",                                      "Nummer wählen",                                                13,        [](TSeite01&) { waehleDirekt("Mobil1"); },          Freigabe::Immer,  nullptr, listeOffen, 0, "telefon", listeNichtLeer},
    {"SpeedButton5",                                      "Nummer wählen",                                                13,        [](TSeite01&) { waehleDirekt("Mobil2"); },          Freigabe::Immer,  nullptr, listeOffen, 0, "telefon", listeNichtLeer},
    {"SpeedButton6",                                      "installierten eMail-Programm aufrufen",                        14,        [](TSeite01&) { schreibe(liste(), "EMail1"); },     Freigabe::Immer,  nullptr, listeOffen, 0, "email", listeNichtLeer},
    {"SpeedButton7",                                      "installierten eMail-Programm aufrufen",                        14,        [](TSeite01&) { schreibe(liste(), "EMail2"); },     Freigabe::Immer,  nullptr, listeOffen, 0, "email", listeNichtLeer},
    {"SpeedButton8",                                      "Internetseite aufrufen",                                       15,        [](TSeite01&) { besuche(liste(), "Internet1"); },   Freigabe::Immer,  nullptr, listeOffen, 0, "internet", listeNichtLeer},
    {"SpeedButton9",                                      "Internetseite aufrufen",                                       15,        [](TSeite01&) { besuche(liste(), "Internet2"); },   Freigabe::Immer,  nullptr, listeOffen, 0, "internet", listeNichtLeer},
    // the contact-person tab
    {"SpeedButton26",                                     "Internet 1",                                                   15,        [](TSeite01&) { if (mitAnsprechpartner()) besuche(DM1->tblAnsprech1, "Internet1"); }, Freigabe::Immer, nullptr, listeOffen, 0, "internet", listeNichtLeer},
    {"SpeedButton27",                                     "Internet 2",                                                   15,        [](TSeite01&) { if (mitAnsprechpartner()) besuche(DM1->tblAnsprech1, "Internet2"); }, Freigabe::Immer, nullptr, listeOffen, 0, "internet", listeNichtLeer},
    {"SpeedButton28",                                     "eMail 1",                                                      14,        [](TSeite01&) { if (mitAnsprechpartner()) schreibe(DM1->tblAnsprech1, "eMail1"); },   Freigabe::Immer, nullptr, listeOffen, 0, "email", listeNichtLeer},
    {"SpeedButton29",                                     "eMail 2",                                                      14,        [](TSeite01&) { if (mitAnsprechpartner()) schreibe(DM1->tblAnsprech1, "eMail2"); },   Freigabe::Immer, nullptr, listeOffen, 0, "email", listeNichtLeer},
    {"NebenSync1",                                        "Nebendateien s&ynchronisieren",                                16,        "NebenSync1",                                    Freigabe::Immer,  nullptr,                listeOffen},
    {"KDelaktuelleAdresse1",                              "&aktuelle Adresse",                                            102,       "KDelaktuelleAdresse1",                          Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"DelAlleKont1",                                      "a&lle sichtbaren Adressen",                                    102,       "DelAlleKont1",                                  Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"DelAlleMarkKont1",                                  "alle &markierte Adressen",                                     102,       "DelAlleMarkKont1",                              Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"FeldNotizfrallesichtbarenAdressenzurcksetzen1",     "&Feld Notiz für alle sichtbaren Adressen zurücksetzen...",     keinRecht, "FeldNotizfrallesichtbarenAdressenzurcksetzen1",                                     Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"FeldSonstigesfrallesichbarenAdressenzurcksetzen1",  "F&eld Sonstiges für alle sichbaren Adressen zurücksetzen...",  keinRecht, "FeldSonstigesfrallesichbarenAdressenzurcksetzen1",                                 Freigabe::Immer,  nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    // The contact persons' serial flags: their list window sets them under the contact persons' right only.
    {"SereineMailfralleAnsprechpartnersetzen1",           "&Serein-eMail für alle Ansprechpartner setzen...",             104,       [](TSeite01& w) { ansprechpartnerSetzen(w, "TAnspSetzsemail1"); }, Freigabe::Immer, "TAnspSetzsemail1", listeOffen},
    {"SerienbrieffralleAnsprechpartnersetzen1",           "Se&rienbrief für alle Ansprechpartner setzen...",              104,       [](TSeite01& w) { ansprechpartnerSetzen(w, "TAnspSetzSBrief1"); }, Freigabe::Immer, "TAnspSetzSBrief1", listeOffen},
    {"laufendeNummersetzen1",                             "&laufende Nummer setzen...",                                   keinRecht, laufendeNummersetzen1Click,                         Freigabe::Immer,  "TAenderLfdnr1",        listeOffen},
    {"ermindateizurcksetzen1",                            "&Termindatei zurücksetzen...",                                 keinRecht, termindateiZuruecksetzen,                           Freigabe::Immer,  nullptr,                nullptr, kVerborgen},
    {"ermindateibereinigen1",                             "Termindatei &bereinigen",                                      keinRecht, "ermindateibereinigen1",                            Freigabe::Immer,  nullptr,                nullptr, kVerborgen},
    {"MBDTermLfdnr1",                                     "Termindatei, Lfdnr er&höhen",                                  keinRecht, MBDTermLfdnr1Click,                                 Freigabe::Immer,  "TAenderTermLfdnr1",    nullptr, kVerborgen},
    // beside the address
    {"SpeedButton13",                                     "Anzeigen, wer die Adresse erfasst hat",                        keinRecht, [](TSeite01& w) { werHat(w, "PErfasst", "erfaßt"); },   Freigabe::Immer, nullptr, listeOffen, 0, "person", listeNichtLeer},
    {"SpeedButton19",                                     "Anzeigen, wer die Adresse geändert hat",                       keinRecht, [](TSeite01& w) { werHat(w, "PGeaendert", "geändert"); }, Freigabe::Immer, nullptr, listeOffen, 0, "person", listeNichtLeer},
    {"SpeedButton20",                                     "Grund der Wiedervorlage anzeigen",                             7,         "SpeedButton20",                                    Freigabe::Immer,  "TWVorlage1", listeOffen, 0, "wiedervorlage", listeNichtLeer},
};
// clang-format on

} // namespace

// The table reaches the same work by several ways. The menu's phone items go through waehle() and
// the clipboard, the card buttons through waehleDirekt(); both need right 13, as mail needs 14 and
// web pages 15 wherever they are offered. The four contact-person buttons test
// mitAnsprechpartner() inside their handlers, because the conditions in their rows look at the
// list. Handlers given as text are registered under that name by other libraries, so such a name
// must match the registration exactly.
const std::span<const Befehl> kAdressfelder{kZeilenAdressfelder};

} // namespace befehle
