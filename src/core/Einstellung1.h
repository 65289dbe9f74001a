#pragma once
// The path dialog: the folders of the installation settings. Opened by PfadeBearbeiten (Pfade.h).
#include "platform/ui/Form.h"

#include <functional>

class QLineEdit;
class QPushButton;

class TEinstellung1 : public ui::Form {
    Q_OBJECT
public:
    explicit TEinstellung1(QWidget* owner = nullptr);

    QLineEdit* Edit1;    // shared data
    QLineEdit* Edit2;    // shared forms
    QLineEdit* Edit3;    // local data
    QLineEdit* Edit4;    // backup target
    QLineEdit* AdvEdit1; // backup file name
    QLineEdit* Edit5;    // billing program's data
    QLineEdit* Edit6;    // shared documents
    QLineEdit* Edit7;    // alternative documents path
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* BtnSp1;  // "&OK"
    QPushButton* BtnAbr1; // "&Abbruch"

    // The folder picker of the browse buttons (ChooseDateipfad): caption in, chosen folder out,
    // empty when none.
    // Tests put their own in place.
    static std::function<QString(const QString& caption)>& ordnerWahl();

protected:
    void FormShow() override;

private:
    void BtnSp1Click();
    void durchsuchen(QLineEdit* ziel, const QString& caption, int art);
};
