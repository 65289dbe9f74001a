#pragma once
// The entry form of a main address in its modes new (Tag 0), change (1) and copy (2).
//
// The caller sets Tag and the caption and shows it modally (through the window register under
// "TNeueAdresse1"); the form reads the open address file and, for change and copy, the current row of
// the address list itself. Afterwards Tag is 1 when the address was saved, -1 otherwise, and
//   LetzteLfdnr   the key (Lfdnr) of the row just inserted (new, copy) or changed (change), 0 when
//                 nothing was saved;
//   AktAdr1Lfdnr  new: that key too; copy: unchanged, or the source's key after a refused customer
//                 number, so that the list can go back to the source.
#include "addresses/Adresseingabe.h"
#include "addresses/Adressformular.h"

class Eingabehilfen;

class TNeueAdresse1 : public Adressformular {
    Q_OBJECT
public:
    explicit TNeueAdresse1(QWidget* owner = nullptr);

    // The address file and, for change and copy, the key of the address (default: the open file and
    // the list's current row).
    void setDatei(const QString& datei) { m_datei = datei; }
    void setAdresse(qint64 lfdnr) { m_lfdnr = lfdnr; }

    // Key and link number of the row the last save wrote; 0 before.
    qint64 gespeicherterSchluessel() const { return m_ergebnis.lfdnr; }
    qint64 linkNummer() const { return m_ergebnis.adr1Lfdnr; }

    void FormActivate() override;
    void BitBtnSpn1Click();
    void reject() override;

private:
    void LocateAktAdresse();
    void SetEigeneLabels();
    void ProposeKdNr();
    void SetKdNrReadOnly(int modus);
    void FillFromVorgabe();
    void FillForKopie();
    void LoadAdresse();
    void kdNrAbgelehnt(const QString& kdNr);

    int m_modus = 0;
    QString m_datei;
    qint64 m_lfdnr = 0;
    adresseingabe::Adresse m_adresse;
    adresseingabe::Einstellungen m_einstellungen;
    QString m_vorschlag;
    adresseingabe::Ergebnis m_ergebnis;
    std::shared_ptr<Adr1Vorsuche> m_vorsuche;
    Eingabehilfen* m_hilfen;
};

extern TNeueAdresse1* NeueAdresse1;
