/*
 * Fills a list of address files and deletes the chosen one on OK, then fills the list again. The
 * chosen name passes through AuswahlText: BtnOk1Click has it set from the list and stops if it is
 * empty, and DeleteAddressFile reads it. A refused, declined or failed deletion clears it again,
 * while a successful one leaves the name in it.
 */
#include "exchange/DelDateiWahl1.h"

#include "core/AdressDatei.h"
#include "core/Shared.h"
#include "exchange/Adressdateien.h"
#include "platform/db/Error.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QListWidget>
#include <QProgressDialog>
#include <QTimer>

TDelDateiWahl1::TDelDateiWahl1(const QString& offen, QWidget* owner)
    : AdressDateiWahl(owner, QStringLiteral("TDelDateiWahl1"), QStringLiteral("Adressdatei löschen")),
      m_offen(offen) {
    ui::enterAlwaysMovesNext(this);
}

bool TDelDateiWahl1::auflisten() {
    // Cleared before reading, so a failed read leaves an empty list, on which BtnOk1Click does
    // nothing.
    cxListBox1->clear();
    QStringList namen;
    if (!AdressDateienLesen(namen)) return false;
    cxListBox1->addItems(namen);
    cxListBox1->setFocus();
    return true;
}

void TDelDateiWahl1::FormShow() {
    if (auflisten()) return;
    // Closes as if cancelled.
    AuswahlText.clear();
    // Deferred to the event loop, so that the dialog is not closed in the middle of being shown.
    QTimer::singleShot(0, this, &QDialog::reject);
}

void TDelDateiWahl1::BtnOk1Click() {
    if (cxListBox1->count() == 0) return;
    auswahlUebernehmen();
    if (AuswahlText.isEmpty()) return;
    DeleteAddressFile();
    auflisten();
}

void TDelDateiWahl1::DeleteAddressFile() {
    const QString name = AuswahlText;
    // The engine takes names without regard to case: so does the test against the open file.
    if (!m_offen.isEmpty() && name.compare(m_offen, Qt::CaseInsensitive) == 0) {
        ui::MessageDlg(QStringLiteral("aktuelle Datei ") + name +
                           QStringLiteral(" kann nicht gelöscht werden."),
                       ui::MsgType::Error, ui::mbOk);
        AuswahlText.clear();
        return;
    }
    if (!ui::confirmDestructive(QStringLiteral("Datei ") + name + QStringLiteral(" wirklich löschen?"))) {
        AuswahlText.clear();
        return;
    }
    try {
        // Lives inside the try block: if loeschen throws, the progress window is gone before the
        // handler shows its message.
        ui::ProgressDialog fortschritt(this,
                                       QStringLiteral("Datei ") + name + QStringLiteral(" wird gelöscht..."));
        adressdateien::loeschen(name, &fortschritt);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Datei ") + name +
                QStringLiteral(" konnte nicht gelöscht werden. Es wurde nichts gelöscht; "
                               "versuchen Sie es erneut, wenn die Datei nirgends geöffnet ist."),
            e.message(), ui::MsgType::Error, ui::mbOk);
        AuswahlText.clear();
    }
}
