#pragma once
// "Ressourcenverwaltung für Termine": the scheduler's resources (ResourcesDev1) with their colours;
// new, change and delete (with or without their appointments). At least one resource always stays.
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QToolButton;
namespace grid {
class DataGrid;
}

class TResSourceListe1 : public ui::Form {
    Q_OBJECT
public:
    explicit TResSourceListe1(QWidget* owner = nullptr);

    // The opener: shows the list modally and lets the user order follow the resources afterwards.
    static int zeige(const Fensterregister::Aufruf& a);

    db::Query tblResListe1; // the grid's rows, its own cursor
    grid::DataGrid* DBGrid1;
    QToolButton* SpBtnNeu1;
    QToolButton* SpBtnEdit1;
    QToolButton* SpBtnDel1;
    QToolButton* SpeedButton1; // "Zurück"

    void SpBtnNeu1Click();
    void SpBtnEdit1Click();
    void SpBtnDel1Click();

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void UpdateButtons();
    void neuLesen(qint64 aufNummer);
    // ResourceID of the grid's current row; 0 when there is none.
    qint64 aktuelleNummer();
};

extern TResSourceListe1* ResSourceListe1;
