#pragma once
// The import host: shows the main table of the open address file and runs the import wizard on it.
// "&Weiter" runs the wizard and closes afterwards, also when the wizard was cancelled; "&Zurück" and
// Esc close without it.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

namespace grid {
class DataGrid;
}
class QPushButton;

class TEMSImport1 : public ui::Form {
    Q_OBJECT
public:
    TEMSImport1(const QString& datei, QWidget* owner = nullptr);
    ~TEMSImport1() override;
    grid::DataGrid* DBGrid1;
    QPushButton* Button2;
    QPushButton* Button1;
    db::Table tblZiel1;

    void Button2Click();
    // The result of the last import (for the caller and tests).
    qint64 importiert() const { return m_importiert; }

protected:
    void FormShow() override;

private:
    bool ZielTabelleOeffnen();
    QString m_datei;
    qint64 m_importiert = 0;
};
