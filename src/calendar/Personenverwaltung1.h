#pragma once
// "Personenverwaltung": the persons whose working hours are recorded. New, change and delete a person
// (with its hours table), make a person's table the one in use, or go back to the standard table. Every
// change of the table in use closes the window; the hours window then shows the new table's rows.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Database;
}
namespace grid {
class DataGrid;
}

// Number, name and first name of a person; Tag 0 a new one (with its hours table), 1 the person
// `nummer` changed (the number stays).
class TPersonBearbeiten1 : public ui::Form {
    Q_OBJECT
public:
    TPersonBearbeiten1(db::Database& stunden, qint64 nummer, QWidget* owner = nullptr);

    QLineEdit* AdvEdit3; // Nummer
    QLineEdit* AdvEdit1; // Name
    QLineEdit* AdvEdit2; // Vorname
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    void BtnSp1Click();

private:
    void FormActivate() override;
    void leere(QLineEdit* feld);

    db::Database& m_db;
    qint64 m_nummer;
};

class TPersonenverwaltung1 : public ui::Form {
    Q_OBJECT
public:
    TPersonenverwaltung1(db::Database& stunden, QWidget* owner = nullptr);

    db::Query tblDatei4; // the persons, the grid's rows
    grid::DataGrid* DBGrid1;
    QToolButton* SpBtnTerminEnde1;
    QToolButton* SpBtnNewDay1;
    QToolButton* SpBtnEdit1;
    QToolButton* SpBtnDel1;
    QToolButton* SpBtnAktiv1;
    QToolButton* SpeedButton1;

    void SpBtnNewDay1Click();
    void SpBtnEdit1Click();
    void SpBtnDel1Click();
    void SpBtnAktiv1Click();
    void SpeedButton1Click();
    void UpdateButtons(bool zeilen);

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void neuLesen(qint64 aufNummer);
    bool hatZeilen();
    // Number of the current person; 0 when there is none.
    qint64 aktuelleNummer();
    qint64 aktiveNummer();

    db::Database& m_db;
};
