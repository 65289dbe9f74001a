#pragma once
// The contact card of the sales views: the address of the row's link number, which its opener reads
// from the Aufruf's file.
#include "records/Kontaktkarte.h"

class TKontaktdatenzeigen1 : public TKontaktkarte {
    Q_OBJECT
public:
    TKontaktdatenzeigen1(db::DataSet& quelle, QWidget* owner);
};
