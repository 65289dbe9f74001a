#include "records/Kontaktdatenzeigen1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "records/Kartenfelder.h"

TKontaktdatenzeigen1::TKontaktdatenzeigen1(QWidget* owner) : TKontaktdatenzeigen1(DM1->tblAdresse1, owner) {}

TKontaktdatenzeigen1::TKontaktdatenzeigen1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kKontaktdaten, kontaktkarte::Waehlweg::Wahlhilfe,
                    QStringLiteral("Kontaktdaten"), QStringLiteral("Kontaktdatenzeigen1"), owner) {}
