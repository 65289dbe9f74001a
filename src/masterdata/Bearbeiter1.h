#pragma once
// "Bearbeiter": the list of editors on DM1->tblBearb1, which the caller has opened; new, change and
// delete of an editor with its rights row.
#include "platform/ui/Form.h"

class QToolBar;
class QToolButton;
namespace grid {
class DataGrid;
}

class TBearbeiter1 : public ui::Form {
    Q_OBJECT
public:
    explicit TBearbeiter1(QWidget* owner = nullptr);

    QToolBar* ToolBar1;
    QToolButton* SpBtnEdit1;
    QToolButton* SpBtnDel1;
    QToolButton* SpBtnNew1;
    QToolButton* AdvToolButton1;
    grid::DataGrid* DBGrid1;

protected:
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SpBtnNew1Click();
    void SpBtnEdit1Click();
    void SpBtnDel1Click();
    // False when the rights table could not be opened (its message is shown).
    bool DeleteEditorRights(const QString& name);
    void UpdateButtons();
    bool hatZeilen();
};

extern TBearbeiter1* Bearbeiter1;
