/*
 * Sets up the shared contact card with the kAnsprechpartner description and dialling by
 * Waehlweg::Telefonie.
 */
#include "records/ZeigKundedaten1.h"

#include "records/Kartenfelder.h"

TZeigKundedaten1::TZeigKundedaten1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kAnsprechpartner, kontaktkarte::Waehlweg::Telefonie,
                    QStringLiteral("Ansprechpartner"), QStringLiteral("ZeigKundedaten1"), owner) {}
