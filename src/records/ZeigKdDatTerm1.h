#pragma once
// The contact card of a task's address: the row of the task's address file that the task list has
// located on the second cursor.
#include "records/Kontaktkarte.h"

class TZeigKdDatTerm1 : public TKontaktkarte {
    Q_OBJECT
public:
    // On the row located on the second cursor (`tblTable2` of DM1).
    explicit TZeigKdDatTerm1(QWidget* owner = nullptr);
    TZeigKdDatTerm1(db::DataSet& quelle, QWidget* owner);
};
