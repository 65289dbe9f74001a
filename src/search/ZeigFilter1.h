#pragma once
// The list dialog of named saved entries ("gespeicherte Filter" or "gespeicherte SQL-Anweisungen", set by
// its caller): the table the caller opened on a slot, sorted by its name; "&Löschen" (Entf) deletes a
// row after asking. It sets no Tag.
#include "search/Eintragsliste.h"

class TZeigFilter1 : public Eintragsliste {
    Q_OBJECT
public:
    explicit TZeigFilter1(db::Table& tabelle, QWidget* owner = nullptr);

protected:
    QList<QPair<QString, int>> spalten() const override;
};
