#pragma once
// The target file for copying addresses: lists the address files of the installation except hidden
// ones ("~") and refuses the open file. OK or a double click leaves the chosen name in AuswahlText
// with Tag 1; "&Abbruch" empties AuswahlText; Esc closes with Tag -1.
#include "core/HolDatei1.h"

class THolCopyAdrDatei1 : public AdressDateiWahl {
    Q_OBJECT
public:
    explicit THolCopyAdrDatei1(QWidget* owner = nullptr);

protected:
    void FormActivate() override;
    void BtnOk1Click() override;
};
