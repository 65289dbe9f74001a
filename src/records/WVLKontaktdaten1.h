#pragma once
// The contact card of the resubmission list: the address of the list's current row, which its opener
// reads by the key in the Aufruf.
#include "records/Kontaktkarte.h"

class TWVLKontaktdaten1 : public TKontaktkarte {
    Q_OBJECT
public:
    TWVLKontaktdaten1(db::DataSet& quelle, QWidget* owner);
};
