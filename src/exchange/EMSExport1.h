#pragma once
// The export host: shows the table to export (its name in "Quelldatei") and runs the export dialog on
// it. "&Weiter" runs the dialog and closes afterwards; "&Zurück" and Esc close without it. The caller
// opens tblQuelle1 before it shows the host.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

namespace grid {
class DataGrid;
}
class QLineEdit;
class QPushButton;

class TEMSExport1 : public ui::Form {
    Q_OBJECT
public:
    TEMSExport1(QWidget* owner = nullptr);
    ~TEMSExport1() override;
    grid::DataGrid* DBGrid1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* Button1;
    db::Table tblQuelle1;

    // Binds the grid to the opened source.
    void zeigeQuelle();
    void BitBtn1Click();

protected:
    void FormShow() override;
};
