#include "DateField.h"
#include "MessageDlg.h"
#include "Pickers.h"
#include "platform/text/ValueText.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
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
bool isDateChar(QChar c) {
    return (c >= u'0' && c <= u'9') || isSeparator(c);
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

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QLatin1String(text::kDatePattern));
    setAlignment(Qt::AlignCenter);
    setCalendarPopup(true);
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    setMinimumDate(kEmptyDate);
    setSpecialValueText(kBlank);
    setDate(kEmptyDate);
    // A date picked in the calendar replaces what was typed.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_typing && !m_ignoreDateChange && d != kEmptyDate) endTyping();
    });
}

DateField::~DateField() {
    if (m_typing && qApp) qApp->removeEventFilter(this);
}

QDate DateField::value() const {
    if (m_typing) {
        const TypedDate t = parseTypedDate(m_typed);
        return t.valid ? t.date : m_before;
    }
    return date() == kEmptyDate ? QDate() : date();
}

void DateField::setValue(const QDate& d) {
    endTyping();
    setDate(d.isValid() && d > kEmptyDate ? d : kEmptyDate);
}

bool DateField::isEmpty() const {
    return value().isNull();
}

bool DateField::commitTyped() {
    if (!m_typing) return true;
    const TypedDate t = parseTypedDate(m_typed);
    if (t.valid) {
        setValue(t.date);
        return true;
    }
    MessageDlg(QStringLiteral("\"%1\" ist kein gültiges Datum.\n\n"
                              "Bitte geben Sie das Datum als Tag.Monat.Jahr ein, zum Beispiel "
                              "29.02.1992, 29.2.92 oder 29021992.")
                   .arg(m_typed),
               MsgType::Error, mbOk);
    lineEdit()->selectAll();
    return false;
}

// While the user types, the field holds the empty date and shows the typed text in its place, so
// that the edit's own parts (day, month, year) keep out of the way.
void DateField::setTyped(const QString& text, int cursor) {
    if (!m_typing) {
        m_before = value();
        m_typing = true;
        // Clicks elsewhere in the window take the typed date first, or are refused with the message.
        qApp->installEventFilter(this);
    }
    m_typed = text;
    m_ignoreDateChange = true;
    if (date() != kEmptyDate) setDate(kEmptyDate);
    setSpecialValueText(text.isEmpty() ? kBlank : text);
    m_ignoreDateChange = false;
    lineEdit()->setCursorPosition(qBound(0, cursor, int(text.size())));
}

void DateField::insertTyped(const QString& s) {
    QString t;
    int pos = 0;
    // Typing into a shown date replaces it.
    if (m_typing) {
        t = m_typed;
        pos = lineEdit()->cursorPosition();
        if (lineEdit()->hasSelectedText()) {
            pos = lineEdit()->selectionStart();
            t.remove(pos, lineEdit()->selectedText().size());
        }
    }
    if (t.size() + s.size() > kMaxTyped) return;
    pos = qBound(0, pos, int(t.size()));
    t.insert(pos, s);
    setTyped(t, pos + int(s.size()));
}

void DateField::endTyping() {
    if (!m_typing) return;
    m_typing = false;
    m_typed.clear();
    m_eatNextPress = false;
    qApp->removeEventFilter(this);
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
    // A window's shortcut (Alt+S on "Speichern", F-keys) takes the typed date first, or does not run.
    if (ev->type() == QEvent::ShortcutOverride && m_typing) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool editKey = k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) ||
                             k->matches(QKeySequence::Cut) || k->matches(QKeySequence::SelectAll) ||
                             k->matches(QKeySequence::Undo);
        const bool shortcut = (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) ||
                              (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
        if (shortcut && !editKey && !commitTyped()) {
            ev->accept();
            return true;
        }
    }
    return QDateEdit::event(ev);
}

void DateField::keyPressEvent(QKeyEvent* ev) {
    const int k = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (k == Qt::Key_Delete && !mods) {
        setValue(QDate());
        ev->accept();
        return;
    }
    if (ev->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty() && std::all_of(pasted.cbegin(), pasted.cend(), isDateChar)) insertTyped(pasted);
        ev->accept();
        return;
    }
    const QString text = ev->text();
    if (!mods && text.size() == 1 && text.at(0).isPrint()) {
        // Letters are no part of a date and are left out.
        if (isDateChar(text.at(0))) insertTyped(text);
        ev->accept();
        return;
    }
    if (k == Qt::Key_Backspace && !mods) {
        if (!m_typing && (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
            setValue(QDate());
            ev->accept();
            return;
        }
        // Correcting a shown date turns it into typed text.
        QString t = m_typing ? m_typed : lineEdit()->text();
        int pos = lineEdit()->cursorPosition();
        if (lineEdit()->hasSelectedText()) {
            pos = lineEdit()->selectionStart();
            t.remove(pos, lineEdit()->selectedText().size());
        } else if (pos > 0) {
            t.remove(--pos, 1);
        }
        setTyped(t, pos);
        ev->accept();
        return;
    }
    if (m_typing && (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End)) {
        QCoreApplication::sendEvent(lineEdit(), ev);
        return;
    }
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && !mods) {
        if (m_typing && !commitTyped()) {
            ev->accept();
            return;
        }
        if (isEmpty()) {
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
            ev->accept();
            return;
        }
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_typing && !commitTyped()) {
        ev->accept();
        return;
    }
    QDateEdit::keyPressEvent(ev);
}

void DateField::focusOutEvent(QFocusEvent* ev) {
    if (m_typing && window()->isVisible()) {
        switch (ev->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            if (!commitTyped()) {
                // The click that moved the focus does not reach its button; the focus comes back here.
                m_eatNextPress = ev->reason() == Qt::MouseFocusReason;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_eatNextPress = false;
                        setFocus(Qt::OtherFocusReason);
                        lineEdit()->selectAll();
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
    }
    QDateEdit::focusOutEvent(ev);
}

bool DateField::focusNextPrevChild(bool next) {
    // Tab leaves the field: a date is typed whole, not part by part.
    return QWidget::focusNextPrevChild(next);
}

bool DateField::eventFilter(QObject* watched, QEvent* ev) {
    if (m_typing && (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonDblClick)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && !isAncestorOf(w) && w->window() == window()) {
            if (m_eatNextPress) {
                m_eatNextPress = false;
                return true;
            }
            if (!commitTyped()) return true;
        }
    }
    return QDateEdit::eventFilter(watched, ev);
}

void DateField::stepBy(int steps) {
    if (m_typing && !commitTyped()) return;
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
