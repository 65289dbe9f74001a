#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;

namespace ui {

// Asked now and then while long work runs on the GUI thread. After a short delay it shows a small
// modal box (object name "AbbruchBox") with the text and "Abbrechen" (Esc answers it too) and lets
// the window react; from then on it answers true once the user cancelled.
class CancelPrompt {
public:
    explicit CancelPrompt(const QString& text, int delayMs = 500);
    ~CancelPrompt();
    CancelPrompt(const CancelPrompt&) = delete;
    CancelPrompt& operator=(const CancelPrompt&) = delete;

    bool operator()(); // true: stop the work
    bool cancelled() const { return m_cancelled; }

private:
    QString m_text;
    int m_delayMs;
    QElapsedTimer m_clock;
    qint64 m_lastLook = 0;
    QPointer<QProgressDialog> m_box;
    bool m_cancelled = false;
    bool m_arrow = false;
};

} // namespace ui
