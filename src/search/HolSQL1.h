#pragma once
// The pick dialog of the saved statements ("gespeicherte SQL-Anweisungen"): their names sorted, the
// statement of the current one below. "&Übernehmen" (Space, double click) sets Tag 1; the caller reads
// the row the table stands on. "&Löschen" (Entf) deletes one after asking.
#include "search/Eintragsliste.h"

class QPlainTextEdit;

class THolSQL1 : public Eintragsliste {
    Q_OBJECT
public:
    explicit THolSQL1(db::Table& tabelle, QWidget* owner = nullptr);

    QPushButton* BtnOk1;
    QPlainTextEdit* DBMemo1;

    void UpdateButtons() override;
    void BtnOk1Click();

protected:
    QList<QPair<QString, int>> spalten() const override;
    void FormActivate() override;
    bool uebernehmen() override;

private:
    void zeigeAnweisung();
};
