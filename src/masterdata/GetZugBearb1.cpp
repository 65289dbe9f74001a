/*
 * Lets the user pick an editor, without a password, and hands the name back in the shared
 * AuswahlText. FormShow empties that text and only OK fills it, so after a cancel it is empty.
 */
#include "masterdata/GetZugBearb1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "masterdata/Bearbeiter.h"
#include "platform/ui/Buttons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGetZugBearb1* GetZugBearb1 = nullptr;

TGetZugBearb1::TGetZugBearb1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TGetZugBearb1"));
    setWindowTitle(QStringLiteral("Bearbeiter wählen"));
    auto* label1 = new QLabel(QStringLiteral("Bearbeiter"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    label1->setBuddy(ComboBox1);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label1);
    lay->addWidget(ComboBox1);
    lay->addStretch();
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    lay->addLayout(knoepfe);
    resize(300, 130);

    connect(BtnSp1, &QPushButton::clicked, this, [this] {
        // Set before accept() ends the dialog. With no editors listed OK also hands back an empty
        // text, just as a cancel does.
        AuswahlText = ComboBox1->currentText();
        accept();
    });
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TGetZugBearb1::FormShow() {
    AuswahlText.clear();
    FillEditorCombo();
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox1->setFocus();
}

void TGetZugBearb1::FillEditorCombo() {
    // Emptied first, or a second showing would list the names twice. Reading them leaves the table
    // on its first row, not on the editor chosen later.
    ComboBox1->clear();
    ComboBox1->addItems(bearbeiter::namenSortiert(DM1->tblBearb1));
}
