#include "DateField.h"
#include "Pickers.h"
#include "platform/text/ValueText.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace ui {

namespace {
// The lowest date stands for "empty" and shows as a blank.
const QDate kLeer(1000, 1, 1);
} // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QLatin1String(text::kDatePattern));
    setAlignment(Qt::AlignCenter);
    setCalendarPopup(true);
    const QLocale german(QLocale::German, QLocale::Germany);
    setLocale(german);
    calendarWidget()->setLocale(german);
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    calendarWidget()->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setMinimumDate(kLeer);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kLeer);
    addDatePopupButtons(this);
}

QDate DateField::value() const {
    return date() == kLeer ? QDate() : date();
}

void DateField::setValue(const QDate& d) {
    setDate(d.isValid() && d > kLeer ? d : kLeer);
}

bool DateField::isEmpty() const {
    return date() == kLeer;
}

void DateField::keyPressEvent(QKeyEvent* ev) {
    const int k = ev->key();
    if (k == Qt::Key_Delete || (k == Qt::Key_Backspace && lineEdit()->selectedText() == lineEdit()->text())) {
        setValue(QDate());
        ev->accept();
        return;
    }
    const bool ziffer = k >= Qt::Key_0 && k <= Qt::Key_9;
    if (isEmpty() && (ziffer || k == Qt::Key_Up || k == Qt::Key_Down)) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
        if (!ziffer) {
            ev->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(ev);
}

DateField* newDateField(QWidget* parent, const QString& name) {
    auto* f = new DateField(parent);
    f->setObjectName(name);
    f->setMinimumWidth(120);
    return f;
}

} // namespace ui
