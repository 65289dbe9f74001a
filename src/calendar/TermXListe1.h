#pragma once
// "Terminliste": every event of the scheduler as the scheduler window copied it into the work table
// TAnzeige, with the current one's text below. From here the current or all events are deleted from the
// scheduler, and the list printed or previewed on the list project "TerminListe1.lst", which the designer
// edits. The window reads the work table on a cursor of its own.
#include "records/Listenfenster.h"

class TTermXListe1 : public listen::Listenfenster {
    Q_OBJECT
public:
    explicit TTermXListe1(QWidget* owner = nullptr);

    QToolButton* SBtnEnde1;      // Zurück
    QToolButton* SBtnDel1;       // aktuellen Datensatz löschen
    QToolButton* SBtnDelAll1;    // alle sichtbaren Datensätze löschen
    QToolButton* SpeedButton3;   // Drucken
    QToolButton* SpeedButton4;   // Druckvorschau
    QToolButton* SpBtnFormular1; // Druckvorlage bearbeiten
    QPlainTextEdit* DBMemo1;

    void SBtnDel1Click();
    void SBtnDelAll1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpBtnFormular1Click();

    // The print's order: the grid's first sort key in its direction, else its first column ascending.
    listen::Sortierung druckSortierung() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool ladeListe() override;
    void zeigeZeile() override;
    void schliesseEigenes() override;

private:
    void PrintOrPreview(int optionswort);
};
