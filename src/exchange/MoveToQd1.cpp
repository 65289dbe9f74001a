/*
 * Asks for the target folder, checks it and hands the addresses over with a progress display. The
 * caller states the mode in Tag before the dialog is shown; FormShow moves it to m_modus, and from
 * then on Tag carries the answer back. BtnSp1Click does the run and closes the dialog after
 * success, failure and abort alike. Accepting and rejecting both go through done, which lets
 * FormClose offer to store the folder first.
 */
#include "exchange/MoveToQd1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/ShellHelfer.h"
#include "exchange/Fakturauebergabe.h"
#include "platform/db/Error.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFeld = QStringLiteral("QDPfad");

// Empty when the data module is missing, its settings table is closed or the field is empty. Moves
// the table to its first row; both callers catch a db::Error from here.
QString gespeicherterPfad() {
    if (!DM1 || !DM1->tblEinst1.active()) return QString();
    DM1->tblEinst1.first();
    return DM1->tblEinst1.fieldByName(kFeld).asString();
}
} // namespace

TMoveToQd1::TMoveToQd1(const QString& datei, std::vector<qint64> schluessel, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_schluessel(std::move(schluessel)) {
    setObjectName(QStringLiteral("TMoveToQd1"));
    AdvEdit1Label = new QLabel(QStringLiteral("Pfad zur Zieldatei"), this);
    AdvEdit1Label->setObjectName(QStringLiteral("AdvEdit1Label"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMinimumWidth(380);
    AdvEdit1Label->setBuddy(AdvEdit1);
    Button2 = ui::button(QStringLiteral("&Durchsuchen"), QStringLiteral("Button2"), this, false,
                         QStringLiteral("Datei suchen"));
    ui::sideButton(Button2, QString());
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(AdvEdit1, 1);
    zeile->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(AdvEdit1Label);
    main->addLayout(zeile);
    main->addSpacing(10);
    main->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    ui::enterAlwaysMovesNext(AdvEdit1);

    connect(Button2, &QPushButton::clicked, this, &TMoveToQd1::Button2Click);
    connect(BtnSp1, &QPushButton::clicked, this, &TMoveToQd1::BtnSp1Click);
    // reject ends in done as well, so the offer to store the folder can also come after Abbruch.
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TMoveToQd1::FormShow() {
    // The mode must be read before Tag is overwritten; -1 stays the answer unless a run in mode 1
    // takes place.
    m_modus = Tag;
    Tag = -1;
    AdvEdit1->clear();
    try {
        AdvEdit1->setText(gespeicherterPfad());
    } catch (const db::Error&) {
        // Without the settings the folder is typed.
    }
}

void TMoveToQd1::Button2Click() {
    const QString ordner = ChooseVerzeichnis(QStringLiteral("Pfad zur Zieldatei"));
    if (!ordner.isEmpty()) AdvEdit1->setText(ordner);
}

void TMoveToQd1::BtnSp1Click() {
    const QString ordner = AdvEdit1->text();
    if (ordner.isEmpty()) {
        ui::MessageDlg(QStringLiteral("es wurde kein Pfad zur Zieldatei angegeben"), ui::MsgType::Information,
                       ui::mbOk);
        AdvEdit1->clear();
        AdvEdit1->setFocus();
        return;
    }
    // Checked before the run starts; on refusal the dialog stays open with the text kept for
    // correction.
    if (!faktura::datenbankenVorhanden(ordner)) {
        ui::MessageDlg(
            QStringLiteral("Die Datenbanken von Kalvors Quiddo (%1 und %2) wurden im Ordner %3 nicht "
                           "gefunden oder lassen sich nicht öffnen.\n\nGeben Sie den Ordner der "
                           "Quiddo-Daten an.")
                .arg(QLatin1String(faktura::kDatei3), QLatin1String(faktura::kDatei5), ordner),
            ui::MsgType::Error, ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    // Another mode closes the dialog with nothing handed over and Tag still at -1.
    if (m_modus != 0 && m_modus != 1) {
        accept();
        return;
    }
    faktura::Ergebnis e;
    {
        // The block ends the progress dialog before the result is reported.
        ui::ProgressDialog fortschritt(this, m_modus == 0 ? QStringLiteral("Adresse wird übertragen...")
                                                          : QStringLiteral("Adressen werden übertragen..."));
        e = faktura::uebergeben(ordner, m_datei, m_schluessel, &fortschritt);
    }
    // Set before the result is looked at: after an error or an abort in mode 1 the caller gets 1
    // too.
    if (m_modus == 1) Tag = 1;
    // An error outranks an abort. Both messages give the part already handed over: a run that
    // stops after 3 of 10 addresses reports "3 von 10".
    if (!e.fehler.isEmpty()) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Übergabe an Kalvors Quiddo ist fehlgeschlagen: %1 von %2 Adressen wurden "
                           "übertragen, die übrigen nicht.\n\nPrüfen Sie die Quiddo-Daten im Ordner %3.")
                .arg(text::count(e.uebergeben), text::count(e.gesamt), ordner),
            e.fehler, ui::MsgType::Error, ui::mbOk);
    } else if (e.abgebrochen) {
        ui::MessageDlg(QStringLiteral("Abgebrochen: %1 von %2 Adressen übertragen...")
                           .arg(text::count(e.uebergeben), text::count(e.gesamt)),
                       ui::MsgType::Information, ui::mbOk);
    } else if (m_modus == 0) {
        ui::MessageDlg(e.uebergeben == 1
                           ? QStringLiteral("...Adresse übertragen...")
                           : QStringLiteral("Die Adresse ist nicht mehr vorhanden und wurde nicht "
                                            "übertragen."),
                       ui::MsgType::Information, ui::mbOk);
    } else {
        ui::MessageDlg(QStringLiteral("...") + text::count(e.uebergeben) +
                           QStringLiteral(" Adressen übertragen..."),
                       ui::MsgType::Information, ui::mbOk);
    }
    accept();
}

void TMoveToQd1::done(int r) {
    if (!m_geschlossen) {
        // Set first, because FormClose may open a question with its own event loop; a second call
        // of done in that time must not ask again.
        m_geschlossen = true;
        FormClose();
    }
    ui::Form::done(r);
}

void TMoveToQd1::FormClose() {
    // Only an empty setting is filled; a stored folder is never changed here.
    try {
        // No question without a folder, without an open settings table or when a folder is stored
        // already. DM1 is tested before it is used.
        if (AdvEdit1->text().isEmpty() || !DM1 || !DM1->tblEinst1.active() || !gespeicherterPfad().isEmpty())
            return;
        const QString text =
            QStringLiteral("In den Pfadeinstellungen ist das Feld \"Pfad zu den Daten von Kalvors Quiddo\" "
                           "leer.\n\nSoll der Pfad übernommen werden?");
        if (ui::MessageDlg(text, ui::MsgType::Confirmation, ui::mbOk | ui::mbNo) != ui::mrOk) return;
        db::Table& t = DM1->tblEinst1;
        // The same row gespeicherterPfad reads, so a later showing proposes this folder.
        t.first();
        t.edit();
        try {
            t.fieldByName(kFeld).setAsString(AdvEdit1->text());
            t.post();
        } catch (...) {
            // Takes the row out of edit mode before the error goes on; the outer handler shows it
            // if it is a db::Error.
            t.cancel();
            throw;
        }
        t.refresh();
    } catch (const db::Error& e) {
        // The error ends here, so done goes on to close the dialog.
        ui::MessageDlgWithDetails(
            QStringLiteral("Der Pfad zu den Quiddo-Daten konnte nicht gespeichert werden."), e.message(),
            ui::MsgType::Error, ui::mbOk);
    }
}
