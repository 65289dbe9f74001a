#pragma once
// The contact card of the resubmission list: the address of the list's current row.
#include "records/Kontaktkarte.h"

class TWVLKontaktdaten1 : public TKontaktkarte {
    Q_OBJECT
public:
    // On the current row of the resubmission list query (`tblQTable1` of DM1).
    explicit TWVLKontaktdaten1(QWidget* owner = nullptr);
    TWVLKontaktdaten1(db::DataSet& quelle, QWidget* owner);
};
