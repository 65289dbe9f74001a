/*
 * Shows a text box with unwrapped lines and leaves the answer in Tag: showing the window sets -1,
 * and only OK changes it to 1 before closing.
 */
#include "records/ZeigeKontaktMemo1.h"

#include "platform/ui/Buttons.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TZeigeKontaktMemo1::TZeigeKontaktMemo1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("ZeigeKontaktMemo1"));
    setWindowTitle(QStringLiteral("Notiz bearbeiten"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Notiz"));
    // Both scroll bars: lines are not wrapped.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbbruch1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbbruch1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Memo1, 1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbbruch1}));
    resize(560, 420);

    connect(BtnOk1, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(BtnAbbruch1, &QPushButton::clicked, this, &QDialog::reject);
}

void TZeigeKontaktMemo1::FormShow() {
    Tag = -1;
    // move() wants a top-left corner, so half the window's own size is taken off the screen's
    // centre: a 560 x 420 window on a free area of 1920 x 1040 at 0,0 gets 959 - 279 = 680 and 519
    // - 209 = 310.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    Memo1->setFocus();
}
