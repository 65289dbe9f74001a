#pragma once
// The scheduler window: the scheduler over the event and resource tables of the shared database,
// the view menu, the window state kept per workstation (a1stamm2: TFe maximized, TiRe the view) and
// the tool button that opens the appointment list.
#include "calendar/TerminSpeicher.h"
#include "platform/scheduler/Geometry.h"
#include "platform/ui/Form.h"

#include <memory>

class QAction;
class QToolButton;

namespace scheduler {
class SchedulerView;
}

class TDevTerminverwaltung1 : public ui::Form {
    Q_OBJECT
public:
    // `termine`: the database of TerminDev1 and ResourcesDev1; `reihenfolge`: the workstation's
    // database (a1termorder for the column order, a1stamm2 for the window state).
    TDevTerminverwaltung1(db::Database& termine, db::Database& reihenfolge, QWidget* parent = nullptr);
    ~TDevTerminverwaltung1() override;

    // Checks that the event and resource tables are there; false after the messages (the window is
    // then not shown). The result also goes to DialogErfolg.
    bool OpenSchedulerTables();
    // The window state of the last closing: maximized, and the view it showed.
    void SetupScheduler();
    // 0 day view, 2 week, 3 month, 4 year.
    int ActiveViewNumber() const;

    scheduler::SchedulerView* cxScheduler1;
    kalender::TerminSpeicher* speicher() const { return m_speicher.get(); }
    QAction* Ende1;
    QAction* MPTag1;
    QAction* MPWoche2;
    QAction* MPMonat1;
    QAction* MPJahr1;
    QToolButton* AdvToolButton1;   // "&Terminliste"
    QToolButton* SpBtnTerminEnde1; // "Ende"

    void done(int r) override;

private:
    void zeigeAnsicht(scheduler::ViewKind v);
    void AdvToolButton1Click();
    void listeVerfuegbar();
    void FormClose();

    db::Database& m_termine;
    db::Database& m_reihenfolge;
    std::unique_ptr<kalender::TerminSpeicher> m_speicher;
    bool m_geschlossen = false;
    bool m_lesefehlerGezeigt = false;
};
