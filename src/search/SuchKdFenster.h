#pragma once
// The pickers' search dialog: one of four columns and the start of a value; a hit moves the picker's
// list to the first address (in the list's present order) whose column begins with the text, letter
// case aside, and closes with the column's index in Tag and the address's key in gefunden().
// TSuchKd2 and TSuchKd1 are its two members.
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace db {
class DataSet;
}

class SuchKdFenster : public ui::Form {
    Q_OBJECT
public:
    // `feldTippbar`: the field box also takes typed text (TSuchKd1).
    SuchKdFenster(QWidget* owner, db::DataSet& liste, const QString& titel, bool feldTippbar);

    QComboBox* FeldCombo1; // "Feld" (cxComboBox1 in TSuchKd1)
    QLineEdit* AdvEdit1;   // the search text (cxTextEdit1 in TSuchKd1)
    QPushButton* BtnOk1;   // "&OK"
    QPushButton* BtnAbr1;  // "&Abbruch"

    void FormActivate() override;
    void BtnOk1Click();
    // Key (Lfdnr) of the address found; 0 while nothing is found.
    qint64 gefunden() const { return m_gefunden; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    db::DataSet& m_liste;
    qint64 m_gefunden = 0;
};
