#pragma once
// "SQL-Eingabe": collects a statement for the open address file; the main window runs it as the list.
// Statements are saved under a name in the file's table <file>gs and loaded again; the field
// description shows the column names to use.
#include "platform/ui/Form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TSQLEingabe3 : public ui::Form {
    Q_OBJECT
public:
    explicit TSQLEingabe3(const QString& datei, QWidget* owner = nullptr);

    QLineEdit* AdvEdit1; // the open file's name
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn3; // field description
    QPushButton* BitBtn1; // load
    QPushButton* BitBtn2; // save
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    QPushButton* BtnDel1;

    // What OK handed over: the statement exactly as typed, and whether it is not empty (a text of
    // blanks or line breaks counts as entered).
    QString anweisung() const { return m_anweisung; }
    bool eingabeOk() const { return m_ok; }

    void ClearStatement();
    void BtnSp1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // Appends the statement under that name to the table open on the slot.
    void StoreStatement(const QString& name);

protected:
    void FormActivate() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_datei;
    QString m_anweisung;
    bool m_ok = false;
};
