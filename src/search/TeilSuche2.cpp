/*
 * Lets the user tick columns, choose a match mode and enter a value, then narrows the address list
 * to the matching rows. FormActivate restores the remembered mode, reloads the columns and resets
 * Tag; OK hands value, mode and ticked columns to suche::teilSuche and the resulting statement to
 * liste::ersetzeListe. The outcome leaves through the shared AbfrageOk and through Tag, which
 * tells a run search from a cancelled or failed one. Every close goes through done, which
 * remembers the mode.
 */
#include "search/TeilSuche2.h"

#include "core/DbFehler.h"
#include "core/Listenabfrage.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "search/Suchanweisungen.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TTeilSuche2::TTeilSuche2(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("TeilSuche2"));
    setWindowTitle(QStringLiteral("Teilsuche"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setAccessibleName(QStringLiteral("Felder"));
    CheckListBox1->setMinimumSize(220, 320);

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_modi = new QButtonGroup(this);
    auto* modi = new QVBoxLayout(RadioGroup1);
    // The order is fixed: the index becomes the button id, which is passed on as suche::Modus and
    // stored as a setting, so "Teilstring" must stay 1.
    const char* const texte[] = {"am Anfang", "Teilstring", "ganzes Wort"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(texte[i]), RadioGroup1);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_modi->addButton(r, i);
        modi->addWidget(r);
    }
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMinimumWidth(200);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    Button1 = ui::button(QStringLiteral("alles &markieren"), QStringLiteral("Button1"), this);
    Button2 = ui::button(QStringLiteral("alle Markierungen &zurück"), QStringLiteral("Button2"), this);
    connect(BtnOk1, &QPushButton::clicked, this, &TTeilSuche2::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetAllChecked(false); });

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(RadioGroup1);
    auto* wert = new QLabel(QStringLiteral("Suchwert"), this);
    wert->setBuddy(AdvEdit1);
    rechts->addWidget(wert);
    rechts->addWidget(AdvEdit1);
    rechts->addSpacing(8);
    rechts->addWidget(BtnOk1);
    rechts->addWidget(BtnAbr1);
    rechts->addStretch();
    rechts->addWidget(Button1);
    rechts->addWidget(Button2);
    auto* root = new QHBoxLayout(this);
    root->addWidget(CheckListBox1, 1);
    root->addLayout(rechts);
    setTabOrder(RadioGroup1, AdvEdit1);
    setTabOrder(AdvEdit1, BtnOk1);
    setTabOrder(BtnOk1, BtnAbr1);
    setTabOrder(BtnAbr1, Button1);
    setTabOrder(Button1, Button2);
    ui::enterAlwaysMovesNext(this);
}

int TTeilSuche2::modus() const {
    return m_modi->checkedId();
}

void TTeilSuche2::setModus(int m) {
    // A stored number without a button, such as 7 or -1, changes nothing; in a fresh dialog no
    // mode is then chosen and modus() gives -1.
    if (QAbstractButton* b = m_modi->button(m)) b->setChecked(true);
}

void TTeilSuche2::FormActivate() {
    setModus(suche::leseEinstellung(QStringLiteral("TeilSWo")));
    FillFieldList();
    Tag = -1;
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TTeilSuche2::FillFieldList() {
    // Emptied first, so a second fill neither doubles entries nor keeps old ticks.
    CheckListBox1->clear();
    QList<suche::Teilspalte> spalten;
    try {
        spalten = suche::teilSpalten(m_datei);
    } catch (const db::Error& e) {
        // After a read error the list stays empty and the dialog remains open.
        zeigeDbFehler(e);
    }
    for (const suche::Teilspalte& s : spalten) {
        auto* item = new QListWidgetItem(s.anzeige, CheckListBox1);
        // The item shows the label, while angehakteSpalten reads the real column name back from
        // this role.
        item->setData(Qt::UserRole, s.spalte);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Needed even for "unchecked": Qt draws no check box for an item without a check state.
        item->setCheckState(Qt::Unchecked);
    }
    if (CheckListBox1->count() > 0) CheckListBox1->setCurrentRow(0);
}

QStringList TTeilSuche2::angehakteSpalten() const {
    QStringList l;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem* item = CheckListBox1->item(i);
        if (item->checkState() == Qt::Checked) l << item->data(Qt::UserRole).toString();
    }
    return l;
}

void TTeilSuche2::SetAllChecked(bool an) {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
}

bool TTeilSuche2::SearchCurrentFile() {
    const QString wert = AdvEdit1->text();
    const liste::Anweisung a =
        suche::teilSuche(m_datei, angehakteSpalten(), wert, modus(), liste::anmeldung());
    // With nothing ticked, or only telephone columns and a value such as "abc", there is no
    // statement; the list stays as it is and this still counts as success.
    if (a.sql.isEmpty()) return true;
    liste::Ersetzung art;
    art.keineZeilen = art.fehler = wert + QStringLiteral(" nicht gefunden.");
    return liste::ersetzeListe(a, art);
}

void TTeilSuche2::BtnOk1Click() {
    if (AdvEdit1->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("...es wurde kein Suchwert angegeben..."), ui::MsgType::Error,
                       ui::mbOk);
        // An empty value closes the dialog as well, with the same Tag as a cancel.
        Tag = -1;
        accept();
        return;
    }
    {
        // The inner block ends the hourglass before the dialog closes.
        ui::HourglassGuard sanduhr;
        AbfrageOk = SearchCurrentFile();
    }
    // A failed search leaves Tag at the -1 from FormActivate, so the result code of accept() alone
    // does not tell success.
    if (AbfrageOk) Tag = 1;
    accept();
}

void TTeilSuche2::done(int r) {
    // QDialog's accept and reject both end here, so a mode chosen before "Abbruch" is remembered
    // too.
    suche::merkeEinstellung(QStringLiteral("TeilSWo"), modus());
    ui::Form::done(r);
}
