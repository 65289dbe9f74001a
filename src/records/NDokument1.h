#pragma once
// Entry of one kind name ("neu" with Tag 0, "ändern" with Tag 1) in the table ArtTabelle names:
// 0 the document kinds, 1 the contact kinds, 2 the table open on tblDatei2 (remark texts). The saved
// name is left in SQLText; a new name equal to an existing one is saved only after a warning.
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Table;
}

class TNDokument1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNDokument1(QWidget* owner = nullptr);

    QLabel* cxLabel4;
    QLineEdit* cxTextEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    // The table of ArtTabelle, or nullptr for another value.
    static db::Table* tabelle();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    void BtnOk1Click();
};

extern TNDokument1* NDokument1;
