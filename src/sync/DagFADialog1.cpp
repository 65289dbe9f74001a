/*
 * Asks for a new amount, with the source and target amount shown for comparison. The box starts
 * empty on each showing, and BtnOk1Click closes the dialog only once the text reads as a number.
 * The caller has to go by Tag, 1 for accepted and 0 for cancelled, because 0 is also a possible
 * NeuerUmsatz.
 */
#include "sync/DagFADialog1.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "sync/Promptteile.h"
#include "sync/Prompttexte.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QToolButton>

using namespace abgleich::prompt;

TDagFADialog1::TDagFADialog1(double quelle, double ziel, QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("DagFADialog1"));
    setWindowTitle(QStringLiteral("Umsatz"));
    AdvEdit2 = anzeige(QStringLiteral("AdvEdit2"), this, true);
    AdvEdit3 = anzeige(QStringLiteral("AdvEdit3"), this, true);
    AdvEdit1 = eingabe(QStringLiteral("AdvEdit1"), this, true);
    AdvEdit2->setText(betragText(quelle));
    AdvEdit3->setText(betragText(ziel));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    zeile(l, QStringLiteral("Umsatz aus Quelldatei"), AdvEdit2);
    zeile(l, QStringLiteral("Umsatz aus Zieldatei"), AdvEdit3);
    zeile(l, QStringLiteral("neuer Umsatz"), AdvEdit1);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    connect(BtnOk1, &QPushButton::clicked, this, &TDagFADialog1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, sizeHint().height());
}

void TDagFADialog1::FormShow() {
    Tag = 0;
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TDagFADialog1::BtnOk1Click() {
    // Empty input is not taken as zero; an amount of zero has to be typed.
    if (AdvEdit1->text().isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    double v = 0;
    // Unreadable text is replaced by 0 and the dialog stays open, so the user sees the substitute
    // before it can be accepted. NeuerUmsatz is left untouched until the conversion succeeds.
    if (!betragAusText(AdvEdit1->text(), v)) {
        AdvEdit1->setText(QStringLiteral("0"));
        AdvEdit1->setFocus();
        return;
    }
    NeuerUmsatz = v;
    Tag = 1;
    accept();
}
