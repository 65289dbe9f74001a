/*
 * Runs the entry form of a main address in three modes: 0 enters a new address, 1 changes an
 * existing one, 2 copies one. The caller sets Tag to the mode; FormActivate keeps it in m_modus,
 * reads settings and source row and fills the controls. BitBtnSpn1Click collects the values and
 * hands them to adresseingabe for saving. On closing, Tag carries the outcome instead: 1 for
 * saved, -1 for cancelled.
 */
#include "addresses/NeueAdresse1.h"

#include "addresses/AdressDateiNummer.h"
#include "addresses/Eingabehilfen.h"
#include "addresses/Lfdnr.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Feldnamen.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>

TNeueAdresse1* NeueAdresse1 = nullptr;

TNeueAdresse1::TNeueAdresse1(QWidget* owner) : Adressformular(Teile{}, owner) {
    setObjectName(QStringLiteral("NeueAdresse1"));
    m_hilfen = new Eingabehilfen(this, Eingabehilfen::Form::Hauptadresse);
    connect(BitBtnSpn1, &QPushButton::clicked, this, &TNeueAdresse1::BitBtnSpn1Click);
}

void TNeueAdresse1::reject() {
    Tag = -1;
    Adressformular::reject();
}

void TNeueAdresse1::FormActivate() {
    // Kept apart because Tag is overwritten with the outcome on closing, while saving still needs
    // the mode.
    m_modus = Tag;
    // A new address checks its customer number by a folded comparison when it is saved.
    if (m_modus != 1) db::prepareFoldedEquals();
    TPageControl1->setCurrentIndex(0);
    // Stays 0 if the form is cancelled, unless something else sets it meanwhile; a successful save
    // stores the row's key here.
    LetzteLfdnr = 0;
    if (m_datei.isEmpty()) m_datei = AktuelleAdressDatei();
    // A new address draws a link number: its search runs while the form is filled in.
    if (m_modus != 1) m_vorsuche = Adr1Vorsuche::fuer(m_datei);
    m_einstellungen = adresseingabe::einstellungen();
    laengenBegrenzen(db::Database::byAlias(QStringLiteral("ADRESSE"))->fieldDefs(m_datei));
    // Needs m_modus and m_datei, and must run before LoadAdresse and FillForKopie, which take the
    // source row from m_adresse.
    LocateAktAdresse();
    SetEigeneLabels();
    switch (m_modus) {
    case 0:
        ResetForm();
        ProposeKdNr();
        m_hilfen->FillLookupCombos();
        if (m_einstellungen.mitVorgabe) FillFromVorgabe();
        SetKdNrReadOnly(m_modus);
        break;
    case 1:
        ResetForm();
        m_hilfen->FillLookupCombos();
        LoadAdresse();
        SetKdNrReadOnly(m_modus);
        break;
    case 2:
        ResetForm();
        ProposeKdNr();
        m_hilfen->FillLookupCombos();
        FillForKopie();
        SetKdNrReadOnly(m_modus);
        break;
    // An unknown mode fills nothing, and BitBtnSpn1Click returns without saving.
    default:
        break;
    }
    ersteSeite();
}

void TNeueAdresse1::LocateAktAdresse() {
    // A key set beforehand wins; only with 0 does the current row of the address list supply it.
    if (m_lfdnr == 0) {
        db::Query& liste = DM1->tblQAdresse1;
        if (liste.active() && !liste.isEmpty())
            m_lfdnr = liste.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    }
    // Reset first, so that no earlier row's values linger. In mode 0 it stays that way, as a new
    // address has no source.
    m_adresse = adresseingabe::Adresse{};
    if (m_lfdnr > 0 && m_modus != 0) adresseingabe::adresseLesen(m_datei, m_lfdnr, m_adresse);
}

void TNeueAdresse1::SetEigeneLabels() {
    QStringList namen;
    // Without stored names, the labels fall back to the table's own column names, taken by
    // position.
    if (!feldnamen::Lesen(m_datei, namen))
        namen = adressfelder::eigeneSpalten(adresseingabe::spalten(m_datei));
    setEigeneLabels(namen);
}

void TNeueAdresse1::ProposeKdNr() {
    // The proposal goes along to neueAdresse on saving; with the setting off it is empty and the
    // field is left alone.
    m_vorschlag.clear();
    if (!m_einstellungen.kdNrVorgeben) return;
    m_vorschlag = QString::number(m_einstellungen.naechsteKdNr);
    edit(QStringLiteral("AdvEdit13"))->setText(m_vorschlag);
}

