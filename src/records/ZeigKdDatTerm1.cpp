#include "records/ZeigKdDatTerm1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "records/Kartenfelder.h"

TZeigKdDatTerm1::TZeigKdDatTerm1(QWidget* owner) : TZeigKdDatTerm1(DM1->tblTable2, owner) {}

TZeigKdDatTerm1::TZeigKdDatTerm1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kKundedaten, kontaktkarte::Waehlweg::Wahlhilfe,
                    QStringLiteral("Kundedaten"), QStringLiteral("ZeigKdDatTerm1"), owner) {}
