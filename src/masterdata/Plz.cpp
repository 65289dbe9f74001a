/*
 * Offers the postcode register to forms: browsing it, looking up a typed postcode and copying a
 * row into a form. A scoped Register opens two cursors on the same table, a modal dialog runs over
 * them, and the chosen row is copied into a plain value before the scope closes them again. The
 * dialogs work on the same module tables, so the row on which a dialog leaves the cursor is its
 * answer, with Tag or DialogErfolg telling whether there is one. Those flags have to be read
 * before the cursors are closed.
 */
#include "masterdata/Plz.h"

#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Modul.h"
#include "masterdata/NewPlOrt1.h"
#include "masterdata/PlOrt1.h"
#include "masterdata/PlzMehrfach1.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Both cursors of the register on ADRDAT at their first rows while it lives; closed however it ends.
class Register {
public:
    Register() : p1(stammdatenModul().tblPlz1), p2(stammdatenModul().tblPlz2) {
        // When p1 fails, p2 is not tried. The constructor still ends normally, so the destructor
        // runs and closes p1 even when only p2 failed.
        m_offen = OpenTabelle(p1, QStringLiteral("ADRDAT"), QStringLiteral("a1ort")) &&
                  OpenTabelle(p2, QStringLiteral("ADRDAT"), QStringLiteral("a1ort"));
        if (!m_offen) return;
        p1.first();
        p2.first();
    }
    ~Register() {
        CloseTabelle(p1);
        CloseTabelle(p2);
    }
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;
    bool offen() const { return m_offen; }

    db::Table& p1;
    db::Table& p2;

private:
    bool m_offen = false;
};

// Copies the fields out, so the result stays valid after Register has closed the cursor.
PlzTreffer zeile(db::Table& t) {
    PlzTreffer z;
    z.genommen = true;
    z.land = t.fieldByName(QStringLiteral("Land")).asString();
    z.plz = t.fieldByName(QStringLiteral("Plz")).asString();
    z.ort = t.fieldByName(QStringLiteral("Ort")).asString();
    z.vorwahl = t.fieldByName(QStringLiteral("Vorwahl")).asString();
    return z;
}

QLineEdit* edit(QWidget* form, const char* name) {
    return form->findChild<QLineEdit*>(QLatin1String(name));
}

} // namespace

PlzTreffer plzListeZeigen(QWidget* owner, bool uebernehmen) {
    Register r;
    if (!r.offen()) return {};
    // A global shared between dialogs; a true left by an earlier one would otherwise count as a
    // take-over here.
    DialogErfolg = false;
    ModalFenster<TPlOrt1> dlg(PlOrt1, new TPlOrt1(owner));
    if (!uebernehmen) dlg->Button1->hide();
    const int ergebnis = dlg.zeige();
    // The row is copied while r still holds p1 open; the empty test covers an accepted list that
    // has no row to copy.
    if (uebernehmen && ergebnis == QDialog::Accepted && DialogErfolg && !r.p1.isEmpty()) return zeile(r.p1);
    return {};
}

PlzTreffer plzSuchen(const PlzSuche& s) {
    Register r;
    if (!r.offen()) return {};
    // Leaves p2 filtered when n > 0, and unfiltered on its first row when n is 0.
    const int n = stammlisten::orteZurPlz(r.p2, s.land, s.plz);
    if (n > 0) {
        PlzTreffer t;
        if (n == 1) {
            r.p2.first();
            t = zeile(r.p2);
        } else {
            ModalFenster<TPlzMehrfach1> dlg(PlzMehrfach1, new TPlzMehrfach1(s.owner));
            dlg.zeige();
            // The window is tested before its Tag is read. Tag 0 means cancelled and leaves t with
            // genommen false.
            if (dlg && dlg->Tag != 0) t = zeile(r.p2);
        }
        // The cursor belongs to the module and outlives this call, so the filter must go; t
        // already holds its copy.
        ClearTabellenfilter(r.p2);
        return t;
    }
    const QString frage = QStringLiteral("Der Plz-Eintrag ") + s.plz + QStringLiteral(" für das Land ") +
                          s.landText +
                          QStringLiteral(" ist nicht vorhanden!.\n\n"
                                         "Möchten Sie diesen Eintrag ins Plz-Register aufnehmen?");
    if (ui::MessageDlg(frage, ui::MsgType::Confirmation, ui::mbNo | ui::mbOk, ui::mbOk) != ui::mrOk)
        return {};
    ModalFenster<TNewPlOrt1> dlg(NewPlOrt1, new TNewPlOrt1(s.owner));
    r.p2.first();
    dlg->setWindowTitle(s.titel);
    // Mode and fields have to be set before the window is shown.
    dlg->Tag = 2;
    dlg->setzeFelder(s.neuLand, s.plz, QString(), QString());
    dlg.zeige();
    // The dialog reports an appended row by changing Tag from 2 to 10; any other value counts as
    // nothing added.
    if (!dlg || dlg->Tag != 10) return {};
    // The row as the dialog appended it.
    PlzTreffer t;
    t.genommen = true;
    t.land = dlg->Edit1->text();
    t.plz = dlg->Edit2->text();
    t.ort = dlg->Edit3->text();
    t.vorwahl = dlg->Edit4->text();
    return t;
}

void plzOrtVorwahlSetzen(QWidget* form, const QString& ort, const QString& vorwahl) {
    if (QLineEdit* e = edit(form, "AdvEdit7")) e->setText(ort);
    // The same code goes into all four fields: "030" appears in each of them, ready for the number
    // to be typed behind it.
    for (const char* n : {"AdvEdit14", "AdvEdit15", "AdvEdit16", "AdvEdit17"})
        if (QLineEdit* e = edit(form, n)) e->setText(vorwahl);
}

void plzAusRegister(QWidget* form, bool neu) {
    const PlzTreffer t = plzListeZeigen(form, true);
    // A cancelled list leaves the fields and the focus of the form as they were.
    if (!t.genommen) return;
    if (QLineEdit* e = edit(form, "AdvEdit65")) e->setText(t.plz);
    if (QLineEdit* e = edit(form, "AdvEdit7")) e->setText(t.ort);
    // The dialling codes only for a new record: a changed one keeps its numbers.
    if (neu) plzOrtVorwahlSetzen(form, t.ort, t.vorwahl);
    if (QLineEdit* e = edit(form, "AdvEdit8")) e->setFocus();
}

void registrierePlz(Fensterregister& r) {
    // From the main window: the register to maintain, without take-over.
    r.addOeffner(QStringLiteral("TPlOrt1"), [](const Fensterregister::Aufruf& a) {
        plzListeZeigen(a.owner, false);
        return 0;
    });
    r.addOeffner(QStringLiteral("TNewPlOrt1"), [](const Fensterregister::Aufruf& a) {
        Register reg;
        if (!reg.offen()) return 0;
        // Mode 1 changes an existing row, so findKey must put p1 on it before the dialog exists; a
        // negative or unknown key ends with 0 and no window.
        if (a.tag == 1 && (a.schluessel < 0 || !reg.p1.findKey(a.schluessel))) return 0;
        // The modal call finishes before reg goes out of scope, so the cursors stay open as long
        // as the window is up.
        return Fensterregister::zeigeModal(new TNewPlOrt1(a.owner), a);
    });
    r.addOeffner(QStringLiteral("TPlzMehrfach1"), [](const Fensterregister::Aufruf& a) {
        Register reg;
        if (!reg.offen()) return 0;
        return Fensterregister::zeigeModal(new TPlzMehrfach1(a.owner), a);
    });
}
