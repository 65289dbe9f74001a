/*
 * Builds the card from the kKontaktdaten field table; its telephone buttons dial by clipboard and
 * dialler program.
 */
#include "records/Kontaktdatenzeigen1.h"

#include "records/Kartenfelder.h"

TKontaktdatenzeigen1::TKontaktdatenzeigen1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kKontaktdaten, kontaktkarte::Waehlweg::Wahlhilfe,
                    QStringLiteral("Kontaktdaten"), QStringLiteral("Kontaktdatenzeigen1"), owner) {}
