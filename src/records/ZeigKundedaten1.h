#pragma once
// The contact card of a contact person. It dials through the desktop's telephony, not through the
// dialler program. The contact-person list shows it on its own list's row; through the register its
// opener reads the row the Aufruf names (the file and the contact person's key).
#include "records/Kontaktkarte.h"

class TZeigKundedaten1 : public TKontaktkarte {
    Q_OBJECT
public:
    // On the current row of `quelle`, which the card never moves.
    TZeigKundedaten1(db::DataSet& quelle, QWidget* owner);
};
