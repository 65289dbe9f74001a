/*
 * Carries out menu commands that open windows of other subsystems. Each command checks what its
 * window needs, opens the work tables through a local befehle::Tabellen and shows the window by
 * class name; the tables stay open until that object goes out of scope. A table that does not open
 * ends the command before the window appears. registriereOeffner ties the functions to the names
 * under which they are called.
 */
#include "records/Oeffnen.h"

#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Tabellen.h"
#include "core/Terminhaken.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/MessageDlg.h"
#include "records/Modul.h"

#include <QWidget>

namespace oeffnen {

namespace {
const QString kAdrDat = QStringLiteral("ADRDAT");
const QString kA1Dat = QStringLiteral("A1DAT");

using ui::info;

// Shows the window with the main window as owner and without a caption of its own.
int zeige(Befehlskontext& k, const char* klasse, int tag = 0) {
    return Fensterregister::instanz().zeige(QLatin1String(klasse), k.owner(), QString(), tag);
}
} // namespace

void vorgabeNeuanlage(Befehlskontext& k) {
    if (!DM1->tblQAdresse1.active()) {
        info(QStringLiteral("Vorbelegung ist nur bei geöffneter Adressdatei möglich!\n"));
        return;
    }
    if (DM1->tblEinst1.active()) DM1->tblEinst1.first();
    befehle::Tabellen t;
    // The second table is tried only if the first opened. If the second fails, t releases the
    // first on return.
    if (!t.oeffne(DM1->tblvbn1, kAdrDat, QStringLiteral("a1vbn")) ||
        !t.oeffne(DM1->tblLand1, kAdrDat, QStringLiteral("a1lan")))
        return;
    zeige(k, "TVorgabeNeu1");
}

void vorgabeKopieren(Befehlskontext& k) {
    befehle::Tabellen t;
    if (!t.oeffne(DM1->tblKoVg1, kAdrDat, QStringLiteral("a1kovg1"))) return;
    zeige(k, "TKpVorgabe1");
}

// A registered calendar check replaces the count below completely. Without one, 3 rows in
// a1termorder give true; 0 rows or a database error give the message and false.
bool CheckTerminReihenfolge(Befehlskontext& k) {
    // The calendar's check also lets the order follow the resources when it is empty.
    if (const auto& pruefung = terminhaken::reihenfolgePruefung()) return pruefung(k.owner());
    int anzahl = 0;
    try {
        anzahl =
            OffeneDatenbank("A1DAT").scalar(QStringLiteral("SELECT COUNT(*) FROM \"a1termorder\"")).toInt();
    } catch (const db::Error&) {
        anzahl = 0; // no order table yet: no order either
    }
    if (anzahl > 0) return true;
    MeldungsText = QStringLiteral("...die Benutzerreihenfolge wurde noch nicht festgelegt...\n\n") +
                   QStringLiteral("klicken Sie im Menü Diverses auf den Punkt\n\n") +
                   QStringLiteral(" Terminverwaltung - Benutzer\n\n") +
                   QStringLiteral("um dort die Benutzerreihenfolge festzulegen");
    info(MeldungsText);
    return false;
}

// Needs an open address file and a user order; both are checked before any table is opened.
void terminverwaltung(Befehlskontext& k) {
    if (!DateiOffen) return;
    if (!CheckTerminReihenfolge(k)) return;
    {
        // The inner block ends the life of t, so the scheduler's tables are released before the
        // address list is refreshed and the reminders are rebuilt.
        befehle::Tabellen t;
        if (!t.oeffne(DM1->tblStTermin1, kA1Dat, QStringLiteral("stammtermin"))) return;
        if (!t.oeffne(nebendatenModul().tblcxTerm1, kAdrDat, QStringLiteral("TerminDev1"))) {
            // The program runs on: the other commands do not need the scheduler.
            info(QStringLiteral("...kann Datei TerminDev1 nicht öffnen..."));
            return;
        }
        if (DM1->tblEinst1.active()) DM1->tblEinst1.first();
        if (!t.oeffne(DM1->tblBearb1, kAdrDat, QStringLiteral("a1bea"))) return;
        // Only requests a repaint; Qt paints once the event loop runs again.
        k.owner()->update();
        zeige(k, "TDevTerminverwaltung1", 0);
    }
    // The list is read again after the window, so that it shows address data changed meanwhile.
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    // The hook is optional: without a registered one, the reminders are left as they are.
    if (const auto& aufbau = terminhaken::erinnerungsAufbau()) aufbau(k.owner());
}

void ressourcen(Befehlskontext& k) {
    // The list opens its own tables.
    zeige(k, "TResSourceListe1");
}

void aufgaben(Befehlskontext& k) {
    befehle::Tabellen t;
    if (!t.oeffne(DM1->tblDatei3, kAdrDat, QStringLiteral("Aufgabe1"))) {
        info(QStringLiteral("...kann Datei Aufgabe1 nicht öffnen..."));
        return;
    }
    zeige(k, "TAufgabenliste1");
}

} // namespace oeffnen

// The strings are lookup keys and must match the callers' names exactly, character for character;
// the functions behind them can be renamed freely. CheckTerminReihenfolge is no command of its own
// but a precondition of terminverwaltung.
void registriereOeffner(Befehlsregister& r) {
    r.add(QStringLiteral("NeuanlageAdresse1"), oeffnen::vorgabeNeuanlage);
    r.add(QStringLiteral("Kopieren1"), oeffnen::vorgabeKopieren);
    r.add(QStringLiteral("erminverwaltung1"), oeffnen::terminverwaltung);
    r.add(QStringLiteral("MDivTermRes1"), oeffnen::ressourcen);
    r.add(QStringLiteral("Aufgabenverwaltung1"), oeffnen::aufgaben);
}
