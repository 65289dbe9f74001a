#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace ui {

// Runs a dialog modally, as every window of the program does in place of exec(); returns the
// dialog's result().
int execModal(QDialog* dlg);

// While it lives, remembers which control has the keyboard; when it ends (the child window it was made for
// has closed), that control's window is active again and the control has the focus, with its caret,
// focus frame and a focus event for screen readers, as if the user had come back to it (a control the
// desktop gave the keyboard back to as the child closed was heard then, and is not said again). A control
// gone meanwhile leaves the focus to its window, a window gone to the program's main window. Every child
// window run by execModal, every message box and every file dialog goes through it.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_seen; // the control took the focus again before the end
};

// From a worker: runs `f` on the thread of `empfaenger` (the window's) and waits until it has run, e.g. a
// question the work needs answered before it goes on. An exception `f` throws is thrown on here, on the
// worker, never across the window's event loop. On the window's own thread `f` simply runs. Work the
// window waits for (db::offthread::run) asks through db::offthread::askWaiting: once the program quits,
// `f` does not run and the answer is false, which the work takes as "Abbruch".
bool imFensterWarten(QObject* empfaenger, const std::function<void()>& f);

} // namespace ui

namespace ui::testing {

// While an instance lives, execModal() does not enter an event loop: it shows the dialog
// (offscreen), lets pending events run once (so activation handlers run), calls the handler
// registered for the dialog's objectName (or else its class name, with or without namespace)
// with it, and returns dlg->result(). The handler fills widgets found by objectName and confirms
// (e.g. clicks "BtnOk1"). A dialog the handler leaves open is rejected afterwards, as if Esc was
// pressed. Unhandled dialogs are shown, rejected and recorded. Instances nest; the innermost runs.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Queued; one handler per call, FIFO per name.
    DialogScript& on(const QString& objectNameOrClass, std::function<void(QDialog*)> handler);
    // Runs for every dialog right when it is shown, before its activation and its handler (e.g. to look
    // at every window).
    DialogScript& onEvery(std::function<void(QDialog*)> look);
    // Runs for every dialog no queued handler is there for, after its activation, as a handler would
    // (e.g. to walk every window by keyboard); such a dialog counts as handled.
    DialogScript& otherwise(std::function<void(QDialog*)> handler);
    QStringList opened() const;    // objectNames (or class names) of every dialog run, in order
    QStringList unhandled() const; // those of them no handler was queued for
    int pendingHandlers() const;   // queued handlers not used yet

    // Used by execModal.
    static DialogScript* current();
    int run(QDialog* dlg);

private:
    QHash<QString, QList<std::function<void(QDialog*)>>> m_handlers;
    std::function<void(QDialog*)> m_every;
    std::function<void(QDialog*)> m_otherwise;
    QStringList m_opened;
    QStringList m_unhandled;
    DialogScript* m_previous = nullptr;
};

} // namespace ui::testing
