#pragma once
// Hands the current address (Tag 0) or every listed address (Tag 1) of the open file to the billing
// program as customers. The folder of the billing data is proposed from the setting QDPfad; when the
// setting is empty and a folder was given, closing offers to store it there. Answers Tag 1 after a
// run over the listed addresses (the caller puts its list on the first row), -1 otherwise.
#include "platform/ui/Form.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class TMoveToQd1 : public ui::Form {
    Q_OBJECT
public:
    // `schluessel`: the keys of the addresses handed over in mode 1 (the list's, in its order), or
    // the current address in mode 0.
    TMoveToQd1(const QString& datei, std::vector<qint64> schluessel, QWidget* owner = nullptr);

    QLabel* AdvEdit1Label;
    QLineEdit* AdvEdit1;
    QPushButton* Button2;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    void done(int r) override;

private:
    void FormShow() override;
    void Button2Click();
    void BtnSp1Click();
    void FormClose();
    int m_modus = 0;
    bool m_geschlossen = false;
    QString m_datei;
    std::vector<qint64> m_schluessel;
};
