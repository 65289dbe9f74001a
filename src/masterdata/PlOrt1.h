#pragma once
// "Plz/Orte": the postcode register a1ort on masterdata's tblPlz1 (list) and tblPlz2 (second cursor),
// with new, change, delete and take over. A row is taken when the list closes with OK and DialogErfolg
// is true; tblPlz1 then stands on it. Shown through plzListeZeigen (masterdata/Plz.h).
#include "masterdata/Listendialog.h"

class TPlOrt1 : public Listendialog {
    Q_OBJECT
public:
    explicit TPlOrt1(QWidget* owner = nullptr);

    db::Table& tabelle() const override;

public slots:
    void done(int r) override;

private:
    void FormShow() override;
    void BtnNeu1Click() override;
    void BtnEdit1Click() override;
    void BtnDel1Click() override;
    void Button1Click() override;
    void eintrag(int tag);

    QString m_alterIndex;
    bool m_indexGesetzt = false;
};

extern TPlOrt1* PlOrt1;

// Columns of the register on a grid (list and chooser).
void plzSpalten(grid::DataGrid* g, int ortBreite, int vorwahlBreite);
