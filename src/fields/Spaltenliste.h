#pragma once
// The column list of the field dialogs (add, replace, clear): the main table's columns in table order,
// less the internal ones, fourteen of them under a label, the own columns under the names users gave
// them; shown in German order. Each entry carries its column, so an own column named like a label or
// like an internal column is offered and written as itself.
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

namespace db {
class DataSet;
}

namespace spaltenliste {

struct Eintrag {
    QString anzeige; // the text the box shows
    QString spalte;  // the column it stands for
    bool operator==(const Eintrag& o) const { return anzeige == o.anzeige && spalte == o.spalte; }
};

// Columns of the main table that no field dialog offers.
const QStringList& interneSpalten();
// The labelled columns, as (column, label).
const QList<std::pair<QString, QString>>& beschriftungen();
// First and last position (from 0) of the own columns in the main table.
constexpr int kErsteEigene = 53;
constexpr int kLetzteEigene = 76;

// The entries for the columns in table order, sorted for the box.
QList<Eintrag> eintraege(const QStringList& spaltenInTabellenfolge);
// The same for the columns of an open table or list.
QList<Eintrag> eintraege(const db::DataSet& tabelle);
// Fills the box: entry texts shown, columns as item data; the first entry selected.
void fuelle(QComboBox* box, const QList<Eintrag>& liste);
// The column of the box's current entry; empty when none.
QString gewaehlteSpalte(const QComboBox* box);

} // namespace spaltenliste
