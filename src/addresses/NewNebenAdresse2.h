#pragma once
// The entry form of one secondary address (<file>Nn): Tag 0 a new one for the main address the list
// window names, prefilled from it by the presets a1koNa1; Tag 1 the row current in the list window's
// query. The list opens Table2 on <file>Nn, and tblLand1, tblvbn1 and tblKoNa1 around it.
#include "addresses/Adressformular.h"

class Eingabehilfen;
namespace db {
class Query;
}

class TNewNebenAdresse2 : public Adressformular {
    Q_OBJECT
public:
    // The main address the rows belong to, as the list window hands it.
    struct Bezug {
        QString datei;              // the address file
        qint64 lfdnr = -1;          // the main address's key there; -1: none
        qint64 adr1Lfdnr = 0;       // its link number; 0: none yet
        db::Query* liste = nullptr; // the list window's rows, current on the row to change
    };
    explicit TNewNebenAdresse2(const Bezug& bezug, QWidget* owner = nullptr);

    Eingabehilfen* hilfen() const { return m_hilfen; }
    // Whether the form saved a row; the link number the rows now hang on (drawn by the first save when
    // the main address had none).
    bool gespeichert() const { return m_gespeichert; }
    qint64 adr1Lfdnr() const { return m_bezug.adr1Lfdnr; }

    void FormActivate() override;
    void BitBtnSpn1Click();

private:
    void ResetForm();
    void LocateAktAdresse();
    void FillFromHauptadresse();
    void LoadNebenAdresse();

    QString tabelle() const;

    Bezug m_bezug;
    Eingabehilfen* m_hilfen = nullptr;
    qint64 m_hauptLfdnr = -1; // key of the main address; -1: none found
    QString m_kdNr;           // its customer number
    bool m_gespeichert = false;
};

extern TNewNebenAdresse2* NewNebenAdresse2;
