#pragma once
// The entry dialog of one pick-list row ("neu" with Tag 0, "ändern" with Tag 1), configured per list:
// field, limit, one or several lines, duplicate warning. It writes the current row of the list's table
// (change) or a new row (new); a new text equal to an existing row is saved only after the warning.
#include "masterdata/Stammlisten.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TNeuerEintrag1 : public ui::Form {
    Q_OBJECT
public:
    TNeuerEintrag1(const stammlisten::Eintragsart& art, db::Table& tabelle, QWidget* owner = nullptr);

    void setLabel(const QString& text);
    QString text() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;      // one-line field (its objectName per list)
    QPlainTextEdit* Memo1 = nullptr; // several lines
    QPushButton* BtnSp1 = nullptr;   // OK
    QPushButton* BtnAbr1 = nullptr;

private:
    void FormShow() override;
    void BtnSp1Click();
    void setText(const QString& t);
    QWidget* feld() const;

    stammlisten::Eintragsart m_art;
    db::Table& m_tabelle;
};
