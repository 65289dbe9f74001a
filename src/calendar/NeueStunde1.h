#pragma once
// One day of working hours: start and end, pause in minutes, the kind of day and a note. Tag 0 appends
// a row to the hours table in use, Tag 1 changes the row `lfdnr`; on OK the row is stored with the person
// of StammStd and the dialog closes with Accepted.
#include "calendar/Stunden.h"
#include "platform/ui/Form.h"

class QButtonGroup;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace db {
class Database;
}

class TNeueStunde1 : public ui::Form {
    Q_OBJECT
public:
    TNeueStunde1(db::Database& stunden, const QString& tabelle, qint64 lfdnr, QWidget* owner = nullptr);

    QDateTimeEdit* AdvDateTimePicker1; // Anfangszeit
    QDateTimeEdit* AdvDateTimePicker2; // Endzeit
    QLineEdit* AdvEdit1;               // Pause in Minuten
    QButtonGroup* AdvOfficeRadioGroup1;
    QRadioButton* Art[4]; // Feiertag, Urlaub, Krank, Fehltag
    QPlainTextEdit* Memo1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    // The row stored last (its Lfdnr), 0 before.
    qint64 gespeichert() const { return m_gespeichert; }
    // The kind of day chosen, -1 none.
    int art() const;
    void setzeArt(int art);

    void BtnSp1Click();

private:
    void FormActivate() override;
    void InitNew();
    void AdvDateTimePicker1Change();

    db::Database& m_db;
    QString m_tabelle;
    qint64 m_lfdnr;
    qint64 m_gespeichert = 0;
};
