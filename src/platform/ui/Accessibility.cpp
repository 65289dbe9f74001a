#include "Accessibility.h"
#include "TimeField.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

QString withoutAccelerator(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// The text of the label whose buddy the widget is, wherever the label sits in the window.
QString labelText(const QWidget* w) {
    for (const QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w) return withoutAccelerator(l->text());
    return QString();
}

// Qt names a combo box on Linux by the text it shows and leaves the label to a relation that not
// every screen reader follows: this one says its label first, its text as the value.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? labelText(widget()) : name;
        }
        case QAccessible::Value:
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = combo()->isEditable();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view() && combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedByLabel(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new ComboBoxAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Controls that would keep Tab for themselves: a date or time field steps through its parts, a
// multi-line text types a tab, a grid moves from cell to cell.
bool keepsTab(const QWidget* w) {
    // The program's typed time fields leave on Tab themselves, after taking the typed time.
    if (qobject_cast<const QDateTimeEdit*>(w)) return !dynamic_cast<const TypedEntry*>(w);
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->tabChangesFocus();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->tabChangesFocus();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w)) return v->tabKeyNavigation();
    return false;
}

class TabLeaves : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(ev);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || QApplication::focusWidget() != w || !keepsTab(w)) return false;
        QWidget* window = w->window();
        // A popup (a completer's list, a calendar) handles its keys itself.
        if (window->windowType() == Qt::Popup) return false;
        // The window moves the focus along its chain, as for any other control.
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
        return true;
    }
};

} // namespace

void setUpKeyboardAndNames() {
    static bool named = false;
    static QPointer<TabLeaves> tab;
    if (!qApp) return;
    if (!named) {
        QAccessible::installFactory(namedByLabel);
        named = true;
    }
    if (!tab) {
        tab = new TabLeaves(qApp);
        qApp->installEventFilter(tab);
    }
}

QString accessibleNameOf(QWidget* w) {
    QAccessibleInterface* i = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return i ? i->text(QAccessible::Name) : QString();
}

} // namespace ui
