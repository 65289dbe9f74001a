#pragma once
// What the list windows over a date range (contact log, document list) share: the range query, the
// order their prints take from the grid, the keyed lookup of an entry's address and the address panel.
#include "platform/db/Query.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
namespace grid {
class DataGrid;
}

namespace listen {

// The order of a print: the grid's first sort key in its direction, else the view's first column
// ascending. Only a column of `spalten` (the table's real columns) orders; anything else falls back to
// `ersatz`, ascending.
struct Sortierung {
    QString feld;
    bool absteigend = false;
};
Sortierung druckSortierung(const grid::DataGrid* g, const QStringList& spalten, const QString& ersatz);

// The rows of `tabelle` whose `datumsSpalte` lies in von..bis (both days included), with `adr1` >= 1
// only those of that address, ordered by `ordnung` (an ORDER BY text built from real columns; empty: the
// table's stored order). Values are bound, names quoted.
QString bereichsSql(const QString& tabelle, const QString& datumsSpalte, const QString& ordnung,
                    bool mitAdresse);
void bindeBereich(db::Query& q, const QDate& von, const QDate& bis, qint64 adr1 = 0);
QString ordnungsText(const Sortierung& s);

// Opens a print query over the range, sorted as `s`; closed again when it fails or holds no row.
void oeffneDruckabfrage(db::Query& q, const QString& tabelle, const QString& datumsSpalte, const QDate& von,
                        const QDate& bis, const Sortierung& s, qint64 adr1 = 0);

void info(const QString& text);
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
// the table. The last number asked is kept, so the rows of one address cost one lookup. Given the
// numbers a print will ask for in its order, the rows of the next ones are read together, a block at a
// time, so a long print does not pay one statement per row.
class AdressSuche {
public:
    AdressSuche(const QString& alias, const QString& tabelle);
    void setFolge(std::vector<qint64> folge) { m_folge = std::move(folge); }
    // Only these columns are read (those of them the table has; Lfdnr and Adr1Lfdnr always); none: all.
    void setSpalten(const QStringList& spalten);
    // True when a row carries `adr1`; the row stands in zeile() then.
    bool suche(qint64 adr1);
    db::DataSet& zeile() { return m_q; }
    bool da() const { return m_da; }

private:
    bool ladeBlock(qint64 adr1);

    QString m_alias, m_tabelle;
    QString m_auswahl = QStringLiteral("*");
    db::Query m_q;
    qint64 m_nummer = -1;
    bool m_da = false;
    std::vector<qint64> m_folge;
    size_t m_pos = 0;           // where in m_folge the loaded block ends
    QHash<qint64, int> m_block; // number -> row of m_q (1-based) while a block is loaded
    bool m_blockGeladen = false;
};

// The Adr1Lfdnr of every row of the open query `q`, in its order (read by a statement of their own).
std::vector<qint64> adressFolge(db::DataSet& q);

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

} // namespace listen
