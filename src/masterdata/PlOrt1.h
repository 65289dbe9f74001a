#pragma once
// "Plz/Orte": the postcode register a1ort on tblPlz1 (list) and tblPlz2 (second cursor), with new,
// change, delete and take over. A row is taken when the list closes with OK and DialogErfolg is true;
// tblPlz1 then stands on it.
#include "platform/ui/Form.h"

class QPushButton;
class QWidget;
namespace grid {
class DataGrid;
}

class TPlOrt1 : public ui::Form {
    Q_OBJECT
public:
    explicit TPlOrt1(QWidget* owner = nullptr);

    grid::DataGrid* DBGrid1;
    QWidget* Panel2;
    QPushButton* BtnNeu1;
    QPushButton* BtnEdit1;
    QPushButton* BtnDel1;
    QPushButton* Button1;
    QPushButton* BtnAbr1;

    void UpdateButtons();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void BtnNeu1Click();
    void BtnEdit1Click();
    void BtnDel1Click();
    void Button1Click();
    void eintrag(int tag);

    QString m_alterIndex;
    bool m_indexGesetzt = false;
};

extern TPlOrt1* PlOrt1;

// Columns of the register on a grid (list and chooser).
void plzSpalten(grid::DataGrid* g, int ortBreite, int vorwahlBreite);

// A row taken from the register.
struct PlzTreffer {
    bool genommen = false;
    QString land, plz, ort, vorwahl;
};

// Opens both cursors of the register on ADRDAT, shows the list and closes them again. With
// `uebernehmen` false (the main window) "&Übernehmen" is hidden and nothing is taken.
PlzTreffer plzListeZeigen(QWidget* owner, bool uebernehmen);
