#pragma once
// "Teilsuche": narrows the address list to the addresses in which the value occurs in any ticked
// column: at its beginning, anywhere, or as the whole content. Telephone and fax columns compare by
// their digits alone. Tag -1 when opened; 1 when the search ran or had no condition to run.
#include "platform/ui/Form.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TTeilSuche2 : public ui::Form {
    Q_OBJECT
public:
    explicit TTeilSuche2(const QString& datei, QWidget* owner = nullptr);

    QListWidget* CheckListBox1;
    QGroupBox* RadioGroup1;
    QLineEdit* AdvEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;
    QPushButton* Button1;
    QPushButton* Button2;

    // One entry per column of the main table that the search offers; nothing ticked.
    void FillFieldList();
    // The ticked columns, in the list's order.
    QStringList angehakteSpalten() const;
    // Runs the search through the list query rewrite; true when it ran or no column gave a condition.
    bool SearchCurrentFile();
    void SetAllChecked(bool an);
    // The match mode (0 am Anfang, 1 Teilstring, 2 ganzes Wort; -1 none).
    int modus() const;
    void setModus(int m);

protected:
    void FormActivate() override;
    void done(int r) override;

private:
    void BtnOk1Click();
    QString m_datei;
    QButtonGroup* m_modi;
};
