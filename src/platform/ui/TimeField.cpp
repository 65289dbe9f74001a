#include "platform/ui/TimeField.h"

#include "platform/ui/DateField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace ui {

namespace {

// The special value text of an empty field or an empty typing (an empty text would switch it off).
const QString kTimeBlank = QStringLiteral(" ");
// The lowest date-time stands for "typing" in a date-time field.
const QDateTime kTypingDateTime(QDate(1000, 1, 1), QTime(0, 0));

bool isTimeSeparator(QChar c) {
    return c == u':' || c == u'.' || c == u',';
}

// Digits only, at most two.
bool twoDigitNumber(const QString& s, int* value) {
    if (s.size() > 2) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    *value = s.isEmpty() ? 0 : s.toInt();
    return true;
}

// A time without the seconds when the field shows none: what is shown is what is kept.
QTime shownPart(const QDateTimeEdit* edit, const QTime& t) {
    if (!t.isValid() || (edit->displayedSections() & QDateTimeEdit::SecondSection)) return t;
    return QTime(t.hour(), t.minute());
}

} // namespace

QTime parseTypedTime(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return {};
    QStringList parts;
    if (std::any_of(text.cbegin(), text.cend(), isTimeSeparator)) {
        parts = typedParts(text, isTimeSeparator);
        if (parts.size() > 3 || parts.first().isEmpty()) return {};
    } else {
        switch (text.size()) {
        case 1:
        case 2:
            parts = {text};
            break;
        case 3:
        case 4:
            parts = {text.left(text.size() - 2), text.right(2)};
            break;
        case 5:
        case 6:
            parts = {text.left(text.size() - 4), text.mid(text.size() - 4, 2), text.right(2)};
            break;
        default:
            return {};
        }
    }
    int h = 0, m = 0, s = 0;
    if (!twoDigitNumber(parts.value(0), &h) || !twoDigitNumber(parts.value(1), &m) ||
        !twoDigitNumber(parts.value(2), &s))
        return {};
    return QTime(h, m, s); // invalid beyond 23:59:59
}

QDateTime parseTypedDateTime(const QString& input, const QDateTime& before) {
    const QStringList parts = input.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() == 1) {
        const QTime t = parseTypedTime(parts[0]);
        if (t.isValid()) return QDateTime(before.date(), t);
        const TypedDate d = parseTypedDate(parts[0]);
        if (d.valid && d.date.isValid()) return QDateTime(d.date, before.time());
    } else if (parts.size() == 2) {
        const TypedDate d = parseTypedDate(parts[0]);
        const QTime t = parseTypedTime(parts[1]);
        if (d.valid && d.date.isValid() && t.isValid()) return QDateTime(d.date, t);
    }
    return {};
}

// ---- TimeField

TimeField::TimeField(QWidget* parent) : TypedEdit(parent, QStringLiteral(":.,"), 8) {
    // A time is reported when the editing ends, not at every key.
    setKeyboardTracking(false);
    // A time set from outside is a time, also 00:00 in a field that was empty.
    connect(this, &QTimeEdit::timeChanged, this, [this] {
        if (m_internal || !m_empty) return;
        m_empty = false;
        m_internal = true;
        setSpecialValueText(QString());
        m_internal = false;
    });
}

QTime TimeField::value() const {
    if (isTyping()) {
        const QTime t = parseTypedTime(typedText());
        return t.isValid() ? shownPart(this, t) : m_before;
    }
    return m_empty ? QTime() : time();
}

void TimeField::showValue(const QTime& t) {
    m_internal = true;
    m_empty = !t.isValid();
    setSpecialValueText(m_empty ? kTimeBlank : QString());
    setTime(m_empty ? QTime(0, 0) : t);
    lineEdit()->setCursorPosition(0);
    m_internal = false;
}

void TimeField::setValue(const QTime& t) {
    endTyping();
    showValue(t.isValid() || !m_emptyAllowed ? (t.isValid() ? t : time()) : QTime());
}

void TimeField::beginTyping() {
    m_before = m_empty ? QTime() : time();
}

void TimeField::showTyped(const QString& text) {
    const QSignalBlocker quiet(this);
    m_internal = true;
    setSpecialValueText(text.isEmpty() ? kTimeBlank : text);
    if (time() != QTime(0, 0)) setTime(QTime(0, 0));
    m_internal = false;
}

void TimeField::restoreBefore() {
    endTyping();
    const QSignalBlocker quiet(this);
    showValue(m_before);
}

