#pragma once
// The target file for copying addresses: lists the address files of the installation except hidden
// ones ("~") and refuses the file the copy reads from (the Aufruf's file). OK or a double click leaves
// the chosen name in AuswahlText with Tag 1; "&Abbruch" empties AuswahlText; Esc closes with Tag -1.
#include "core/HolDatei1.h"

class THolCopyAdrDatei1 : public AdressDateiWahl {
    Q_OBJECT
public:
    // `quelle`: the file the addresses come from, refused as target.
    explicit THolCopyAdrDatei1(const QString& quelle, QWidget* owner = nullptr);

protected:
    void FormShow() override;
    void BtnOk1Click() override;

private:
    QString m_quelle;
};
