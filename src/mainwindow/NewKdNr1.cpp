/*
 * Gives the list's current address a new customer number. The dialog shows the old number, brings
 * the typed one into its stored form and passes it to SetzeKundennummer, which checks and writes
 * it within one transaction. A blank or taken number leaves the dialog open for another try.
 */
#include "mainwindow/NewKdNr1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Kundennummer.h"
#include "core/Shared.h"
#include "mainwindow/AltNeuWert.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QLineEdit>
#include <QPushButton>

TNewKdNr1* NewKdNr1 = nullptr;

bool SetzeKundennummer(const QString& nummer) {
    db::Table& adressen = DM1->tblAdresse1;
    db::Query& liste = DM1->tblQAdresse1;
    db::Database* d = adressen.database();
    if (!d) throw db::Error(QStringLiteral("Die Adressdatei ist nicht geöffnet"));
    db::Database::Transaction tx(*d, true);
    // Stored and compared as the address form does: " K100" and a decomposed "Ä" are no new numbers.
    if (kundennummer::vorhanden(*d, adressen.tableName(), nummer)) return false;
    db::EditGuard b(liste);
    liste.fieldByName(QStringLiteral("KdNr")).setAsString(kundennummer::form(nummer));
    // Posted before the commit, so that the write belongs to the same transaction as the check.
    b.post();
    tx.commit();
    return true;
}

TNewKdNr1::TNewKdNr1(QWidget* owner) : ui::Form(owner) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("TNewKdNr1"));
    setWindowTitle(QStringLiteral("neue Nummer"));
    // The width of KdNr: nothing typed is ever cut on saving.
    const AltNeuWert w = baueAltNeuWert(this, QStringLiteral("alte Nummer"), QStringLiteral("neue Nummer"),
                                        20, QStringLiteral("BtnSp1"));
    AdvEdit1 = w.alt;
    AdvEdit2 = w.neu;
    BtnSp1 = w.ok;
    BtnAbr1 = w.abbruch;

    connect(BtnSp1, &QPushButton::clicked, this, &TNewKdNr1::BtnSp1Click);
}

void TNewKdNr1::FormShow() {
    AdvEdit1->setText(DM1->tblQAdresse1.fieldByName(QStringLiteral("KdNr")).asString());
    AdvEdit2->clear();
    AdvEdit2->setFocus();
}

void TNewKdNr1::BtnSp1Click() {
    // Converted first, so that input which form() reduces to nothing counts as blank, and the
    // message below shows the number as it would be saved.
    const QString nummer = kundennummer::form(AdvEdit2->text());
    if (nummer.isEmpty()) {
        AdvEdit2->clear();
        AdvEdit2->setFocus();
        return;
    }
    if (!SetzeKundennummer(nummer)) {
        ui::MessageDlg(QStringLiteral("Die Nummer <") + nummer + QStringLiteral("> ist schon vorhanden!"),
                       ui::MsgType::Error, ui::mbOk);
        AdvEdit2->setFocus();
        return;
    }
    // Reached only after the number was written: an exception from SetzeKundennummer skips both
    // this mark and the closing.
    Tag = 1;
    accept();
}
