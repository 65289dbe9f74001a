/*
 * Asks for a customer number and hands it to suche::sucheAdresse for the file given at
 * construction. A hit closes the dialog with Tag 1; an empty field or a failed search leaves it
 * open with Tag -1, ready for another try.
 */
#include "search/SuchKdNr1.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "search/Feldsuche.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSuchKdNr1::TSuchKdNr1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("SuchKdNr1"));
    setWindowTitle(QStringLiteral("Suche nach Kundennummer"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setAccessibleName(QStringLiteral("Kundennummer"));
    AdvEdit1->setAlignment(Qt::AlignCenter);
    AdvEdit1->setMinimumWidth(200);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnOk1, &QPushButton::clicked, this, &TSuchKdNr1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    auto* root = new QVBoxLayout(this);
    root->addWidget(AdvEdit1);
    root->addSpacing(8);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
}

// Each activation starts afresh, so neither the number nor the Tag of an earlier search is carried
// over.
void TSuchKdNr1::FormActivate() {
    Tag = -1;
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TSuchKdNr1::BtnOk1Click() {
    if (AdvEdit1->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Es wurde kein Suchwert angegeben."), ui::MsgType::Information,
                       ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    Tag = -1;
    // Tag is set to 1 only after this call succeeds, so a caller that finds -1 knows no address
    // was chosen.
    if (!suche::sucheAdresse(m_datei, QStringLiteral("KdNr"), AdvEdit1, false)) return;
    Tag = 1;
    accept();
}
