#pragma once
// "Wiedervorlagedaten": every address of the open file with a resubmission set, the text of the current
// one below. From here resubmissions are marked done, deleted one or all listed (after the column
// filters), the address's card opened, and the list printed. The window's opener (oeffne) reads the
// file from the register's call and opens the list and the file's supplement table on cursors of the
// window's own.
#include "core/Fensterregister.h"
#include "platform/db/Table.h"
#include "records/Listenfenster.h"

class TZeigWVLGrund1 : public listen::Listenfenster {
    Q_OBJECT
public:
    explicit TZeigWVLGrund1(const QString& datei, QWidget* owner = nullptr);

    // The opener of the register: the list of the Aufruf's file, shown when it holds a resubmission.
    static int oeffne(const Fensterregister::Aufruf& a);

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // Druckvorschau
    QToolButton* AdvToolButton3; // Drucken
    QToolButton* AdvToolButton4; // alle sichtbaren Termine löschen
    QToolButton* AdvToolButton5; // Kontaktdaten zeigen
    QToolButton* AdvToolButton6; // aktuellen Termin löschen
    QToolButton* AdvToolButton7; // Wiedervorlage erledigt
    QPlainTextEdit* DBMemo1;
    db::Table tblZusatz; // the file's supplement table (<datei>zu), for the print's texts

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton4Click();
    void AdvToolButton5Click();
    void AdvToolButton6Click();
    void AdvToolButton7Click();

    // The print's order: the first sorted column in its direction, else the view's first column
    // ascending; a column the table lacks gives way to "Erledigt" in the direction asked.
    listen::Sortierung druckSortierung() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool ladeListe() override;
    void zeigeZeile() override;
    void schliesseEigenes() override;

private:
    // The first opening: the file must be there and hold a resubmission; its supplement table opens.
    bool oeffneListe();
    bool wiederOeffnen();
    void drucken(int optionswort);
};

// The print run of the resubmission list: the rows of `zeilen` (the print query) with each address's
// supplement row from `zusatz` (found by Adr1Lfdnr).
void PrintWiedervorlageList(QWidget* fenster, db::DataSet& zeilen, db::DataSet* zusatz, int optionswort,
                            int projekttyp, const QString& datei);
