#include "records/WVLKontaktdaten1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "records/Kartenfelder.h"

TWVLKontaktdaten1::TWVLKontaktdaten1(QWidget* owner) : TWVLKontaktdaten1(DM1->tblQTable1, owner) {}

TWVLKontaktdaten1::TWVLKontaktdaten1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kKontaktdaten, kontaktkarte::Waehlweg::Wahlhilfe,
                    QStringLiteral("Kontaktdaten"), QStringLiteral("WVLKontaktdaten1"), owner) {}
