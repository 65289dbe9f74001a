#pragma once
// Secondary addresses <file>Nn of a main address: the fields their entry form shows, the prefill of a
// new one, the columns a save writes and the list's statement. Plain code on cursors, no widgets.
#include "addresses/Feldzuordnung.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class DataSet;
class Query;
} // namespace db

namespace nebenadressen {

// The controls of the entry form, in the order of the prefill (42).
const QStringList& felder();
// The preset flag of a control's field in a1koNa1: "b" + column.
QString vorgabeFlag(const QString& control);

// The presets of a new secondary address: the first row of a1koNa1 on `tabelle`, flag -> on. All off
// when the cursor is closed, empty or lacks a flag.
QHash<QString, bool> vorgabenLesen(db::DataSet* tabelle);
// A row's values (main pairs) when the cursor is open on one, else none.
adressfelder::Werte werteAus(db::DataSet* zeile);

// Where each field of a new secondary address comes from: the main address when its flag is set,
// else the defaults record when `mitVorgabe` (NKdVor), else empty. A source without a value (no main
// address found, no defaults row) leaves the field empty; empty dates stay empty.
adressfelder::Werte vorbelegung(const adressfelder::Werte& haupt, const QHash<QString, bool>& flags,
                                const adressfelder::Werte& vorgabe, bool mitVorgabe);

// The values of a secondary-address row for the form.
adressfelder::Werte ausZeile(db::DataSet& zeile);

// The columns a save writes: the form's fields, and the link to the main address (its customer number
// KdNr, its link number in KdLfdnr and Adr1Lfdnr). No other column.
QVariantMap spalten(const adressfelder::Werte& werte, const QString& kdNr, qint64 adr1Lfdnr);
// Writes them into the row in edit or insert.
void schreibe(db::DataSet& zeile, const QVariantMap& spalten);

// Opens `liste` on the secondary addresses of the main address with link number `adr1Lfdnr` in the
// table `tabelle` (database NEBENDAT), live, so that rows can be deleted through it. True with rows.
bool oeffneListe(db::Query& liste, const QString& tabelle, qint64 adr1Lfdnr);

} // namespace nebenadressen
