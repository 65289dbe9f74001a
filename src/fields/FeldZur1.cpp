#include "fields/FeldZur1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "fields/Feldlauf.h"
#include "fields/Spaltenliste.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"

#include <QComboBox>
#include <QFormLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFeldZurDialog::TFeldZurDialog(bool gruppe, QWidget* owner) : FeldDialog(owner), m_gruppe(gruppe) {
    setObjectName(gruppe ? QStringLiteral("FeldGZur1") : QStringLiteral("FeldZur1"));
    setWindowTitle(QStringLiteral("Feldinhalt zurücksetzen"));
    AdvComboBox1 = gruppe ? auswahl("AdvComboBox1", this) : nullptr;
    AdvComboBox2 = auswahl("AdvComboBox2", this);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* form = new QFormLayout;
    if (gruppe) form->addRow(QStringLiteral("Gruppe"), AdvComboBox1);
    form->addRow(QStringLiteral("Feldname"), AdvComboBox2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addSpacing(6);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    lay->addWidget(AdvProgress1);
    ui::enterAlwaysMovesNext(this);
    // In the single dialog Enter in the column box stays there; in the group dialog it moves on.
    if (!gruppe) ui::keepEnter(AdvComboBox2);
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
    connect(BtnSp1, &QPushButton::clicked, this, &TFeldZurDialog::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFeldZurDialog::FormActivate() {
    if (m_gruppe) fuelleGruppen(AdvComboBox1);
    db::Table& t = DM1->tblAdresse1;
    spaltenliste::fuelle(AdvComboBox2,
                         t.active() ? spaltenliste::eintraege(t) : QList<spaltenliste::Eintrag>{});
    AdvComboBox2->setFocus();
}

void TFeldZurDialog::BtnSp1Click() {
    if (laeuft()) return;
    const QString spalte = spaltenliste::gewaehlteSpalte(AdvComboBox2);
    db::Query& liste = DM1->tblQAdresse1;
    if (spalte.isEmpty() || !liste.active()) {
        reject();
        return;
    }
    feldlauf::Gruppe gruppe;
    if (m_gruppe) gruppe = AdvComboBox1->currentText();
    // Shared with the list, not copied: a million keys copied would hold the window.
    const auto geteilt = liste.sharedKeySnapshot();
    const std::vector<qint64>& schluessel = *geteilt;
    fuehreAus(qint64(schluessel.size()), true,
              QStringLiteral("Die Spalte %1 konnte nicht in allen Adressen von %2 geleert werden. Die "
                             "Adressen bis zum Fehler sind geleert.")
                  .arg(spalte, DM1->tblAdresse1.tableName()),
              &liste,
              [&](db::Progress* p) { return feldlauf::leeren(liste, schluessel, spalte, gruppe, p); });
}
