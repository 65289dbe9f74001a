/*
 * Asks for one day and hands the answer back through two values, Tag and DatumVon. Activation sets
 * Tag to 0 and DatumVon to today, so leaving without OK gives the caller exactly these. OK
 * overwrites both, but only after the date field has passed two checks; a refused date keeps the
 * window open. The settings button opens a second dialog on top and changes neither value.
 */
#include "calendar/TgUebersichtWahl1.h"

#include "calendar/TagesUeEinstellung1.h"
#include "calendar/Zeitregeln.h"
#include "core/Shared.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TTgUebersichtWahl1::TTgUebersichtWahl1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TTgUebersichtWahl1"));
    setWindowTitle(QStringLiteral("Tagesübersicht"));
    // CustomizeWindowHint drops the default title bar buttons, so only the hints listed here
    // count: title, system menu and close box, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    DateTimePicker1 = ui::newDateField(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setAccessibleName(QStringLiteral("Datum"));
    DateTimePicker1->setMinimumWidth(150);
    ui::enterAlwaysMovesNext(DateTimePicker1);

    cxButton1 = ui::button(QStringLiteral("&Einstellungen"), QStringLiteral("cxButton1"), this);
    // Enter goes from the date straight to the buttons below; Tab reaches this one too.
    ui::sideButton(cxButton1, QString());
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* oben = new QHBoxLayout;
    oben->addWidget(DateTimePicker1, 1);
    oben->addWidget(cxButton1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 14, 16, 10);
    lay->addLayout(oben);
    lay->addSpacing(12);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    setMinimumWidth(320);
    adjustSize();

    connect(BtnOk1, &QPushButton::clicked, this, &TTgUebersichtWahl1::BtnOk1Click);
    // Cancel needs no slot of its own, since activation has already stored the values it must
    // leave behind.
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButton1, &QPushButton::clicked, this, &TTgUebersichtWahl1::cxButton1Click);
}

void TTgUebersichtWahl1::FormActivate() {
    Tag = 0;
    const QDate heute = zeitregeln::heute();
    DateTimePicker1->setValue(heute);
    DatumVon = heute;
    DateTimePicker1->setFocus();
}

void TTgUebersichtWahl1::BtnOk1Click() {
    // A typed date is taken first; a text that is no date is refused with the field's message.
    if (!DateTimePicker1->commitTyped()) return;
    const QDate tag = DateTimePicker1->value();
    if (!tag.isValid()) {
        ui::MessageDlg(QStringLiteral("...fehlerhaftes Datum..."), ui::MsgType::Information, ui::mbOk);
        DateTimePicker1->setValue(zeitregeln::heute());
        DateTimePicker1->setFocus();
        return;
    }
    // The answer must be complete before accept(), which ends the dialog.
    DatumVon = tag;
    Tag = 1;
    accept();
}

void TTgUebersichtWahl1::cxButton1Click() {
    // The dialog lives on the stack, so it is gone as soon as the modal run returns.
    TTagesUeEinstellung1 einstellung(this);
    ui::execModal(&einstellung);
}
