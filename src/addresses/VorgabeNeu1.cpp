#include "addresses/VorgabeNeu1.h"

#include "addresses/Adresseingabe.h"
#include "core/DbFehler.h"
#include "platform/db/Database.h"

#include <QPushButton>
#include <QTabWidget>

TVorgabeNeu1* VorgabeNeu1 = nullptr;

namespace {

Adressformular::Teile teile() {
    Adressformular::Teile t;
    t.bild = false;
    t.kdNr = false;
    t.lUmsatz = true;
    return t;
}

} // namespace

TVorgabeNeu1::TVorgabeNeu1(QWidget* owner) : Adressformular(teile(), owner) {
    setObjectName(QStringLiteral("VorgabeNeu1"));
    setWindowTitle(QStringLiteral("Vorgabe für Neuanlage"));
    connect(BitBtnSpn1, &QPushButton::clicked, this, &TVorgabeNeu1::BitBtnSpn1Click);
}

void TVorgabeNeu1::showEvent(QShowEvent* e) {
    Adressformular::showEvent(e);
    if (m_aktiviert) return;
    m_aktiviert = true;
    try {
        FormActivate();
    } catch (const db::Error& err) {
        zeigeDbFehler(err, QStringLiteral("Die Vorgabe für Neuanlage kann nicht geladen werden.\n"));
    }
}

void TVorgabeNeu1::reject() {
    Tag = -1;
    Adressformular::reject();
}

void TVorgabeNeu1::FormActivate() {
    TPageControl1->setCurrentIndex(0);
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRDAT"));
    const db::FieldDefs defs = d->fieldDefs(QStringLiteral("a1vbn"));
    QStringList namen;
    for (const db::FieldDef& f : defs)
        namen << f.name;
    // The own fields are labelled with the record's column names.
    setEigeneLabels(adressfelder::eigeneSpalten(namen));
    laengenBegrenzen(defs);
    ResetForm();
    adressfelder::insFormular(this, adresseingabe::vorgabeLesen());
    ersteSeite();
}

void TVorgabeNeu1::BitBtnSpn1Click() {
    try {
        adresseingabe::vorgabeSchreiben(adressfelder::ausFormular(this));
    } catch (const db::Error& err) {
        zeigeDbFehler(err, QStringLiteral("Die Vorgabe für Neuanlage konnte nicht gespeichert werden.\n"));
        return;
    }
    Tag = 1;
    accept();
}
