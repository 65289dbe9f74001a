#pragma once
// "Ansprechpartner": the contact persons of one address in <file>as, read-only in a grid with the
// selected one's note below; new, change and delete through the entry dialog, the contact card, the
// note, the serial flags, and print and preview through a report form. Its opener hands the address
// file, the address's key and its link number; the window reads the rows into a query of its own.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QPlainTextEdit;
class QToolButton;
namespace grid {
class DataGrid;
}

class TAdrAnsprech1 : public ui::Form {
    Q_OBJECT
public:
    // `datei` the address file, `lfdnr` the address's key there (-1: none), `adr1Lfdnr` its link number.
    TAdrAnsprech1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner = nullptr);
    ~TAdrAnsprech1() override;

    QToolButton* SpBtnNeu1;
    QToolButton* SBtnEdit1;
    QToolButton* SBtnDel1;
    QToolButton* SpBtnZeigDaten1;
    QToolButton* SpBtnExport1;
    QToolButton* SpBtnSB1;
    QToolButton* SBtnDruck1;
    QToolButton* SBtnPrev1;
    QToolButton* SBtnEnde1;
    grid::DataGrid* DBGrid1;
    QPlainTextEdit* cxDBMemo1;
    db::Query tblQDatei1; // the list
    db::Query tblQDruck1; // the print's rows, sorted like the grid

    // The contact-person table <file>as.
    QString tabelle() const;
    // Rows listed (AnzahlDatensaetze of this window).
    int zeilen() const { return m_zeilen; }

    void reload();
    void UpdateButtons();
    void SpBtnNeu1Click();
    void SBtnEdit1Click();
    void SBtnDel1Click();
    void SpBtnZeigDaten1Click();
    void SpBtnSB1Click();
    void cxDBMemo1DblClick();
    void SBtnDruck1Click();
    void SBtnPrev1Click();
    // The ORDER BY term of the print.
    QString druckOrdnung() const;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void eingabe(int tag, const QString& caption);
    void zeigeNotiz();
    void drucken(int optionswort);

    QString m_datei;
    qint64 m_lfdnr = -1;
    qint64 m_adr1Lfdnr = 0;
    int m_zeilen = 0;
    bool m_aktiviert = false;
    bool m_geschlossen = false;
};

extern TAdrAnsprech1* AdrAnsprech1;
