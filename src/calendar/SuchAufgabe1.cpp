/*
 * Lets the user search the tasks by one field and hands back the number of the task found.
 * FormActivate presets the field from SAufgabe and empties the text, BtnOk1Click runs
 * aufgaben::suche and closes the dialog only on a find, and done writes the field choice back on
 * OK and on cancel alike. A caller looks at Tag first: it holds the field's index after a find and
 * -1 otherwise.
 */
#include "calendar/SuchAufgabe1.h"

#include "calendar/Aufgaben.h"
#include "core/DbFehler.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Fensterteile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSuchAufgabe1::TSuchAufgabe1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("SuchAufgabe1"));
    setWindowTitle(QStringLiteral("Schnellsuche"));
    FeldCombo1 = new QComboBox(this);
    FeldCombo1->setObjectName(QStringLiteral("FeldCombo1"));
    FeldCombo1->addItems(aufgaben::suchFelder());
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaxLength(255);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbbruch1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbbruch1"), this);

    auto* g = new QGridLayout;
    auto* l = new QLabel(QStringLiteral("Suche nach"), this);
    l->setBuddy(FeldCombo1);
    g->addWidget(l, 0, 0);
    g->addWidget(FeldCombo1, 0, 1);
    g->addWidget(AdvEdit1, 1, 1);
    g->setColumnMinimumWidth(1, 240);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addStretch(1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbbruch1}));
    // Enter moves on; OK is clicked.
    ui::enterAlwaysMovesNext(this);

    connect(BtnOk1, &QPushButton::clicked, this, &TSuchAufgabe1::BtnOk1Click);
    connect(BtnAbbruch1, &QPushButton::clicked, this, &QDialog::reject);
}

void TSuchAufgabe1::FormActivate() {
    Tag = -1;
    db::Table* st = druckfenster::stamm2();
    db::Field* f = st ? st->findField(QStringLiteral("SAufgabe")) : nullptr;
    const int i = f ? f->asInteger() : 0;
    // A stored index outside the list, such as -1 or one past the last field, falls back to the
    // first entry.
    FeldCombo1->setCurrentIndex(i >= 0 && i < FeldCombo1->count() ? i : 0);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TSuchAufgabe1::BtnOk1Click() {
    const QString wert = AdvEdit1->text();
    const int feld = FeldCombo1->currentIndex();
    if (wert.isEmpty() || feld < 0) {
        AdvEdit1->setFocus();
        return;
    }
    // 0 stands for "no match". It also stays 0 when byAlias yields no database, so that case ends
    // in the same message as an unsuccessful search.
    qint64 lfdnr = 0;
    try {
        db::Database* d = db::Database::byAlias(QStringLiteral("ADRDAT"));
        if (d) lfdnr = aufgaben::suche(*d, feld, wert);
    } catch (const db::Error& e) {
        // After a database error the dialog stays open with the typed text kept, so the same
        // search can be repeated.
        zeigeDbFehler(e, QStringLiteral("Die Aufgaben können nicht durchsucht werden."));
        return;
    }
    if (lfdnr == 0) {
        Tag = -1;
        ui::MessageDlg(QStringLiteral("...nichts gefunden..."), ui::MsgType::Information, ui::mbOk);
        AdvEdit1->clear();
        AdvEdit1->setFocus();
        return;
    }
    // Both results are set before accept(), since the caller reads them once the dialog has
    // closed.
    m_gefunden = lfdnr;
    Tag = feld;
    accept();
}

void TSuchAufgabe1::done(int r) {
    // The flag lets the block run once per object; a form that was never activated has not loaded
    // the stored field and must not overwrite it.
    if (!m_geschlossen && activated()) {
        m_geschlossen = true;
        if (r != QDialog::Accepted) Tag = -1;
        db::Table* st = druckfenster::stamm2();
        if (st && st->findField(QStringLiteral("SAufgabe"))) {
            try {
                db::EditGuard b(*st);
                st->fieldByName(QStringLiteral("SAufgabe")).setAsInteger(FeldCombo1->currentIndex());
                b.post();
            } catch (const db::Error& e) {
                // A failed save is reported but does not hold the dialog open: Form::done still
                // follows with the same result.
                zeigeDbFehler(e, QStringLiteral("Das Suchfeld konnte nicht gespeichert werden."));
            }
        }
    }
    ui::Form::done(r);
}
