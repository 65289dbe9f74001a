#pragma once
// "Suche in Adressdatei": one value in chosen fields of several address files at once, in their main
// addresses, secondary addresses or contact persons; the hits go into the kind's result table and are
// shown in its result window (TAdrFound1 and its siblings).
#include "platform/ui/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class Befehlsregister;
class Fensterregister;

class TSuchInDateien1 : public ui::Form {
    Q_OBJECT
public:
    // `datei`: the address file open in the main window (its own column names are left out of the
    // main kind's fields); empty when none is open.
    TSuchInDateien1(QWidget* owner, const QString& datei);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QListWidget* cxCheckListBox1; // the address files
    QGroupBox* cxRadioGroup1;     // the kind
    QRadioButton* cxRadioButton[3];
    QWidget* TabSheet2;
    QWidget* AdvPanel2;
    QListWidget* CheckListBox1; // the fields, sorted
    QGroupBox* RadioGroup1;     // the match mode
    QRadioButton* RadioButton[3];
    QLineEdit* AdvEdit1; // the value
    QPushButton* Button1;
    QPushButton* Button2;
    QWidget* AdvPanel1;
    QPushButton* BitBtn1; // "&Suchen"
    QPushButton* BtnAbr1; // "&Zurück"

    int art() const;
    int modus() const;
    void setArt(int art);
    void setModus(int modus);
    // Ticks the file of that name (or every file); answers whether it is listed.
    bool hakeDatei(const QString& name, bool an = true);
    // Ticks the field of that label; answers whether it is listed.
    bool hakeFeld(const QString& label, bool an = true);
    QStringList dateien() const;
    QStringList felder() const;

    void ListAddressFiles();
    void PageControl1Change();
    QString FirstTickedFile() const;
    void SetAllFieldTicks(bool an);
    // Runs the search; `schliessen` closes the dialog afterwards ("&Suchen"), the Delete key does not.
    void BitBtn1Click(bool schliessen = false);
    void SearchFiles();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;

    QString m_datei;
};

// Registers the dialog, the result windows and the command "globaleSuche1".
void registriereDateisuche(Fensterregister& r, Befehlsregister& befehle);
