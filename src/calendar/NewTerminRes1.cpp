/*
 * Takes the name and colour of one resource and stores them in ADRDAT through the ressourcen
 * functions. zeige builds the dialog and passes the number of a resource to be changed;
 * FormActivate fixes the mode and fills the controls; BtnSp1Click runs speichern and accepts on
 * success. Tag carries the mode on the way in and the result on the way out, so the mode is copied
 * to m_modus before done overwrites it.
 */
#include "calendar/NewTerminRes1.h"

#include "calendar/Ressourcen.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "platform/db/Database.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TNewTerminRes1* NewTerminRes1 = nullptr;

namespace {
using ui::info;
} // namespace

TNewTerminRes1::TNewTerminRes1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TNewTerminRes1"));
    setWindowTitle(QStringLiteral("neue Daten"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(255);
    cxColorComboBox1 = new scheduler::ColorBox(this);
    cxColorComboBox1->setObjectName(QStringLiteral("cxColorComboBox1"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(cxColorComboBox1)})
        ui::enterAlwaysMovesNext(w);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name/Bezeichnung"), Edit1);
    form->addRow(QStringLiteral("Farbe"), cxColorComboBox1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addSpacing(6);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    setMinimumWidth(420);
    adjustSize();

    connect(BtnSp1, &QPushButton::clicked, this, &TNewTerminRes1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

int TNewTerminRes1::zeige(const Fensterregister::Aufruf& a) {
    auto* dlg = new TNewTerminRes1(a.owner);
    // The number has to be set before the dialog is shown, because FormActivate reads the resource
    // by it.
    if (a.tag == 1) {
        dlg->setWindowTitle(QStringLiteral("Daten ändern"));
        dlg->setNummer(a.schluessel);
    }
    return Fensterregister::zeigeModal(dlg, a);
}

void TNewTerminRes1::FormActivate() {
    // Any Tag other than 1 counts as a new resource.
    m_modus = Tag == 1 ? 1 : 0;
    try {
        db::Database& d = OffeneDatenbank("ADRDAT");
        if (m_modus == 1) {
            const ressourcen::Ressource r = ressourcen::lies(d, m_nummer);
            Edit1->setText(r.name);
            cxColorComboBox1->setColor(r.farbe);
            cxColorComboBox1->setFocus();
            // Leaves before the name is cleared below. That part is reached for a new resource,
            // and in both modes after a database error.
            return;
        }
        // A new resource starts with a colour no other one has.
        cxColorComboBox1->setColor(ressourcen::freieFarbe(d));
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    Edit1->clear();
    Edit1->setFocus();
}

void TNewTerminRes1::nameNeu() {
    Edit1->clear();
    Edit1->setFocus();
}

void TNewTerminRes1::BtnSp1Click() {
    try {
        // A false answer usually leaves the dialog open for a correction; if the resource has
        // vanished, speichern has already rejected it.
        if (speichern()) {
            m_gespeichert = true;
            accept();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...die Ressource %1 wurde nicht gespeichert...").arg(Edit1->text()));
    }
}

bool TNewTerminRes1::speichern() {
    const QString name = Edit1->text();
    if (name.isEmpty()) {
        info(QStringLiteral("...Feld Name/Bezeichnung ist leer..."));
        nameNeu();
        return false;
    }
    db::Database& d = OffeneDatenbank("ADRDAT");
    const int farbe = cxColorComboBox1->color();
    if (m_modus == 1) {
        // A false answer is treated as a vanished resource, so another try would have no row to
        // change and the dialog closes. The checks for a taken name or colour further down apply
        // to new resources only.
        if (!ressourcen::aendern(d, {m_nummer, name, farbe})) {
            info(QStringLiteral("...die Ressource %1 ist nicht mehr vorhanden...").arg(name));
            reject();
            return false;
        }
        return true;
    }
    const QString doppelt =
        QStringLiteral("...Name/Bezeichnung ") + name + QStringLiteral(" ist schon vorhanden...");
    // Checked before a number is drawn, so a name already in use does not get as far as
    // naechsteNummer.
    if (ressourcen::nameVergeben(d, name)) {
        info(doppelt);
        nameNeu();
        return false;
    }
    qint64 nummer = 0;
    try {
        nummer = ressourcen::naechsteNummer(d);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(QStringLiteral("...kann Datei ResourceNr nicht öffnen..."), e.message(),
                                  ui::MsgType::Information, ui::mbOk);
        // The details have just been shown, so the error is marked as reported. nummer is still 0,
        // and the check below ends the save.
        e.setReported();
    }
    if (nummer <= 0) {
        ShowHinweis(QStringLiteral("...kann keine Benutzernummer ermitteln..."));
        Edit1->setFocus();
        return false;
    }
    if (ressourcen::farbeVergeben(d, farbe)) {
        cxColorComboBox1->setFocus();
        // Unlike a name, a colour may be used twice after confirmation. Any answer but OK returns
        // to the colour box, which already has the focus.
        if (ui::MessageDlg(QStringLiteral("...Farbe ist schon vorhanden, trotzdem weiter?..."),
                           ui::MsgType::Confirmation, ui::mbOk | ui::mbNo) != ui::mrOk)
            return false;
    }
    if (!ressourcen::anlegen(d, {nummer, name, farbe})) {
        // Another workstation stored the name meanwhile.
        info(doppelt);
        nameNeu();
        return false;
    }
    // Taken over only after the row is stored, so nummer() does not report a number that was drawn
    // but not used.
    m_nummer = nummer;
    return true;
}

void TNewTerminRes1::done(int r) {
    // OK, Abbruch and Escape all end in done, so the answer is set here once for every way of
    // closing, and before the base class closes the dialog.
    Tag = m_gespeichert ? 1 : -1;
    ui::Form::done(r);
}
