#pragma once
// Edits one long text of a row its opener has opened and positioned, and writes it back on "&OK":
// with Tag 1 the text `TextM` of a task, with any other Tag the note `Notiz2` of an address's
// supplement row.
#include "platform/ui/Form.h"

class QPlainTextEdit;
class QPushButton;
namespace db {
class DataSet;
}

class TZeigeMemo1 : public ui::Form {
    Q_OBJECT
public:
    // On the row of the second cursor (`tblTable2` of DM1).
    explicit TZeigeMemo1(QWidget* owner = nullptr);
    TZeigeMemo1(db::DataSet& zeile, QWidget* owner);

    QPlainTextEdit* Memo1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbbruch1;

    // The column the Tag chooses.
    static QString spalte(int tag);

private:
    void FormShow() override;
    void BtnOk1Click();

    db::DataSet& m_zeile;
};
