/*
 * Lets the user set the running number counter of an address file. lfdnrZaehlerZeigen opens the
 * counter table in the shared DM1->tblNummer1, shows the dialog modally and closes the table
 * again. The dialog works on that open table and derives the address file from its name, so it
 * must not be shown without it.
 */
#include "addresses/AenderLfdnr1.h"

#include "addresses/Lfdnr.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAenderLfdnr1* AenderLfdnr1 = nullptr;

namespace {

const QString kZaehlerEnde = QStringLiteral("nr");

// The address file whose counter the caller opened: <file>nr.
QString dateiZumZaehler(const db::Table& zaehler) {
    QString name = zaehler.tableName();
    // Cuts the ending once and in any case: "Kundennr" and "KUNDENNR" lose their last two letters.
    // A name without the ending comes back unchanged.
    if (name.endsWith(kZaehlerEnde, Qt::CaseInsensitive)) name.chop(kZaehlerEnde.size());
    return name;
}

} // namespace

TAenderLfdnr1::TAenderLfdnr1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("AenderLfdnr1"));
    setWindowTitle(QStringLiteral("Lfdnr ändern"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setFocusPolicy(Qt::NoFocus);
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    for (QLineEdit* e : {cxTextEdit1, cxTextEdit2}) {
        e->setAlignment(Qt::AlignCenter);
        // Eleven characters are enough for the longest int, -2147483648.
        e->setMaxLength(11);
        ui::enterAlwaysMovesNext(e);
    }
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("alte Lfdnr"), cxTextEdit1);
    form->addRow(QStringLiteral("neue Lfdnr"), cxTextEdit2);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knoepfe);
    setFixedWidth(320);

    connect(BtnSp1, &QPushButton::clicked, this, &TAenderLfdnr1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty counter table shows 0 as the old number.
void TAenderLfdnr1::FormShow() {
    db::Table& t = DM1->tblNummer1;
    t.first();
    cxTextEdit1->setText(t.eof() ? QStringLiteral("0")
                                 : QString::number(t.fieldByName(QStringLiteral("Nummer")).asLargeInt()));
    neuEingeben();
}

void TAenderLfdnr1::neuEingeben() {
    cxTextEdit2->setText(QStringLiteral("0"));
    cxTextEdit2->setFocus();
    cxTextEdit2->selectAll();
}

// The dialog closes only after the counter was set; on unreadable input, a refused number or a
// database error it stays open.
void TAenderLfdnr1::BtnSp1Click() {
    bool ok = false;
    // toInt also fails on numbers beyond the int range, such as 3000000000; the entry then goes
    // back to 0.
    const int neu = cxTextEdit2->text().trimmed().toInt(&ok);
    if (!ok) {
        neuEingeben();
        return;
    }
    db::Table& t = DM1->tblNummer1;
    const QString datei = dateiZumZaehler(t);
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    try {
        // Thrown into the handler below, so that a missing database is reported like any other
        // database error.
        if (!adressen) throw db::Error(QStringLiteral("Datenbank ADRESSE ist nicht geöffnet"));
        const qint64 hoechste = setzeAdr1Zaehler(t, *adressen, datei, neu);
        if (hoechste >= 0) {
            // A result of 0 or more means refusal and is the highest number in use: if 250 comes
            // back for an entry of 200, the message asks for a number from 250.
            ui::MessageDlg(QStringLiteral("...die neue Lfdnr %1 ist kleiner als die höchste vergebene "
                                          "Lfdnr %2 der Adressdatei %3...\n\nBitte eine Zahl ab %2 eingeben.")
                               .arg(QString::number(neu), QString::number(hoechste), datei),
                           ui::MsgType::Error, ui::mbOk);
            cxTextEdit2->setFocus();
            cxTextEdit2->selectAll();
            return;
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("...die Lfdnr der Adressdatei %1 kann nicht gesetzt werden...").arg(datei));
        return;
    }
    accept();
}

// Returns without a message when tblStamm2 is closed, names no address file, or the counter table
// does not open.
void lfdnrZaehlerZeigen(QWidget* owner) {
    db::Table& st2 = DM1->tblStamm2;
    if (!st2.active()) return;
    st2.first();
    const QString datei = st2.fieldByName(QStringLiteral("ADatei")).asString();
    if (datei.isEmpty()) return;
    db::Table& t = DM1->tblNummer1;
    if (!OpenTabelle(t, QStringLiteral("NEBENDAT"), datei + QStringLiteral("nr"))) return;
    {
        // The inner block ends the dialog before the table it reads is closed.
        ModalFenster<TAenderLfdnr1> dlg(AenderLfdnr1, new TAenderLfdnr1(owner));
        dlg.zeige();
    }
    CloseTabelle(t);
}
