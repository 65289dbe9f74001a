#include "platform/scheduler/TimeField.h"

#include "platform/ui/DateField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace scheduler {

namespace {

bool isSeparator(QChar c) {
    return c == u':' || c == u'.' || c == u',';
}

bool isTimeChar(QChar c) {
    return (c >= u'0' && c <= u'9') || isSeparator(c);
}

// Digits only, at most two.
bool number(const QString& s, int* value) {
    if (s.size() > 2) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    *value = s.isEmpty() ? 0 : s.toInt();
    return true;
}

} // namespace

QTime parseTypedTime(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return {};
    QStringList parts;
    if (std::any_of(text.cbegin(), text.cend(), isSeparator)) {
        parts = ui::typedParts(text, isSeparator);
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
    if (!number(parts.value(0), &h) || !number(parts.value(1), &m) || !number(parts.value(2), &s)) return {};
    return QTime(h, m, s); // invalid beyond 23:59:59
}

namespace {

// The time a text typed so far stands for: itself, or what it is the start of ("151" of "1517",
// "15173" of "151730").
QTime soFar(const QString& typed) {
    const QTime t = parseTypedTime(typed);
    return t.isValid() ? t : parseTypedTime(typed + QLatin1Char('0'));
}

} // namespace

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent) {
    // Edited part by part, a time is reported when the editing ends, not at every digit.
    setKeyboardTracking(false);
}

void TimeField::display(const QTime& t) {
    const QSignalBlocker quiet(this);
    setTime(t);
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
}

void TimeField::commitTyped() {
    if (!m_typing) return;
    m_typing = false;
    m_typed.clear();
    const QTime typed = time();
    if (typed == m_before) return;
    {
        const QSignalBlocker quiet(this);
        setTime(m_before);
    }
    setTime(typed); // the one report of the new time
}

void TimeField::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool plain = !mods && typed.size() == 1;
    if (m_typing) {
        if (plain && isTimeChar(typed.at(0))) {
            // A key that makes the time impossible, however it goes on, is not taken.
            const QTime t = soFar(m_typed + typed);
            if (t.isValid()) {
                m_typed += typed;
                display(t);
            }
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Backspace && !mods) {
            m_typed.chop(1);
            const QTime t = soFar(m_typed);
            display(t.isValid() ? t : m_before);
            e->accept();
            return;
        }
        commitTyped();
    } else if (plain && typed.at(0).isDigit() &&
               (lineEdit()->selectedText().contains(QLatin1Char(':')) || currentSection() == HourSection)) {
        // Typed over the hours or over more than one part: a new time, whole.
        const QTime t = soFar(typed);
        m_before = time();
        m_typing = true;
        m_typed = typed;
        display(t);
        e->accept();
        return;
    } else if (plain && isSeparator(typed.at(0)) && m_lastDigitSection != NoSection &&
               m_lastDigitSection != currentSection()) {
        // The part was full and the edit went on to the next one already: the separator is done.
        m_lastDigitSection = NoSection;
        e->accept();
        return;
    }
    const bool digit = plain && typed.at(0).isDigit();
    // The first digit into a part replaces it, wherever in the part the cursor stands.
    if (digit && m_lastDigitSection == NoSection && !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    const Section before = currentSection();
    QTimeEdit::keyPressEvent(e);
    m_lastDigitSection = digit ? before : NoSection;
}

void TimeField::focusOutEvent(QFocusEvent* e) {
    commitTyped();
    m_lastDigitSection = NoSection;
    QTimeEdit::focusOutEvent(e);
}

void TimeField::mousePressEvent(QMouseEvent* e) {
    commitTyped();
    m_lastDigitSection = NoSection;
    QTimeEdit::mousePressEvent(e);
}

bool TimeField::focusNextPrevChild(bool next) {
    // Tab leaves the field; its parts are reached by the arrow keys.
    commitTyped();
    return QWidget::focusNextPrevChild(next);
}

TimeField* newTimeField(QWidget* parent, const char* name, const QString& format) {
    auto* t = new TimeField(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(format);
    return t;
}

} // namespace scheduler
