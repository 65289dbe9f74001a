/*
 * Displays the first row of the workstation's settings table through an embedded widget and offers
 * a button that runs the settings manager on the same two tables. The tables are held by
 * reference, so they must outlive the dialog. The row is read when the form is shown, not in the
 * constructor, and the form writes to neither table itself.
 */
#include "exchange/HeMailEinstellung1.h"

#include "exchange/EMailEVw1.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Modal.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

THeMailEinstellung1::THeMailEinstellung1(db::Table& a1eMail, db::Table& eMailLokal, QWidget* owner)
    : ui::Form(owner), m_mail(a1eMail), m_lokal(eMailLokal) {
    setObjectName(QStringLiteral("HeMailEinstellung1"));
    setWindowTitle(QStringLiteral("aktuelle eMail-Einstellung"));
    auto* lay = new QVBoxLayout(this);
    Anzeige = new MailEinstellungAnzeige(this, false);
    lay->addWidget(Anzeige);
    LblHinweis1 = new QLabel(
        QStringLiteral("Die Einstellung dieses Arbeitsplatzes wird hier nur angezeigt. Geändert wird sie "
                       "unter \"eMail-Einstellungsverwaltung\": dort eine Einstellung mit \"Ändern\" "
                       "bearbeiten oder mit \"Neu\" anlegen und mit \"Übernehmen\" für diesen "
                       "Arbeitsplatz einsetzen."),
        this);
    LblHinweis1->setObjectName(QStringLiteral("LblHinweis1"));
    LblHinweis1->setWordWrap(true);
    lay->addWidget(LblHinweis1);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    cxButton1 =
        ui::button(QStringLiteral("&eMail-Einstellungsverwaltung"), QStringLiteral("cxButton1"), this);
    lay->addLayout(ui::buttonRow({cxButton1, BtnSp1}));
    setTabOrder(cxButton1, BtnSp1);
    ui::enterAlwaysMovesNext(this);
    connect(BtnSp1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton1, &QPushButton::clicked, this, &THeMailEinstellung1::cxButton1Click);
}

void THeMailEinstellung1::FormShow() {
    zeige();
    // Nothing here is typed into: the view opens on its button.
    BtnSp1->setFocus();
}

void THeMailEinstellung1::zeige() {
    // A closed table is not moved, yet the display is still called with it and has to cope with
    // that state.
    if (m_lokal.active()) m_lokal.first();
    Anzeige->zeige(m_lokal);
}

void THeMailEinstellung1::cxButton1Click() {
    // The manager has this dialog as owner, but is deleted as soon as it returns instead of
    // waiting for the dialog's own end.
    auto* d = new TEMailEVw1(m_mail, m_lokal, this);
    ui::execModal(d);
    delete d;
    // The button carries OK: the view closes with the manager.
    accept();
}
