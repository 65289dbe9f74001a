/*
 * Asks for a new date, with the source and target date shown for comparison. Each showing sets Tag
 * to 0 and presets today; the date can then be typed or taken from a calendar, which only fills
 * the box. BtnOk1Click alone turns the text into NeuesDatum and sets Tag to 1, so the caller may
 * use NeuesDatum only when Tag is 1.
 */
#include "sync/DagDatumDialog1.h"

#include "core/GetKalDat1.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "sync/Promptteile.h"
#include "sync/Prompttexte.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QToolButton>

using namespace abgleich::prompt;

TDagDatumDialog1::TDagDatumDialog1(const QDate& quelle, const QDate& ziel, QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("DagDatumDialog1"));
    setWindowTitle(QStringLiteral("Datum eingeben"));
    AdvEdit2 = anzeige(QStringLiteral("AdvEdit2"), this, true);
    AdvEdit3 = anzeige(QStringLiteral("AdvEdit3"), this, true);
    AdvEdit1 = eingabe(QStringLiteral("AdvEdit1"), this, true);
    AdvEdit2->setText(datumText(quelle));
    AdvEdit3->setText(datumText(ziel));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Kalender"));
    ui::sideButton(SpeedButton1, QStringLiteral("Datum im Kalender wählen"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    zeile(l, QStringLiteral("Datum aus Quelldatei"), AdvEdit2);
    zeile(l, QStringLiteral("Datum aus Zieldatei"), AdvEdit3);
    zeile(l, QStringLiteral("neues Datum"), AdvEdit1, SpeedButton1);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
    // By order of creation the calendar button would follow the date box. These two calls put OK
    // and then Abbruch directly behind it, so the usual path through the dialog skips the
    // calendar.
    setTabOrder(AdvEdit1, BtnOk1);
    setTabOrder(BtnOk1, BtnAbr1);
    connect(BtnOk1, &QPushButton::clicked, this, &TDagDatumDialog1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TDagDatumDialog1::SpeedButton1Click);
    resize(320, sizeHint().height());
}

void TDagDatumDialog1::FormShow() {
    Tag = 0;
    AdvEdit1->setText(datumText(QDate::currentDate()));
    AdvEdit1->setFocus();
}

void TDagDatumDialog1::BtnOk1Click() {
    if (AdvEdit1->text().isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    const QDate d = datumAusText(AdvEdit1->text());
    // Text that gives no valid date is replaced by today, but the dialog stays open: the
    // substitute is shown first and needs another OK before it counts.
    if (!d.isValid()) {
        AdvEdit1->setText(datumText(QDate::currentDate()));
        AdvEdit1->setFocus();
        return;
    }
    NeuesDatum = d;
    Tag = 1;
    accept();
}

void TDagDatumDialog1::SpeedButton1Click() {
    auto* kalender = new TGetKalDat1(this);
    // The calendar opens on today, whatever the box holds at that moment.
    kalender->MonthCalendar1->setSelectedDate(QDate::currentDate());
    ui::execModal(kalender);
    // The selection has to be read before the calendar is deleted, as it lives in the calendar's
    // own widget.
    AdvEdit1->setText(datumText(kalender->MonthCalendar1->selectedDate()));
    delete kalender;
}
