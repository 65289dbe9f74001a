#pragma once
// Progress of long work. Logic reports to this interface and never opens a dialog itself; a window
// adapts it to a progress dialog (ui::ProgressDialog), tests to a recording double.
#include <QList>
#include <QtGlobal>

namespace db {

class Fortschritt {
public:
    virtual ~Fortschritt() = default;
    // `erledigt` of `gesamt` steps are done (gesamt 0: unknown).
    virtual void schritt(qint64 erledigt, qint64 gesamt) = 0;
    // True once the user asked to stop; the work stops at the next step.
    virtual bool abgebrochen() = 0;
};

// Test double: records every step and answers "cancel" once `abbrechenBei` steps are done.
class FortschrittProtokoll : public Fortschritt {
public:
    explicit FortschrittProtokoll(qint64 abbrechenBei = -1) : m_abbrechenBei(abbrechenBei) {}
    void schritt(qint64 erledigt, qint64 gesamt) override {
        schritte << erledigt;
        this->gesamt = gesamt;
    }
    bool abgebrochen() override {
        ++fragen;
        return m_abbrechenBei >= 0 && !schritte.isEmpty() && schritte.last() >= m_abbrechenBei;
    }

    QList<qint64> schritte; // `erledigt` of every report, in order
    qint64 gesamt = 0;      // the last total reported
    int fragen = 0;         // how often the work asked for a cancel

private:
    qint64 m_abbrechenBei;
};

} // namespace db
