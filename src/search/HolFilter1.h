#pragma once
// The pick dialog of named saved entries ("gespeicherte Filter", captioned by its caller): the table the
// caller opened on a slot, sorted by Bezeichnung. "Über&nehmen" (Space, double click) sets Tag 1 and
// closes; the caller reads the row the table stands on. "&Löschen" (Entf) deletes a row after asking.
#include "search/Eintragsliste.h"

class THolFilter1 : public Eintragsliste {
    Q_OBJECT
public:
    explicit THolFilter1(db::Table& tabelle, QWidget* owner = nullptr);

    QPushButton* BtnOk1;

    void UpdateButtons() override;
    void BtnOk1Click();

protected:
    QList<QPair<QString, int>> spalten() const override;
    void FormActivate() override;
    bool uebernehmen() override;
};
