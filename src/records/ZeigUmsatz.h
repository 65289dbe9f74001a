#pragma once
// The sales views "Umsatzdaten": the rows of the work table AW2 that the main window filled, read
// only, with the total the caller hands in (the Aufruf's `betrag`), the contact card of a row's address,
// print and preview through the kind's built-in list project, and the designer on the views' own projects.
// One class serves the three windows TZeigUmsGesEin1, TZeigUmsGes1 and TZeigUmsText1; the kind's row
// of umsatzansicht::arten() says how they differ.
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "records/Umsatzansicht.h"

class QLabel;
class QLineEdit;
class QToolButton;
namespace grid {
class DataGrid;
}

class TZeigUmsatz : public ui::Form {
    Q_OBJECT
public:
    // The statistic `kopf` of the address file `datei` (its addresses give the contact cards).
    TZeigUmsatz(QWidget* owner, const umsatzansicht::Art& art, const umsatzansicht::Kopf& kopf,
                const QString& datei);
    ~TZeigUmsatz() override;

    const umsatzansicht::Art& art() const { return m_art; }

    QToolButton* AdvToolButton3; // print
    QToolButton* AdvToolButton7; // preview
    QToolButton* SBtnForm1;      // layout menu
    QToolButton* AdvToolButton5; // contact card
    QToolButton* AdvToolButton1; // back
    grid::DataGrid* DBGrid1;
    QLabel* Label1;
    QLineEdit* AdvEdit1; // "Gesamt"

    db::Query tblQTable1; // the rows of AW2, as the grid shows them
    db::Query tblQDruck1; // the print's rows, in the grid's order

    void AdvToolButton3Click();
    void AdvToolButton7Click();
    void SBtnForm1Click();
    void AdvToolButton5Click();

    // The print order from the grid, and the print query opened on it.
    umsatzansicht::Ordnung GetSortField() const;
    void OpenPrintQuery(const QString& feld, bool absteigend);
    // One print run over tblQDruck1.
    void PrintUmsatzList(int optionswort, int projekttyp, const QString& datei);
    // Mode 0 edit, 1 new, 2 delete; the mask as ChooseLLFormularart gives it.
    void StartDesigner(int modus, int projekttyp, const QString& maske);

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void FormClose();
    void drucken(int optionswort);

    const umsatzansicht::Art& m_art;
    const umsatzansicht::Kopf m_kopf;
    const QString m_datei;
    bool m_geschlossen = false;
};

// Shows the view of class `klasse` as its opener does: the kind is the Aufruf's Tag when it belongs to
// that class, else the class's first kind; the range (von, bis), the total (betrag) and the address file
// (datei) come in the Aufruf too. Answers the window's Tag.
int zeigeUmsatzansicht(const QString& klasse, const Fensterregister::Aufruf& aufruf);
