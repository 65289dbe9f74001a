#pragma once
// What the list windows (contact log, document list, resubmissions) share: the window with its bar,
// grid, layout file, state and count, the range query, the order their prints take from the grid, the
// keyed lookup of an entry's address and the address panel.
#include "platform/db/Query.h"
#include "platform/grid/DataSetModel.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "records/ListenDruck.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;
namespace grid {
class DataGrid;
}

namespace listen {

// The order of a print: the grid's first sort key in its direction, else the view's first column
// ascending. Only a column of `spalten` (the table's real columns) orders; anything else falls back to
// `ersatz`, ascending, or with `ersatzRichtung` in the direction the grid asked for.
struct Sortierung {
    QString feld;
    bool absteigend = false;
};
enum class Ersatz { Aufsteigend, Richtung };
Sortierung druckSortierung(const grid::DataGrid* g, const QStringList& spalten, const QString& ersatz,
                           Ersatz ersatzRichtung = Ersatz::Aufsteigend);

// The rows of `tabelle` whose `datumsSpalte` lies in von..bis (both days included), with `adr1` >= 1
// only those of that address, ordered by `ordnung` (an ORDER BY text built from real columns; empty: the
// table's stored order). Values are bound, names quoted.
QString bereichsSql(const QString& tabelle, const QString& datumsSpalte, const QString& ordnung,
                    bool mitAdresse);
void bindeBereich(db::Query& q, const QDate& von, const QDate& bis, qint64 adr1 = 0);
QString ordnungsText(const Sortierung& s);

// A column of a list window's grid; its title centred unless `kopf` says otherwise.
grid::Column spalte(const char* feld, const char* titel, int breite, Qt::Alignment ausrichtung = {},
                    const char* format = "", Qt::Alignment kopf = Qt::AlignCenter);

// Opens a print query over the range, sorted as `s`; closed again when it fails or holds no row.
void oeffneDruckabfrage(db::Query& q, const QString& tabelle, const QString& datumsSpalte, const QDate& von,
                        const QDate& bis, const Sortierung& s, qint64 adr1 = 0);

using ui::info;
// The right `nummer` of the logged-in editor; refused with the message.
bool darf(int nummer);
// The file's main table can be read; otherwise "Datei <name> nicht gefunden".
bool hauptTabelleDa(const QString& datei);
// The window state kept in the first row of a1stamm2 (`spalte`: true normal, false maximized).
bool fensterNormal(const QString& spalte);
void merkeFensterzustand(const QString& spalte, bool normal);

// The file a document entry opens: a global entry its file name in the shared documents folder `doPfad`
// (a plain name only, never a path leading elsewhere), or `text` when no folder is set; any other entry
// its full path `text`. Empty when there is none to open.
QString dokumentPfad(bool global, const QString& doPfad, const QString& text, const QString& datei);

// The first row of a table whose Adr1Lfdnr holds a number, found through its index: never by walking
// the table. The last number asked is kept, so the rows of one address cost one lookup.
class AdressSuche {
public:
    AdressSuche(const QString& alias, const QString& tabelle);
    // True when a row carries `adr1`; the row stands in zeile() then.
    bool suche(qint64 adr1);
    db::DataSet& zeile() { return m_q; }
    bool da() const { return m_da; }

private:
    QString m_alias, m_tabelle;
    QString m_auswahl = QStringLiteral("*");
    db::Query m_q;
    qint64 m_nummer = -1;
    bool m_da = false;
};

// The panel below or beside a list: the address of the current entry, read-only.
class Adressbereich : public QWidget {
    Q_OBJECT
public:
    Adressbereich(const QString& datei, QWidget* parent, bool zweispaltig);
    // Shows the address with that link number; empty boxes when there is none.
    void zeige(qint64 adr1);

    QLineEdit* DBAdvEdit[8];

private:
    AdressSuche m_suche;
};

// A list window over one query of its own (tblQTable1): the tool bar, the grid with its column filters
// and navigator, its layout file (LPDaten/grd/<layout>.grd) and the window state in a1stamm2, the count
// below. The list opens once, when the window is first shown (a dialog closing over it must not reload
// it or undo the user's column changes); layout and state are stored once, when it closes. Each window
// adds its query, columns, buttons and keys.
class Listenfenster : public ui::Form {
    Q_OBJECT
public:
    struct Art {
        QString name;    // object name
        QString titel;   // window title
        QString layout;  // the grid's layout file
        QString zustand; // the a1stamm2 column of the window state (true: normal)
        QString anzahl;  // behind the count: " Kontakte"
        QString infoMaske = QStringLiteral("[RecordIndex] von [RecordCount]");
        QString leiste = QStringLiteral("AdvPanel1");
        QString unten = QStringLiteral("AdvPanel2");
        bool anzahlRechts = true;
    };
    Listenfenster(const Art& art, const QString& datei, QWidget* owner);
    ~Listenfenster() override;

    grid::DataGrid* DBGrid1;
    QLabel* GradientLabel1;
    db::Query tblQTable1; // the list
    db::Query tblQDruck1; // the print's rows, sorted like the grid

public slots:
    void done(int r) override;

protected:
    // Return moves to the next control; the windows handle their own keys before.
    void keyPressEvent(QKeyEvent* e) override;

    // Opens the list when the window is first shown; false leaves the grid empty.
    virtual bool ladeListe() = 0;
    // The panes that follow the current row (text, address).
    virtual void zeigeZeile() {}
    // Closes what the window opened beside its two queries.
    virtual void schliesseEigenes() {}

    QWidget* leiste() const { return m_leiste; }
    // The tool buttons, in this order, left in the bar.
    void setzeKnoepfe(std::initializer_list<QToolButton*> knoepfe);
    // A widget between the grid and the count.
    void fuegeEin(QWidget* w);
    // A read-only text pane for the current row.
    QPlainTextEdit* neuesMemo();

    const QString& datei() const { return m_datei; }
    bool hatZeilen();
    void zeigeAnzahl();
    void fokusListe();
    // True while none of the window's controls holds the focus (keys of the window itself).
    bool fensterHatFokus();

    // Opens the list over the range of `tabelle` in database NEBENDAT; an error says `fehler`, no row
    // `leer`.
    bool oeffneBereich(const QString& tabelle, const QString& datumsSpalte, const QString& ordnung,
                       const QDate& von, const QDate& bis, const QString& fehler, const QString& leer);
    // The current row in the entry dialog `eingabe` (right `recht`), then the list reread on it.
    void bearbeite(const QString& eingabe, const QString& caption, int recht);
    // Deletes the current row after the question; the window closes after the last one.
    void loescheZeile(int recht, const QString& frage, const QString& fehler);
    // The print's template after its right (33 print, 34 preview) and the chooser of list kind `art`;
    // empty when refused or cancelled.
    QString druckvorlage(int optionswort, int art);
    // A print run's frame for this window, with the range the list was opened for.
    Listendruck druckauftrag(int optionswort, const QString& vorlage);
    // After a print: its query closed, the list back at its first row.
    void druckEnde(bool zumAnfang = true);
    Sortierung druckSortierung(const QString& ersatz, Ersatz richtung = Ersatz::Aufsteigend) const;

private:
    void FormActivate() override;
    void FormClose();

    Art m_art;
    QString m_datei;
    QDate m_von, m_bis; // the range the list was opened for: its prints print it
    QWidget* m_leiste;
    QVBoxLayout* m_lay;
    QWidget* m_unten;
    bool m_geschlossen = false;
};

} // namespace listen
