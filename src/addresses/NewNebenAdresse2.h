#pragma once
// The entry form of one secondary address (<file>Nn): Tag 0 a new one for the main address that is the
// current row of the address list, prefilled from it by the presets a1koNa1; Tag 1 the row current in
// the secondary-address list (tblQDatei1). The list opens Table2 on <file>Nn, and tblLand1, tblvbn1
// and tblKoNa1 around it. A save sets GeaendertFlag.
#include "addresses/Adressformular.h"

class Eingabehilfen;

class TNewNebenAdresse2 : public Adressformular {
    Q_OBJECT
public:
    explicit TNewNebenAdresse2(QWidget* owner = nullptr);

    Eingabehilfen* hilfen() const { return m_hilfen; }

    void FormActivate() override;
    void BitBtnSpn1Click();

private:
    void ResetForm();
    void LocateAktAdresse();
    void FillFromHauptadresse();
    void LoadNebenAdresse();

    Eingabehilfen* m_hilfen = nullptr;
    qint64 m_hauptLfdnr = -1; // key of the main address; -1: none found
    QString m_kdNr;           // its customer number
};

extern TNewNebenAdresse2* NewNebenAdresse2;
