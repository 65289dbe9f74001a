#pragma once
// "Plz/Ort auswählen": the rows of one postcode that the lookup left on masterdata's tblPlz2. Tag 1
// when a row was taken (tblPlz2 stands on it), 0 otherwise. Other subsystems reach it through
// plzSuchen (masterdata/Plz.h).
#include "platform/ui/Form.h"

class QPushButton;
namespace grid {
class DataGrid;
}

class TPlzMehrfach1 : public ui::Form {
    Q_OBJECT
public:
    explicit TPlzMehrfach1(QWidget* owner = nullptr);

    grid::DataGrid* DBGrid1;
    QPushButton* BtnUeber1;
    QPushButton* BtnAbr1;

    void UpdateButtons();

public slots:
    void done(int r) override;

private:
    void FormShow() override;
    void BtnUeber1Click();
};

extern TPlzMehrfach1* PlzMehrfach1;
