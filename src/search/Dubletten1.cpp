/*
 * Lets the user tick the fields that a duplicate scan compares and stores the choice in the shared
 * dubletten::gewaehlteFelder(). Each activation sets Tag to -1 and clears both the boxes and the
 * shared choice. OK copies the boxes back into it and sets Tag to 1 if at least one is ticked. Box
 * i stands for field i throughout, so the order of dubletten::felder() must match that of the
 * Auswahl.
 */
#include "search/Dubletten1.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDubletten1::TDubletten1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("Dubletten1"));
    setWindowTitle(QStringLiteral("doppelte Kunden"));
    Label1 = new QLabel(QStringLiteral("Feld(er) festlegen"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);

    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(24);
    const auto& felder = dubletten::felder();
    // Two columns, filled downwards, in the tab order of the fields.
    const int proSpalte = (dubletten::kFelder + 1) / 2;
    for (int i = 0; i < dubletten::kFelder; ++i) {
        auto* b = new QCheckBox(QString::fromUtf8(felder[size_t(i)].text), this);
        b->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        CheckBoxen[size_t(i)] = b;
        raster->addWidget(b, i % proSpalte, i / proSpalte);
    }
    for (int i = 1; i < dubletten::kFelder; ++i)
        setTabOrder(CheckBoxen[size_t(i - 1)], CheckBoxen[size_t(i)]);

    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnSp1, &QPushButton::clicked, this, &TDubletten1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label1);
    root->addLayout(raster);
    root->addSpacing(8);
    root->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TDubletten1::FormActivate() {
    Tag = -1;
    ResetFieldFlags();
    CheckBoxen[0]->setFocus();
}

void TDubletten1::ResetFieldFlags() {
    for (QCheckBox* b : CheckBoxen)
        b->setChecked(false);
    // The shared choice is cleared together with the boxes, so after a cancelled dialog no earlier
    // selection remains in it.
    dubletten::gewaehlteFelder() = dubletten::Auswahl{};
}

bool TDubletten1::CheckFieldChoice() const {
    for (const QCheckBox* b : CheckBoxen)
        if (b->isChecked()) return true;
    return false;
}

void TDubletten1::StoreFieldFlags() {
    dubletten::Auswahl& a = dubletten::gewaehlteFelder();
    for (int i = 0; i < dubletten::kFelder; ++i)
        a[size_t(i)] = CheckBoxen[size_t(i)]->isChecked();
}

void TDubletten1::BtnSp1Click() {
    if (CheckFieldChoice()) {
        StoreFieldFlags();
        Tag = 1;
    } else {
        ui::MessageDlg(QStringLiteral("Es wurden keine Felder ausgewählt."), ui::MsgType::Information,
                       ui::mbOk);
    }
    // The dialog closes in both cases. Without a ticked field Tag is still -1, which tells the
    // caller not to start a scan.
    accept();
}
