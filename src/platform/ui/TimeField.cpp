#include "platform/ui/TimeField.h"

#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QClipboard>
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

// ---- TypedEntry

TypedEntry::TypedEntry(QDateTimeEdit* edit, QLineEdit* line, QString chars, int maxLength)
    : m_edit(edit), m_line(line), m_chars(std::move(chars)), m_maxLength(maxLength) {}

TypedEntry::~TypedEntry() {
    if (m_typing && qApp) qApp->removeEventFilter(m_edit);
}

void TypedEntry::setTyped(const QString& text, int cursor) {
    if (!m_typing) {
        beginTyping();
        m_typing = true;
        // Clicks elsewhere in the window take the typed value first, or are refused with the message.
        qApp->installEventFilter(m_edit);
    }
    m_typed = text;
    showTyped(text);
    m_line->setCursorPosition(qBound(0, cursor, int(text.size())));
}

void TypedEntry::insert(const QString& s) {
    QString t;
    int pos = 0;
    // Typing over a shown value replaces it whole, wherever the cursor stood.
    if (m_typing) {
        t = m_typed;
        QLineEdit* line = m_line;
        pos = line->cursorPosition();
        if (line->hasSelectedText()) {
            pos = line->selectionStart();
            t.remove(pos, line->selectedText().size());
        }
    }
    if (t.size() + s.size() > m_maxLength) return;
    pos = qBound(0, pos, int(t.size()));
    t.insert(pos, s);
    setTyped(t, pos + int(s.size()));
}

void TypedEntry::endTyping() {
    if (!m_typing) return;
    m_typing = false;
    m_typed.clear();
    m_eatNextPress = false;
    qApp->removeEventFilter(m_edit);
}

bool TypedEntry::commitTyped() {
    if (!m_typing) return true;
    const QString text = m_typed.trimmed();
    if (takeTyped(text)) return true;
    MessageDlg(refusal(text), MsgType::Error, mbOk);
    m_line->selectAll();
    return false;
}

bool TypedEntry::typedKey(QKeyEvent* e) {
    const int k = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (e->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty() && std::all_of(pasted.cbegin(), pasted.cend(),
                                             [this](QChar c) { return c.isDigit() || m_chars.contains(c); }))
            insert(pasted);
        e->accept();
        return true;
    }
    const QString text = e->text();
    if (!mods && text.size() == 1 && text.at(0).isPrint()) {
        // Letters are no part of a time and are left out.
        if (text.at(0).isDigit() || m_chars.contains(text.at(0))) insert(text);
        e->accept();
        return true;
    }
    if ((k == Qt::Key_Backspace || k == Qt::Key_Delete) && !mods) {
        if (!m_typing) {
            setTyped(QString(), 0);
        } else {
            QLineEdit* line = m_line;
            QString t = m_typed;
            int pos = line->cursorPosition();
            if (line->hasSelectedText()) {
                pos = line->selectionStart();
                t.remove(pos, line->selectedText().size());
            } else if (k == Qt::Key_Backspace && pos > 0) {
                t.remove(--pos, 1);
            } else if (k == Qt::Key_Delete) {
                t.remove(pos, 1);
            }
            setTyped(t, pos);
        }
        e->accept();
        return true;
    }
    if (!m_typing) return false;
    if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End) {
        QCoreApplication::sendEvent(m_line, e);
        return true;
    }
    if (k == Qt::Key_Escape) {
        // Esc drops the typing, then does what it does in the window.
        restoreBefore();
        return false;
    }
    if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
        k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (!commitTyped()) {
            e->accept();
            return true;
        }
        return false;
    }
    return false;
}

bool TypedEntry::typedShortcutOverride(QKeyEvent* k) {
    // A window's shortcut (Alt+S on "Speichern", F-keys) takes the typed value first, or does not run.
    if (!m_typing) return false;
    const bool editKey = k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) ||
                         k->matches(QKeySequence::Cut) || k->matches(QKeySequence::SelectAll) ||
                         k->matches(QKeySequence::Undo);
    const bool shortcut = (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) ||
                          (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
    if (shortcut && !editKey && !commitTyped()) {
        k->accept();
        return true;
    }
    return false;
}

void TypedEntry::typedFocusOut(QFocusEvent* e) {
    if (!m_typing || !m_edit->window()->isVisible()) return;
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        if (!commitTyped()) {
            // The click that moved the focus does not reach its button; the focus comes back here.
            m_eatNextPress = e->reason() == Qt::MouseFocusReason;
            QDateTimeEdit* edit = m_edit;
            QMetaObject::invokeMethod(
                edit,
                [this, edit] {
                    m_eatNextPress = false;
                    edit->setFocus(Qt::OtherFocusReason);
                    m_line->selectAll();
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
}

bool TypedEntry::typedFilter(QObject* watched, QEvent* ev) {
    if (m_typing && (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonDblClick)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != m_edit && !m_edit->isAncestorOf(w) && w->window() == m_edit->window()) {
            if (m_eatNextPress) {
                m_eatNextPress = false;
                return true;
            }
            if (!commitTyped()) return true;
        }
    }
    return false;
}

// ---- TimeField

TimeField::TimeField(QWidget* parent)
    : QTimeEdit(parent), TypedEntry(this, lineEdit(), QStringLiteral(":.,"), 8) {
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

bool TimeField::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && typedShortcutOverride(static_cast<QKeyEvent*>(e)))
        return true;
    return QTimeEdit::event(e);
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

void TimeField::focusOutEvent(QFocusEvent* e) {
    typedFocusOut(e);
    QTimeEdit::focusOutEvent(e);
}

bool TimeField::focusNextPrevChild(bool next) {
    // Tab leaves the field, its parts are reached by the arrow keys; a time that is none keeps it.
    if (!commitTyped()) return true;
    return QWidget::focusNextPrevChild(next);
}

bool TimeField::eventFilter(QObject* watched, QEvent* e) {
    if (typedFilter(watched, e)) return true;
    return QTimeEdit::eventFilter(watched, e);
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

DateTimeField::DateTimeField(QWidget* parent)
    : QDateTimeEdit(parent), TypedEntry(this, lineEdit(), QStringLiteral(":.,/- "), 19) {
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

bool DateTimeField::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && typedShortcutOverride(static_cast<QKeyEvent*>(e)))
        return true;
    return QDateTimeEdit::event(e);
}

void DateTimeField::keyPressEvent(QKeyEvent* e) {
    if (typedKey(e)) return;
    QDateTimeEdit::keyPressEvent(e);
}

void DateTimeField::focusInEvent(QFocusEvent* e) {
    QDateTimeEdit::focusInEvent(e);
    if (!isTyping() && e->reason() != Qt::MouseFocusReason) lineEdit()->selectAll();
}

void DateTimeField::focusOutEvent(QFocusEvent* e) {
    typedFocusOut(e);
    QDateTimeEdit::focusOutEvent(e);
}

bool DateTimeField::focusNextPrevChild(bool next) {
    if (!commitTyped()) return true;
    return QWidget::focusNextPrevChild(next);
}

bool DateTimeField::eventFilter(QObject* watched, QEvent* e) {
    if (typedFilter(watched, e)) return true;
    return QDateTimeEdit::eventFilter(watched, e);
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
