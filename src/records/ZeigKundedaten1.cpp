#include "records/ZeigKundedaten1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "records/Kartenfelder.h"

TZeigKundedaten1::TZeigKundedaten1(QWidget* owner) : TZeigKundedaten1(DM1->tblQDatei1, owner) {}

TZeigKundedaten1::TZeigKundedaten1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kAnsprechpartner, kontaktkarte::Waehlweg::Telefonie,
                    QStringLiteral("Ansprechpartner"), QStringLiteral("ZeigKundedaten1"), owner) {}
