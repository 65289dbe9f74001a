/*
 * Asks whether to quit, with two large buttons; each sets Tag and then closes the window, so the
 * answer can be read after the closing.
 */
#include "mainwindow/EndMeldung1.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEndMeldung1::TEndMeldung1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("EndMeldung1"));
    setWindowTitle(QStringLiteral("Programm beenden"));
    // No close box: the window is answered with one of its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(18, 18, 18, 18);
    spalte->setSpacing(14);
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(12);
    cxButton1 =
        new QPushButton(QIcon(QStringLiteral(":/icons/ende.svg")), QStringLiteral("&Programm beenden"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QIcon(QStringLiteral(":/icons/zurueck.svg")),
                                QStringLiteral("Programm &nicht beenden"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton* b : {cxButton1, cxButton2}) {
        b->setMinimumSize(190, 56);
        b->setIconSize(QSize(24, 24));
        zeile->addWidget(b);
    }
    cxButton1->setDefault(true);
    // Qt makes push buttons in a dialog auto-default, and such a button becomes the default when
    // it gets the focus. Switched off here, the default stays with cxButton1.
    cxButton2->setAutoDefault(false);
    spalte->addLayout(zeile);
    connect(cxButton1, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(cxButton2, &QPushButton::clicked, this, [this] {
        // Set before reject(), which ends the dialog. Esc rejects too but does not pass here, so
        // Tag tells the two apart.
        Tag = -1;
        reject();
    });
}

void TEndMeldung1::FormShow() {
    // Enter quits.
    cxButton1->setFocus();
}

TEndMeldung1* EndMeldung1 = nullptr;
