/*
 * Asks for the name and description of an entry to be saved and checks the name against the
 * caller's table. Nothing here writes the row: the caller takes the texts from name() and
 * beschreibung() once Tag is 1. FormActivate puts Tag back to -1 and empties both boxes, and only
 * a name that passes both checks of BtnSp1Click sets it to 1. The wording and the name column come
 * from a Texte record, so a subclass can reuse the same checks over another table.
 */
#include "search/SpeicherFilter1.h"

#include "core/Globfunk1.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/ZeigFilter1.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TSpeicherFilter1::TSpeicherFilter1(db::Table& tabelle, QWidget* owner)
    : TSpeicherFilter1(tabelle,
                       {QStringLiteral("Bezeichnung"), QStringLiteral("Filterbezeichnung: "),
                        QStringLiteral(" ist schon vorhanden."), true,
                        QStringLiteral("...z.Zt. sind keine Filter gespeichert..."),
                        QStringLiteral("gespeicherte Filter")},
                       owner) {}

// The table is held by reference and must outlive the dialog; the texts are copied, so the
// delegating constructor can pass a temporary.
TSpeicherFilter1::TSpeicherFilter1(db::Table& tabelle, const Texte& texte, QWidget* owner)
    : ui::Form(owner), m_tabelle(tabelle), m_texte(texte) {
    setObjectName(QStringLiteral("SpeicherFilter1"));
    setWindowTitle(QStringLiteral("Filter speichern"));
    Label1 = new QLabel(QStringLiteral("Filtername"), this);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaxLength(60);
    Label1->setBuddy(AdvEdit1);
    Label2 = new QLabel(QStringLiteral("Beschreibung"), this);
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setMaxLength(120);
    Label2->setBuddy(AdvEdit2);
    Button1 =
        ui::button(QStringLiteral("zur Zeit gespeicherte Filter zeigen"), QStringLiteral("Button1"), this);
    // Skipped by the Tab key.
    ui::sideButton(Button1, QString());
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* felder = new QGridLayout;
    felder->addWidget(Label1, 0, 0);
    felder->addWidget(AdvEdit1, 1, 0);
    felder->addWidget(Label2, 2, 0);
    felder->addWidget(AdvEdit2, 3, 0);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(felder);
    lay->addWidget(Button1, 0, Qt::AlignLeft);
    lay->addStretch();
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    AdvEdit1->setMinimumWidth(420);
    ui::enterAlwaysMovesNext(AdvEdit1);
    ui::enterAlwaysMovesNext(AdvEdit2);

    connect(BtnSp1, &QPushButton::clicked, this, &TSpeicherFilter1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TSpeicherFilter1::Button1Click);
}

QString TSpeicherFilter1::name() const {
    return AdvEdit1->text();
}

QString TSpeicherFilter1::beschreibung() const {
    return AdvEdit2->text();
}

void TSpeicherFilter1::FormActivate() {
    Tag = -1;
    AdvEdit1->clear();
    AdvEdit2->clear();
    AdvEdit1->setFocus();
}

void TSpeicherFilter1::BtnSp1Click() {
    const QString n = name();
    if (n.isEmpty()) {
        Hinweiston(27);
        AdvEdit1->setFocus();
        return;
    }
    // This moves the cursor of the caller's own table, so the caller cannot count on its old row
    // afterwards.
    m_tabelle.first();
    if (LocateFeldwert(m_tabelle, m_texte.nameSpalte, n, false, 0)) {
        Hinweiston(27);
        // With the filter texts and the taken name Kunden the box reads "Filterbezeichnung: Kunden
        // ist schon vorhanden."; the dialog stays open and Tag is not set.
        ui::MessageDlg(m_texte.vorhanden + n + m_texte.nachher,
                       m_texte.vorhandenFehler ? ui::MsgType::Error : ui::MsgType::Information, ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    Tag = 1;
    accept();
}

void TSpeicherFilter1::Button1Click() {
    // The order matters: isEmpty() is asked only of an open table.
    if (!m_tabelle.active() || m_tabelle.isEmpty()) {
        ui::MessageDlg(m_texte.keine, ui::MsgType::Information, ui::mbOk);
        return;
    }
    // The list works on the same table object as the name check, and is freed on return instead of
    // staying a child of the dialog.
    auto liste = std::make_unique<TZeigFilter1>(m_tabelle, this);
    liste->setWindowTitle(m_texte.listeCaption);
    ui::execModal(liste.get());
}
