/*
 * Builds the controls and layout of a dialog for one value and hands them back in a struct; the
 * dialog is their Qt parent and frees them, the caller only keeps the pointers.
 */
#include "mainwindow/AltNeuWert.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AltNeuWert baueAltNeuWert(ui::Form* dialog, const QString& altText, const QString& neuText, int laenge,
                          const QString& okName, QWidget* neben) {
    AltNeuWert w;
    w.alt = new QLineEdit(dialog);
    w.alt->setObjectName(QStringLiteral("AdvEdit1"));
    w.alt->setReadOnly(true);
    w.alt->setFocusPolicy(Qt::NoFocus);
    w.alt->setStyleSheet(QStringLiteral("background: palette(window);"));
    w.neu = new QLineEdit(dialog);
    w.neu->setObjectName(QStringLiteral("AdvEdit2"));
    w.neu->setMaxLength(laenge);
    w.ok = ui::button(QStringLiteral("&OK"), okName, dialog);
    w.abbruch = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), dialog);
    if (neben) {
        // Tab follows the order of creation, and neben existed before these fields, so its place
        // between the new value and OK is set by hand.
        QWidget::setTabOrder(w.neu, neben);
        QWidget::setTabOrder(neben, w.ok);
    }
    ui::enterAlwaysMovesNext(dialog);

    auto* felder = new QFormLayout;
    felder->addRow(altText, w.alt);
    if (neben) {
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(w.neu, 1);
        zeile->addWidget(neben);
        auto* label = new QLabel(neuText, dialog);
        label->setBuddy(w.neu);
        felder->addRow(label, zeile);
    } else {
        felder->addRow(neuText, w.neu);
    }
    auto* lay = new QVBoxLayout(dialog);
    lay->addLayout(felder);
    lay->addLayout(ui::buttonRow({w.ok, w.abbruch}));
    // Sized last, once the layout knows its contents: a hint of 280 by 110 becomes 320 by 110.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(320, 0)));
    // Only Abbruch is connected here; OK is left to the caller, which knows how to check and store
    // the value.
    QObject::connect(w.abbruch, &QPushButton::clicked, dialog, &QDialog::reject);
    return w;
}
