#pragma once
// The form both task dialogs are built from: "neue Aufgabe" (TNewAufgabe1) appends a task,
// "Aufgabe ändern" (TAenderAufgabe1) changes the task `schluessel` of its Aufruf. The Aufruf brings the
// open address file (`datei`) and, for a new task, its day (werte "Datum"; else today). The dialog
// answers the saved task's Lfdnr as its Tag, 0 when nothing was saved. Every close stores the task
// defaults in stammtermin, except when the dialog closed itself before showing a task.
//
// The reminder controls are kept but never shown: a new task takes the stored defaults, a changed task
// keeps its own.
#include "core/Fensterregister.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
namespace ui {
class DateField;
}

class AufgabeDialog : public ui::Form {
    Q_OBJECT
public:
    AufgabeDialog(bool neu, const Fensterregister::Aufruf& a, QWidget* owner);

    QComboBox* CBBearbeiter1;            // "Bearbeiter"
    QComboBox* cxGrundCombo1 = nullptr;  // new: "Grund", the task texts of AWahl
    QLineEdit* AdvEdit1 = nullptr;       // change: "Aufgabe"
    QToolButton* Button1;                // task-text pick list
    QLineEdit* AdvEdit2;                 // "Kundennummer"
    QToolButton* Button2;                // customer picker
    QComboBox* AdvComboBox1;             // "Priorität"
    QComboBox* AdvComboBox2;             // "Status"
    QLineEdit* AdvEdit3;                 // "Fortschritt in %"
    ui::DateField* cxDateEdit1;          // "Anfangsdatum"
    QTimeEdit* cxTimeEdit1;              // "Anfangszeit"
    ui::DateField* cxDateEdit2;          // "Enddatum"
    QTimeEdit* cxTimeEdit2;              // "Endzeit"
    QPlainTextEdit* Memo1;               // long text
    QRadioButton* AdvOfficeRadioButton1; // "mit Erinnerung" (hidden)
    QRadioButton* AdvOfficeRadioButton2; // "ohne Erinnerung" (hidden)
    QSpinBox* cxSpinEdit1;               // lead (hidden)
    QComboBox* ComboBox1;                // lead unit (hidden)
    QComboBox* AdvComboBox3;             // "Erinnerung wo zeigen" (hidden)
    QPushButton* BtnSpeichern1;
    QPushButton* BtnAbbruch1;

    void BtnSpeichern1Click();
    void Button1Click();
    void Button2Click();

    QString aufgabenText() const;

public slots:
    void done(int r) override;

private:
    void FormActivate() override;
    void InitNew();
    bool LoadTask();
    void FillBearbeiterListe();
    void FillAufgabenTexte();
    void FormClose();
    void setzeAufgabenText(const QString& t);
    QWidget* textFeld() const;
    void schliesseSelbst();

    bool m_neu;
    Fensterregister::Aufruf m_aufruf;
    QString m_datei;                       // the open address file
    QString m_auswahlKdDatei;              // the file of a customer taken with the picker
    QString m_geladenKdNr, m_geladenKdDat; // the changed task's customer as loaded
    bool m_ohneVorgaben = false;
    bool m_geschlossen = false;
};
