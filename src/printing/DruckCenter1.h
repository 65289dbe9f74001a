#pragma once
// "Druckcenter": the registered report forms (a1dc on tblDruckCenter1, opened by the caller with the
// address file's companion tables), with new, change, delete, view filter, print scope, print and
// preview.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "printing/Druckauftrag.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
namespace grid {
class DataGrid;
}

class TDruckCenter1 : public ui::Form {
    Q_OBJECT
public:
    explicit TDruckCenter1(QWidget* owner = nullptr);
    ~TDruckCenter1() override;

    QToolButton* SpBtnPrint1;
    QToolButton* SpBtnPrev1;
    QToolButton* AdvToolButton3;
    QToolButton* SpBtnAdd1;
    QToolButton* SpBtnEdit1;
    QToolButton* SpBtnDel1;
    QToolButton* SpBtnView1;
    QGroupBox* RadioGroup1;
    grid::DataGrid* DBGrid2;
    QLineEdit* AdvEdit1;
    QLabel* GradientLabel1;
    QMenu* PopupMenu1;
    QAction* Formularnameausderlisteentfernen1;
    // The window's print query (the appointment list).
    db::Query tblQDruck1;

    // The print scope: 0 all listed addresses, 1 only the current address.
    int druckUmfang() const;
    void setzeDruckUmfang(int umfang);
    druckcenter::DruckFenster druckFenster();

    void SpBtnPrint1Click();
    void SpBtnPrev1Click();
    void SpBtnAdd1Click();
    void SpBtnEdit1Click();
    void SpBtnDel1Click();
    void SpBtnView1Click();
    void FormularnameEntfernen();
    void WechsleDruckUmfang();
    void SetzeKnoepfe();

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void FormClose();
    void drucken(int optionswort);
    void ZeigeVorlagenAnzahl();
    void ZeigeAnsichtText(int item);
    void SetzeSortierung(int wahl);
    bool leer();

    QButtonGroup* m_umfang;
    bool m_geschlossen = false;
};

extern TDruckCenter1* DruckCenter1;
