#pragma once
// The contact card of a task's address. Its opener (Registrierung.cpp) reads the address the Aufruf
// names (the task's file and the address's key) on a cursor of its own.
#include "records/Kontaktkarte.h"

class TZeigKdDatTerm1 : public TKontaktkarte {
    Q_OBJECT
public:
    // On the current row of `quelle`, which the card never moves.
    TZeigKdDatTerm1(db::DataSet& quelle, QWidget* owner);
};
