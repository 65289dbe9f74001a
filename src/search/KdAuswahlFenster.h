#pragma once
// The address picker of the task and appointment dialogs: every address of the open file (own addresses
// only where that applies) in a grid that reads its rows as it shows them, sorted by a column header,
// searched through the search dialog, left with the chosen address (take-over button, double click)
// or with nothing (Esc, space bar, "Zurück"/"Ende", the close box).
//
// The chosen address goes back as the window's Tag: its key (Lfdnr), 0 when nothing was taken over;
// the register's opener answers it. kundenNr() is its customer number. TKdAuswahl2 and TKdAuswahl1
// are its two members; both keep their layout in "KdAuswahl1.grd", by field name.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QLabel;
class QToolButton;
namespace grid {
class DataGrid;
class Navigator;
} // namespace grid

class KdAuswahlFenster : public ui::Form {
    Q_OBJECT
public:
    enum class Art {
        Aufgabe, // TKdAuswahl2: navigator and count at the bottom, search dialog TSuchKd2
        Termin   // TKdAuswahl1: one top panel whose caption is the count, search dialog TSuchKd1
    };
    KdAuswahlFenster(QWidget* owner, const QString& datei, Art art);
    ~KdAuswahlFenster() override;

    db::Query tblQDatei2; // the list
    grid::DataGrid* DBGrid1;
    QToolButton* Uebernehmen;             // "aktuelle Adresse übernehmen"
    QToolButton* Suchen;                  // "Suchen"
    QToolButton* Zurueck;                 // "Zurück" / "Ende"
    QLabel* Anzahl;                       // "<n> Adressen"
    grid::Navigator* Navigator = nullptr; // TKdAuswahl2 only

    void FormActivate() override;
    void SpeedButton1Click(); // take-over
    void SpeedButton2Click(); // search and reposition
    // Runs the list again ordered by `feld` (a picker column) and moves to its first row; false (and
    // the message shown) when the statement failed.
    bool SortAddressList(const QString& feld, bool absteigend);

    // Key of the address taken over; 0 when none was.
    qint64 gewaehlt() const { return m_gewaehlt; }
    QString kundenNr() const { return m_kundenNr; }
    QString datei() const { return m_datei; }
    // The size it opens with: every column in view.
    QSize vorgeseheneGroesse() const { return m_groesse; }

    static const QString kLayout; // "KdAuswahl1"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

public:
    void done(int r) override; // every close stores the layout

private:
    bool oeffne(const QString& feld, bool absteigend);

    QString m_datei;
    Art m_art;
    qint64 m_gewaehlt = 0;
    QString m_kundenNr;
    bool m_laedtLayout = false;
    QSize m_groesse;
};

class Fensterregister;
// TKdAuswahl2 and TKdAuswahl1 on the register: the Aufruf names the file (datei); the opener answers the
// key of the address taken over, 0 when none was.
void registriereKdAuswahl(Fensterregister& r);
