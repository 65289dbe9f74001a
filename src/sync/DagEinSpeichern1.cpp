/*
 * Asks for the name and description under which a set of transfer settings is to be saved. It
 * writes nothing: BtnSp1Click checks the name against the settings already stored and sets Tag to
 * 1, and the caller then takes both texts from the edit boxes. Button1Click shows the stored
 * settings, so that the user can see which names are taken. The database is held by reference and
 * has to outlive the dialog.
 */
#include "sync/DagEinSpeichern1.h"

#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "sync/Gespeichert.h"
#include "sync/ZeigDagEin1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDagEinSpeichern1::TDagEinSpeichern1(db::Database& adrdat, QWidget* owner)
    : ui::Form(owner), m_adrdat(adrdat) {
    setObjectName(QStringLiteral("DagEinSpeichern1"));
    setWindowTitle(QStringLiteral("Einstellungen speichern"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaxLength(60);
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setMaxLength(255);
    Button1 = ui::button(QStringLiteral("zur Zeit gespeicherte Einstellungen zeigen"),
                         QStringLiteral("Button1"), this);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("Bezeichnung"), this);
    l1->setBuddy(AdvEdit1);
    auto* l2 = new QLabel(QStringLiteral("Beschreibung"), this);
    l2->setBuddy(AdvEdit2);
    l->addWidget(l1);
    l->addWidget(AdvEdit1);
    l->addWidget(l2);
    l->addWidget(AdvEdit2);
    l->addWidget(Button1, 0, Qt::AlignLeft);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
    connect(BtnSp1, &QPushButton::clicked, this, &TDagEinSpeichern1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TDagEinSpeichern1::Button1Click);
    resize(440, sizeHint().height());
}

void TDagEinSpeichern1::FormShow() {
    // Abbruch changes nothing further, so -1 remains as the sign for cancelled.
    Tag = -1;
    AdvEdit1->clear();
    AdvEdit2->clear();
    AdvEdit1->setFocus();
}

void TDagEinSpeichern1::BtnSp1Click() {
    const QString name = AdvEdit1->text();
    // The name is required, while an empty description passes. The text is not trimmed, so a name
    // made of one blank gets past this test.
    if (name.isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    // A name that is already stored is refused, not overwritten; the dialog stays open with the
    // typed text for the user to alter.
    if (abgleich::bezeichnungVorhanden(m_adrdat, name)) {
        ui::MessageDlg(QStringLiteral("Bezeichnung: ") + name + QStringLiteral(" ist schon vorhanden."),
                       ui::MsgType::Information, ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    Tag = 1;
    accept();
}

void TDagEinSpeichern1::Button1Click() {
    // With no rows in DagEin a message takes the place of an empty list window.
    if (m_adrdat.scalar(QStringLiteral("SELECT COUNT(*) FROM \"DagEin\"")).toLongLong() == 0) {
        ui::MessageDlg(QStringLiteral("zur Zeit sind keine Einstellungen gespeichert."),
                       ui::MsgType::Information, ui::mbOk);
        return;
    }
    auto* liste = new TZeigDagEin1(m_adrdat, this);
    liste->setWindowTitle(QStringLiteral("gespeicherte Datenübernahmeeinstellungen"));
    ui::execModal(liste);
    // The list is a child of this dialog; without the delete, each click would leave one more
    // behind until the dialog itself goes.
    delete liste;
}
