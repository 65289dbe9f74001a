#pragma once
// "Wiedervorlagedaten": every address of the open file with a resubmission set (the list query
// DM1->tblQTable1, opened by the caller), the text of the current one below. From here resubmissions are
// marked done, deleted one or all listed (after the column filters), the address's card opened, and the
// list printed. The caller has opened DM1->tblAdr22 and DM1->tblNebenAdr2 on the file's supplement table;
// the window gets the file's name from its opener.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;
namespace grid {
class DataGrid;
}

class TZeigWVLGrund1 : public ui::Form {
    Q_OBJECT
public:
    explicit TZeigWVLGrund1(const QString& datei, QWidget* owner = nullptr);
    ~TZeigWVLGrund1() override;

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // Druckvorschau
    QToolButton* AdvToolButton3; // Drucken
    QToolButton* AdvToolButton4; // alle sichtbaren Termine löschen
    QToolButton* AdvToolButton5; // Kontaktdaten zeigen
    QToolButton* AdvToolButton6; // aktuellen Termin löschen
    QToolButton* AdvToolButton7; // Wiedervorlage erledigt
    grid::DataGrid* DBGrid1;
    QPlainTextEdit* DBMemo1;
    QLabel* GradientLabel1;
    db::Query tblQDruck1; // the print's rows, sorted like the grid

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton4Click();
    void AdvToolButton5Click();
    void AdvToolButton6Click();
    void AdvToolButton7Click();

    // The ORDER BY term of a print: the first sorted column in its direction, else the view's first
    // column ascending.
    QString druckOrdnung() const;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormActivate();
    void FormClose();
    bool wiederOeffnen();
    void zaehlen();
    void zeigeText();
    void drucken(int optionswort);
    QString datei() const;

    bool m_aktiviert = false;
    bool m_geschlossen = false;
    QString m_datei;
};

// The print run of the resubmission list: the rows of `zeilen` (the print query) with each address's
// supplement row from `zusatz` (found by Adr1Lfdnr).
void PrintWiedervorlageList(QWidget* fenster, db::DataSet& zeilen, db::DataSet* zusatz, int optionswort,
                            int projekttyp, const QString& datei);
