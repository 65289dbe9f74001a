/*
 * Presets the shared contact card with its field set, dialling path, caption and object name, and
 * adds no behaviour.
 */
#include "records/WVLKontaktdaten1.h"

#include "records/Kartenfelder.h"

TWVLKontaktdaten1::TWVLKontaktdaten1(db::DataSet& quelle, QWidget* owner)
    : TKontaktkarte(quelle, kontaktkarte::kKontaktdaten, kontaktkarte::Waehlweg::Wahlhilfe,
                    QStringLiteral("Kontaktdaten"), QStringLiteral("WVLKontaktdaten1"), owner) {}
