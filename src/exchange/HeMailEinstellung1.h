#pragma once
// The view of the SMTP setting in force on this workstation (eMailLokal), read-only, with the way
// to the manager of the named settings.
#include "platform/ui/Form.h"

class MailEinstellungAnzeige;
class QLabel;
class QPushButton;
namespace db {
class Table;
}

class THeMailEinstellung1 : public ui::Form {
    Q_OBJECT
public:
    // Both tables open; a1eMail stays on the row the manager showed last.
    THeMailEinstellung1(db::Table& a1eMail, db::Table& eMailLokal, QWidget* owner = nullptr);

    MailEinstellungAnzeige* Anzeige;
    QLabel* LblHinweis1; // where the setting is changed
    QPushButton *BtnSp1, *cxButton1;

    void cxButton1Click();

protected:
    void FormShow() override;

private:
    void zeige();
    db::Table& m_mail;
    db::Table& m_lokal;
};
