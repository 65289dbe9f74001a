/*
 * Reminds the user to back up before a synchronisation and lets the reminder be switched off.
 * HinweisZeigen is the question asked beforehand and the dialog the answer to it: both work on
 * DAgMsg in the row of a1stamm2 with the lowest rowid, so a 0 written by BtnSp1Click is what the
 * next call reads.
 */
#include "sync/DatenAbglHinweis1.h"

#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDatenAbglHinweis1::TDatenAbglHinweis1(db::Database& lokal, QWidget* owner)
    : ui::Form(owner), m_lokal(lokal) {
    setObjectName(QStringLiteral("DatenAbglHinweis1"));
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setAccessibleName(QStringLiteral("Hinweis"));
    cxMemo1->setReadOnly(true);
    // Keeps the read-only text out of the tab order, leaving OK and the check box to the keyboard.
    cxMemo1->setFocusPolicy(Qt::NoFocus);
    QFont f = cxMemo1->font();
    f.setPointSize(10);
    cxMemo1->setFont(f);
    cxMemo1->setPlainText(QStringLiteral(
        "Vor dem Datenabgleich sollten Sie unbedingt für eine Sicherung Ihrer Daten sorgen, da die "
        "beim Abgleich gemachten Änderungen nicht rückgängig gemacht werden können.\n\n"
        "Erst Datensicherung und dann Datenabgleich.\n"));
    CheckBox1 = new QCheckBox(QStringLiteral("Hinweis nicht mehr zeigen"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(cxMemo1);
    l->addWidget(CheckBox1, 0, Qt::AlignRight);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(BtnSp1);
    unten->addStretch();
    l->addLayout(unten);
    setTabOrder(BtnSp1, CheckBox1);
    connect(BtnSp1, &QPushButton::clicked, this, &TDatenAbglHinweis1::BtnSp1Click);
    resize(555, 218);
}

void TDatenAbglHinweis1::FormShow() {
    // Starts unticked with the focus on OK, so confirming straight away leaves the reminder
    // switched on.
    CheckBox1->setChecked(false);
    BtnSp1->setFocus();
}

void TDatenAbglHinweis1::BtnSp1Click() {
    if (CheckBox1->isChecked()) {
        // If the table has no rows, MIN(rowid) is NULL, the comparison matches nothing and the
        // update changes no row. Without a tick the statement is skipped and DAgMsg keeps its
        // value.
        m_lokal.exec(
            QStringLiteral("UPDATE \"a1stamm2\" SET \"DAgMsg\" = 0 WHERE rowid = (SELECT MIN(rowid) FROM "
                           "\"a1stamm2\")"));
        m_lokal.written(QStringLiteral("a1stamm2"), nullptr, {QStringLiteral("DAgMsg")}, false, -1);
    }
    Tag = 1;
    accept();
}

// A NULL in DAgMsg counts as 0, so the reminder is then not shown.
bool HinweisZeigen(db::Database& lokal) {
    return lokal
        .scalar(QStringLiteral("SELECT COALESCE(\"DAgMsg\", 0) FROM \"a1stamm2\" ORDER BY rowid LIMIT 1"))
        .toBool();
}
