#pragma once
// The contact entry dialogs, one class for two members, writing one row of the contact log
// (<file>ko) of the open address file:
// - TNewKontakt1 ("Kontakt"), from the main window's contacts tab: Tag 0 a new contact of the
//   current address, Tag 1 a change of the contact of the tab.
// - TNewKontakt2 ("neuer Kontakt"), from the contact log window: Tag 1, any contact of the file.
// Opened by class name through the window register; the Aufruf carries
//   datei       the open address file (required),
//   lfdnr       the key of the current address (TNewKontakt1: the address stamped as changed),
//   adr1Lfdnr   its link number (TNewKontakt1: written into a contact's ALfdnr and Adr1Lfdnr),
//   schluessel  the key (Lfdnr) of the contact to change (Tag 1),
//   tag, caption.
// TNewKontakt2 keeps the contact's ALfdnr and Adr1Lfdnr as stored and stamps the contact's own
// address (by its Adr1Lfdnr), never the main list's current one. A save ends with Tag as it came and
// modal result OK; "&Abbruch" and Esc write nothing. "&Terminplaner" turns the contact as it stands
// into a new appointment (TNewTgDaten1); it stays inactive while no such dialog is registered.
#include "records/Eintragsdialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
namespace ui {
class DateField;
}

class TNewKontakt : public Eintragsdialog {
    Q_OBJECT
public:
    enum class Mitglied { Kontakt1, Kontakt2 };

    QComboBox* cxComboBox1;    // kind; AdvComboBox1 in TNewKontakt2
    QToolButton* SpeedButton1; // kind pick list; Button2 in TNewKontakt2
    ui::DateField* cxDateEdit1;
    QTimeEdit* cxTimeEdit1;           // DateTimePicker1 in TNewKontakt2
    QComboBox* cxComboBox2 = nullptr; // remark (TNewKontakt1)
    QLineEdit* AdvEdit4 = nullptr;    // remark (TNewKontakt2)
    QToolButton* SpeedButton2;        // remark pick list; Button1 in TNewKontakt2
    QComboBox* cxComboBox3;           // editor; CBBearbeiter1 in TNewKontakt2
    QPlainTextEdit* cxMemo1;          // Memo1 in TNewKontakt2
    QToolButton* Button3 = nullptr;   // text preset (TNewKontakt1)
    QPushButton* BtnOk1;              // BtnSp1 in TNewKontakt2
    QPushButton* BtnAbr1;
    QPushButton* BtnTermin1; // "&Terminplaner"

    void BtnOk1Click();
    void BtnTermin1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button3Click();

    QString bemerkung() const;

    // The opener of the register: checks the file and the contact, then shows the dialog.
    static int oeffne(Mitglied mitglied, const Fensterregister::Aufruf& a);

protected:
    TNewKontakt(Mitglied mitglied, const Fensterregister::Aufruf& a, QWidget* owner);

private:
    void FormActivate() override;
    void FillBearbeiterList();
    void FillBemerkungList();
    bool StoreKontakt();

    Mitglied m_mitglied;
};

class TNewKontakt1 : public TNewKontakt {
    Q_OBJECT
public:
    explicit TNewKontakt1(const Fensterregister::Aufruf& a, QWidget* owner = nullptr)
        : TNewKontakt(Mitglied::Kontakt1, a, owner) {}
};
class TNewKontakt2 : public TNewKontakt {
    Q_OBJECT
public:
    explicit TNewKontakt2(const Fensterregister::Aufruf& a, QWidget* owner = nullptr)
        : TNewKontakt(Mitglied::Kontakt2, a, owner) {}
};
