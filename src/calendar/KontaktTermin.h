#pragma once
// The contact appointment dialog TNewTgDaten1: a new appointment arising from a contact, stored as one
// row of TerminMain (start, the start date with the end time, reason, note). It offers every choice of
// the own appointment dialog, checks the entry and the customer number against the open address file,
// can stamp that address's last visit and can refuse a start that is taken. Of its choices only the
// resource is kept (ResName of stammtermin, on every close).
//
// Opened by class name through the window register (the contact entry dialogs' "&Terminplaner"); the
// Aufruf carries
//   datei      the open address file (customer check, picker, last visit),
//   caption    "neuer Kontakttermin",
//   werte      "Bearbeiter" (the editor box's text while nobody is logged in), and what the contact
//              holds: "Grund", "Notiz", "Datum" and "Zeit" (both start and end).
// The window answers Tag 1 after a saved appointment, 0 otherwise.
#include "calendar/Dialogteile.h"
#include "core/Fensterregister.h"
#include "platform/ui/Form.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class TFarbBox;
namespace ui {
class DateField;
}

namespace kontakttermin {

// The defaults of the appointment dialogs in stammtermin that this dialog reads (list positions).
struct Vorgaben {
    int art = -1, prioritaet = 0, status = 0, woZeigen = 0;
    int erinnerung = 0; // AArt: 0 with display, 1 reminder only, any other none
    bool startEinmal = false;
    QString ressource;
};
// The first row of stammtermin; throws db::Error.
Vorgaben leseVorgaben();
// ResName of stammtermin := `ressource`; throws db::Error.
void speichereRessource(const QString& ressource);

// Sorted as the lists show them: German order, case ignored.
using termindialog::sortiere;

// A resource of a1termorder.
struct Ressource {
    QString name;
    int farbe = 0;
};
// The resources in table order; throws db::Error.
QList<Ressource> ressourcen();
// The colour of the first resource named `name` (case ignored); false when there is none.
bool ressourcenFarbe(const QList<Ressource>& liste, const QString& name, int* farbe);

// The logged-in editor (PName of a1pro); empty when nobody is or the record cannot be read.
QString angemeldet();

// The start as the messages show it: "01.03.2025 10:00:00".
QString zeitText(const QDateTime& zeit);

} // namespace kontakttermin

class TNewTgDaten1 : public ui::Form {
    Q_OBJECT
public:
    TNewTgDaten1(const Fensterregister::Aufruf& a, QWidget* owner = nullptr);

    QComboBox* cxComboBox1; // "Bearbeiter"
    QComboBox* cxComboBox2; // "Art"
    QToolButton* SpeedButton1;
    QComboBox* cxComboBox3; // "Priorität"
    QComboBox* cxComboBox4; // "Status"
    QLineEdit* cxTextEdit1; // "Kundennummer"
    QToolButton* SpeedButton2;
    QCheckBox* cxCheckBox1;   // "letzter Besuch setzen"
    QComboBox* cxGrundCombo1; // "Grund"
    QToolButton* SpeedButton3;
    TFarbBox* cxColorComboBox1; // "Terminfarbe"
    ui::DateField* cxDateEdit1; // "Anfangsdatum"
    QTimeEdit* cxTimeEdit1;     // "Anfangszeit"
    ui::DateField* cxDateEdit2; // "Enddatum"
    QTimeEdit* cxTimeEdit2;     // "Endzeit"
    QRadioButton* cxRadioButton1;
    QRadioButton* cxRadioButton2;
    QRadioButton* cxRadioButton3;
    QSpinBox* cxSpinEdit1;  // lead time
    QComboBox* cxComboBox5; // its unit
    QComboBox* cxComboBox6; // "Erinnerung wo zeigen"
    QCheckBox* cxCheckBox2; // "Terminanfang nur einmal belegen"
    QCheckBox* cxCheckBox3; // "Termin ist erledigt"
    QComboBox* cxComboBox7; // "Ressource"
    QPlainTextEdit* cxMemo1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    void BtnOk1Click();
    void SpeedButton1Click(); // kind pick list
    void SpeedButton2Click(); // customer picker
    void SpeedButton3Click(); // reason pick list
    void ApplyResourceColour();

    // The opener of the register: the dialog needs TerminMain; without it the dialog is not shown and
    // stores nothing.
    static int oeffne(const Fensterregister::Aufruf& a);

public slots:
    void done(int r) override;

private:
    void FormActivate() override;
    void FillResourceList();
    void InitFromContact();
    void FillEditorList();
    void FillKindList();
    void FillReasonList();
    void FormClose();

    Fensterregister::Aufruf m_aufruf;
    QList<kontakttermin::Ressource> m_ressourcen;
    bool m_geschlossen = false;
};
