#pragma once
// Progress of long work. Logic reports to this interface and never opens a dialog itself; a window
// adapts it to a progress dialog (ui::ProgressDialog), tests to a recording double.
#include <QList>
#include <QtGlobal>

namespace db {

class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` steps are done (total 0: unknown).
    virtual void step(qint64 done, qint64 total) = 0;
    // True once the user asked to stop; the work stops at the next step.
    virtual bool cancelled() = 0;
    // Long work calls this every few dozen milliseconds between its steps, so that a window can paint
    // and take a click on its cancel button (which the work sees at its next cancelled()).
    virtual void alive() {}
};

// Test double: records every step and answers "cancel" once `cancelAt` steps are done.
class ProgressRecorder : public Progress {
public:
    explicit ProgressRecorder(qint64 cancelAt = -1) : m_cancelAt(cancelAt) {}
    void step(qint64 done, qint64 total) override {
        steps << done;
        this->total = total;
    }
    bool cancelled() override {
        ++asks;
        return m_cancelAt >= 0 && !steps.isEmpty() && steps.last() >= m_cancelAt;
    }

    QList<qint64> steps; // `done` of every report, in order
    qint64 total = 0;    // the last total reported
    int asks = 0;        // how often the work asked for a cancel

private:
    qint64 m_cancelAt;
};

} // namespace db
