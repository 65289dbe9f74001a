#pragma once
// "Aufgabenliste": every task of Aufgabe1 with its long text below, and the task commands: new, change,
// delete one or all (with their reminder rows), done, quick search, the customer's card, the long text,
// print and preview. The keys act in the text view (Esc, F8, Einfg, Entf, A, F, P, S, V, Z).
#include "records/Listenfenster.h"

class QTextEdit;

class TAufgabenliste1 : public listen::Listenfenster {
    Q_OBJECT
public:
    explicit TAufgabenliste1(QWidget* owner = nullptr);

    QToolButton* SBtnEnde1;
    QToolButton* SBtnDel1;
    QToolButton* SBtnDelAll1;
    QToolButton* SpeedButton1; // change
    QToolButton* SpeedButton2; // new
    QToolButton* SpeedButton3; // print (hidden; key P)
    QToolButton* SpeedButton4; // preview (hidden; key V)
    QToolButton* SpeedButton5; // done
    QToolButton* SpeedButton6; // quick search
    QToolButton* SpeedButton7; // customer card
    QTextEdit* DBRichEdit1;
    QLabel* GradientLabel2;

    void SBtnDel1Click();
    void SBtnDelAll1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void DBRichEdit1DblClick();
    void ShowRecordCount();

    // The print's order: the grid's first sorted column in its direction, else Startzeit ascending.
    listen::Sortierung druckSortierung() const;

protected:
    bool ladeListe() override;
    void zeigeZeile() override;
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    qint64 aktuelleLfdnr();
    // The list read again, standing on `lfdnr` (else where the cursor is).
    void neuLesen(qint64 lfdnr = 0);
    void drucken(int optionswort);
};
