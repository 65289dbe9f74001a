#pragma once
// "Adressdatei löschen": deletes whole address files after a confirmation, one after another; the
// dialog stays open and lists the files again after each. Hidden tables ("~") are listed and can be
// deleted too. The file open on this workstation is refused.
#include "core/HolDatei1.h"

class TDelDateiWahl1 : public AdressDateiWahl {
    Q_OBJECT
public:
    // `offen`: the address file open on this workstation.
    explicit TDelDateiWahl1(const QString& offen, QWidget* owner = nullptr);

protected:
    void FormShow() override;
    void BtnOk1Click() override;

private:
    bool auflisten();
    void DeleteAddressFile();
    QString m_offen;
};
