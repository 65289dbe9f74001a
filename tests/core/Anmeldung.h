#pragma once
// An editor logged in as the log-in leaves it: the log-in record (a1pro) asks for a password at the
// start and names the editor, and the editor's rights row (zugr1) holds the rights granted.
#include "core/DM1.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QList>
#include <QString>

// The numbers of every right but those in `ohne`.
inline QList<int> alleRechteAusser(const QList<int>& ohne) {
    QList<int> rechte;
    for (const Zugriffsrecht& r : Zugriffsrechte())
        if (!ohne.contains(r.nummer)) rechte << r.nummer;
    return rechte;
}

// Logs `name` in with the rights numbered in `rechte`, the only rights row there is then; with
// `nurEigene` the editor sees only the addresses entered by them.
inline void bearbeiterAnmelden(const QString& name, const QList<int>& rechte, bool nurEigene = false) {
    db::Table& pro = DM1->tblPro1;
    pro.first();
    pro.edit();
    pro.fieldByName("PwVor").setAsBoolean(true);
    pro.fieldByName("WD").setAsBoolean(nurEigene);
    pro.fieldByName("PName").setAsString(name);
    pro.post();
    db::Database& d3 = *DM1->tblZgr3.database();
    d3.exec("DELETE FROM zugr1");
    d3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES (:b)", {{":b", name}});
    for (int r : rechte)
        d3.exec(QString("UPDATE zugr1 SET \"%1\" = 1").arg(ZugriffsrechtFeld(quint16(r))));
    DM1->tblZgr3.refresh();
}
