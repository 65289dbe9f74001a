#pragma once
// The window side of db::Progress: a progress dialog with "Abbrechen" that appears only when the
// work lasts longer than half a second. It only sets its values: a wait (db::offthread::run) paints it
// and serves its "Abbrechen"; work on the window's thread itself lets the window paint now and then
// through db::offthread::serveWindow, under a gate that holds the user's other input back until the
// progress ends.
#include "platform/db/OffThread.h"
#include "platform/db/Progress.h"
#include "platform/ui/CancelInput.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <optional>

class QProgressDialog;
class QWidget;

namespace ui {

class ProgressDialog : public db::Progress {
public:
    explicit ProgressDialog(QWidget* owner, const QString& text, int showAfterMs = 500);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    void step(qint64 done, qint64 total) override;
    bool cancelled() override;
    // The window's events were served a moment ago (a dialog's loop ended): before the box shows, their
    // next turn comes a period from now, not at the next step.
    void windowServedJustNow();
    // The line above the bar, when it says more than the title (empty: the title).
    void setText(const QString& text);

    // The dialog, once shown (null before); for tests.
    QProgressDialog* dialog() const;

private:
    void update(qint64 done, qint64 total);
    // The window's events now and then while the window's thread works itself; nothing within a wait.
    void serve();
    QWidget* m_owner;
    QString m_text;
    QString m_line;
    int m_showAfterMs;
    QElapsedTimer m_since;
    QElapsedTimer m_lastPaint;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
    std::optional<db::offthread::CancelControl> m_control;
    std::optional<db::offthread::InputGate> m_gate; // from the first serve() on
};

} // namespace ui