bool TimeField::takeTyped(const QString& text) {
    QTime t;
    if (text.isEmpty()) {
        // An emptied field that may not be empty keeps its time.
        if (!m_emptyAllowed) t = m_before;
    } else {
        t = shownPart(this, parseTypedTime(text));
        if (!t.isValid()) return false;
    }
    restoreBefore();
    if (t != m_before) showValue(t); // the one report of the new time
    return true;
}

QString TimeField::refusal(const QString& text) const {
    return QStringLiteral("\"%1\" ist keine gültige Uhrzeit.\n\n"
                          "Bitte geben Sie die Uhrzeit als Stunden und Minuten ein, zum Beispiel "
                          "15:17, 15.17, 1517 oder 9:5.")
        .arg(text);
}

void TimeField::keyPressEvent(QKeyEvent* e) {
    if (typedKey(e)) return;
    if (m_empty && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // The spin box would read the blank as 00:00. Enter goes on to the window as the spin box lets
        // it (a default button), the field stays empty.
        selectAll();
        e->ignore();
        emit editingFinished();
        return;
    }
    QTimeEdit::keyPressEvent(e);
}

void TimeField::focusInEvent(QFocusEvent* e) {
    QTimeEdit::focusInEvent(e);
    // Entered from anywhere, the whole time is marked: what is typed replaces it.
    if (!isTyping() && e->reason() != Qt::MouseFocusReason) lineEdit()->selectAll();
}

bool TimeField::focusNextPrevChild(bool next) {
    // Tab leaves the field, its parts are reached by the arrow keys; a time that is none keeps it.
    if (!commitTyped()) return true;
    return QWidget::focusNextPrevChild(next);
}

void TimeField::stepBy(int steps) {
    if (!commitTyped()) return;
    if (m_empty) {
        showValue(QTime(0, 0));
        return;
    }
    QTimeEdit::stepBy(steps);
}

// ---- DateTimeField

DateTimeField::DateTimeField(QWidget* parent) : TypedEdit(parent, QStringLiteral(":.,/- "), 19) {
    setKeyboardTracking(false);
    setMinimumDateTime(kTypingDateTime);
    // A date picked in the calendar while typing replaces what was typed; the time stays.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
        if (m_internal || !isTyping() || d == kTypingDateTime) return;
        endTyping();
        m_internal = true;
        setSpecialValueText(QString());
        setDateTime(QDateTime(d.date(), m_before.time()));
        m_internal = false;
    });
}

QDateTime DateTimeField::value() const {
    if (isTyping()) {
        const QDateTime d = parseTypedDateTime(typedText(), m_before);
        return d.isValid() ? d : m_before;
    }
    return dateTime();
}

void DateTimeField::beginTyping() {
    m_before = dateTime();
}

void DateTimeField::showTyped(const QString& text) {
    const QSignalBlocker quiet(this);
    m_internal = true;
    setSpecialValueText(text.isEmpty() ? kTimeBlank : text);
    if (dateTime() != kTypingDateTime) setDateTime(kTypingDateTime);
    m_internal = false;
}

void DateTimeField::restoreBefore() {
    endTyping();
    const QSignalBlocker quiet(this);
    m_internal = true;
    setSpecialValueText(QString());
    setDateTime(m_before);
    lineEdit()->setCursorPosition(0);
    m_internal = false;
}

bool DateTimeField::takeTyped(const QString& text) {
    QDateTime d = m_before;
    if (!text.isEmpty()) {
        d = parseTypedDateTime(text, m_before);
        if (!d.isValid() || d <= kTypingDateTime) return false;
        d.setTime(shownPart(this, d.time()));
    }
    restoreBefore();
    if (d != m_before) setDateTime(d); // the one report of the new value
    return true;
}

QString DateTimeField::refusal(const QString& text) const {
    return QStringLiteral("\"%1\" ist keine gültige Uhrzeit.\n\n"
                          "Bitte geben Sie die Uhrzeit ein (15:17, 1517 oder 9:5) oder Datum und "
                          "Uhrzeit, zum Beispiel 14.05.2025 15:17.")
        .arg(text);
}

void DateTimeField::focusInEvent(QFocusEvent* e) {
    QDateTimeEdit::focusInEvent(e);
    if (!isTyping() && e->reason() != Qt::MouseFocusReason) lineEdit()->selectAll();
}

bool DateTimeField::focusNextPrevChild(bool next) {
    if (!commitTyped()) return true;
    return QWidget::focusNextPrevChild(next);
}

TimeField* newTimeField(QWidget* parent, const char* name, const QString& format) {
    auto* t = new TimeField(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(format);
    return t;
}

DateTimeField* newDateTimeField(QWidget* parent, const char* name, const QString& format) {
    auto* t = new DateTimeField(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(format);
    return t;
}

} // namespace ui
