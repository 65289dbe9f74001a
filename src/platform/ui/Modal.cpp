#include "Modal.h"

#include "Accessibility.h"
#include "Hourglass.h"
#include "WindowSize.h"

#include "platform/db/OffThread.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <exception>

namespace ui {

bool imFensterWarten(QObject* empfaenger, const std::function<void()>& f) {
    if (QThread::currentThread() == empfaenger->thread()) {
        f();
        return true;
    }
    // Work the window waits for asks through the wait, which answers while it serves the window and
    // refuses once the program quits: a call queued to the window then would wait for good.
    if (const QCoreApplication* app = QCoreApplication::instance();
        app && empfaenger->thread() == app->thread() && db::offthread::windowWaits())
        return db::offthread::askWaiting(f);
    std::exception_ptr fehler;
    QMetaObject::invokeMethod(
        empfaenger,
        [&] {
            try {
                f();
            } catch (...) {
                fehler = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (fehler) std::rethrow_exception(fehler);
    return true;
}

namespace {

// The window that takes the keyboard when the one it was in is gone: the open modal window, else the
// main window (the first visible window without a parent).
QWidget* fallbackWindow() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (w->inherits("QMainWindow")) return w;
        if (!any && !w->parentWidget()) any = w;
    }
    return any;
}

// Sees the control take the keyboard again while the child is up or as it closes (its window activated
// again by the desktop): the reader has heard the control then.
class FocusSeen : public QObject {
public:
    explicit FocusSeen(QWidget* control) : QObject(control) { control->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) seen = true;
        return false;
    }
};

} // namespace

FocusReturn::FocusReturn() : m_focus(QApplication::focusWidget()), m_window(QApplication::activeWindow()) {
    if (!m_window && m_focus) m_window = m_focus->window();
    if (m_focus) m_seen = new FocusSeen(m_focus);
}

FocusReturn::~FocusReturn() {
    const bool heard = m_seen && static_cast<FocusSeen*>(m_seen.data())->seen;
    delete m_seen.data();
    if (!qApp) return;
    QWidget* control = m_focus.data();
    if (control && (!control->isVisible() || !control->isEnabled())) control = nullptr;
    QWidget* window = control ? control->window() : m_window.data();
    if (!window || !window->isVisible()) window = fallbackWindow();
    if (!window) return;
    // Another modal window still up (the child opened a further one) keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal != window && !modal->isAncestorOf(window))
        return;
    if (!control) control = window->focusWidget();
    window->activateWindow();
    if (!control) {
        window->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QApplication::focusWidget() != control) {
        control->setFocus(Qt::OtherFocusReason);
    } else if (!heard) {
        // The control kept the focus through the child: screen readers hear where the keyboard is again
        // and the caret and the focus frame come back.
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(control, &in);
        QAccessibleEvent focus(control, QAccessible::Focus);
        tellReader(focus);
    }
}

int execModal(QDialog* dlg) {
    if (!dlg) return QDialog::Rejected;
    // Every window opens within the screen, frame and buttons included.
    fitToScreen(dlg);
    FocusReturn back;
    if (auto* script = testing::DialogScript::current()) return script->run(dlg);

    // A dialog opened while a wait cursor is up still wants the arrow.
    const bool waiting = hourglassActive();
    if (waiting) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QPointer<QDialog> guard(dlg);
    dlg->exec();
    if (waiting) QGuiApplication::restoreOverrideCursor();
    return guard ? guard->result() : int(QDialog::Rejected);
}

} // namespace ui

namespace ui::testing {

namespace {
DialogScript* g_currentDialog = nullptr;

QString nameOf(const QDialog* dlg) {
    return dlg->objectName().isEmpty() ? QString::fromLatin1(dlg->metaObject()->className())
                                       : dlg->objectName();
}
} // namespace

DialogScript::DialogScript() : m_previous(g_currentDialog) {
    g_currentDialog = this;
}

DialogScript::~DialogScript() {
    if (g_currentDialog == this) g_currentDialog = m_previous;
}

DialogScript& DialogScript::on(const QString& objectNameOrClass, std::function<void(QDialog*)> handler) {
    m_handlers[objectNameOrClass].append(std::move(handler));
    return *this;
}

DialogScript& DialogScript::onEvery(std::function<void(QDialog*)> look) {
    m_every = std::move(look);
    return *this;
}

DialogScript& DialogScript::otherwise(std::function<void(QDialog*)> handler) {
    m_otherwise = std::move(handler);
    return *this;
}

QStringList DialogScript::opened() const {
    return m_opened;
}

QStringList DialogScript::unhandled() const {
    return m_unhandled;
}

int DialogScript::pendingHandlers() const {
    int n = 0;
    for (const auto& queue : m_handlers)
        n += int(queue.size());
    return n;
}

DialogScript* DialogScript::current() {
    return g_currentDialog;
}

int DialogScript::run(QDialog* dlg) {
    const QString name = nameOf(dlg);
    m_opened.append(name);

    const QString className = QString::fromLatin1(dlg->metaObject()->className());
    const QString shortClass = className.section(QStringLiteral("::"), -1);
    std::function<void(QDialog*)> handler;
    for (const QString& key : {dlg->objectName(), className, shortClass}) {
        auto it = m_handlers.find(key);
        if (!key.isEmpty() && it != m_handlers.end() && !it->isEmpty()) {
            handler = it->takeFirst();
            break;
        }
    }

    QPointer<QDialog> guard(dlg);
    const bool wasModal = dlg->testAttribute(Qt::WA_ShowModal);
    dlg->setAttribute(Qt::WA_ShowModal, true);
    dlg->setResult(0);
    dlg->show();
    if (m_every) m_every(dlg);
    dlg->activateWindow();
    QCoreApplication::processEvents();

    if (guard) {
        if (handler) {
            handler(dlg);
        } else if (m_otherwise) {
            m_otherwise(dlg);
        } else {
            m_unhandled.append(name);
            qWarning("DialogScript: no handler for dialog \"%s\"; rejected", qPrintable(name));
        }
    }
    if (!guard) return QDialog::Rejected;
    if (dlg->isVisible()) dlg->reject();
    if (dlg->isVisible())
        dlg->hide(); // a dialog that refuses to close on reject() still ends its modal run here
    dlg->setAttribute(Qt::WA_ShowModal, wasModal);
    return dlg->result();
}

} // namespace ui::testing
