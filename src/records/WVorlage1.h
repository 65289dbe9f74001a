#pragma once
// "Wiedervorlage": sets or changes the resubmission of one address (file, key and link number from the
// Aufruf): date, time of day, reason (typed or from the preset texts WVLWahl), done mark and text. The
// address row is read and written through the address list (DM1->tblQAdresse1), which it stands on the
// address for, so the list shows the change; text and time go into the supplement row as well, found
// by the link number.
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
    // `datei`: the address file; `lfdnr`: the address's key; `adr1Lfdnr`: its link number (0: the
    // address row's own).
    TWVorlage1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner = nullptr);

    ui::DateField* cxDateEdit1;
    QTimeEdit* DateTimePicker1;
    QLineEdit* AdvEdit1;
    QToolButton* Button1;
    QCheckBox* cxCheckBox1;
    QPlainTextEdit* Memo1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    QPushButton* BtnTermin1; // "&Terminplaner": an appointment from this resubmission
    db::Table tblTable1;     // the supplement table <file>zu

    void BtnSp1Click();
    void Button1Click();
    void BtnTermin1Click();

public slots:
    void done(int r) override;

private:
    void FormActivate() override;
    void FormClose();
    bool aufAdresse();

    QString m_datei;
    qint64 m_adr1 = 0;   // the link number handed in
    qint64 m_lfdnr = 0;  // the address row edited
    qint64 m_nummer = 0; // its link number: the supplement row's key (0: none)
    bool m_gefunden = false;
    bool m_geschlossen = false;
};
