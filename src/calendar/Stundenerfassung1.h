#pragma once
// "Stunden für <Person>": the day rows of the hours table in use, with the sums below the grid and the
// note of the current row. From here rows are entered, changed and deleted, persons managed, the rows
// narrowed to a date range, and the four hours lists printed or previewed on their templates.
#include "calendar/Stunden.h"
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QAction;
class QCheckBox;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace db {
class Database;
}
namespace grid {
class DataGrid;
}

// The notice that hours belong to a person; its box stops it for this workstation (StdMeldung).
class TStdInfo1 : public ui::Form {
    Q_OBJECT
public:
    explicit TStdInfo1(QWidget* owner = nullptr);
    QCheckBox* CheckBox1; // nicht mehr zeigen
    QPushButton* BtnOk1;
    void done(int r) override;
};

class TStundenerfassung1 : public ui::Form {
    Q_OBJECT
public:
    TStundenerfassung1(db::Database& stunden, QWidget* owner = nullptr);
    ~TStundenerfassung1() override;

    // The opener of the main window's command: the hours table named in StammStd, when it is one.
    static int oeffne(const Fensterregister::Aufruf& a);

    // Closed (the table held no rows), all rows, or a date range.
    enum class Liste { Geschlossen, Alle, Bereich };
    Liste zustand() const;
    const QString& StundenDatei() const { return m_datei; }

    db::Query tblQStdVw1; // the list
    db::Query tblQuery1;  // the rows of a print
    QMenuBar* MainMenu1;
    QAction* Stunden11;
    QAction* Stunden21;
    QAction* Stunden31;
    QAction* Stunden41;
    QAction* Stunden12;
    QAction* Stunden22;
    QAction* Stunden32;
    QAction* Stunden42;
    QAction* Druckvorlagenvorbelegung1;
    QAction* Ende1;
    QAction* MBBtnNeu1;
    QAction* Datensatzndern1;
    QAction* Datensatzlschen1;
    QAction* Personenvw1;
    QAction* vonDatumbisDatum1;
    QAction* alleDatenzeigen1;
    QAction* Sortierungzurcksetzen1;
    QToolButton* SpBtnTerminEnde1;
    QToolButton* SpBtnNewDay1;
    QToolButton* SpBtnEdit1;
    QToolButton* SpBtnDel1;
    QToolButton* SpBtnPers1;
    QToolButton* SpBtnDruck1;
    QToolButton* SpBtnPrev1;
    grid::DataGrid* DBGrid1;
    QPlainTextEdit* DBMemo1;

    void MBBtnNeu1Click();
    void SpBtnEdit1Click();
    void SpBtnDel1Click();
    void Personenvw1Click();
    void vonDatumbisDatum1Click();
    void alleDatenzeigen1Click();
    void Sortierungzurcksetzen1Click();
    void SpBtnDruck1Click();
    void SpBtnPrev1Click();
    void Druckvorlagenvorbelegung1Click();
    // List 1..4 to the printer (2048) or the preview (512).
    void druckeListe(int liste, int optionswort);

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void baueMenue();
    bool tabelleHatZeilen();
    bool listeOffen() const;
    // Opens the list on the range (or all rows); false when no row came back or it failed.
    bool oeffneListe(const stunden::Bereich& b);
    // After new, change and the persons window: all rows, or closed when the table is empty.
    void neuLaden();
    void zeigeZeile();
    void setzeTitel();
    void waehleUndDrucke(int optionswort, const QString& titel);

    db::Database& m_db;
    stunden::Stamm m_stamm;
    QString m_datei;
    stunden::Bereich m_bereich;
    bool m_geschlossen = false;
};
