#pragma once
// The document entry dialogs, one class for two members, writing one row of the document register
// (<file>do) of the open address file: the path of an existing file, an alternative path, the file
// name, kind, entry date, editor and description. Only the reference is stored.
// - TNewDokument1 (caption a single blank), from the main window's documents tab: Tag 0 a new
//   document of the current address, Tag 1 a change of the document of the tab.
// - TNewDokument2 ("neues Dokument"), from the document list window: Tag 1, any document of the file.
// Opened by class name through the window register; the Aufruf carries
//   datei       the open address file (required),
//   lfdnr       the key of the current address (TNewDokument1: the address stamped as changed),
//   adr1Lfdnr   its link number (TNewDokument1: written into a document's ALfdnr and Adr1Lfdnr),
//   schluessel  the key (Lfdnr) of the document to change (Tag 1),
//   tag, caption.
// TNewDokument2 keeps the document's ALfdnr, Adr1Lfdnr and Global as stored and stamps the
// document's own address (by its Adr1Lfdnr), never the main list's current one.
#include "records/Eintragsdialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TNewDokument : public Eintragsdialog {
    Q_OBJECT
public:
    enum class Mitglied { Dokument1, Dokument2 };

    QComboBox* cxComboBox1;           // kind; AdvComboBox1 in TNewDokument2
    QToolButton* SpeedButton1;        // kind pick list; Button2
    QComboBox* cxComboBox2 = nullptr; // editor (TNewDokument1)
    QLineEdit* AdvEdit3 = nullptr;    // editor (TNewDokument2)
    QLineEdit* cxTextEdit2;           // "Datum Zeit"; AdvEdit6
    QLineEdit* cxTextEdit3;           // "Dokument"; AdvEdit2
    QToolButton* SpeedButton2;        // Button1
    QLineEdit* cxTextEdit4;           // "Dokument (alternative)"; AdvEdit5
    QToolButton* SpeedButton3;        // Button3
    QLineEdit* cxTextEdit5;           // "Dateiname"; AdvEdit4
    QLineEdit* cxTextEdit6;           // "Beschreibung"; AdvEdit1
    QPushButton* BtnOk1;              // BtnSp1
    QPushButton* BtnAbr1;             // BtnAbbruch1

    void BtnOk1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    QString bearbeiter() const;

    // The opener of the register: checks the file and the document, then shows the dialog.
    static int oeffne(Mitglied mitglied, const Fensterregister::Aufruf& a);

protected:
    TNewDokument(Mitglied mitglied, const Fensterregister::Aufruf& a, QWidget* owner);

private:
    void FormActivate() override;
    bool SpeicherDatei();
    QString waehleDatei();

    Mitglied m_mitglied;
};

class TNewDokument1 : public TNewDokument {
    Q_OBJECT
public:
    explicit TNewDokument1(const Fensterregister::Aufruf& a, QWidget* owner = nullptr)
        : TNewDokument(Mitglied::Dokument1, a, owner) {}
};
class TNewDokument2 : public TNewDokument {
    Q_OBJECT
public:
    explicit TNewDokument2(const Fensterregister::Aufruf& a, QWidget* owner = nullptr)
        : TNewDokument(Mitglied::Dokument2, a, owner) {}
};
