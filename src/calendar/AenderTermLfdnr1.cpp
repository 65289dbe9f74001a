/*
 * Lets the user raise the running number of a1term in ADRDAT by a chosen count. OK passes the spin
 * box value to AdvanceLfdnr, which does the database step and turns a db::Error into a message and
 * false. The dialog is accepted only after true, so an accepted result means that the numbers were
 * used up.
 */
#include "calendar/AenderTermLfdnr1.h"

#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "platform/db/AutoIncrement.h"
#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Hourglass.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TAenderTermLfdnr1* AenderTermLfdnr1 = nullptr;

TAenderTermLfdnr1::TAenderTermLfdnr1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TAenderTermLfdnr1"));
    setWindowTitle(QStringLiteral("Lfdnr für Termin ändern"));
    auto* label = new QLabel(QStringLiteral("Lfdnr in Terminverwaltung erhöhen"), this);
    label->setObjectName(QStringLiteral("Label1"));
    cxSpinEdit1 = new QSpinBox(this);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    // The lower bound keeps the count positive. The step of 50 applies to the arrows only, so a
    // typed 75 is valid as well.
    cxSpinEdit1->setRange(50, std::numeric_limits<int>::max());
    cxSpinEdit1->setSingleStep(50);
    cxSpinEdit1->setValue(50);
    cxSpinEdit1->setAlignment(Qt::AlignRight);
    label->setBuddy(cxSpinEdit1);
    ui::enterAlwaysMovesNext(cxSpinEdit1);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(cxSpinEdit1);
    lay->addSpacing(6);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    setMinimumWidth(320);
    adjustSize();

    connect(BtnSp1, &QPushButton::clicked, this, &TAenderTermLfdnr1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TAenderTermLfdnr1::FormActivate() {
    // Starts again from 50 and selects it, so that a typed number replaces the value instead of
    // being added to its digits.
    cxSpinEdit1->setValue(50);
    cxSpinEdit1->setFocus();
    cxSpinEdit1->selectAll();
}

bool TAenderTermLfdnr1::AdvanceLfdnr() {
    const int n = cxSpinEdit1->value();
    try {
        ui::HourglassGuard sanduhr;
        // The database is fetched inside the try block too, so a db::Error from there ends in the
        // same message. The hourglass guard is destroyed before the handler runs.
        db::advanceAutoIncrement(OffeneDatenbank("ADRDAT"), QStringLiteral("a1term"), n);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...die Lfdnr der Termindatei a1term wurde nicht erhöht..."));
        return false;
    }
    return true;
}

void TAenderTermLfdnr1::BtnSp1Click() {
    // A failure keeps the dialog open, so that the user may try again or cancel.
    if (AdvanceLfdnr()) accept();
}
