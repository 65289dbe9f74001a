#pragma once
// "Termindaten": the own appointments whose start lies in a date range, newest first until the user
// sorts, with the current one's note below. From here the current or all listed appointments (after the
// column filters) are deleted, and the list printed or previewed on an appointment-list form. The window
// reads its range from its opener and works on queries of its own.
#include "records/Listenfenster.h"

#include <QDate>

class TZeigAllTermin1 : public listen::Listenfenster {
    Q_OBJECT
public:
    TZeigAllTermin1(const QDate& von, const QDate& bis, QWidget* owner = nullptr);

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // Druckvorschau
    QToolButton* AdvToolButton3; // Drucken
    QToolButton* AdvToolButton4; // alle sichtbaren Termine löschen
    QToolButton* AdvToolButton6; // aktuellen Termin löschen
    QPlainTextEdit* DBMemo1;

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton4Click();
    void AdvToolButton6Click();

    // The print's order: the grid's first sort key in its direction, else its first column ascending;
    // a column a1term lacks gives way to Starttime ascending.
    listen::Sortierung druckSortierung() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool ladeListe() override;
    void zeigeZeile() override;

private:
    void drucken(int optionswort);
    // After a deletion: the list read again; false when the range holds no appointment any more.
    bool nachLoeschen();

    QDate m_von, m_bis;
};
