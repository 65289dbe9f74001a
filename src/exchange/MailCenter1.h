#pragma once
// The e-mail centre: one message (subject, text, up to six attachments) composed and sent as serial
// e-mail to the current or to every address of the open file; from here the SMTP setting in force and
// the e-mail log are reached. Its choices live in a1eMail2, eMailLokal and a1eMail.
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;
namespace grid {
class DataGrid;
}

class TMailCenter1 : public ui::Form {
    Q_OBJECT
public:
    // `datei`: the open address file, whose every address the centre lists.
    TMailCenter1(const QString& datei, QWidget* owner = nullptr);
    ~TMailCenter1() override;

    // tool bar
    QToolButton *AdvToolButton1, *SpBtnNew1, *AdvToolButton3, *AdvToolButton2, *AdvToolButton4;
    // the current address's e-mail fields and the caption line
    QLineEdit *DBAdvEdit1, *DBAdvEdit3;
    QLabel* GradientLabel3;
    QTabWidget* AdvOfficePager1;
    grid::DataGrid* DBGrid1;
    // page " Text "
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton5, *SpeedButton6, *SpeedButton7,
        *SpeedButton8;
    QTextEdit* cxRichEdit1;
    // page "&Einstellungen"
    QLineEdit* AdvEdit1;
    QLineEdit* AdvFileNameEdit[7] = {}; // 1 .. 6
    QLineEdit* cxTextEdit1;
    QCheckBox* AdvOfficeCheckBox1;
    QSpinBox* AdvSpinEdit1;
    QGroupBox *AdvOfficeRadioGroup1, *AdvOfficeRadioGroup2;
    QButtonGroup *m_empfaenger, *m_feld;
    QGroupBox* cxGroupBox2; // " Kontaktverwaltung ", hidden
    QCheckBox* cxCheckBox2;
    QComboBox *AdvComboBox2, *AdvComboBox1;
    QPushButton *Button4, *Button5;
    QPlainTextEdit* Memo1;
    QProgressBar* cxProgressBar1;

    db::Query tblQAdresse1;   // every address of the file
    db::Table tbleMail1;      // a1eMail: the named settings
    db::Table tbleMail2;      // a1eMail2: the recipient choices of all workstations
    db::Table tbleMailLokal1; // eMailLokal: the setting in force and the centre's options

    // Recipients (0 current address, 1 all) and address field (0 eMail 1, 1 eMail 2, 2 both).
    int empfaenger() const;
    void setEmpfaenger(int n);
    int adressFeld() const;
    void setAdressFeld(int n);
    // The path of the text last loaded or saved; empty for a new text.
    QString textDatei() const { return m_textDatei; }
    // Tests: the certificates the connection trusts in place of the system's store.
    void setCaDatei(const QString& pfad) { m_caDatei = pfad; }
    // The log database could be connected: messages are logged.
    bool protokollDa() const { return m_protokollDa; }

    void LoadMailOptions();
    bool OpenAddressQueryForFile(const QString& datei);
    bool CheckAddressTableExists(const QString& alias, const QString& name);
    bool OpenMailLogDatabase();
    void SpBtnNew1Click();
    void StartMailRun();
    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton4Click();
    void Button4Click();
    void Button5Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

public slots:
    void done(int r) override;

private:
    void FormActivate() override;
    void FormClose();
    void zeigeAdresse();
    // Every address of the file ("alle sichtbaren Adressen"), whatever the grid's find panel narrows.
    std::vector<qint64> alleAdressen();
    void fuelleListe(QComboBox* box, const QString& tabelle);
    void setzeTextDatei(const QString& pfad);
    QString m_datei;
    QString m_textDatei;
    QString m_caDatei;
    bool m_geschlossen = false;
    bool m_protokollDa = false;
};
