/*
 * Connects the day overview to the program's registers and carries a request from the command to
 * the finished window. The command asks for a day first and then calls the overview by its
 * registered name, which leads into the opener below. The opener rebuilds the shared work table
 * and only then creates a window on it, so the build has to succeed before anything is shown.
 */
#include "calendar/TagesuebersichtFenster.h"

#include "calendar/TagesUeEinstellung1.h"
#include "calendar/Tagesuebersicht.h"
#include "calendar/TgUebersichtWahl1.h"
#include "calendar/ZeigTagesUebersicht1.h"
#include "calendar/Zeitregeln.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QWidget>

namespace tagesuebersicht {

namespace {

// Called once the modal window has returned, so no open overview loses its rows. Without a
// database behind the alias nothing happens.
void leere() {
    try {
        if (db::Database* a1 = db::Database::byAlias(QStringLiteral("A1DAT")))
            a1->exec(QStringLiteral("DELETE FROM ") + db::quoteName(kTabelle));
    } catch (const db::Error&) {
        // An overview left behind is emptied by the next build.
    }
}

// Returns the modal result, or 0 when the build was cancelled or failed, the window could not open
// or the day is empty; the caller cannot tell these apart.
int zeigeUebersicht(const Fensterregister::Aufruf& a) {
    const QDate tag = a.von.isValid() ? a.von : zeitregeln::heute();
    const bool start = a.tag == 1;
    // Address birthdays come only while an address list is shown.
    const bool liste = DM1 && DM1->tblQAdresse1.active() && DM1->tblAdresse1.active();
    QString datei = a.datei;
    // A file named by the caller wins over the open address table; with neither, the name stays
    // empty, which the run reads as no file open.
    if (datei.isEmpty() && DM1 && DM1->tblAdresse1.active()) datei = DM1->tblAdresse1.tableName();
    try {
        ui::HourglassGuard sanduhr;
        // Zero rows are not negative, so an empty day passes here and is answered by the isEmpty
        // check further down.
        if (baue(lauf(tag, datei, liste)) < 0) return 0;
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...die Tagesübersicht konnte nicht erstellt werden..."));
        return 0;
    }
    auto* fenster = new TZeigTagesUebersicht1(tag, datei, a.owner);
    // Until zeigeModal is given the window, each early exit has to delete it itself.
    if (!fenster->OpenTagesUebersicht()) {
        delete fenster;
        return 0;
    }
    if (fenster->tblDatei3.isEmpty()) {
        delete fenster;
        ui::MessageDlg(start ? QStringLiteral("Tagesübersicht\n\n...es liegen keine Daten vor...")
                             : QStringLiteral("...es liegen keine Daten vor..."),
                       ui::MsgType::Information, ui::mbOk);
        return 0;
    }
    Fensterregister::Aufruf b = a;
    b.caption = QStringLiteral("Tagesübersicht für den ") + text::date(tag);
    const int ergebnis = Fensterregister::zeigeModal(fenster, b);
    if (start) leere();
    return ergebnis;
}

void tagesuebersicht1(Befehlskontext& k) {
    if (k.owner()) k.owner()->repaint();
    Fensterregister& r = Fensterregister::instanz();
    // Only the result 1 goes on; DatumVon is read after the choice has closed.
    if (r.zeige(QStringLiteral("TTgUebersichtWahl1"), k.owner()) != 1) return;
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.von = DatumVon;
    a.datei = k.datei();
    r.zeige(QStringLiteral("TZeigTagesUebersicht1"), a);
    if (k.owner()) k.owner()->repaint();
}

} // namespace

void registriere(Fensterregister& r, Befehlsregister& befehle) {
    r.add(QStringLiteral("TTagesUeEinstellung1"),
          [](QWidget* owner) { return new TTagesUeEinstellung1(owner); });
    r.add(QStringLiteral("TTgUebersichtWahl1"), [](QWidget* owner) { return new TTgUebersichtWahl1(owner); });
    // An opener rather than a plain factory, because the table must be built before the window
    // exists and the call may end without showing one.
    r.addOeffner(QStringLiteral("TZeigTagesUebersicht1"), zeigeUebersicht);
    befehle.add(QStringLiteral("agesbersicht1"), tagesuebersicht1);
}

} // namespace tagesuebersicht
