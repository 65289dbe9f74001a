#pragma once
// The clipboard composer: five lists choose what each line shows of the current address; the
// lines are collected in a rich-text box, may be edited there, and go to the clipboard as rich text
// and plain text. The choices are kept in the workstation settings (ClbCB1 .. ClbCB5).
#include "platform/ui/Form.h"

#include <QList>

class QComboBox;
class QFontDialog;
class QPushButton;
class QTextEdit;

class TC2CB1 : public ui::Form {
    Q_OBJECT
public:
    explicit TC2CB1(QWidget* owner = nullptr);

    QTextEdit* RichEdit1;
    QList<QComboBox*> AdvComboBoxen; // AdvComboBox1 .. AdvComboBox5
    QPushButton* BtnEinfuegen1;
    QPushButton* BtnReset1;
    QPushButton* BtnLeeren1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;
    QPushButton* BtnAbr2;

    void FormActivate() override;
    void BtnEinfuegen1Click();
    void BtnReset1Click();
    void BtnOk1Click();
    // The font dialog of the text box's pop-up menu, on the selected text.
    void Zeichen1Click();

protected:
    void done(int r) override;

private:
    void leeren();
    void ladeWahl();
    void speichereWahl();
    // The box holds no line yet: an empty first line leaves the document as empty as before.
    bool m_ohneZeile = true;
};

extern TC2CB1* C2CB1;

// The command: shows the composer over the owner.
void zeigeZwischenablage(QWidget* owner);
