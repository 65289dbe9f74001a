#pragma once
// "Ansprechpartner": enters a new contact person of an address (Tag 0) or changes one (Tag 1) in the
// address file's table <file>as, on three pages. The caller hands the cursor it opened on that table
// (in Tag 1 standing on the row to change) and the address's link number; the dialog writes one row
// on "&Speichern" and nothing otherwise.
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace db {
class DataSet;
}
namespace ui {
class DateField;
}

namespace ansprechpartner {
// A control of the dialog and the column it shows; `breite` the column's width (0: memo, date, flag).
struct Feld {
    const char* control;
    const char* spalte;
    int breite;
};
// The columns in the order a save writes them (without the link and text forms).
const QList<Feld>& felder();
// The combo boxes with their pick-list tables and list classes.
struct Auswahl {
    const char* combo;
    const char* knopf;
    const char* tabelle;
    const char* liste;
};
const QList<Auswahl>& auswahlen();
} // namespace ansprechpartner

class TNeuAnsprechPart1 : public ui::Form {
    Q_OBJECT
public:
    struct Bezug {
        db::DataSet* tabelle = nullptr; // the contact-person table, opened by the caller
        qint64 adr1Lfdnr = 0;           // link number of the address the row belongs to
    };
    TNeuAnsprechPart1(const Bezug& bezug, QWidget* owner = nullptr);

    QPushButton* BitBtnSpn1;
    QPushButton* BitBtnAbr1;
    QTabWidget* TPageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QLineEdit* AdvEdit1;     // Vorname
    QLineEdit* AdvEdit2;     // Name
    QComboBox* AdvComboBox1; // Anrede
    QComboBox* AdvComboBox2; // Briefanrede
    QComboBox* AdvComboBox3; // Land
    QComboBox* AdvComboBox4; // Abteilung
    QComboBox* AdvComboBox5; // Titel
    QLineEdit* AdvEdit65;    // Plz
    QLineEdit* AdvEdit7;     // Ort
    QLineEdit* AdvEdit8;     // Straße
    QLineEdit* AdvEdit66;    // Postfach
    QCheckBox* CheckBox1;    // Serienbrief
    QCheckBox* CheckBox2;    // Serien-eMail
    QPushButton* BitBtnNext1;
    QPushButton* BitBtnNext2;
    ui::DateField* DateTimePicker1;
    QPlainTextEdit* Memo1;

    void ClearFields();
    void LoadAnsprechPartner();
    // Writes the controls into the row of `zeile`, which is in edit or insert.
    void StoreAnsprechPartner(db::DataSet& zeile);
    void BitBtnSpn1Click();
    // A row was written.
    bool gespeichert() const { return m_gespeichert; }

protected:
    void FormShow() override;

private:
    void FormActivate() override;
    void fuelleCombos();
    void zeigeAuswahl(const ansprechpartner::Auswahl& a);
    void abteilungWaehlen();
    void plzWaehlen();
    QLineEdit* edit(const char* name) const;

    Bezug m_bezug;
    qint64 m_schluessel = -1; // Tag 1: key of the row to change
    bool m_gespeichert = false;
};

extern TNeuAnsprechPart1* NeuAnsprechPart1;
