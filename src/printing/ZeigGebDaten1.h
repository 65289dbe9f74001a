#pragma once
// "Geburtstagsliste": the birthday rows of one month (a1aw1, filled by the main window) in a sortable
// list, printed or previewed with a registered form of kind 3 in the order the list is sorted. The
// caller hands the open address file's name and the caption in the Aufruf.
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

class QLabel;
class QToolButton;
namespace grid {
class DataGrid;
}

class TZeigGebDaten1 : public ui::Form {
    Q_OBJECT
public:
    // `datei`: the open address file, whose own column names and rows the prints use.
    explicit TZeigGebDaten1(const QString& datei, QWidget* owner = nullptr);
    ~TZeigGebDaten1() override;

    QToolButton* AdvToolButton1;
    QToolButton* AdvToolButton3;
    QToolButton* AdvToolButton4;
    grid::DataGrid* DBGrid1;
    QLabel* Label1;

    db::Query tblQTable3;  // the list
    db::Table tblAdresse1; // the address file's main table: own column names
    db::Table tblAdresse2; // the same table, read by a print
    db::Query tblQDruck1;  // the print's rows, in the list's order

    // The ORDER BY term of a print: the list's sorted column, else its first column ascending.
    QString druckOrdnung() const;

    void AdvToolButton3Click();
    void AdvToolButton4Click();

public slots:
    void done(int r) override;

private:
    void FormActivate() override;
    void FormClose();
    void drucken(int optionswort);
    bool OeffneGebAbfrage(const QString& tabelle);

    QString m_datei;
    bool m_geschlossen = false;
};

extern TZeigGebDaten1* ZeigGebDaten1;

// The print run of the birthday list: every row of `zeilen` with the address it was built from,
// looked up in `adressen` by its Lfdnr; the own column names come from `eigene`.
void DruckGebListe(QWidget* fenster, db::DataSet& zeilen, db::Table& adressen, db::DataSet& eigene,
                   int optionswort, int projekttyp, const QString& datei);
