/*
 * Collects a text, a column, an insert mode and, in the group variant, a group, and hands them
 * with the keys of the listed rows to feldlauf::hinzufuegen. The constructor builds the controls,
 * FormActivate fills and resets them, and BtnSp1Click reads them back. The run goes through the
 * inherited fuehreAus, which locks the controls, refreshes the list afterwards and closes the
 * dialog. The group flag decides which box holds the column: AdvComboBox2 with a group,
 * AdvComboBox1 without.
 */
#include "fields/AddFeld1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "fields/Feldlauf.h"
#include "fields/Spaltenliste.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TAddFeldDialog::TAddFeldDialog(bool gruppe, QWidget* owner) : FeldDialog(owner), m_gruppe(gruppe) {
    setObjectName(gruppe ? QStringLiteral("AddGrFeld1") : QStringLiteral("AddFeld1"));
    setWindowTitle(QStringLiteral("Feldinhalt hinzufügen"));
    AdvComboBox1 = auswahl("AdvComboBox1", this);
    AdvComboBox2 = gruppe ? auswahl("AdvComboBox2", this) : nullptr;
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    modus = new QButtonGroup(this);
    auto* rl = new QVBoxLayout(RadioGroup1);
    const char* const texte[] = {"Text am Anfang einfügen", "Text am Ende einfügen",
                                 "Text nur in leere Felder einfügen"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(texte[i]), RadioGroup1);
        r->setObjectName(QStringLiteral("Modus%1").arg(i));
        // The button id is the mode: BtnSp1Click casts it to feldlauf::Hinzufuegen, so the order
        // of the texts must match that enum. The second text, for example, has id 1.
        modus->addButton(r, i);
        rl->addWidget(r);
    }
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* form = new QFormLayout;
    if (gruppe) form->addRow(QStringLiteral("Gruppe"), AdvComboBox1);
    form->addRow(QStringLiteral("Feldname"), gruppe ? AdvComboBox2 : AdvComboBox1);
    form->addRow(QStringLiteral("Text"), AdvEdit1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(RadioGroup1);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    lay->addWidget(AdvProgress1);
    ui::enterAlwaysMovesNext(this);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    connect(BtnSp1, &QPushButton::clicked, this, &TAddFeldDialog::BtnSp1Click);
    // Ends in FeldDialog::reject: during a run it only sets the cancel flag and the dialog stays
    // open, otherwise it closes.
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddFeldDialog::FormActivate() {
    if (m_gruppe) fuelleGruppen(AdvComboBox1);
    db::Table& t = DM1->tblAdresse1;
    spaltenliste::fuelle(m_gruppe ? AdvComboBox2 : AdvComboBox1,
                         t.active() ? spaltenliste::eintraege(t) : QList<spaltenliste::Eintrag>{});
    modus->button(0)->setChecked(true);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TAddFeldDialog::BtnSp1Click() {
    if (laeuft()) return;
    const QString text = AdvEdit1->text();
    // Only the group dialog refuses an empty text; the other posts the rows unchanged.
    if (m_gruppe && text.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Es wurde kein neuer Text angegeben."), ui::MsgType::Error, ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    const QString spalte = spaltenliste::gewaehlteSpalte(m_gruppe ? AdvComboBox2 : AdvComboBox1);
    db::Query& liste = DM1->tblQAdresse1;
    // Without a column or an open list the dialog closes as if cancelled, without a message.
    if (spalte.isEmpty() || !liste.active()) {
        reject();
        return;
    }
    feldlauf::Gruppe gruppe;
    if (m_gruppe) gruppe = AdvComboBox1->currentText();
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the first mode.
    const auto m = feldlauf::Hinzufuegen(qMax(0, modus->checkedId()));
    // Shared with the list, not copied: a million keys copied would hold the window.
    const auto geteilt = liste.sharedKeySnapshot();
    const std::vector<qint64>& schluessel = *geteilt;
    // fuehreAus returns only after the work has ended, so the lambda may hold locals by reference,
    // and `geteilt` must live until then because `schluessel` points into it.
    fuehreAus(qint64(schluessel.size()), true,
              QStringLiteral("Der Text konnte nicht allen Adressen von %1 in %2 hinzugefügt werden. Die "
                             "Adressen bis zum Fehler sind geändert.")
                  .arg(DM1->tblAdresse1.tableName(), spalte),
              &liste, [&](db::Progress* p) {
                  return feldlauf::hinzufuegen(liste, schluessel, spalte, text, m, gruppe, p);
              });
}
