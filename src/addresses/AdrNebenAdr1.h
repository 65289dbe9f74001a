#pragma once
// "Nebenadressen": the secondary addresses of one main address in <file>Nn, read-only in a grid, with
// new, change and delete through the entry form. Its opener hands the address file, the main address's
// key and its link number; the window reads the rows into a query of its own.
#include "core/Nebenliste.h"

class QToolButton;

class TAdrNebenAdr1 : public Nebenliste {
    Q_OBJECT
public:
    // `datei` the address file, `lfdnr` the main address's key there (-1: none), `adr1Lfdnr` its link
    // number (0: none yet; the entry form draws one on the first save).
    TAdrNebenAdr1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner = nullptr);

    QToolButton* SpBtnNeu1;
    QToolButton* SBtnEdit1;
    QToolButton* SBtnDel1;
    QToolButton* SpBtnExport1;
    QToolButton* SBtnEnde1;

    void RunNebenAdrQuery() { ladeListe(); }
    void UpdateButtons() override;
    void SpBtnNeu1Click();
    void SBtnEdit1Click();
    void SBtnDel1Click();
    void SpBtnExport1Click();

protected:
    void oeffneListe(db::Query& q) override;
    void FormActivate() override;

private:
    void eingabe(int tag, const QString& caption);
};

extern TAdrNebenAdr1* AdrNebenAdr1;
