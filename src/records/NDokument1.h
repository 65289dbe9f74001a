#pragma once
// Entry of one kind name ("neu" with Tag 0, "ändern" with Tag 1), one class for two members:
// - TNDokument1 works on the table ArtTabelle names: 0 the document kinds, 1 the contact kinds (the
//   pick list hands in its own cursor), 2 the table open on DM1->tblDatei2 (remark texts of
//   TBemAWahl1, which opens it by class name; its label then reads "Bemerkung"). The saved name is
//   left in SQLText.
// - TNewDArt1 works on the contact kinds of TKoArt2, at most 40 characters, and leaves no result.
// A new name equal to an existing one (exactly: case and blanks count) is saved only after a warning.
// For a change the current row of the table is the entry changed.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TNDokument1 : public ui::Form {
    Q_OBJECT
public:
    enum class Mitglied { NDokument1, NewDArt1 };

    // `tabelle`: the kind table to write; nullptr: the one ArtTabelle names.
    explicit TNDokument1(QWidget* owner = nullptr, db::DataSet* tabelle = nullptr,
                         Mitglied mitglied = Mitglied::NDokument1);

    QLabel* cxLabel4;       // Label1 in TNewDArt1
    QLineEdit* cxTextEdit1; // Edit1
    QPushButton* BtnOk1;    // BtnSp1
    QPushButton* BtnAbr1;

    // The table written; nullptr when there is none.
    db::DataSet* tabelle();
    // The duplicate test: a row whose Text equals the name exactly. Moves the cursor.
    static bool ArtExists(db::DataSet& t, const QString& name);

    void BtnOk1Click();

private:
    void FormActivate() override;

    Mitglied m_mitglied;
    db::DataSet* m_tabelle;
    db::Table m_eigene; // the kind table itself when no cursor was handed in
};

class TNewDArt1 : public TNDokument1 {
    Q_OBJECT
public:
    explicit TNewDArt1(QWidget* owner, db::DataSet* tabelle)
        : TNDokument1(owner, tabelle, Mitglied::NewDArt1) {}
};

extern TNDokument1* NDokument1;
