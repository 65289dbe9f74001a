/*
 * Asks for the new content of a text field, with the source and target text shown for comparison.
 * Showing the dialog sets Tag to 0 and empties NeuerText; OK, or Enter in one of the boxes, runs
 * NeuenInhaltUebernehmen, which stores the text, sets Tag to 1 and closes. Abbruch goes to reject,
 * so Tag stays 0 and tells the caller that NeuerText holds no answer.
 */
#include "sync/DagAenderDialog1.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "sync/Promptteile.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QToolButton>

using namespace abgleich::prompt;

TDagAenderDialog1::TDagAenderDialog1(const QString& quelle, const QString& ziel, QWidget* owner)
    : ui::Form(owner) {
    setObjectName(QStringLiteral("DagAenderDialog1"));
    setWindowTitle(QStringLiteral("Ändern"));
    AdvEdit1 = anzeige(QStringLiteral("AdvEdit1"), this, false);
    AdvEdit2 = anzeige(QStringLiteral("AdvEdit2"), this, false);
    AdvEdit3 = eingabe(QStringLiteral("AdvEdit3"), this, false);
    AdvEdit1->setText(quelle);
    AdvEdit2->setText(ziel);
    AdvEdit3->setText(QStringLiteral(" ")); // the preset blank: OK at once writes it
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    zeile(l, QStringLiteral("Quelldatei"), AdvEdit1);
    zeile(l, QStringLiteral("Zieldatei"), AdvEdit2);
    zeile(l, QStringLiteral("neuer Feldinhalt"), AdvEdit3);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    // Enter in any of the three boxes accepts.
    for (QLineEdit* e : {AdvEdit1, AdvEdit2, AdvEdit3}) {
        ui::keepEnter(e);
        connect(e, &QLineEdit::returnPressed, this, &TDagAenderDialog1::NeuenInhaltUebernehmen);
    }
    connect(BtnOk1, &QPushButton::clicked, this, &TDagAenderDialog1::NeuenInhaltUebernehmen);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

// Resets the results but not AdvEdit3, which keeps the blank set by the constructor.
void TDagAenderDialog1::FormShow() {
    Tag = 0;
    NeuerText.clear();
    AdvEdit3->setFocus();
}

void TDagAenderDialog1::NeuenInhaltUebernehmen() {
    // Only a truly empty box brings up the question; the preset blank has length 1 and passes at
    // once. Every answer but OK leaves the dialog open with the focus back in the box.
    if (AdvEdit3->text().isEmpty() &&
        ui::MessageDlg(QStringLiteral("der neue Feldinhalt ist leer. Soll das so sein?"),
                       ui::MsgType::Confirmation, ui::mbNo | ui::mbOk, ui::mbNo) != ui::mrOk) {
        AdvEdit3->setFocus();
        return;
    }
    NeuerText = AdvEdit3->text();
    Tag = 1;
    accept();
}
