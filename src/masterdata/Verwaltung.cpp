/*
 * Runs the commands for the editor list, the log-in and the rights of an editor around their
 * windows. Each opens the tables its window needs through a scoped holder, shows the window
 * modally and lets the scope close the tables. Results come back through the globals DialogErfolg
 * and AuswahlText, which are reset before the window that sets them. The rights command chains two
 * windows: the picker fills AuswahlText, and the rights editor works on the editor named there.
 */
#include "masterdata/Verwaltung.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/Bearbeiter1.h"
#include "masterdata/GetBearbeiter1.h"
#include "masterdata/GetZugBearb1.h"
#include "masterdata/Modul.h"
#include "masterdata/Zugriffverwaltung1.h"
#include "platform/ui/MessageDlg.h"

namespace verwaltung {

namespace {
const QString kAdrDat = QStringLiteral("ADRDAT");

// Closes the tables it opened however the work ends.
struct Geoeffnet {
    QList<db::Table*> tabellen;
    ~Geoeffnet() {
        for (db::Table* t : tabellen)
            CloseTabelle(*t);
    }
    bool oeffne(db::Table& t, const QString& name) {
        // A table that could not be opened is not listed, so the destructor leaves it alone.
        if (!OpenTabelle(t, kAdrDat, name)) return false;
        tabellen << &t;
        t.first();
        return true;
    }
};
} // namespace

int zeigeBearbeiterListe(QWidget* owner) {
    Geoeffnet g;
    if (!g.oeffne(DM1->tblBearb1, QStringLiteral("a1bea"))) return 0;
    ModalFenster<TBearbeiter1> dlg(Bearbeiter1, new TBearbeiter1(owner));
    // The result is not looked at: 1 says that the list was shown, not that something changed.
    dlg.zeige();
    return 1;
}

int zeigeAnmeldung(QWidget* owner) {
    // Reset ahead of the early returns, so the global reads false as well when no window appears.
    DialogErfolg = false;
    Geoeffnet g;
    if (!g.oeffne(DM1->tblBearb1, QStringLiteral("a1bea"))) return kAbgebrochen;
    if (DM1->tblBearb1.isEmpty()) return kKeineBearbeiter;
    {
        ModalFenster<TGetBearbeiter1> dlg(GetBearbeiter1, new TGetBearbeiter1(owner));
        dlg.zeige();
    }
    // Done after a cancelled log-in too; a table that is not open is left closed.
    if (DM1->tblPro2.active()) {
        DM1->tblPro2.refresh();
        DM1->tblPro2.first();
    }
    return DialogErfolg ? kAngemeldet : kAbgebrochen;
}

int zeigeZugriffsrechte(QWidget* owner) {
    if (!DM1->tblPro1.active() || !bearbeiter::lese(DM1->tblPro1).angemeldet) {
        ui::MessageDlg(QStringLiteral("Zugriffsrechte können nur geändert werden,\nwenn ein Bearbeiter "
                                      "angemeldet ist\nund dieser die Zugriffsrechte ändern darf.\n"),
                       ui::MsgType::Information, ui::mbOk);
        return 0;
    }
    // Asked here too, so that no caller opens the rights editor for an editor without the right
    // (an editor without a rights row has none).
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 65, true)) return 0;
    {
        // This block closes the editor table again before the rights editor starts.
        Geoeffnet g;
        if (!g.oeffne(DM1->tblBearb1, QStringLiteral("a1bea"))) return 0;
        // Emptied first, so that leaving the picker without a choice is seen as empty below.
        AuswahlText.clear();
        ModalFenster<TGetZugBearb1> dlg(GetZugBearb1, new TGetZugBearb1(owner));
        dlg.zeige();
    }
    if (AuswahlText.isEmpty()) return 0;

    // Read before the table is closed, because it is needed to open it again; an unset alias falls
    // back to ADRDAT.
    const QString zgr3Alias = DM1->tblZgr3.databaseName().isEmpty() ? kAdrDat : DM1->tblZgr3.databaseName();
    {
        Geoeffnet g;
        // Both cursors must be open before tblZgr3 is closed: a failure here returns with the
        // check's table still open.
        if (!g.oeffne(stammdatenModul().tblZgr1, QStringLiteral("zugr1")) ||
            !g.oeffne(stammdatenModul().tblZgr2, QStringLiteral("zugr1")))
            return 0;
        DM1->tblZgr3.close();
        // Declared after g and before dlg, so on leaving, the window goes first, then tblZgr3 is
        // opened again, and the editing cursors close last.
        struct Wieder {
            QString alias;
            ~Wieder() {
                // The checks of this workstation see the changed rights at once.
                try {
                    DM1->tblZgr3.setDatabaseName(alias);
                    DM1->tblZgr3.open();
                    DM1->tblZgr3.first();
                } catch (...) {
                }
            }
        } wieder{zgr3Alias};
        ModalFenster<TZugriffverwaltung1> dlg(Zugriffverwaltung1, new TZugriffverwaltung1(owner));
        dlg.zeige();
    }
    return 1;
}

} // namespace verwaltung
