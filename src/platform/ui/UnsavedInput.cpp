#include "UnsavedInput.h"

#include "Accessibility.h"
#include "Buttons.h"
#include "EnterKey.h"
#include "MessageDlg.h"
#include "TypedEntry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

// On a field: its content when the user's first input since entering it arrived.
const char* const kBefore = "bvContentBefore";
// On a dialog: the widget that took the focus last, so that coming back from another window (a message,
// a pick list) is no new entering.
const char* const kEntered = "bvEnteredWidget";
// On a form of a record: its question is set up.
const char* const kGuarded = "bvAsksBeforeDropping";

// The field `w` is or belongs to (the line of a combo or spin box, the page of a text edit); null for
// anything else, a grid's cell editor included (the grid undoes its own edits).
QWidget* fieldOf(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(p)) return nullptr;
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
            qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p)) {
            w = p;
            break;
        }
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QCheckBox*>(w))
        return w;
    return nullptr;
}

bool inOwnDialog(const QWidget* w) {
    const QWidget* window = w->window();
    return qobject_cast<const QDialog*>(window) && !isQtOwnDialog(window);
}

QVariant contentOf(const QWidget* field) {
    return field->metaObject()->userProperty().read(field);
}

bool typingDate(QWidget* field) {
    auto* t = dynamic_cast<TypedEntry*>(field);
    return t && t->isTyping();
}

bool isEsc(const QKeyEvent* k) {
    return k->key() == Qt::Key_Escape && !(k->modifiers() & ~Qt::KeypadModifier);
}

// The focused field whose content the user changed since entering it, if Esc has something to put back.
QWidget* changedField() {
    QWidget* field = fieldOf(QApplication::focusWidget());
    // A date or time field undoes its own typing and keeps what a Tab or a button took.
    if (!field || !inOwnDialog(field) || dynamic_cast<TypedEntry*>(field)) return nullptr;
    const QVariant before = field->property(kBefore);
    if (!before.isValid() || contentOf(field) == before) return nullptr;
    return field;
}

class EscFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::FocusIn:
            entered(o);
            break;
        case QEvent::KeyPress:
            // Put back where the Esc would close the window: a field that takes Esc itself keeps it.
            if (isEsc(static_cast<QKeyEvent*>(e))) return o == focusWindow() && putBack(e);
            firstInput(o);
            break;
        case QEvent::ShortcutOverride:
            // Esc is the field's while it has something to put back: no shortcut or cancel takes it first.
            if (isEsc(static_cast<QKeyEvent*>(e)) && fieldOf(o) && fieldOf(o) == changedField()) {
                e->accept();
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::InputMethod:
            firstInput(o);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void entered(QObject* o) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w != QApplication::focusWidget() || !inOwnDialog(w)) return;
        QWidget* window = w->window();
        QWidget* field = fieldOf(w);
        QObject* now = field ? field : w;
        if (window->property(kEntered).value<QObject*>() == now) return;
        window->setProperty(kEntered, QVariant::fromValue<QObject*>(now));
        // What the program fills in before the user's first key is no change of the user's.
        if (field) field->setProperty(kBefore, QVariant());
    }

    // The content from before the user's first key, click or composed text in the field.
    static void firstInput(QObject* o) {
        QWidget* field = fieldOf(o);
        if (!field || field != fieldOf(QApplication::focusWidget()) || field->property(kBefore).isValid() ||
            !inOwnDialog(field))
            return;
        field->setProperty(kBefore, contentOf(field));
    }

    static QWidget* focusWindow() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->window() : nullptr;
    }

    static bool putBack(QEvent* e) {
        QWidget* field = changedField();
        if (!field) return false;
        field->metaObject()->userProperty().write(field, field->property(kBefore));
        e->accept();
        sayValueBack(field);
        return true;
    }
};

QPointer<EscFilter> g_esc;

// The question and what the form was filled with.
class DropGuard : public QObject {
public:
    explicit DropGuard(QDialog* form) : QObject(form), m_form(form) {
        form->installEventFilter(this);
        form->setProperty(kGuarded, true);
    }

private:
    bool holdsInput() const {
        for (const auto& [field, filled] : m_filled)
            if (field && contentOf(field) != filled) return true;
        for (QDateTimeEdit* d : m_form->findChildren<QDateTimeEdit*>())
            if (typingDate(d)) return true;
        return false;
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_form) return false;
        switch (e->type()) {
        case QEvent::Show:
            // The fill runs in the form's own show: what it holds afterwards is the saved state.
            if (!e->spontaneous())
                QMetaObject::invokeMethod(this, &DropGuard::takeFill, Qt::QueuedConnection);
            break;
        case QEvent::KeyPress:
            // An Esc no field took closes the form.
            if (isEsc(static_cast<QKeyEvent*>(e)) && !mayClose()) {
                e->accept();
                return true;
            }
            break;
        case QEvent::Close:
            // The window's own close; the program's close after a save goes on.
            if (e->spontaneous() && !mayClose()) {
                e->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    void takeFill() {
        m_filled.clear();
        for (QWidget* w : m_form->findChildren<QWidget*>())
            if (w->window() == m_form && fieldOf(w) == w) m_filled.append({w, contentOf(w)});
        // A cancel, however pressed (a click, the space bar, Enter, its letter, a screen reader's press),
        // releases before it clicks: a "Nein" holds the click back.
        for (QAbstractButton* b : m_form->findChildren<QAbstractButton*>()) {
            if (b->window() != m_form || !isCancelButton(b) || m_hooked.contains(b)) continue;
            m_hooked.append(b);
            connect(b, &QAbstractButton::released, this, [this, b] {
                if (mayClose()) return;
                b->blockSignals(true);
                QMetaObject::invokeMethod(
                    b, [b] { b->blockSignals(false); }, Qt::QueuedConnection);
            });
        }
    }

    bool mayClose() {
        if (m_asking || !m_form->isVisible() || !holdsInput()) return true;
        m_asking = true;
        const int answer =
            MessageDlg(QStringLiteral("Eingaben verwerfen?"), MsgType::Confirmation, mbYes | mbNo, mbNo);
        m_asking = false;
        return answer == mrYes;
    }

    QDialog* m_form;
    QList<std::pair<QPointer<QWidget>, QVariant>> m_filled;
    QList<QPointer<QAbstractButton>> m_hooked;
    bool m_asking = false;
};

} // namespace

void escPutsInputBack() {
    if (g_esc || !qApp) return;
    g_esc = new EscFilter(qApp);
    qApp->installEventFilter(g_esc);
}

void sayValueBack(QWidget* field) {
    if (!field || !readerListens()) return;
    QAccessibleEvent heard(field, QAccessible::Focus);
    tellReader(heard);
}

void askBeforeDroppingInput(QDialog* form) {
    if (form && !form->property(kGuarded).toBool()) new DropGuard(form);
}

} // namespace ui
