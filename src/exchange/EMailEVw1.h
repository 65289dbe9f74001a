#pragma once
// The manager of the named SMTP settings (a1eMail, shared by every workstation): browse, new, change,
// delete, and take one over as this workstation's own (eMailLokal). Also the read-only panel of one
// setting that it and the view of the current setting show.
#include "platform/ui/Form.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
namespace db {
class DataSet;
class Table;
} // namespace db

// The thirteen values of one setting, read-only; the password only as a mask when one is stored.
class MailEinstellungAnzeige : public QWidget {
    Q_OBJECT
public:
    explicit MailEinstellungAnzeige(QWidget* parent, bool pauseAlsDrehfeld);
    // Shows the current row; empty fields when there is none.
    void zeige(db::DataSet& zeile);

    QLineEdit* DBAdvEdit[10] = {}; // 1 .. 9 as named; 0 unused
    QSpinBox* DBSpinEdit1 = nullptr;
    QCheckBox* cxDBCheckBox[5] = {}; // 1 .. 4
};

class TEMailEVw1 : public ui::Form {
    Q_OBJECT
public:
    // a1eMail and the workstation's eMailLokal, both open; the manager leaves a1eMail on the row it
    // showed last.
    TEMailEVw1(db::Table& a1eMail, db::Table& eMailLokal, QWidget* owner = nullptr);

    MailEinstellungAnzeige* Anzeige;
    QWidget* DBNavigator1;
    QToolButton *NavErster1, *NavVoriger1, *NavNaechster1, *NavLetzter1;
    QLabel* LblAnzahl1;
    QPushButton *BtnNeu1, *BtnDel1, *BtnEdit1, *Button1, *BtnAbr1;

    void BtnNeu1Click();
    void BtnDel1Click();
    void BtnEdit1Click();
    void Button1Click();

protected:
    void FormActivate() override;

private:
    void bearbeite(int tag);
    void zeige();
    bool hatZeilen();
    db::Table& m_mail;
    db::Table& m_lokal;
};
