#include "addresses/AenderAdresse1.h"

#include "addresses/Eingabehilfen.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>

TAenderAdresse1* AenderAdresse1 = nullptr;

TAenderAdresse1::TAenderAdresse1(QWidget* owner)
    : Adressformular({.titel = false, .notizen = false, .bild = false, .umsatz = true, .lUmsatz = true},
                     owner) {
    setObjectName(QStringLiteral("AenderAdresse1"));
    setWindowTitle(QStringLiteral("Adresse ändern"));
    Tag = 1;
    // The lookups of a change: pick lists and register, no snippets, no postcode lookup on Enter.
    m_hilfen = new Eingabehilfen(this, Eingabehilfen::Form::Nebenadresse);
    connect(BitBtnSpn1, &QPushButton::clicked, this, &TAenderAdresse1::BitBtnSpn1Click);
}

void TAenderAdresse1::reject() {
    Tag = -1;
    Adressformular::reject();
}

void TAenderAdresse1::FormActivate() {
    // Always a change, whatever the caller handed in.
    Tag = 1;
    TPageControl1->setCurrentIndex(0);
    if (m_datei.isEmpty()) m_datei = AktuelleAdressDatei();
    const QStringList spalten = adresseingabe::spalten(m_datei);
    // The own fields are labelled with their column names here.
    setEigeneLabels(adressfelder::eigeneSpalten(spalten));
    laengenBegrenzen(db::Database::byAlias(QStringLiteral("ADRESSE"))->fieldDefs(m_datei));
    ResetForm();
    m_hilfen->FillLookupCombos();
    m_adresse = adresseingabe::Adresse{};
    if (m_lfdnr > 0 && adresseingabe::adresseLesen(m_datei, m_lfdnr, m_adresse))
        adressfelder::insFormular(this, m_adresse.werte);
    // The customer number is changed by a command of its own.
    QLineEdit* kdNr = edit(QStringLiteral("AdvEdit13"));
    kdNr->setReadOnly(true);
    kdNr->setFocusPolicy(Qt::NoFocus);
    QPalette p = kdNr->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    kdNr->setPalette(p);
    ersteSeite();
}

QString TAenderAdresse1::landKurz() const {
    const QString land = combo(QStringLiteral("AdvComboBox3"))->currentText();
    // The short code follows the country; an unchanged country keeps the stored one.
    if (land == m_adresse.werte.value(QStringLiteral("AdvComboBox3")).toString()) return m_adresse.kLand;
    return eingabe::landKurz(land);
}

void TAenderAdresse1::BitBtnSpn1Click() {
    if (m_adresse.lfdnr == 0) return;
    adressfelder::Werte werte = adressfelder::ausFormular(this);
    werte.remove(QStringLiteral("AdvEdit13"));
    try {
        adresseingabe::adresseKorrigieren(m_datei, m_adresse.lfdnr, werte, landKurz());
    } catch (const db::Error& err) {
        zeigeSpeicherFehler(err,
                            QStringLiteral("Die Adresse konnte nicht gespeichert werden; es wurde nichts "
                                           "geschrieben."));
        return;
    }
    if (DM1->tblQDoppel1.active()) DM1->tblQDoppel1.refresh();
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.first();
    Tag = 1;
    accept();
}
