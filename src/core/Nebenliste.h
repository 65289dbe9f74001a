#pragma once
// The list window of one address's rows in a dependent table of the address file (<file><endung>:
// secondary addresses, contact persons): a read-only grid over a live list query of the window's own,
// with its layout file (LPDaten/grd/<layout>.grd), and new, change and delete of the listed rows. The
// layout is read and the list opened when the window is first shown (a dialog closing over it must not
// move the list back to its first row); the layout is stored once, when it closes. Each window adds its
// bar, its columns, its entry dialog and what else it offers.
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Form.h"

#include <initializer_list>

class QToolButton;

class Nebenliste : public ui::Form {
    Q_OBJECT
public:
    // A window's table <file><endung>, its layout file and the messages naming its rows.
    struct Art {
        QString endung; // "as"
        QString layout; // the grid's layout file: "AdrAnsp"
        grid::LayoutOptions layoutOptionen;
        QString lesefehler;   // the list cannot be read; %1 the table
        QString loeschfehler; // a row cannot be deleted
    };
    // A column of the grid: its title centred; no width, no format: the grid's own.
    struct Spalte {
        const char* feld;
        const char* kopf; // empty: the column name
        Qt::Alignment ausrichtung;
        int breite = 0;
        const char* format = "";
    };

    ~Nebenliste() override;

    grid::DataGrid* DBGrid1;
    db::Query tblQDatei1; // the list

    // The dependent table <file><endung> and the link number its rows are listed under.
    QString tabelle() const { return m_datei + m_art.endung; }
    qint64 adr1Lfdnr() const { return m_adr1Lfdnr; }
    // Rows listed (counted for this window only: the main list's own flags stay as they are).
    int zeilen() const { return m_zeilen; }

    virtual void UpdateButtons();

public slots:
    void done(int r) override;

protected:
    // `datei` the address file, `lfdnr` the address's key there (-1: none), `adr1Lfdnr` its link number.
    Nebenliste(const Art& art, std::initializer_list<Spalte> spalten, const QString& datei, qint64 lfdnr,
               qint64 adr1Lfdnr, QWidget* owner);

    // A tool button of the bar, its text beside the program's icon `icon`.
    static QToolButton* knopf(QWidget* parent, const char* name, const char* icon, const char* text,
                              const char* hint);
    // The bar's export button, SpBtnExport1; enabled while the list has rows and the export dialog is there.
    static QToolButton* exportKnopf(QWidget* parent);
    bool exportMoeglich() const;
    // The whole dependent table of the file through the export dialog (database NEBENDAT) under `caption`,
    // as the main window exports a main table; the caller has asked the rights.
    void exportiere(const QString& caption);

    // The list query of the window, run on tblQDatei1; throws db::Error.
    virtual void oeffneListe(db::Query& q) = 0;
    // Reads the layout; once, when the window is first shown. A window's own opening steps follow.
    void FormActivate() override;
    // The panes that follow the current row.
    virtual void zeigeZeile() {}

    // The list query again, under the hourglass; an error leaves the list empty and says why.
    void ladeListe();
    // After the entry dialog: the list reread when it saved (a changed row, `key`, stays the current one),
    // else refreshed; then counts and buttons.
    void nachEingabe(bool gespeichert, int tag, qint64 key);
    // Deletes the selected row after the question, then reads the list again.
    void loescheZeile();

    // Enter in the grid moves on to the next control.
    bool eventFilter(QObject* o, QEvent* e) override;

    const QString& datei() const { return m_datei; }
    qint64 lfdnr() const { return m_lfdnr; }
    void setAdr1Lfdnr(qint64 n) { m_adr1Lfdnr = n; }

private:
    Art m_art;
    QString m_datei;
    qint64 m_lfdnr = -1;
    qint64 m_adr1Lfdnr = 0;
    int m_zeilen = 0;
    bool m_geschlossen = false;
};
