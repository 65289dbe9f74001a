/*
 * Edits the defaults record for new addresses in the address form. FormActivate takes labels and
 * input lengths from the columns of a1vbn before it shows the stored values, and BitBtnSpn1Click
 * writes the controls back. Tag carries the outcome to the caller, while an event filter handles
 * some keys ahead of the lookup helper.
 */
#include "addresses/VorgabeNeu1.h"

#include "addresses/Adresseingabe.h"
#include "addresses/Eingabehilfen.h"
#include "core/DbFehler.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

TVorgabeNeu1* VorgabeNeu1 = nullptr;

TVorgabeNeu1::TVorgabeNeu1(QWidget* owner)
    : Adressformular({.bild = false, .lUmsatz = true, .kdNr = false}, owner) {
    setObjectName(QStringLiteral("VorgabeNeu1"));
    setWindowTitle(QStringLiteral("Vorgabe für Neuanlage"));
    connect(BitBtnSpn1, &QPushButton::clicked, this, &TVorgabeNeu1::BitBtnSpn1Click);
    m_hilfen = new Eingabehilfen(this, Eingabehilfen::Form::Hauptadresse);
    // Installed after the lookups, so this filter sees the keys first: a defaults record takes no
    // postcode lookup and no text snippets.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TVorgabeNeu1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || o != focusWidget()) return Adressformular::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter on the number pad arrives with KeypadModifier set; without removing it, the NoModifier
    // test below would miss that key.
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_V && mod == Qt::ControlModifier) {
        // The ordinary paste.
        if (auto* l = qobject_cast<QLineEdit*>(o))
            l->paste();
        else if (auto* c = qobject_cast<QComboBox*>(o); c && c->lineEdit())
            c->lineEdit()->paste();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(o))
            m->paste();
        else
            return false;
        // Consumes the key: passed on, it would reach the helper's filter and the widget's own
        // paste, inserting the text twice.
        return true;
    }
    if (o->objectName() == QLatin1String("AdvEdit65") && mod == Qt::NoModifier &&
        (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        focusNextChild();
        return true;
    }
    // False lets the key go on to the filters installed earlier and then to the widget itself.
    return false;
}

QString TVorgabeNeu1::ladeFehlerText() const {
    return QStringLiteral("Die Vorgabe für Neuanlage kann nicht geladen werden.\n");
}

void TVorgabeNeu1::reject() {
    Tag = -1;
    Adressformular::reject();
}

void TVorgabeNeu1::FormActivate() {
    // The mode of a new address: search values are built as for one.
    Tag = 0;
    TPageControl1->setCurrentIndex(0);
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRDAT"));
    const db::FieldDefs defs = d->fieldDefs(QStringLiteral("a1vbn"));
    QStringList namen;
    for (const db::FieldDef& f : defs)
        namen << f.name;
    // The own fields are labelled with the record's column names.
    setEigeneLabels(adressfelder::eigeneSpalten(namen));
    laengenBegrenzen(defs);
    // Emptied before the stored values go in, so nothing typed in an earlier showing remains.
    ResetForm();
    m_hilfen->FillLookupCombos();
    adressfelder::insFormular(this, adresseingabe::vorgabeLesen());
    ersteSeite();
}

// Tag becomes 1 only after the record is written. On an error the form stays open with its input
// and Tag stays 0; cancelling then sets -1.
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
