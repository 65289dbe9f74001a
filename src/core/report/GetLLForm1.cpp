#include "core/report/GetLLForm1.h"

#include "platform/ui/Buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TGetLLForm1* GetLLForm1 = nullptr;

TGetLLForm1::TGetLLForm1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("GetLLForm1"));
    setWindowTitle(QStringLiteral("Formularart"));
    // No system menu: only the title and the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    items_ = new QButtonGroup(this);
    auto* box = new QVBoxLayout(RadioGroup1);
    const QStringList texts = {QStringLiteral("&Etikett..."), QStringLiteral("&Karteikarte..."),
                               QStringLiteral("&Liste...")};
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], RadioGroup1);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        items_->addButton(b, i);
        box->addWidget(b);
    }
    setItemIndex(0);

    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnOk1, &QPushButton::clicked, this, [this] {
        Tag = itemIndex();
        accept();
    });
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        Tag = -1;
        reject();
    });
    connect(this, &QDialog::rejected, this, [this] { Tag = -1; });

    auto* buttons = ui::buttonRow({BtnOk1, BtnAbr1});
    auto* root = new QVBoxLayout(this);
    root->addWidget(RadioGroup1);
    root->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

int TGetLLForm1::itemIndex() const {
    return items_->checkedId();
}

void TGetLLForm1::setItemIndex(int index) {
    if (QAbstractButton* b = items_->button(index)) b->setChecked(true);
}

void TGetLLForm1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    if (QAbstractButton* b = items_->checkedButton()) b->setFocus();
}
