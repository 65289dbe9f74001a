#pragma once
// The notice before an import: the header row must not be imported, and the dependent files are to be
// synchronised afterwards. "Hinweis nicht mehr zeigen" with "&OK" switches it off for this workstation
// (ImpMsg of a1stamm2); Esc closes it without storing anything.
#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;
class QTextBrowser;
class QPlainTextEdit;
namespace db {
class Database;
}

class TImpHinweis1 : public ui::Form {
    Q_OBJECT
public:
    TImpHinweis1(db::Database& lokal, QWidget* owner = nullptr);
    QTextBrowser* RichEdit1;
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox1;
    QPushButton* cxButton1;
    void cxButton1Click();

protected:
    void FormShow() override;

private:
    db::Database& m_lokal;
};

// Whether the notice is shown before an import on this workstation.
bool ImportHinweisZeigen(db::Database& lokal);
