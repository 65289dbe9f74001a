#pragma once
// "Datenrücksicherung": brings the backup archive back into the local data folder.
#include "exchange/SicherungsFenster.h"

class TRestoredialog1 : public SicherungsFenster {
    Q_OBJECT
public:
    explicit TRestoredialog1(QWidget* owner = nullptr);
    // The shared data folder, for the check of the database files (empty: unknown).
    QString NPDaten;

    void BtnOk1Click();
    bool CheckDatabaseFilesPresent() const;
    void RunRestore();

protected:
    void BtnAbr1Click() override;
};
