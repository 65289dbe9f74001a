#pragma once
// The contact card of a contact person: the chosen row of the contact-person list. It dials through the
// desktop's telephony, not through the dialler program.
#include "records/Kontaktkarte.h"

class TZeigKundedaten1 : public TKontaktkarte {
    Q_OBJECT
public:
    // On the chosen row of the contact-person list (`tblQDatei1` of DM1).
    explicit TZeigKundedaten1(QWidget* owner = nullptr);
    TZeigKundedaten1(db::DataSet& quelle, QWidget* owner);
};
