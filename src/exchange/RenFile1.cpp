/*
 * Lets the user pick an address file from a list and give it a new name. The two names travel in
 * the shared variables SQLText (old) and AuswahlText (new): the list fills the first, BtnOk1Click
 * the second, and both still hold their values when a successful rename closes the dialog. A
 * refused or failed attempt runs zuruecksetzen and leaves the dialog open for another try. Tag
 * answers 1 after a rename, else 0.
 */
#include "exchange/RenFile1.h"

#include "core/AdressDatei.h"
#include "core/Shared.h"
#include "exchange/Adressdateien.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TRenFile1::TRenFile1(const QString& offen, QWidget* owner) : ui::Form(owner), m_offen(offen) {
    setObjectName(QStringLiteral("TRenFile1"));
    setWindowTitle(QStringLiteral("Umbenennen"));
    Tag = 0;
    cxListBox1 = new QListWidget(this);
    cxListBox1->setObjectName(QStringLiteral("cxListBox1"));
    cxListBox1->setAccessibleName(QStringLiteral("Adressdateien"));
    dxBevel1 = new QFrame(this);
    dxBevel1->setObjectName(QStringLiteral("dxBevel1"));
    dxBevel1->setFrameShape(QFrame::VLine);
    dxBevel1->setFrameShadow(QFrame::Sunken);
    cxLabel4 = new QLabel(QStringLiteral("alter Name"), this);
    cxLabel4->setObjectName(QStringLiteral("cxLabel4"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxLabel4->setBuddy(cxTextEdit1);
    // Shows the selected file only; the rename takes the list's selection.
    cxTextEdit1->setReadOnly(true);
    // Tab passes over the field; a click still lets its text be marked and copied.
    cxTextEdit1->setFocusPolicy(Qt::ClickFocus);
    cxLabel1 = new QLabel(QStringLiteral("neuer Name"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxLabel1->setBuddy(cxTextEdit2);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BtnOk1 = ui::button(QStringLiteral("&Umbenennen"), QStringLiteral("BtnOk1"), Panel1, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), Panel1);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(cxLabel4);
    rechts->addWidget(cxTextEdit1);
    rechts->addSpacing(8);
    rechts->addWidget(cxLabel1);
    rechts->addWidget(cxTextEdit2);
    rechts->addStretch();
    auto* oben = new QHBoxLayout;
    oben->addWidget(cxListBox1, 1);
    oben->addWidget(dxBevel1);
    oben->addLayout(rechts, 1);
    auto* leiste = ui::buttonRow({BtnOk1, BtnAbr1});
    leiste->setContentsMargins(0, 0, 0, 0);
    Panel1->setLayout(leiste);
    auto* main = new QVBoxLayout(this);
    main->addLayout(oben, 1);
    main->addWidget(Panel1);
    resize(520, 340);
    ui::enterAlwaysMovesNext(this);

    connect(BtnOk1, &QPushButton::clicked, this, &TRenFile1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &TRenFile1::BtnAbr1Click);
    connect(cxListBox1, &QListWidget::itemSelectionChanged, this, &TRenFile1::cxListBox1Click);
    connect(cxListBox1, &QListWidget::itemDoubleClicked, this, &TRenFile1::BtnOk1Click);
}

void TRenFile1::FormShow() {
    cxListBox1->clear();
    cxTextEdit1->clear();
    cxTextEdit2->clear();
    QStringList namen;
    if (!AdressDateienLesen(namen, QStringLiteral("...kann Datenbank BVNDaten5.tdbd nicht öffnen...\n"))) {
        // The timer lets FormShow finish first and closes the dialog from the event loop. With
        // this as context the call lapses if the dialog is gone by then.
        QTimer::singleShot(0, this, [this] {
            Tag = 0;
            reject();
        });
        return;
    }
    // Hidden tables are no address files.
    for (const QString& n : namen)
        if (!n.startsWith(QLatin1Char('~'))) cxListBox1->addItem(n);
    // Brings SQLText in line with the new list: with nothing selected it becomes empty, so a name
    // left there by another window is not taken over.
    cxListBox1Click();
    cxListBox1->setFocus();
}

void TRenFile1::cxListBox1Click() {
    SQLText.clear();
    const QList<QListWidgetItem*> sel = cxListBox1->selectedItems();
    if (!sel.isEmpty()) SQLText = sel.first()->text();
    cxTextEdit1->setText(SQLText);
}

void TRenFile1::zuruecksetzen() {
    // Empties the shared names but not the list's selection or the shown old name, so the user
    // need only type a new name.
    AuswahlText.clear();
    SQLText.clear();
    cxTextEdit2->clear();
    cxTextEdit2->setFocus();
}

void TRenFile1::BtnOk1Click() {
    // Fills SQLText again from the selection. After a refused attempt zuruecksetzen has emptied it
    // while the file is still marked; without this call the next click would report that no file
    // is chosen.
    cxListBox1Click();
    if (SQLText.isEmpty()) {
        ui::MessageDlg(
            QStringLiteral(
                "...wählen Sie bitte erst eine vorhanden Adressdatei aus die umbenannt werden soll..."),
            ui::MsgType::Information, ui::mbOk);
        zuruecksetzen();
        return;
    }
    // The engine takes names without regard to case: so does the test against the open file.
    if (!m_offen.isEmpty() && SQLText.compare(m_offen, Qt::CaseInsensitive) == 0) {
        ui::MessageDlg(QStringLiteral("aktuelle Datei ") + SQLText +
                           QStringLiteral(" kann nicht umbenannt werden werden."),
                       ui::MsgType::Information, ui::mbOk);
        zuruecksetzen();
        return;
    }
    // No message here: after a double click on a file the focus simply lands in the field for the
    // new name.
    if (cxTextEdit2->text().isEmpty()) {
        zuruecksetzen();
        return;
    }
    AuswahlText = cxTextEdit2->text();
    QString refus;
    try {
        // An empty answer accepts the name, any other text is the reason for refusal. The rename
        // comes only after this check, so a refusal or an error here leaves the file as it was.
        refus = adressdateien::pruefeNeuenNamen(AuswahlText);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Datei ") + SQLText +
                QStringLiteral(" konnte nicht umbenannt werden. Es wurde nichts geändert."),
            e.message(), ui::MsgType::Error, ui::mbOk);
        zuruecksetzen();
        return;
    }
    if (!refus.isEmpty()) {
        // The start of the text decides the kind of message: "Datei " makes it an information,
        // anything else an error. Rewording a refusal in pruefeNeuenNamen can change that.
        ui::MessageDlg(
            refus, refus.startsWith(QLatin1String("Datei ")) ? ui::MsgType::Information : ui::MsgType::Error,
            ui::mbOk);
        zuruecksetzen();
        return;
    }
    try {
        // Lives in the try block, so the progress dialog is gone before the handler shows its
        // message.
        ui::ProgressDialog fortschritt(this, QStringLiteral("Datei ") + SQLText +
                                                 QStringLiteral(" wird umbenannt..."));
        adressdateien::umbenennen(SQLText, AuswahlText, &fortschritt);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Datei ") + SQLText + QStringLiteral(" konnte nicht in ") + AuswahlText +
                QStringLiteral(" umbenannt werden. Es wurde nichts geändert; versuchen Sie "
                               "es erneut, wenn die Datei nirgends geöffnet ist."),
            e.message(), ui::MsgType::Error, ui::mbOk);
        // Only after the message, which still needs both names.
        zuruecksetzen();
        return;
    }
    Tag = 1;
    accept();
}

// Only AuswahlText is emptied here: SQLText keeps the selected name, and Tag stays 0.
void TRenFile1::BtnAbr1Click() {
    AuswahlText.clear();
    reject();
}
