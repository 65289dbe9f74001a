#pragma once
// "neue Tagesdaten": turns a resubmission into an own appointment (a1term), one row for every day of the
// span, with reminder rows (a1wterm). The opener hands in the open address file and what the
// resubmission holds (Aufruf::werte: "Grund", "Notiz", "Datum", "Zeit", "KdNr"); the dialog answers
// Tag 1 after a saved appointment, else 0. Every close stores the user's last choices in stammtermin,
// except when the dialog closed itself because a1term could not be read.
#include "core/Fensterregister.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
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

class TNewTgDaten12 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewTgDaten12(const Fensterregister::Aufruf& a, QWidget* owner = nullptr);

    QComboBox* cxComboBox7;       // "Ressource"
    TFarbBox* cxColorComboBox1;   // "Terminfarbe"
    QComboBox* CBBearbeiter1;     // "Bearbeiter"
    QComboBox* CBArt1;            // "Art"
    QToolButton* Button18;        // kind pick list
    QComboBox* AdvComboBox1;      // "Priorität"
    QComboBox* AdvComboBox2;      // "Status"
    QComboBox* cxGrundCombo1;     // "Grund"
    QToolButton* Button1;         // reason pick list
    QLineEdit* AdvEdit2;          // "Kundennummer"
    QToolButton* Button2;         // customer picker
    QCheckBox* AdvORBLBesuch1;    // "letzter Besuch setzen"
    ui::DateField* cxDateEdit1;   // "Anfangsdatum"
    QTimeEdit* cxTimeEdit1;       // "Anfangszeit"
    ui::DateField* cxDateEdit2;   // "Enddatum"
    QTimeEdit* cxTimeEdit2;       // "Endzeit"
    QRadioButton* cxRadioButton1; // "Erinnerung mit Terminanzeige"
    QRadioButton* cxRadioButton2; // "nur Erinnerung"
    QRadioButton* cxRadioButton3; // "keine Erinnerung"
    QSpinBox* cxSpinEdit1;        // lead amount
    QComboBox* ComboBox1;         // lead unit
    QComboBox* AdvComboBox3;      // "Erinnerung wo zeigen"
    QCheckBox* cxCheckBox1;       // "Terminanfang nur einmal belegen"
    QCheckBox* cxCheckBox2;       // "Termin ist erledigt"
    QPlainTextEdit* Memo1;        // notes
    QPushButton* BtnSpeichern;
    QPushButton* BtnAbbruch1;

    void BtnSpeichernClick();
    void Button18Click(); // kind
    void Button1Click();  // reason
    void Button2Click();  // customer
    void ApplyResourceColour();

    // The customer taken with the picker (number and address file); empty when none.
    QString auswahlKdNr() const { return m_auswahlKdNr; }
    QString auswahlKdDatei() const { return m_auswahlKdDatei; }

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    bool InitFromResubmission();
    void FormClose();
    void FillResourceList();
    void FillReasonList();
    void FillEditorList();
    void FillKindList();
    int reminderChoice() const;

    Fensterregister::Aufruf m_aufruf;
    QString m_datei; // the open address file
    QString m_herkunft = QStringLiteral("W");
    QString m_auswahlKdNr, m_auswahlKdDatei;
    bool m_ohneVorgaben = false; // closed itself before its controls got the defaults
    bool m_geschlossen = false;
};
