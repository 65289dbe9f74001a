#pragma once
// "Wiedervorlage": sets or changes the resubmission of the current address of the address list
// (DM1->tblQAdresse1): date, time of day, reason (typed or from the preset texts WVLWahl), done mark and
// text. The text and time go into the address's supplement row as well, found by its link number.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
namespace ui {
class DateField;
}

class TWVorlage1 : public ui::Form {
    Q_OBJECT
public:
    explicit TWVorlage1(QWidget* owner = nullptr);

    ui::DateField* cxDateEdit1;
    QTimeEdit* DateTimePicker1;
    QLineEdit* AdvEdit1;
    QToolButton* Button1;
    QCheckBox* cxCheckBox1;
    QPlainTextEdit* Memo1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    db::Table tblTable1; // the supplement table <file>zu

    void BtnSp1Click();
    void Button1Click();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    void FormClose();
    bool aufAdresse();

    qint64 m_lfdnr = 0;  // the address row edited
    qint64 m_nummer = 0; // its link number: the supplement row's key (0: none)
    bool m_gefunden = false;
    bool m_aktiviert = false;
    bool m_geschlossen = false;
};
