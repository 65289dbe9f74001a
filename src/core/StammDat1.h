#pragma once
// The program settings dialog "Stammdaten": the settings of a1stamm1, a1stamm2 and stammtermin, and on a
// hidden page the first SMTP setting of a1eMail.
//
// How the main window uses it: "&Stammdaten..." asks right 63, then calls StammdatenBearbeiten(this) and
// afterwards re-applies its list options.
#include "platform/ui/Form.h"

#include <QComboBox>
#include <QGroupBox>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ui {
class TimeField;
}

namespace db {
class Table;
}

// Colour list whose value is a Windows colour (0x00BBGGRR); any stored value is kept as it is.
class TFarbBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFarbBox(QWidget* parent = nullptr);
    int farbe() const;
    void setFarbe(int windowsFarbe);

    static QColor toQColor(int windowsFarbe);
    static int fromQColor(const QColor& c);

private:
    void gewaehlt(int index);
    int eigeneEinfuegen(int windowsFarbe);
    int m_vorher = 0;
};

// A framed group of radio buttons with an item index, -1 when none is chosen.
class TRadioGruppe : public QGroupBox {
    Q_OBJECT
public:
    TRadioGruppe(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int i);

private:
    QButtonGroup* m_gruppe;
};

class TStammDat1 : public ui::Form {
    Q_OBJECT
public:
    explicit TStammDat1(QWidget* owner = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "globale Einstellungen 1"
    QWidget* TabSheet2; // "globale Einstellungen 2"
    QWidget* TabSheet3; // "eMail-Einstellungen", never shown
    QWidget* TabSheet4; // " Stundenverwaltung "

    // Page 1.
    QWidget* BandTitel1;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox8, *CheckBox9,
        *CheckBox12, *CheckBox13, *CheckBox14, *CheckBox23, *CheckBox10;
    QComboBox *ComboBox1, *ComboBox2, *CBKBox1;
    QSpinBox *cxSpinEdit1, *cxSpinEdit2;
    QLineEdit* cxTextEdit1;
    QLineEdit* Edit1; // next free customer number

    // Page 2.
    QCheckBox* cxCheckBox1;
    TFarbBox *cxColorComboBox16, *cxColorComboBox17;
    QCheckBox* CheckBox7;
    QLineEdit* AdvEdit40;
    QPushButton* Button4;
    TRadioGruppe *cxRadioGroup1, *cxRadioGroup2, *cxRadioGroup3, *cxRadioGroup4;
    TFarbBox *cxColorComboBox1, *cxColorComboBox2, *cxColorComboBox3, *cxColorComboBox4;
    QCheckBox *CheckBox24, *CheckBox26, *cxCheckBox3, *cxCheckBox4, *cxCheckBox5, *cxCheckBox6;

    // Page 3 (hidden): first row of a1eMail.
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
    QCheckBox* CheckBox11;

    // Page 4.
    ui::TimeField *cxTimeEdit1, *cxTimeEdit2;

    QPushButton* BtnKalender1; // "&Kalendereigenschaft": the calendar display settings, while Kalender is set
    QPushButton* BitBtn1;      // "&Speichern"
    QPushButton* BitBtn3;      // "&Zurück"

    // The nine fields a search value may be built from.
    static const QStringList& suchwertFelder();

    void Laden();
    // False when nothing was written (a next customer number that is no whole number, a database error).
    bool Speichern();

protected:
    void FormShow() override;
    void done(int r) override;

private:
    void Button4Click();
    void BtnKalender1Click();
    QWidget* seite1();
    QWidget* seite2();
    QWidget* seite3();
    QWidget* seite4();

    struct Haken {
        QCheckBox* box;
        db::Table* tabelle;
        const char* feld;
    };
    QList<Haken> haken() const;
    int m_kbox = 0;      // KBox as loaded
    int m_radio[4] = {}; // radio indexes as loaded
    bool m_passwortNeu = false;
};

// Opens stammtermin and a1eMail on data module 1, shows the dialog and closes them again.
void StammdatenBearbeiten(QWidget* owner);
