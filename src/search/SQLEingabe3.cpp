/*
 * Takes a typed SQL statement and keeps it for the caller, without running it. OK copies the text
 * of Memo1 into m_anweisung and sets Tag to 1 unless it is empty. Saving and loading both open the
 * file's "gs" table on the shared slot tblGFilter1 through a SlotAufDatei, and StoreStatement
 * writes to that same slot, so it needs the slot open and ready for an insert.
 */
#include "search/SQLEingabe3.h"

#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Modal.h"
#include "search/HolSQL1.h"
#include "search/Modul.h"
#include "search/SpeicherSQL1.h"
#include "search/ZeigFeldbeschreibung1.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TSQLEingabe3::TSQLEingabe3(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("SQLEingabe3"));
    setWindowTitle(QStringLiteral("SQL-Eingabe"));
    auto* label = new QLabel(QStringLiteral("Name der aktuellen Adressdatei"), this);
    AdvEdit1 = new QLineEdit(datei, this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    // The name is for reading only; without focus it is also skipped by Tab and by clicks.
    AdvEdit1->setFocusPolicy(Qt::NoFocus);
    label->setBuddy(AdvEdit1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setAccessibleName(QStringLiteral("SQL-Anweisung"));
    // Tab leaves the field for the buttons instead of putting a tab character into the statement.
    Memo1->setTabChangesFocus(true);
    // Feeds eventFilter(), which keeps Esc in this field from closing the window.
    Memo1->installEventFilter(this);
    Memo1->setMinimumSize(560, 220);

    BitBtn3 = ui::button(QStringLiteral("&Feldbeschreibung zeigen"), QStringLiteral("BitBtn3"), this, false,
                         QStringLiteral("Beschreibung der Felder  zeigen"));
    BitBtn1 = ui::button(QStringLiteral("SQL-Anweisung la&den..."), QStringLiteral("BitBtn1"), this, false,
                         QStringLiteral("gespeicherte SQL-Anweisung laden"));
    BitBtn2 = ui::button(QStringLiteral("SQL-Anweisung s&peichern..."), QStringLiteral("BitBtn2"), this,
                         false, QStringLiteral("aktuelle SQL-Anweisung speichern"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    BtnDel1 = ui::button(QStringLiteral("&Löschen"), QStringLiteral("BtnDel1"), this);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(label);
    kopf->addWidget(AdvEdit1, 1);
    auto* neben = new QHBoxLayout;
    neben->addWidget(BitBtn3);
    neben->addWidget(BitBtn1);
    neben->addWidget(BitBtn2);
    neben->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(kopf);
    lay->addWidget(Memo1, 1);
    lay->addLayout(neben);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1, BtnDel1}));
    setTabOrder(Memo1, BitBtn3);
    setTabOrder(BitBtn3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BtnSp1);
    setTabOrder(BtnSp1, BtnAbr1);
    setTabOrder(BtnAbr1, BtnDel1);

    connect(BitBtn3, &QPushButton::clicked, this, &TSQLEingabe3::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TSQLEingabe3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSQLEingabe3::BitBtn2Click);
    connect(BtnSp1, &QPushButton::clicked, this, &TSQLEingabe3::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    // Empties the field only; a statement already saved in the table is not touched.
    connect(BtnDel1, &QPushButton::clicked, this, [this] {
        ClearStatement();
        Memo1->setFocus();
    });
}

// Tag -1 stands until OK finds some text, so cancelling and an empty OK look the same to a caller
// that reads Tag.
void TSQLEingabe3::FormActivate() {
    Tag = -1;
    ClearStatement();
    Memo1->setFocus();
}

// Esc in the statement field does nothing: a long statement is not lost by a slip of the key.
bool TSQLEingabe3::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        return true;
    return ui::Form::eventFilter(o, e);
}

void TSQLEingabe3::ClearStatement() {
    Memo1->clear();
}

// Takes the text untrimmed, so a single blank already counts as a statement. The window closes
// with accept() even when the field is empty; Tag and eingabeOk() tell the cases apart, not the
// dialog result.
void TSQLEingabe3::BtnSp1Click() {
    m_anweisung = Memo1->toPlainText();
    if (!m_anweisung.isEmpty()) {
        m_ok = true;
        Tag = 1;
    }
    accept();
}

void TSQLEingabe3::BitBtn3Click() {
    auto dlg = std::make_unique<TZeigFeldbeschreibung1>(m_datei, this);
    ui::execModal(dlg.get());
}

// Asks for a name first and writes only when the dialog ends with Tag 1. The slot is declared
// before the dialog, so the dialog is gone before the table it was given is closed.
void TSQLEingabe3::BitBtn2Click() {
    SlotAufDatei slot;
    if (!slot.oeffne(m_datei + QStringLiteral("gs"))) return;
    auto dlg = std::make_unique<TSpeicherSQL1>(slot.tabelle(), this);
    dlg->setWindowTitle(QStringLiteral("SQL-Anweisung speichern"));
    ui::execModal(dlg.get());
    if (dlg->Tag != 1) return;
    // A failed insert ends in a message; this window stays open and the typed statement remains in
    // the field.
    try {
        StoreStatement(dlg->name());
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die SQL-Anweisung konnte nicht gespeichert werden."));
    }
}

void TSQLEingabe3::StoreStatement(const QString& name) {
    // The same table object that the caller's SlotAufDatei holds open; no second table is opened
    // here.
    db::Table& t = suchModul().tblGFilter1;
    db::EditGuard neu(t, db::EditGuard::Insert);
    t.fieldByName(QStringLiteral("Bemerkung")).setAsString(name);
    t.fieldByName(QStringLiteral("Anweisung")).setAsString(Memo1->toPlainText());
    // The record is complete only with this call, so both fields have to be set before it.
    neu.post();
}

// The load dialog works on the table itself, and the record it leaves current is the chosen one.
// The statement must therefore be read before the slot goes out of scope and closes the table. It
// replaces the whole text of the field.
void TSQLEingabe3::BitBtn1Click() {
    SlotAufDatei slot;
    if (!slot.oeffne(m_datei + QStringLiteral("gs"))) return;
    // The index is set before first(), so the dialog starts on the first entry in that index's
    // order.
    slot.tabelle().setIndexName(QStringLiteral("SQLFilter-01"));
    slot.tabelle().first();
    auto dlg = std::make_unique<THolSQL1>(slot.tabelle(), this);
    ui::execModal(dlg.get());
    if (dlg->Tag == 1)
        Memo1->setPlainText(slot.tabelle().fieldByName(QStringLiteral("Anweisung")).asString());
}
