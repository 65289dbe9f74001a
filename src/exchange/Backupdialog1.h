#pragma once
// "Datensicherung": writes the local data folder into the backup archive.
#include "exchange/SicherungsFenster.h"

class TBackupdialog1 : public SicherungsFenster {
    Q_OBJECT
public:
    explicit TBackupdialog1(QWidget* owner = nullptr);
    void BtnOk1Click();
    void RunBackup();
};
