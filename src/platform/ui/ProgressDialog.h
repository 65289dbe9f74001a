#pragma once
// The window side of db::Progress: a progress dialog with "Abbrechen" that appears only when the
// work lasts longer than half a second.
#include "platform/db/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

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
    QProgressDialog* dialog() const { return m_dialog; }

private:
    void update(qint64 done, qint64 total);
    QWidget* m_owner;
    QString m_text;
    QString m_line;
    int m_showAfterMs;
    QElapsedTimer m_since;
    QElapsedTimer m_lastPaint;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

} // namespace ui
