/*
 * Asks for a field and a search value and looks up the first matching address. The combo index
 * ties the steps together: it picks the column through feldSpalte, is remembered for the next
 * opening and becomes the Tag on success. A lookup without a hit leaves the dialog open for
 * another try.
 */
#include "search/ISuche2.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "search/Feldsuche.h"
#include "search/Suchanweisungen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TISuche2::TISuche2(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("ISuche2"));
    setWindowTitle(QStringLiteral("Suche"));
    FeldCombo1 = new QComboBox(this);
    FeldCombo1->setObjectName(QStringLiteral("FeldCombo1"));
    // The entries must keep the order feldSpalte expects, since only the index is passed on.
    FeldCombo1->addItems(suche::feldEintraege());
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setAccessibleName(QStringLiteral("Suchbegriff"));
    AdvEdit1->setMinimumWidth(220);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnOk1, &QPushButton::clicked, this, &TISuche2::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);

    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("Feld"), FeldCombo1);
    felder->addRow(QString(), AdvEdit1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(felder);
    root->addSpacing(8);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
}

void TISuche2::FormActivate() {
    Tag = -1;
    const int gewaehlt = suche::leseEinstellung(QStringLiteral("ISuche2"));
    // A stored index that is negative or beyond the present entries falls back to the first field.
    FeldCombo1->setCurrentIndex(gewaehlt >= 0 && gewaehlt < FeldCombo1->count() ? gewaehlt : 0);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TISuche2::BtnOk1Click() {
    if (AdvEdit1->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("...es wurde kein Suchwert angegeben..."), ui::MsgType::Information,
                       ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    const int index = FeldCombo1->currentIndex();
    const QString spalte = suche::feldSpalte(index);
    // An index without a column ends here, before a lookup is tried.
    if (spalte.isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    Tag = -1;
    // sucheAdresse has already shown its message and set the focus when it returns false; the last
    // argument asks for a match at the beginning.
    if (!suche::sucheAdresse(m_datei, spalte, AdvEdit1, true)) return;
    // The first field gives Tag 0, so success is any value from 0 up, not a nonzero one.
    Tag = index;
    accept();
}

void TISuche2::done(int r) {
    // accept and reject both end in done, so a cancelled search also stores its field.
    suche::merkeEinstellung(QStringLiteral("ISuche2"), FeldCombo1->currentIndex());
    ui::Form::done(r);
}
