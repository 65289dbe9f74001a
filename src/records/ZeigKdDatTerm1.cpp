/*
 * Sets up the shared contact card with the kKundedaten description and dialling by
 * Waehlweg::Wahlhilfe.
 */
#include "records/ZeigKdDatTerm1.h"

#include "records/Kartenfelder.h"

TZeigKdDatTerm1::TZeigKdDatTerm1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kKundedaten, kontaktkarte::Waehlweg::Wahlhilfe,
                    QStringLiteral("Kundedaten"), QStringLiteral("ZeigKdDatTerm1"), owner) {}
