#pragma once
// "Feldbeschreibung für SQL": which column name stands behind each field label of the address file's
// main table, and what kind of value it holds, for statements typed in the SQL entry. Only displays.
#include "platform/ui/Form.h"

class QPushButton;
class QTableWidget;

class TZeigFeldbeschreibung1 : public ui::Form {
    Q_OBJECT
public:
    explicit TZeigFeldbeschreibung1(const QString& datei, QWidget* owner = nullptr);

    QTableWidget* StringGrid1;
    QPushButton* BtnSp1;

    // Writes the rows from the main table's columns as they are named now.
    void FillGrid();

protected:
    void FormActivate() override;

private:
    QString m_datei;
};
