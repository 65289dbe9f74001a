#pragma once
// The resubmission of addresses: where it is kept and how it is cleared. It lives in the address row
// (ADKontakt, WVLZeit, WVLGrund, WVLNotiz, Erledigt, WVLDa) and in the address's supplement row of
// <file>zu, found by the address's link number Adr1Lfdnr (WVlGrund, Zeit).
#include "platform/db/BatchLoop.h"

#include <QDate>
#include <QString>

#include <vector>

namespace db {
class DataSet;
class Progress;
} // namespace db

namespace wiedervorlage {

// The date a cleared resubmission keeps.
inline QDate leerDatum() {
    return QDate(2000, 1, 1);
}

// The number the supplement row of the current address row of `adresse` is kept under: its link number;
// 0 while it has none (then it has no supplement row: another address's could carry its Lfdnr).
qint64 zusatzNummer(db::DataSet& adresse);

// Clears the resubmission of the addresses `lfdnrs` of `datei` (keys, in this order): the address row
// gets no reason, no text, WVLDa false, ADKontakt 01.01.2000 and WVLZeit 00:00; its supplement row no
// text and Zeit 00:00. The done mark, the notes and the picture stay. Batches on one connection over both
// files, so an address and its supplement row change together; a long run works on a worker while the
// window paints. A cancel keeps the batches done.
db::WalkResult loesche(const QString& datei, const std::vector<qint64>& lfdnrs, db::Progress* fortschritt);

} // namespace wiedervorlage
