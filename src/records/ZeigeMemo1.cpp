/*
 * Loads one text column of a referenced row into a memo when the window shows and writes it back
 * when OK is clicked. Both steps ask spalte() with the current Tag, so the opener sets Tag before
 * showing the window, and neither Tag nor the row's position may change until it closes. The row
 * is held by reference: its data set has to outlive the window.
 */
#include "records/ZeigeMemo1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/UnsavedInput.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZeigeMemo1::TZeigeMemo1(QWidget* owner) : TZeigeMemo1(DM1->tblTable2, owner) {}

TZeigeMemo1::TZeigeMemo1(db::DataSet& zeile, QWidget* owner) : ui::Form(owner), m_zeile(zeile) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("ZeigeMemo1"));
    setWindowTitle(QStringLiteral("Notiz bearbeiten"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Notiz"));
    // The memo's default line wrap stays on, so only the vertical bar is forced.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbbruch1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbbruch1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Memo1, 1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbbruch1}));
    resize(560, 420);

    connect(BtnOk1, &QPushButton::clicked, this, &TZeigeMemo1::BtnOk1Click);
    connect(BtnAbbruch1, &QPushButton::clicked, this, &QDialog::reject);
}

QString TZeigeMemo1::spalte(int tag) {
    return tag == 1 ? QStringLiteral("TextM") : QStringLiteral("Notiz2");
}

void TZeigeMemo1::FormShow() {
    Memo1->clear();
    // A closed or empty data set, or a table without the column, leaves the memo blank.
    if (m_zeile.active() && !m_zeile.isEmpty())
        if (db::Field* f = m_zeile.findField(spalte(Tag))) Memo1->setPlainText(f->asString());
    Memo1->setFocus();
}

void TZeigeMemo1::BtnOk1Click() {
    if (!m_zeile.active() || m_zeile.isEmpty()) {
        accept();
        return;
    }
    // Written even when the text did not change. A failure keeps the window open with the text.
    try {
        db::EditGuard b(m_zeile);
        m_zeile.fieldByName(spalte(Tag)).setAsString(Memo1->toPlainText());
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Der Text konnte nicht in \"%1\" gespeichert werden.\n"
                                        "Er bleibt im Fenster: versuchen Sie es noch einmal oder brechen "
                                        "Sie ab.")
                             .arg(m_zeile.baseTable()));
        Memo1->setFocus();
        return;
    }
    // Reached only after post() has returned without throwing, because the handler above leaves
    // early.
    accept();
}
