#pragma once
// The folder dialog "Dateipfad": runs the folder browser once when it opens, shows the chosen
// folder for editing, and hands it over in PfadText with Tag 1. Used through ChooseDateipfad.
#include "platform/ui/Form.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class TGetShellPfad1 : public ui::Form {
    Q_OBJECT
public:
    explicit TGetShellPfad1(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void FormActivate() override;

private:
    void Durchsuchen();
    void BtnOk1Click();
};

extern TGetShellPfad1* GetShellPfad1;
