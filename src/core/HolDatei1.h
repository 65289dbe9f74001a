#pragma once
// "Adressdatei öffnen": picks the address file to open. Leaves the chosen name in AuswahlText,
// the empty text after "&Abbruch" or OK without a choice; Esc leaves AuswahlText as the caller set it.
#include "platform/ui/Form.h"

class QListWidget;
class QPushButton;
class QWidget;

// The address files of the installation in a list, with OK and "&Abbruch" below it; OK and a double
// click take the selected name into AuswahlText, "&Abbruch" empties it.
class AdressDateiWahl : public ui::Form {
    Q_OBJECT
public:
    QListWidget* cxListBox1;
    QWidget* Panel1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    AdressDateiWahl(QWidget* owner, const QString& name, const QString& titel);
    // Runs on every show.
    void FormShow() override = 0;
    virtual void BtnOk1Click() = 0;
    void BtnAbr1Click();
    // The selected name into AuswahlText, the empty text without a selection.
    void auswahlUebernehmen();
};

class THolDatei1 : public AdressDateiWahl {
    Q_OBJECT
public:
    explicit THolDatei1(QWidget* owner = nullptr);

protected:
    void FormShow() override;
    void BtnOk1Click() override;
};
