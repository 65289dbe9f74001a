#pragma once
// "Adressdatei wählen": picks the address file to export. Leaves the chosen name in AuswahlText, the
// empty text after "&Abbruch", Esc or OK without a choice. Without the address database the list
// stays empty and the dialog open.
#include "core/HolDatei1.h"

class THolExportFile1 : public AdressDateiWahl {
    Q_OBJECT
public:
    explicit THolExportFile1(QWidget* owner = nullptr);

protected:
    void FormShow() override;
    void BtnOk1Click() override;
};
