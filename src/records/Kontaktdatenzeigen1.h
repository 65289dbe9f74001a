#pragma once
// The contact card of the sales views: the address on which they have put the open file's main table.
#include "records/Kontaktkarte.h"

class TKontaktdatenzeigen1 : public TKontaktkarte {
    Q_OBJECT
public:
    // On the current row of the open file's main table (`tblAdresse1` of DM1).
    explicit TKontaktdatenzeigen1(QWidget* owner = nullptr);
    TKontaktdatenzeigen1(db::DataSet& quelle, QWidget* owner);
};
