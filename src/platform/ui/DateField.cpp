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
const QDate kEmptyDate(1000, 1, 1);
const QString kBlank = QStringLiteral(" ");
// "29.02.1992" is the longest date a person types.
constexpr int kMaxTyped = 10;

bool isSeparator(QChar c) {
    return c == u'.' || c == u',' || c == u'/' || c == u'-';
}
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

QStringList typedParts(const QString& text, bool (*isSeparator)(QChar)) {
    QStringList parts;
    QString part;
    for (QChar c : text) {
        if (isSeparator(c)) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

TypedDate parseTypedDate(const QString& input, const QDate& today) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return {true, QDate()};
    QString day, month, year;
    if (std::any_of(text.cbegin(), text.cend(), isSeparator)) {
        QStringList parts = typedParts(text, isSeparator);
        // "29.2." is day and month with the closing dot.
        if (parts.size() == 3 && parts[2].isEmpty()) parts.removeLast();
        if (parts.size() < 2 || parts.size() > 3) return {};
        day = parts[0];
        month = parts[1];
        if (parts.size() == 3) year = parts[2];
        if (day.size() > 2 || month.size() > 2 || (!year.isEmpty() && year.size() != 2 && year.size() != 4))
            return {};
    } else if (text.size() == 8 || text.size() == 6 || text.size() == 4) {
        day = text.left(2);
        month = text.mid(2, 2);
        year = text.mid(4);
    } else {
        return {};
    }
    if (!allDigits(day) || !allDigits(month) || (!year.isEmpty() && !allDigits(year))) return {};
    int y = year.isEmpty() ? today.year() : year.toInt();
    if (year.size() == 2) {
        y += today.year() / 100 * 100;
        if (y > today.year() + 19)
            y -= 100;
        else if (y < today.year() - 80)
            y += 100;
    }
    const QDate d(y, month.toInt(), day.toInt());
    if (!d.isValid() || d <= kEmptyDate) return {};
    return {true, d};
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
    return QStringLiteral("\"%1\" ist kein gültiges Datum.\n\n"
                          "Bitte geben Sie das Datum als Tag.Monat.Jahr ein, zum Beispiel "
                          "29.02.1992, 29.2.92 oder 29021992.")
        .arg(text);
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
