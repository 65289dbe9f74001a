/*
 * Prompts for a single date and reports the outcome through Tag and EinzelDatum instead of a
 * return value. Each showing starts with Tag at -1 and today's date in the field. Within this form
 * the OK handler alone writes EinzelDatum, and only after the field has taken the typed text and
 * holds a date.
 */
#include "DatumHolen1.h"
#include "Shared.h"
#include "StatDat1.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Pickers.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TDatumHolen1* DatumHolen1 = nullptr;

TDatumHolen1::TDatumHolen1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("DatumHolen1"));
    setWindowTitle(QStringLiteral("Datum holen"));

    Label1 = new QLabel(QStringLiteral("Datum"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateEdit1 = ui::newDateField(this, QStringLiteral("DateEdit1"));
    Label1->setBuddy(DateEdit1);

    BtnOk1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk1->setObjectName(QStringLiteral("BtnOk1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));
    connect(BtnOk1, &QPushButton::clicked, this, [this] {
        // A typed date is taken first; a text that is no date is refused and the dialog stays.
        if (!DateEdit1->commitTyped()) return;
        // A blank field is turned away too, so Tag 1 is set only together with a date.
        if (DateEdit1->isEmpty()) {
            DateEdit1->setFocus();
            return;
        }
        EinzelDatum = DateEdit1->value();
        Tag = 1;
        accept();
    });
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        Tag = -1;
        reject();
    });

    auto* feld = new QHBoxLayout;
    feld->addWidget(Label1);
    feld->addWidget(DateEdit1, 1);
    auto* knoepfe = ui::buttonRow({BtnOk1, BtnAbr1});
    auto* root = new QVBoxLayout(this);
    root->addLayout(feld);
    root->addSpacing(8);
    root->addLayout(knoepfe);
    ui::setPickerFrame(this);
}

void TDatumHolen1::FormShow() {
    // Leaving by Esc runs neither button handler, so the cancelled state must be in place
    // beforehand; this also wipes the 1 of an earlier showing.
    Tag = -1;
    DateEdit1->setDate(QDate::currentDate());
    DateEdit1->setFocus();
}
