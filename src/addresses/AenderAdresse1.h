#pragma once
// The duplicate list's form to change one address: the entry form's change mode without title,
// notes and picture, with the sales figure and its date shown and editable.
//
// The duplicate list shows it modally (window register "TAenderAdresse1") with the file and key of
// its current row in the Aufruf; afterwards Tag is 1 when the address was saved, -1 otherwise, and
// the duplicate query is read again.
#include "addresses/Adresseingabe.h"
#include "addresses/Adressformular.h"

class Eingabehilfen;

class TAenderAdresse1 : public Adressformular {
    Q_OBJECT
public:
    explicit TAenderAdresse1(QWidget* owner = nullptr);

    // The address file and the key of the address (default: the open file, no address).
    void setDatei(const QString& datei) { m_datei = datei; }
    void setAdresse(qint64 lfdnr) { m_lfdnr = lfdnr; }
    // The country short code the save writes to KLand.
    QString landKurz() const;

    void FormActivate() override;
    void BitBtnSpn1Click();
    void reject() override;

private:
    QString m_datei;
    qint64 m_lfdnr = 0;
    adresseingabe::Adresse m_adresse;
    Eingabehilfen* m_hilfen;
};

extern TAenderAdresse1* AenderAdresse1;
