#include "platform/ui/TypedEntry.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace ui {

TypedEntry::TypedEntry(QDateTimeEdit* edit, QLineEdit* line, QString chars, int maxLength)
    : m_edit(edit), m_line(line), m_chars(std::move(chars)), m_maxLength(maxLength) {}

TypedEntry::~TypedEntry() {
    for (const QMetaObject::Connection& c : std::as_const(m_pressHooks))
        QObject::disconnect(c);
    if (m_typing && qApp) qApp->removeEventFilter(m_edit);
}

void TypedEntry::setTyped(const QString& text, int cursor) {
    if (!m_typing) {
        beginTyping();
        m_typing = true;
        // Clicks elsewhere in the window take the typed value first, or are refused with the message.
        qApp->installEventFilter(m_edit);
        // A button pressed without a click (a screen reader's press, click(), a default button) does not
        // move the focus: its press takes the typed value first. Check boxes and the like are no saves.
        for (QAbstractButton* b : m_edit->window()->findChildren<QAbstractButton*>())
            if (!b->isCheckable() && b->window() == m_edit->window())
                m_pressHooks << QObject::connect(b, &QAbstractButton::pressed, m_edit,
                                                 [this, b] { typedPress(b); });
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

void TypedEntry::eraseTyped(QString t, int key) {
    int pos = m_line->cursorPosition();
    if (m_line->hasSelectedText()) {
        pos = m_line->selectionStart();
        t.remove(pos, m_line->selectedText().size());
    } else if (key == Qt::Key_Backspace && pos > 0) {
        t.remove(--pos, 1);
    } else if (key == Qt::Key_Delete) {
        t.remove(pos, 1);
    }
    setTyped(t, pos);
}

void TypedEntry::endTyping() {
    if (!m_typing) return;
    m_typing = false;
    m_typed.clear();
    m_eatNextPress = false;
    for (const QMetaObject::Connection& c : std::as_const(m_pressHooks))
        QObject::disconnect(c);
    m_pressHooks.clear();
    qApp->removeEventFilter(m_edit);
}

namespace {

// A press action's click comes up to a tenth of a second after its press (animateClick): the button's
// signals stay blocked while it is down.
void unblockAfterPress(QAbstractButton* b) {
    if (b->isDown()) {
        QTimer::singleShot(20, b, [b] { unblockAfterPress(b); });
        return;
    }
    b->blockSignals(false);
}

} // namespace

void TypedEntry::dropTyped() {
    restoreBefore();
    endTyping();
}

// The cancel button of the window whose letter `k` is, if any.
static QAbstractButton* cancelByLetter(QWidget* window, const QKeyEvent* k) {
    if (!(k->modifiers() & Qt::AltModifier)) return nullptr;
    const QKeySequence pressed(k->keyCombination());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window && b->isVisible() && b->isEnabled() && isCancelButton(b) &&
            QKeySequence::mnemonic(b->text()) == pressed)
            return b;
    return nullptr;
}

void TypedEntry::typedPress(QAbstractButton* b) {
    if (!m_typing || b->signalsBlocked()) return;
    // A cancel drops the typing and goes on: its window closes as it would without it.
    if (isCancelButton(b)) {
        dropTyped();
        return;
    }
    // A screen reader's press waits for the press to return: the refusal shows after it.
    if (commitTyped(true)) return;
    // Refused: the press ends without its click, so its handler reads no stale value; the message
    // follows and the field keeps the text for correction.
    b->blockSignals(true);
    QMetaObject::invokeMethod(
        b, [b] { unblockAfterPress(b); }, Qt::QueuedConnection);
    m_edit->setFocus(Qt::OtherFocusReason);
    m_line->selectAll();
}

bool TypedEntry::commitTyped(bool refuseLater) {
    if (!m_typing) return true;
    const QString text = m_typed.trimmed();
    if (takeTyped(text)) return true;
    if (!refuseLater) {
        MessageDlg(refusal(text), MsgType::Error, mbOk);
        m_line->selectAll();
        return false;
    }
    QPointer<QDateTimeEdit> edit = m_edit;
    QMetaObject::invokeMethod(
        m_edit,
        [this, edit, message = refusal(text)] {
            if (!edit) return;
            MessageDlg(message, MsgType::Error, mbOk);
            if (edit) m_line->selectAll();
        },
        Qt::QueuedConnection);
    return false;
}

bool TypedEntry::typeable(QChar c) const {
    return (c >= u'0' && c <= u'9') || m_chars.contains(c);
}

bool TypedEntry::typedKey(QKeyEvent* e) {
    const int k = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (e->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty() &&
            std::all_of(pasted.cbegin(), pasted.cend(), [this](QChar c) { return typeable(c); }))
            insert(pasted);
        e->accept();
        return true;
    }
    const QString text = e->text();
    if (!mods && text.size() == 1 && text.at(0).isPrint()) {
        // Letters are no part of a date or time and are left out.
        if (typeable(text.at(0))) insert(text);
        e->accept();
        return true;
    }
    if ((k == Qt::Key_Backspace || k == Qt::Key_Delete) && !mods) {
        if (!m_typing)
            setTyped(QString(), 0);
        else
            eraseTyped(m_typed, k);
        e->accept();
        return true;
    }
    if (!m_typing) return false;
    if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End) {
        QCoreApplication::sendEvent(m_line, e);
        return true;
    }
    if (k == Qt::Key_Escape && !mods) {
        // The first Esc undoes only the typing: the value from before is back and the window stays.
        restoreBefore();
        endTyping();
        sayValueBack(m_edit);
        e->accept();
        return true;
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
    // Esc is the field's while it holds typing: no window shortcut or cancel key takes it first.
    if (k->key() == Qt::Key_Escape && !(k->modifiers() & ~Qt::KeypadModifier)) {
        k->accept();
        return true;
    }
    const bool editKey = k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) ||
                         k->matches(QKeySequence::Cut) || k->matches(QKeySequence::SelectAll) ||
                         k->matches(QKeySequence::Undo);
    // Alt, Ctrl or Shift alone is no shortcut yet: the letter that follows decides.
    if (k->key() == Qt::Key_Alt || k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift ||
        k->key() == Qt::Key_Meta || k->key() == Qt::Key_AltGr)
        return false;
    if (cancelByLetter(m_edit->window(), k)) {
        dropTyped();
        return false;
    }
    const bool shortcut = (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) ||
                          (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
    if (shortcut && !editKey && !commitTyped()) {
        k->accept();
        return true;
    }
    return false;
}

// Tab takes the typed value before the focus moves: a refused text keeps the focus here, so that a
// screen reader hears the message and then this field, not the next field first.
bool TypedEntry::typedTab(QKeyEvent* e) {
    const int k = e->key();
    if (!m_typing || (k != Qt::Key_Tab && k != Qt::Key_Backtab) ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (commitTyped()) return false;
    e->accept();
    return true;
}

// Whether `w` is a cancel button or a part of one.
static bool inCancel(QWidget* w) {
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (isCancelButton(qobject_cast<QAbstractButton*>(p))) return true;
    return false;
}

void TypedEntry::typedFocusOut(QFocusEvent* e) {
    if (!m_typing || !m_edit->window()->isVisible()) return;
    // A click on a cancel gives it the focus before its press arrives: the typing goes, the click follows.
    if (e->reason() == Qt::MouseFocusReason && inCancel(QApplication::focusWidget())) {
        dropTyped();
        return;
    }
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
            if (inCancel(w)) {
                dropTyped();
                return false;
            }
            if (!commitTyped()) return true;
        }
    }
    return false;
}

} // namespace ui
