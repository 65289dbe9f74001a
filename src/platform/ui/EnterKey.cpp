#include "EnterKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

bool isQtOwnDialog(const QWidget* window) {
    static const char* const names[] = {
        "QMessageBox",          "QFileDialog",      "QInputDialog",        "QWizard",
        "QColorDialog",         "QFontDialog",      "QProgressDialog",     "QErrorMessage",
        "QAbstractPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog",
    };
    for (const char* n : names)
        if (window->inherits(n)) return true;
    return false;
}

namespace {

const char* const kKeepEnter = "bvKeepsEnter";
const char* const kMovesOn = "bvEnterMovesNext";
const char* const kPassedOver = "bvEnterPassesOver";

bool g_on = false;

// Whether Enter on this focus widget should move on: only inside our own dialogs, where the setting or a
// mark asks for it, and not where Enter has a meaning of its own.
bool movesOn(QWidget* w) {
    QWidget* window = w->window();
    if (!qobject_cast<QDialog*>(window) || isQtOwnDialog(window)) return false;
    bool marked = false;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property(kKeepEnter).toBool()) return false;
        marked = marked || p->property(kMovesOn).toBool();
        if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return false;
        if (p == window) break;
    }
    if (!g_on && !marked) return false;
    // A button presses, unless it is marked itself.
    return !qobject_cast<QPushButton*>(w) || w->property(kMovesOn).toBool();
}

// Whether Enter on this focus widget presses it: a push or tool button ("...", OK) presses on Enter as on
// the space bar, wherever it stands, unless it is marked to move on or sits where Enter is kept.
// Qt's own dialogs press their buttons themselves.
QAbstractButton* pressedByEnter(QWidget* w) {
    if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w)) return nullptr;
    auto* b = static_cast<QAbstractButton*>(w);
    if (!b->isEnabled() || b->property(kMovesOn).toBool()) return nullptr;
    QWidget* window = w->window();
    if (window->windowType() == Qt::Popup || isQtOwnDialog(window)) return nullptr;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property(kKeepEnter).toBool()) return nullptr;
        if (p == window) break;
    }
    return b;
}

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(ev);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        // Only the first delivery, to the focus widget; the key travelling on to parents is not ours.
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || w->window()->focusWidget() != w) return false;
        if (QAbstractButton* b = pressedByEnter(w)) {
            // A button that does not answer Enter itself (auto-default off, a tool button, outside a
            // dialog) would leave it to the dialog's default button or to nobody.
            b->click();
            return true;
        }
        if (!movesOn(w)) return false;
        enterMoveOn(w);
        return true;
    }
};

QPointer<EnterFilter> g_filter;

void ensureInstalled() {
    if (g_filter || !qApp) return;
    g_filter = new EnterFilter(qApp);
    qApp->installEventFilter(g_filter);
}

} // namespace

void enterPressesButtons() {
    ensureInstalled();
}

void setEnterMovesNext(bool on) {
    g_on = on;
    if (on) ensureInstalled();
}

bool enterMovesNext() {
    return g_on;
}

void keepEnter(QWidget* widget, bool keep) {
    if (widget) widget->setProperty(kKeepEnter, keep);
}

void enterMoveOn(QWidget* w) {
    if (!w) return;
    // A Tab to the window moves field by field, focus proxies included (a Tab to a date field would
    // move between the parts of the date).
    QWidget* window = w->window();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
    // Side buttons ("...") are reached by Tab only: Enter goes on from field to field.
    for (int i = 0; i < 50; ++i) {
        QWidget* now = window->focusWidget();
        if (!now || now == w || !now->property(kPassedOver).toBool()) break;
        QKeyEvent further(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &further);
    }
}

void enterPassesOver(QWidget* widget) {
    if (widget) widget->setProperty(kPassedOver, true);
}

void enterAlwaysMovesNext(QWidget* widget) {
    if (!widget) return;
    widget->setProperty(kMovesOn, true);
    ensureInstalled();
}

} // namespace ui
