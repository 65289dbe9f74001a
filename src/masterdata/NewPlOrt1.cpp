/*
 * Enters or changes one register row through the module's cursors: tblPlz1 is written, tblPlz2
 * serves the duplicate test. The constructor takes the input limits from tblPlz1, so that table
 * should be open before the dialog is created. The opener then sets Tag, and for mode add also
 * calls setzeFelder, before showing; BtnSp1Click checks, posts and reports an added row through
 * Tag.
 */
#include "masterdata/NewPlOrt1.h"

#include "core/Shared.h"
#include "masterdata/Modul.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewPlOrt1* NewPlOrt1 = nullptr;

namespace {

// The width of the register's column, so that nothing typed or handed in is cut when posted.
int breite(const char* feld, int vorgabe) {
    db::Table& t = stammdatenModul().tblPlz1;
    // A closed table, a missing column or a size of 0 falls back to vorgabe; an open table whose
    // column has size 10 gives 10.
    if (t.active())
        if (db::Field* f = t.findField(QLatin1String(feld)); f && f->size() > 0) return f->size();
    return vorgabe;
}

} // namespace

TNewPlOrt1::TNewPlOrt1(QWidget* owner) : ui::Form(owner) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("NewPlOrt1"));
    auto feld = [this](const char* name, const char* spalte, int vorgabe) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // QLineEdit cuts text from setText to this length as well, so the limit also governs
        // values loaded or handed in.
        e->setMaxLength(breite(spalte, vorgabe));
        ui::enterAlwaysMovesNext(e);
        return e;
    };
    // The numbers count only as a fallback: with tblPlz1 closed, Land takes 5 characters and Plz
    // 8.
    Edit1 = feld("Edit1", "Land", 5);
    Edit2 = feld("Edit2", "Plz", 8);
    Edit3 = feld("Edit3", "Ort", 40);
    Edit4 = feld("Edit4", "Vorwahl", 30);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Land"), Edit1);
    form->addRow(QStringLiteral("Plz"), Edit2);
    form->addRow(QStringLiteral("Ort"), Edit3);
    form->addRow(QStringLiteral("Vorwahl"), Edit4);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knoepfe);
    setFixedWidth(400);

    connect(BtnSp1, &QPushButton::clicked, this, &TNewPlOrt1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewPlOrt1::setzeFelder(const QString& land, const QString& plz, const QString& ort,
                             const QString& vorwahl) {
    Edit1->setText(land);
    Edit2->setText(plz);
    Edit3->setText(ort);
    Edit4->setText(vorwahl);
}

void TNewPlOrt1::FormShow() {
    db::Table& t = stammdatenModul().tblPlz1;
    // With Tag 2 neither branch runs, so the values from setzeFelder stay. Tag 1 on an empty table
    // leaves the fields as they are, too.
    if (Tag == 0) {
        setzeFelder({}, {}, {}, {});
    } else if (Tag == 1 && !t.isEmpty()) {
        setzeFelder(t.fieldByName(QStringLiteral("Land")).asString(),
                    t.fieldByName(QStringLiteral("Plz")).asString(),
                    t.fieldByName(QStringLiteral("Ort")).asString(),
                    t.fieldByName(QStringLiteral("Vorwahl")).asString());
    }
    Edit1->setFocus();
}

void TNewPlOrt1::WriteEntry() {
    db::Table& t = stammdatenModul().tblPlz1;
    // The table must already be in edit or insert state, which the EditGuard in BtnSp1Click
    // provides.
    t.fieldByName(QStringLiteral("Land")).setAsString(Edit1->text());
    t.fieldByName(QStringLiteral("Plz")).setAsString(Edit2->text());
    t.fieldByName(QStringLiteral("Ort")).setAsString(Edit3->text());
    t.fieldByName(QStringLiteral("Vorwahl")).setAsString(Edit4->text());
}

void TNewPlOrt1::BtnSp1Click() {
    // Plz and Ort are required, Land and Vorwahl may stay empty. If a required one is missing, all
    // four fields are cleared and nothing is saved.
    if (Edit2->text().isEmpty() || Edit3->text().isEmpty()) {
        setzeFelder({}, {}, {}, {});
        Edit1->setFocus();
        return;
    }
    // Only mode new asks; change and add skip the test. It runs on the second cursor, so the
    // current row of tblPlz1, which the list shows, stays put.
    if (Tag == 0 && stammlisten::plzVorhanden(stammdatenModul().tblPlz2, Edit1->text(), Edit2->text()) &&
        ui::MessageDlg(stammlisten::plzWarnText(Edit1->text(), Edit2->text()), ui::MsgType::Warning,
                       ui::mbOk | ui::mbNo) != ui::mrOk) {
        Edit1->setFocus();
        return;
    }
    db::Table& t = stammdatenModul().tblPlz1;
    // Tag 1 rewrites the current row, while 0 and 2 both insert.
    const bool aendern = Tag == 1;
    db::EditGuard b(t, aendern ? db::EditGuard::Modify : db::EditGuard::Insert);
    WriteEntry();
    b.post();
    // Set after the post, so 10 stands for a row that was really added; a change keeps 1.
    if (!aendern) Tag = 10;
    accept();
}
