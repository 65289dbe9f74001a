/*
 * Builds the search dialog shared by two pickers and moves the caller's list to the address found.
 * Each activation resets the result and the inputs; BtnOk1Click then turns the chosen item into a
 * column, locates the text in the list, and either closes with Tag and key set or reports no hit
 * and stays open. The position of an item in the field box is both the argument of
 * kdauswahl::suchFeld and the value left in Tag, so the order of the items matters.
 */
#include "search/SuchKdFenster.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "search/KdAuswahlSql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The list is kept as a reference, so it has to outlive the dialog.
SuchKdFenster::SuchKdFenster(QWidget* owner, db::DataSet& liste, const QString& titel, bool feldTippbar)
    : ui::Form(owner), m_liste(liste) {
    setWindowTitle(titel);
    FeldCombo1 = new QComboBox(this);
    // TSuchKd1 has a typed box and a text edit of other kinds, named as such.
    FeldCombo1->setObjectName(feldTippbar ? QStringLiteral("cxComboBox1") : QStringLiteral("FeldCombo1"));
    FeldCombo1->addItems({QStringLiteral("Kundennr."), QStringLiteral("Firma"), QStringLiteral("Name"),
                          QStringLiteral("Plz")});
    FeldCombo1->setEditable(feldTippbar);
    // Otherwise Enter would add the typed text as a new item, and BtnOk1Click would then find it
    // as if it were a column.
    if (feldTippbar) FeldCombo1->setInsertPolicy(QComboBox::NoInsert);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(feldTippbar ? QStringLiteral("cxTextEdit1") : QStringLiteral("AdvEdit1"));
    AdvEdit1->setMinimumWidth(220);
    BtnOk1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk1->setObjectName(QStringLiteral("BtnOk1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));
    // Enter moves to the next control; only a click (or its accelerator) searches.
    for (QPushButton* b : {BtnOk1, BtnAbr1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Feld"), FeldCombo1);
    form->addRow(QStringLiteral("Suchen nach"), AdvEdit1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BtnOk1);
    knoepfe->addWidget(BtnAbr1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knoepfe);

    for (QWidget* w : {static_cast<QWidget*>(FeldCombo1), static_cast<QWidget*>(AdvEdit1)})
        w->installEventFilter(this);
    // An editable box hands its keys to an inner line edit, which needs the filter as well. It
    // exists only after setEditable, so this has to come later.
    if (FeldCombo1->lineEdit()) FeldCombo1->lineEdit()->installEventFilter(this);
    connect(BtnOk1, &QPushButton::clicked, this, &SuchKdFenster::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    Tag = -1;
}

void SuchKdFenster::FormActivate() {
    Tag = -1;
    m_gefunden = 0;
    FeldCombo1->setCurrentIndex(0);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

bool SuchKdFenster::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            // Returning true swallows the key, so the field does not handle Enter itself.
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void SuchKdFenster::BtnOk1Click() {
    const QString text = AdvEdit1->text();
    if (text.isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    // A typed box text counts only when it names an item.
    int index = FeldCombo1->currentIndex();
    // The current index may still belong to the item chosen earlier, so the text decides; findText
    // gives -1 when it names no item.
    if (FeldCombo1->isEditable()) index = FeldCombo1->findText(FeldCombo1->currentText(), Qt::MatchExactly);
    const QString feld = kdauswahl::suchFeld(index);
    if (feld.isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    bool gefunden = false;
    {
        // The inner block ends the hourglass before the message box below opens.
        ui::HourglassGuard sanduhr;
        try {
            gefunden =
                m_liste.active() && m_liste.locate(feld, text, db::loCaseInsensitive | db::loPartialKey);
        } catch (const db::Error&) {
            gefunden = false; // a list that cannot be searched finds nothing
        }
    }
    if (gefunden) {
        // locate has moved the list to the hit, so the current key is that of the address found.
        m_gefunden = m_liste.currentKey();
        Tag = index;
        accept();
        return;
    }
    Tag = -1;
    ui::MessageDlg(QStringLiteral("...nichts gefunden..."), ui::MsgType::Information, ui::mbOk);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}
