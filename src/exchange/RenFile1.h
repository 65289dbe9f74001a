#pragma once
// "Umbenennen": gives an address file a new name. The old name comes back in SQLText, the new one in
// AuswahlText, with Tag 1 once the file is renamed; Tag 0 when the dialog is left otherwise. The
// file that is open on this workstation keeps its name.
#include "platform/ui/Form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class TRenFile1 : public ui::Form {
    Q_OBJECT
public:
    // `offen`: the address file open on this workstation, refused.
    explicit TRenFile1(const QString& offen, QWidget* owner = nullptr);

    QListWidget* cxListBox1;
    QFrame* dxBevel1;
    QLabel* cxLabel4;
    QLineEdit* cxTextEdit1;
    QLabel* cxLabel1;
    QLineEdit* cxTextEdit2;
    QWidget* Panel1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

private:
    void FormShow() override;
    void cxListBox1Click();
    void BtnOk1Click();
    void BtnAbr1Click();
    // The refusals' common end: both names emptied, the new-name edit emptied and focused.
    void zuruecksetzen();
    QString m_offen;
};
