#include "DateField.h"
#include "Pickers.h"
#include "platform/text/TypedDate.h"
#include "platform/text/ValueText.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace ui {

namespace {
// The lowest date stands for "empty" and shows as a blank.
const QDate kEmptyDate(1000, 1, 1);
const QString kBlank = QStringLiteral(" ");
// "29.02.1992" is the longest date a person types.
constexpr int kMaxTyped = 10;
} // namespace

QStringList typedParts(const QString& text, bool (*isSeparator)(QChar)) {
    return text::typedParts(text, isSeparator);
}

TypedDate parseTypedDate(const QString& input, const QDate& today) {
    const text::TypedDate d = text::parseDate(input, today);
    return {d.valid, d.date};
}

DateField::DateField(QWidget* parent) : TypedEdit(parent, QStringLiteral(".,/-"), kMaxTyped) {
    setDisplayFormat(QLatin1String(text::kDatePattern));
    setAlignment(Qt::AlignCenter);
    setCalendarPopup(true);
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    setMinimumDate(kEmptyDate);
    setSpecialValueText(kBlank);
    setDate(kEmptyDate);
    // A date picked in the calendar replaces what was typed.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (isTyping() && !m_ignoreDateChange && d != kEmptyDate) dropTyping();
    });
}

QDate DateField::value() const {
    if (isTyping()) {
        const TypedDate t = parseTypedDate(typedText());
        return t.valid ? t.date : m_before;
    }
    return date() == kEmptyDate ? QDate() : date();
}

void DateField::setValue(const QDate& d) {
    dropTyping();
    setDate(d.isValid() && d > kEmptyDate ? d : kEmptyDate);
}

bool DateField::isEmpty() const {
    return value().isNull();
}

void DateField::beginTyping() {
    m_before = value();
}

// While the user types, the field holds the empty date and shows the typed text in its place, so
// that the edit's own parts (day, month, year) keep out of the way.
void DateField::showTyped(const QString& text) {
    m_ignoreDateChange = true;
    if (date() != kEmptyDate) setDate(kEmptyDate);
    setSpecialValueText(text.isEmpty() ? kBlank : text);
    m_ignoreDateChange = false;
}

bool DateField::takeTyped(const QString& text) {
    const TypedDate t = parseTypedDate(text);
    if (!t.valid) return false;
    setValue(t.date);
    return true;
}

// Reported: the typing showed the empty date.
void DateField::restoreBefore() {
    setValue(m_before);
}

QString typedDateRefusal(const QString& text) {
    return text::dateRefusal(text);
}

QString DateField::refusal(const QString& text) const {
    return typedDateRefusal(text);
}

void DateField::dropTyping() {
    if (!isTyping()) return;
    endTyping();
    m_ignoreDateChange = true;
    setSpecialValueText(kBlank);
    m_ignoreDateChange = false;
}

// Built when the calendar may first open (a click on the field's arrow), not with the field: a form or
// card page holds several date fields, and each calendar costs a few milliseconds to build. Typing a
// date never needs it.
void DateField::prepareCalendar() {
    if (m_calendarReady) return;
    m_calendarReady = true;
    QCalendarWidget* calendar = calendarWidget();
    calendar->setLocale(locale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    addDatePopupButtons(this);
}

bool DateField::event(QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonPress) prepareCalendar();
    return TypedEdit::event(ev);
}

void DateField::keyPressEvent(QKeyEvent* ev) {
    const int k = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Entf empties the field, also while a date is typed.
    if (k == Qt::Key_Delete && !mods) {
        setValue(QDate());
        ev->accept();
        return;
    }
    if (k == Qt::Key_Backspace && !mods && !isTyping()) {
        if (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())
            setValue(QDate());
        else
            eraseTyped(lineEdit()->text(), k); // correcting a shown date turns it into typed text
        ev->accept();
        return;
    }
    if (typedKey(ev)) return;
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && !mods && isEmpty()) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
        ev->accept();
        return;
    }
    QDateEdit::keyPressEvent(ev);
}

bool DateField::focusNextPrevChild(bool next) {
    // Tab leaves the field: a date is typed whole, not part by part.
    return QWidget::focusNextPrevChild(next);
}

void DateField::stepBy(int steps) {
    if (!commitTyped()) return;
    if (isEmpty()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

DateField* newDateField(QWidget* parent, const QString& name) {
    auto* f = new DateField(parent);
    f->setObjectName(name);
    f->setMinimumWidth(120);
    return f;
}

} // namespace ui
