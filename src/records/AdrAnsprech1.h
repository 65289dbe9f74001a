#pragma once
// "Ansprechpartner": the contact persons of one address in <file>as, read-only in a grid with the
// selected one's note below; new, change and delete through the entry dialog, the contact card, the
// note, the serial flags, and print and preview through a report form. Its opener hands the address
// file, the address's key and its link number; the window reads the rows into a query of its own.
#include "core/Nebenliste.h"

class QPlainTextEdit;
class QToolButton;

class TAdrAnsprech1 : public Nebenliste {
    Q_OBJECT
public:
    // `datei` the address file, `lfdnr` the address's key there (-1: none), `adr1Lfdnr` its link number.
    TAdrAnsprech1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner = nullptr);

    QToolButton* SpBtnNeu1;
    QToolButton* SBtnEdit1;
    QToolButton* SBtnDel1;
    QToolButton* SpBtnZeigDaten1;
    QToolButton* SpBtnExport1;
    QToolButton* SpBtnSB1;
    QToolButton* SBtnDruck1;
    QToolButton* SBtnPrev1;
    QToolButton* SBtnEnde1;
    QPlainTextEdit* cxDBMemo1;
    db::Query tblQDruck1; // the print's rows, sorted like the grid

    void reload() { ladeListe(); }
    void UpdateButtons() override;
    void SpBtnNeu1Click();
    void SBtnEdit1Click();
    void SBtnDel1Click();
    void SpBtnZeigDaten1Click();
    void SpBtnSB1Click();
    void SpBtnExport1Click();
    void cxDBMemo1DblClick();
    void SBtnDruck1Click();
    void SBtnPrev1Click();
    // The ORDER BY term of the print.
    QString druckOrdnung() const;

public slots:
    void done(int r) override;

protected:
    void oeffneListe(db::Query& q) override;
    void FormActivate() override;
    void zeigeZeile() override { zeigeNotiz(); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void eingabe(int tag, const QString& caption);
    void zeigeNotiz();
    void drucken(int optionswort);
};

extern TAdrAnsprech1* AdrAnsprech1;