void TNeueAdresse1::SetKdNrReadOnly(int modus) {
    QLineEdit* e = edit(QStringLiteral("AdvEdit13"));
    const bool nurLesen = modus == 1;
    e->setReadOnly(nurLesen);
    e->setFocusPolicy(nurLesen ? Qt::NoFocus : Qt::StrongFocus);
    QPalette p = e->palette();
    // Both colours are set explicitly, so a form activated again in another mode loses the grey of
    // a locked number.
    p.setColor(QPalette::Base,
               nurLesen ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    e->setPalette(p);
}

void TNeueAdresse1::FillFromVorgabe() {
    adressfelder::insFormular(this, adresseingabe::vorgabe());
}

void TNeueAdresse1::FillForKopie() {
    // Key 0 means no source row was found; the form then keeps its reset state and the proposed
    // number.
    if (m_adresse.lfdnr == 0) return;
    adressfelder::Werte quelle = m_adresse.werte;
    const adressfelder::Werte zusatz = adresseingabe::zusatzLesen(m_datei, m_adresse.adr1Lfdnr);
    // Supplement values join the main row's in one set, since kopieWerte decides for both together
    // what the copy takes over.
    for (auto it = zusatz.cbegin(); it != zusatz.cend(); ++it)
        quelle.insert(it.key(), it.value());
    const adressfelder::Werte vorgaben =
        m_einstellungen.mitVorgabe ? adresseingabe::vorgabe() : adressfelder::Werte{};
    adressfelder::insFormular(this, adresseingabe::kopieWerte(quelle, vorgaben, adresseingabe::kopieVorgabe(),
                                                              m_einstellungen.mitVorgabe));
}

void TNeueAdresse1::LoadAdresse() {
    if (m_adresse.lfdnr == 0) return;
    adressfelder::insFormular(this, m_adresse.werte);
    // The second call adds to the first: insFormular leaves controls without a value untouched, so
    // the main row's values remain.
    adressfelder::insFormular(this, adresseingabe::zusatzLesen(m_datei, m_adresse.adr1Lfdnr));
}

void TNeueAdresse1::kdNrAbgelehnt(const QString& kdNr) {
    if (m_modus == 0)
        ui::MessageDlg(QStringLiteral("...die Kundennummer <") + kdNr +
                           QStringLiteral("> ist schon vorhanden..."),
                       ui::MsgType::Information, ui::mbOk);
    else
        ui::MessageDlg(QStringLiteral("Die Kundennummer <") + kdNr + QStringLiteral("> ist schon vorhanden!"),
                       ui::MsgType::Error, ui::mbOk);
    // For a copy, the current address goes back to the source row; a rejected new address leaves
    // it unchanged.
    if (m_modus == 2) AktAdr1Lfdnr = m_adresse.lfdnr;
    TPageControl1->setCurrentIndex(0);
    edit(QStringLiteral("AdvEdit13"))->setFocus();
}

void TNeueAdresse1::BitBtnSpn1Click() {
    const adressfelder::Werte werte = adressfelder::ausFormular(this);
    try {
        switch (m_modus) {
        case 0:
        case 2: {
            adresseingabe::Neu n;
            n.werte = werte;
            n.kopie = m_modus == 2;
            n.vorschlag = m_vorschlag;
            n.kdNrZaehlen = m_einstellungen.kdNrVorgeben;
            // Passes on the search begun in FormActivate, so its result can serve the link number
            // drawn on saving.
            n.vorsuche = m_vorsuche;
            adresseingabe::Ergebnis e;
            {
                ui::HourglassGuard sanduhr;
                e = adresseingabe::neueAdresse(m_datei, n);
            }
            // A number already in use is reported as a result, not as an exception. The form stays
            // open with its entries, and saving can be tried again.
            if (e.kdNrVorhanden) {
                kdNrAbgelehnt(e.kdNr);
                return;
            }
            m_ergebnis = e;
            LetzteLfdnr = e.lfdnr;
            // Only a new address becomes the current one; after a copy AktAdr1Lfdnr is not moved
            // to the new row.
            if (m_modus == 0) AktAdr1Lfdnr = e.lfdnr;
            break;
        }
        case 1: {
            if (m_adresse.lfdnr == 0) return;
            ui::HourglassGuard sanduhr;
            // Besides the new values it gets the content AdvComboBox3 had when the address was
            // loaded, which the form itself may no longer show.
            m_ergebnis = adresseingabe::adresseAendern(
                m_datei, m_adresse.lfdnr, werte,
                m_adresse.werte.value(QStringLiteral("AdvComboBox3")).toString());
            LetzteLfdnr = m_adresse.lfdnr;
            break;
        }
        default:
            return;
        }
    } catch (const db::Error& err) {
        // Tag and the dialog's state are still untouched here, so the user can correct the entries
        // and save again.
        zeigeSpeicherFehler(err,
                            QStringLiteral("Die Adresse konnte nicht gespeichert werden; es wurde nichts "
                                           "geschrieben."));
        return;
    }
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.first();
    // Set before accept, so that the caller finds the outcome once the dialog closes.
    Tag = 1;
    accept();
}
