#include "Accessibility.h"
#include "EnterKey.h"
#include "TimeField.h"
#include "UnsavedInput.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>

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

// A tab bar is named by the tab it shows, but says nothing when another tab comes up: screen readers kept
// the first tab's name ("Notiz") whatever page was shown.
void nameFollowsTab(QTabBar* bar) {
    if (bar->property("bvNameFollowsTab").toBool()) return;
    bar->setProperty("bvNameFollowsTab", true);
    QObject::connect(bar, &QTabBar::currentChanged, bar, [bar] {
        QAccessibleEvent changed(bar, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

class TabLeaves : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Polish) {
            if (auto* bar = qobject_cast<QTabBar*>(obj)) nameFollowsTab(bar);
            return false;
        }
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
    enterPressesButtons();
    escPutsInputBack();
}

namespace {

void tabCollectLayout(QLayout* layout, QList<QWidget*>& out);

void tabCollectWidget(QWidget* w, QList<QWidget*>& out) {
    if (!w || w->isWindow()) return;
    // A frame that only holds controls (a group box, a panel) is read through; a control is one stop.
    if (w->layout() && !(w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
        tabCollectLayout(w->layout(), out);
        return;
    }
    if ((w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) out << w;
}

void tabCollectItem(QLayoutItem* item, QList<QWidget*>& out) {
    if (!item) return;
    if (item->widget())
        tabCollectWidget(item->widget(), out);
    else if (item->layout())
        tabCollectLayout(item->layout(), out);
}

void tabCollectLayout(QLayout* layout, QList<QWidget*>& out) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        struct Platz {
            int zeile, spalte, nummer;
        };
        QList<Platz> plaetze;
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            plaetze.append({r, c, i});
        }
        std::stable_sort(plaetze.begin(), plaetze.end(), [](const Platz& a, const Platz& b) {
            return a.zeile != b.zeile ? a.zeile < b.zeile : a.spalte < b.spalte;
        });
        for (const Platz& p : plaetze)
            tabCollectItem(grid->itemAt(p.nummer), out);
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        tabCollectItem(layout->itemAt(i), out);
}

} // namespace

void tabOrderAsLaidOut(QWidget* root) {
    if (!root || !root->layout()) return;
    QList<QWidget*> folge;
    tabCollectLayout(root->layout(), folge);
    for (qsizetype i = 1; i < folge.size(); ++i)
        QWidget::setTabOrder(folge[i - 1], folge[i]);
}

QString accessibleNameOf(QWidget* w) {
    QAccessibleInterface* i = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return i ? i->text(QAccessible::Name) : QString();
}

namespace {
QAccessible::UpdateHandler installedHandler() {
    const QAccessible::UpdateHandler h = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(h);
    return h;
}
} // namespace

bool readerListens() {
    return QAccessible::isActive() || installedHandler();
}

void tellReader(QAccessibleEvent& event) {
    if (QAccessible::isActive()) {
        QAccessible::updateAccessibility(&event);
        return;
    }
    // Qt drops every update while its accessibility is off, an installed handler's included.
    if (const QAccessible::UpdateHandler h = installedHandler()) h(&event);
}

} // namespace ui
