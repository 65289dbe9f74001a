/*
 * Lets the user pick one of four sales views and remembers the pick. FormActivate preselects the
 * item stored in UmsAn, OK copies the checked id into Tag, and the caller reads Tag afterwards.
 * Both buttons end in done, which stores the selection through FormClose before the base class
 * finishes the dialog, so a cancelled dialog also updates the remembered item while Tag stays -1.
 */
#include "records/UmsKdWahl1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TUmsKdWahl1* UmsKdWahl1 = nullptr;

namespace {

// The first row of the workstation settings, or null when they are not open.
db::Table* stamm2() {
    if (!DM1) return nullptr;
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) return nullptr;
    // This moves the cursor of a table shared through DM1, so callers read and write the first row
    // wherever the cursor stood before.
    t.first();
    return t.isEmpty() ? nullptr : &t;
}

} // namespace

TUmsKdWahl1::TUmsKdWahl1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("UmsKdWahl1"));
    setWindowTitle(QStringLiteral("Umsatzansicht"));
    cxRadioGroup1 = new QGroupBox(this);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    m_items = new QButtonGroup(this);
    auto* spalte = new QVBoxLayout(cxRadioGroup1);
    const char* const texte[] = {"einzeln", "gesamt", "Datum", "Text"};
    // The button id is the 0-based index that itemIndex returns and Tag carries, while the object
    // names count from 1: "Text" has id 3 and is named RadioButton4.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(texte[i]), cxRadioGroup1);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_items->addButton(b, i);
        spalte->addWidget(b);
    }
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnSp1, &QPushButton::clicked, this, &TUmsKdWahl1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &TUmsKdWahl1::BtnAbr1Click);
    auto* root = new QVBoxLayout(this);
    root->addWidget(cxRadioGroup1);
    root->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    // Single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

int TUmsKdWahl1::itemIndex() const {
    return m_items->checkedId();
}

// A number without a button leaves the selection as it was.
void TUmsKdWahl1::setItemIndex(int index) {
    if (QAbstractButton* b = m_items->button(index)) b->setChecked(true);
}

void TUmsKdWahl1::FormActivate() {
    // Reset on activation, so that an answer from an earlier showing cannot be taken for a new one
    // after a cancel.
    Tag = -1;
    int vorwahl = 0;
    if (db::Table* st = stamm2()) vorwahl = st->fieldByName(QStringLiteral("UmsAn")).asInteger();
    // A stored number no item has opens on the first item.
    if (!m_items->button(vorwahl)) vorwahl = 0;
    setItemIndex(vorwahl);
    if (QAbstractButton* b = m_items->checkedButton()) b->setFocus();
}

void TUmsKdWahl1::BtnSp1Click() {
    // Tag has to be set before accept, because accept already runs done and ends the dialog.
    Tag = itemIndex();
    accept();
}

void TUmsKdWahl1::BtnAbr1Click() {
    reject();
}

void TUmsKdWahl1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TUmsKdWahl1::FormClose() {
    db::Table* st = stamm2();
    // Without open settings or without a row the choice still reaches the caller through Tag; it
    // is just not remembered.
    if (!st) return;
    try {
        st->edit();
        st->fieldByName(QStringLiteral("UmsAn")).setAsInteger(itemIndex());
        st->post();
    } catch (const db::Error& e) {
        // A setting that cannot be kept is said; the dialog closes all the same.
        st->cancel();
        zeigeDbFehler(e);
    }
}
