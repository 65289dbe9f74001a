/*
 * Changes the date of the last visit. FormShow() shows the stored date from the query tblQAdresse1
 * and proposes today; the calendar may replace that text, and OK reads the field as text either
 * way, so typed and picked dates pass the same check. The new date is written through tblAdresse1,
 * not through the query.
 */
#include "mainwindow/ChangeLBesuch1.h"

#include "core/DM1.h"
#include "core/GetKalDat1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "mainwindow/AltNeuWert.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TChangeLBesuch1* ChangeLBesuch1 = nullptr;

QDate LeseDatum(const QString& text) {
    return ui::parseTypedDate(text).date;
}

TChangeLBesuch1::TChangeLBesuch1(QWidget* owner) : ui::Form(owner) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("TChangeLBesuch1"));
    setWindowTitle(QStringLiteral("letzter Besuch"));
    // Made before the fields, because baueAltNeuWert() needs the button to place it beside the new
    // value.
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("Kalender"));
    ui::sideButton(SpeedButton2, QStringLiteral("Datum im Kalender wählen"));
    // Ten characters hold a full date such as 01.05.2023.
    const AltNeuWert w = baueAltNeuWert(this, QStringLiteral("altes Datum"), QStringLiteral("neues Datum"),
                                        10, QStringLiteral("BtnOk1"), SpeedButton2);
    AdvEdit1 = w.alt;
    AdvEdit2 = w.neu;
    BtnOk1 = w.ok;
    BtnAbr1 = w.abbruch;

    connect(SpeedButton2, &QToolButton::clicked, this, &TChangeLBesuch1::SpeedButton2Click);
    connect(BtnOk1, &QPushButton::clicked, this, &TChangeLBesuch1::BtnOk1Click);
}

void TChangeLBesuch1::FormShow() {
    AdvEdit1->setText(text::date(DM1->tblQAdresse1.fieldByName(QStringLiteral("LBesuch")).asDate()));
    DatumVon = DatumBis = QDate::currentDate();
    AdvEdit2->setText(text::date(QDate::currentDate()));
    AdvEdit2->setFocus();
}

void TChangeLBesuch1::SpeedButton2Click() {
    ModalFenster<TGetKalDat1> kalender(GetKalDat1, new TGetKalDat1(this));
    // The calendar opens on today, whatever date has been typed.
    kalender->MonthCalendar1->setSelectedDate(QDate::currentDate());
    kalender.zeige();
    // The calendar has no cancel: whatever it shows when it closes is taken.
    if (kalender) AdvEdit2->setText(text::date(kalender->MonthCalendar1->selectedDate()));
}

void TChangeLBesuch1::BtnOk1Click() {
    const QString eingabe = AdvEdit2->text().trimmed();
    // An empty text gets no message, only the focus back, so this dialog cannot clear a stored
    // date.
    if (eingabe.isEmpty()) {
        AdvEdit2->setFocus();
        return;
    }
    const QDate datum = LeseDatum(eingabe);
    if (!datum.isValid()) {
        ui::MessageDlg(ui::typedDateRefusal(eingabe), ui::MsgType::Error, ui::mbOk);
        AdvEdit2->setFocus();
        AdvEdit2->selectAll();
        return;
    }
    EinzelDatum = datum;
    db::Table& adressen = DM1->tblAdresse1;
    db::EditGuard b(adressen);
    adressen.fieldByName(QStringLiteral("LBesuch")).setAsDate(datum);
    // post() comes before Tag and accept(): if the write throws, neither is reached, and the
    // dialog is not closed as if the date were stored.
    b.post();
    Tag = 1;
    accept();
}
