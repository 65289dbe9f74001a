#pragma once
// The templates of the four hours lists: "Druckvorlagen" names and designs the project file of each
// list, and the list choice asks which list to print or preview.
#include "platform/ui/Form.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// Tag after the choice: 0 to 3 for "Stundenliste 1" to "Stundenliste 4", -1 when cancelled (Abbruch,
// Esc or the close box). The selection is remembered in a1stamm2 (StdDrWahl1) however it closes.
class TStdDrVorWahl1 : public ui::Form {
    Q_OBJECT
public:
    explicit TStdDrVorWahl1(QWidget* owner = nullptr);

    QButtonGroup* AdvOfficeRadioGroup1;
    QRadioButton* Liste[4];
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    void done(int r) override;

protected:
    void FormActivate() override;
};

class TStdDrVorAuswahl1 : public ui::Form {
    Q_OBJECT
public:
    explicit TStdDrVorAuswahl1(QWidget* owner = nullptr);

    QLineEdit* DBEdit1; // StdVorlage1
    QLineEdit* DBEdit5; // StdVorlage2
    QLineEdit* DBEdit6; // StdVorlage3
    QLineEdit* DBEdit3; // StdVorlage4
    QToolButton* Button1;
    QToolButton* Button5;
    QToolButton* Button6;
    QToolButton* Button3;
    QPushButton* BtnOk1;

    // Lets the user choose or name the project file of list 1..4 and design it; the file's name (with
    // its extension, without the folder) becomes the list's template.
    void StdVorlageDesigner(int liste, const QString& vorschlag, int projekttyp);

protected:
    void FormActivate() override;

private:
    void zeigeVorlagen();
    QLineEdit* feldVon(int liste) const;
};
