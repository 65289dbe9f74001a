/*
 * Builds a month calendar that starts at today; activating a day accepts the dialog, and the
 * choice is read from the calendar itself.
 */
#include "GetKalDat1.h"
#include "StatDat1.h"

#include "platform/ui/Pickers.h"
#include <QCalendarWidget>
#include <QVBoxLayout>

TGetKalDat1* GetKalDat1 = nullptr;

TGetKalDat1::TGetKalDat1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("GetKalDat1"));
    setWindowTitle(QStringLiteral("Kalender"));

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // Set explicitly so that month and weekday names stay German whatever locale the system runs
    // in.
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    MonthCalendar1->setLocale(deutsch);
    // ISO weeks run from Monday to Sunday, so a row matches its week number only with Monday
    // first.
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    MonthCalendar1->setGridVisible(true);
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    // Double click and Enter on a day.
    connect(MonthCalendar1, &QCalendarWidget::activated, this, [this] { accept(); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(MonthCalendar1);
    ui::setPickerFrame(this);
}

void TGetKalDat1::FormShow() {
    MonthCalendar1->setFocus();
}
