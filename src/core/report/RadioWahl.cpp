/*
 * Builds a radio chooser of fixed size and leaves its outcome in Tag. The constructor gives each
 * button its item's position as id, which itemIndex and setItemIndex rely on. FormShow then resets
 * Tag and the choice, so an index set before the chooser opens gives way to m_vorwahl.
 */
#include "core/report/RadioWahl.h"

#include "platform/ui/Buttons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioWahl::TRadioWahl(QWidget* owner, const char* objectName, const QString& caption,
                       const QStringList& items, int columns, int vorwahl, bool fokusOk, int breite)
    : ui::Form(owner), m_vorwahl(vorwahl), m_fokusOk(fokusOk) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_items = new QButtonGroup(this);
    auto* raster = new QGridLayout(RadioGroup1);
    // Rows are rounded up, and columns must not be 0. Three items in 2 columns give (3 + 1) / 2 =
    // 2 rows: items 0 and 1 fill the first column, item 2 starts the second.
    const int zeilen = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], RadioGroup1);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_items->addButton(b, i);
        raster->addWidget(b, i % zeilen, i / zeilen);
    }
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
    auto* root = new QVBoxLayout(this);
    root->addWidget(RadioGroup1);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    setFixedSize(sizeHint().expandedTo(QSize(breite, 0)));
}

int TRadioWahl::itemIndex() const {
    return m_items->checkedId();
}

// An index without a button leaves the current choice as it is.
void TRadioWahl::setItemIndex(int index) {
    if (QAbstractButton* b = m_items->button(index)) b->setChecked(true);
}

// Tag goes to -1 first, so closing the window without a button cannot leave the index of an
// earlier OK.
void TRadioWahl::FormShow() {
    Tag = -1;
    setItemIndex(m_vorwahl);
    if (m_fokusOk)
        BtnOk1->setFocus();
    else if (QAbstractButton* b = m_items->checkedButton())
        b->setFocus();
}
