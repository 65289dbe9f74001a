/*
 * Takes a target folder from the user and has the databases copied into it. cxButton1Click() fills
 * the read-only path field, BtnOk1Click() refuses an empty path or one of the program's data
 * folders, and DatenbankenKopieren() runs the copies through wartung::laufe(). m_laeuft spans that
 * run: while it is set, OK, cancel and closing the window do nothing. Once the run is over, the
 * window closes through reject(), whether or not each copy succeeded.
 */
#include "exchange/DBKopieren1.h"

#include "core/ShellHelfer.h"
#include "exchange/Datenbankkopie.h"
#include "exchange/Wartungslauf.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDBKopieren1::TDBKopieren1(const QString& lpDaten, const QString& npDaten, QWidget* owner)
    : ui::Form(owner), ordnerWahl(ChooseVerzeichnis), m_lpDaten(lpDaten), m_npDaten(npDaten) {
    setObjectName(QStringLiteral("DBKopieren1"));
    setWindowTitle(QStringLiteral("Datenbanken kopieren"));
    auto* lay = new QVBoxLayout(this);
    auto* feld = new QGridLayout;
    cxLabel1 = new QLabel(QStringLiteral("Kopierziel"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxLabel1->setBuddy(cxTextEdit1);
    // The path can only come from the folder choice, not from typing.
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setFocusPolicy(Qt::NoFocus);
    cxTextEdit1->setMinimumWidth(360);
    cxButton1 = ui::button(QStringLiteral("&Durchsuchen..."), QStringLiteral("cxButton1"), this, false,
                           QStringLiteral("Pfad suchen"));
    feld->addWidget(cxLabel1, 0, 0, 1, 2);
    feld->addWidget(cxTextEdit1, 1, 0);
    feld->addWidget(cxButton1, 1, 1);
    lay->addLayout(feld);
    lay->addStretch();
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    connect(cxButton1, &QPushButton::clicked, this, &TDBKopieren1::cxButton1Click);
    connect(BtnOk1, &QPushButton::clicked, this, &TDBKopieren1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &TDBKopieren1::reject);
}

void TDBKopieren1::FormShow() {
    Tag = -1;
    cxTextEdit1->clear();
}

void TDBKopieren1::closeEvent(QCloseEvent* e) {
    // The running copy holds a pointer to this window for its error messages, so the window must
    // outlast it.
    if (m_laeuft) {
        e->ignore();
        return;
    }
    ui::Form::closeEvent(e);
}

void TDBKopieren1::reject() {
    // BtnOk1Click() ends here too; its call closes the window because DatenbankenKopieren() has
    // cleared m_laeuft by then.
    if (!m_laeuft) ui::Form::reject();
}

void TDBKopieren1::cxButton1Click() {
    // An unset ordnerWahl counts as no choice, and an empty result keeps the folder picked before.
    const QString ordner = ordnerWahl ? ordnerWahl(QStringLiteral("Pfad zum Kopierziel")) : QString();
    if (!ordner.isEmpty()) cxTextEdit1->setText(ordner);
}

void TDBKopieren1::BtnOk1Click() {
    if (m_laeuft) return;
    if (cxTextEdit1->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("...es wurde kein Kopierziel angegeben..."), ui::MsgType::Information,
                       ui::mbOk);
        cxTextEdit1->clear();
        cxTextEdit1->setFocus();
        return;
    }
    // A copy into a data folder would replace the very files the program works on.
    if (datenbankkopie::istDatenordner(cxTextEdit1->text(), m_lpDaten, m_npDaten)) {
        ui::MessageDlg(QStringLiteral("Das Kopierziel %1 ist ein Datenordner des Programms.\n\n"
                                      "Wählen Sie einen anderen Ordner.")
                           .arg(QDir::toNativeSeparators(cxTextEdit1->text())),
                       ui::MsgType::Information, ui::mbOk);
        return;
    }
    DatenbankenKopieren();
    reject();
}

void TDBKopieren1::DatenbankenKopieren() {
    m_laeuft = true;
    BtnOk1->setEnabled(false);
    BtnAbr1->setEnabled(false);
    cxButton1->setEnabled(false);
    // Read before the run starts, so that the copying thread works on a string and leaves the text
    // field alone.
    const QString ziel = QDir::fromNativeSeparators(cxTextEdit1->text());
    int kopiert = 0;
    wartung::laufe([&] {
        kopiert = datenbankkopie::DatenbankenKopieren(
            m_lpDaten, m_npDaten, ziel, [this](int n, const QString& details) {
                // Widgets belong to the window's thread, so the copy's error callback hands the
                // message over instead of opening it itself.
                ui::imFensterWarten(this, [&] {
                    ui::MessageDlgWithDetails(datenbankkopie::fehlerText(n), details,
                                              ui::MsgType::Information, ui::mbOk);
                });
            });
    });
    m_laeuft = false;
    // Only a full count earns the closing message; if a single copy is missing from it, the window
    // closes without one.
    if (kopiert == int(std::size(datenbankkopie::kReihenfolge)))
        ui::MessageDlg(QStringLiteral("...Datenbanken wurden kopiert..."), ui::MsgType::Information,
                       ui::mbOk);
}
