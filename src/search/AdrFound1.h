#pragma once
// The result windows of the search over address files: the hits of one result table (GAdresse,
// GNebenAdr, GAnsprech) read only, with their file's name, the hit count, the user's column layout,
// print and preview through the built-in list project or an own project, and the designer on own
// projects. One class serves TAdrFound1, TNebenAdrFound1 and TAnsprechFound1; the kind's row of
// fundliste::arten() says how they differ.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "search/AdrFound1Druck.h"

class QLabel;
class QStatusBar;
class QToolButton;
namespace grid {
class DataGrid;
}

class TAdrFound1 : public ui::Form {
    Q_OBJECT
public:
    TAdrFound1(QWidget* owner, const fundliste::Art& art);
    ~TAdrFound1() override;

    const fundliste::Art& art() const { return m_art; }

    QToolButton* SBtnDruck1; // print
    QToolButton* SBtnPrev1;  // preview
    QToolButton* SBtnEnde1;  // back
    QToolButton* SBtnForm1;  // layout menu
    grid::DataGrid* DBGrid1;
    QStatusBar* StatusBar1;
    QLabel* StatusText1; // the status bar's right panel

    db::Query tblDatei4;  // the result table, as the grid shows it
    db::Query tblQDruck1; // the print's rows, in the grid's order

    // Opens the result table; false (after its message) when it cannot be read.
    bool oeffneErgebnis();

    void SBtnDruck1Click();
    void SBtnPrev1Click();
    void SBtnForm1Click();

    // The hit count in the status bar; print and preview only with hits.
    void ShowHitCount();
    int anzahl() const { return m_anzahl; }
    void UpdateButtons(bool enabled);
    // The print order from the grid's first sort key (else Dateiname ascending), and the query on it.
    void GetSortField();
    void OpenPrintQuery(const QString& feld, bool absteigend);
    void ChooseLayoutAndPrint(int optionswort, int projekttyp);
    // One print run over tblQDruck1: the built-in project, or with `eigenes` the pattern of an own one.
    void PrintSearchList(int optionswort, int projekttyp, bool eigenes, const QString& projekt);
    // Mode 0 edit, 1 new, 2 delete; the mask as ChooseLLFormularart gives it.
    void StartDesigner(int modus, int projekttyp, const QString& maske);

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void FormClose();
    // Ctrl+D, Ctrl+V, Ctrl+F and Esc, from the window and the grid; true when taken.
    bool taste(QKeyEvent* e);

    const fundliste::Art& m_art;
    int m_anzahl = 0;
    bool m_geschlossen = false;
};

// The kind's window for the class name; null for another name.
TAdrFound1* neuesFundfenster(const QString& klasse, QWidget* owner);
