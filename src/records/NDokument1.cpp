/*
 * Asks for one text and stores it in the "Text" column of a pick list, as a new row or over the
 * current one. One class plays two dialogs, told apart by Mitglied, which differ in object names,
 * width limit and warning. ArtTabelle must be set before construction, as it helps choose the
 * table, and Tag before the dialog is shown: 0 inserts, any other value changes the current row.
 * FormActivate prepares the field from the table, and BtnOk1Click checks, writes and accepts.
 */
#include "records/NDokument1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "core/Textlisten.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNDokument1* NDokument1 = nullptr;

TNDokument1::TNDokument1(QWidget* owner, db::DataSet* tabelle, Mitglied mitglied)
    : ui::Form(owner), m_mitglied(mitglied), m_tabelle(tabelle) {
    ui::askBeforeDroppingInput(this);
    const bool dart = mitglied == Mitglied::NewDArt1;
    setObjectName(dart ? QStringLiteral("NewDArt1") : QStringLiteral("NDokument1"));
    cxLabel4 = new QLabel(QStringLiteral("Art"), this);
    cxLabel4->setObjectName(dart ? QStringLiteral("Label1") : QStringLiteral("cxLabel4"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(dart ? QStringLiteral("Edit1") : QStringLiteral("cxTextEdit1"));
    cxLabel4->setBuddy(cxTextEdit1);
    BtnOk1 =
        ui::button(QStringLiteral("&OK"), dart ? QStringLiteral("BtnSp1") : QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    if (!m_tabelle && ArtTabelle != 2) {
        // Opened without a pick list: the kind table itself.
        m_eigene.setDatabaseName(QStringLiteral("ADRDAT"));
        // Value 1 takes a1kat, any other except 2 takes a1da. The table is opened in FormActivate,
        // where a database error is reported.
        m_eigene.setTableName(ArtTabelle == 1 ? QStringLiteral("a1kat") : QStringLiteral("a1da"));
        m_tabelle = &m_eigene;
    }
    if (!dart && ArtTabelle == 2 && !tabelle) cxLabel4->setText(QStringLiteral("Bemerkung"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cxLabel4);
    lay->addWidget(cxTextEdit1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    setFixedWidth(420);

    ui::enterAlwaysMovesNext(cxTextEdit1);
    connect(BtnOk1, &QPushButton::clicked, this, &TNDokument1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

db::DataSet* TNDokument1::tabelle() {
    if (m_tabelle) return m_tabelle;
    // Looked up at each call rather than kept. The result can be null, which is why callers test
    // it.
    return (ArtTabelle == 2 && DM1) ? &DM1->tblDatei2 : nullptr;
}

bool TNDokument1::ArtExists(db::DataSet& t, const QString& name) {
    return textlisten::textVorhanden(t, name);
}

// Once: a message box closing over the dialog must not reload the field.
void TNDokument1::FormActivate() {
    db::DataSet* t = tabelle();
    try {
        // Opens just the dialog's own table; one handed in must already be open, or the field
        // stays empty and OK ends as a cancel.
        if (t == &m_eigene && !m_eigene.active()) m_eigene.open();
        // Input stops at the column's width: a longer name would be cut when stored.
        int breite = m_mitglied == Mitglied::NewDArt1 ? 40 : 0;
        if (t && t->active()) {
            const int spalte = t->fieldByName(QStringLiteral("Text")).size();
            // The smaller limit wins, 0 meaning none: a column of 60 leaves NewDArt1 at 40 but
            // gives NDokument1 60, and a column of 30 gives both 30.
            if (spalte > 0 && (breite == 0 || spalte < breite)) breite = spalte;
        }
        if (breite > 0) cxTextEdit1->setMaxLength(breite);
        if (Tag != 0 && t && t->active() && !t->isEmpty())
            cxTextEdit1->setText(t->fieldByName(QStringLiteral("Text")).asString());
        else
            cxTextEdit1->clear();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    cxTextEdit1->setFocus();
}

void TNDokument1::BtnOk1Click() {
    db::DataSet* t = tabelle();
    const QString name = cxTextEdit1->text();
    if (name.isEmpty()) {
        cxTextEdit1->clear();
        cxTextEdit1->setFocus();
        return;
    }
    if (!t || !t->active()) {
        reject();
        return;
    }
    try {
        // Checked for new entries alone, since a changed row would meet its own unchanged text. A
        // duplicate is a warning, not a ban: OK stores it anyway.
        if (Tag == 0 && ArtExists(*t, name)) {
            const QString warnung = m_mitglied == Mitglied::NewDArt1
                                        ? textlisten::warnText("Diese Art\n\n", name)
                                        : textlisten::warnText(nullptr, name);
            if (ui::MessageDlg(warnung, ui::MsgType::Warning, ui::mbOk | ui::mbNo) != ui::mrOk) {
                cxTextEdit1->setFocus();
                return;
            }
        }
        // Modify writes to the row the dataset stands on, so the caller must have placed it there.
        db::EditGuard b(*t, Tag != 0 ? db::EditGuard::Modify : db::EditGuard::Insert);
        t->fieldByName(QStringLiteral("Text")).setAsString(name);
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Der Eintrag konnte nicht gespeichert werden."));
        cxTextEdit1->setFocus();
        // The dialog stays open with the input kept, so the user can try again.
        return;
    }
    // Set after the post has succeeded, so a failed or cancelled entry leaves the shared text as
    // it was.
    if (m_mitglied == Mitglied::NDokument1) SQLText = name;
    accept();
}
