/*
 * Fills the inherited list with possible target files and checks the picked name against the
 * source before the dialog accepts it.
 */
#include "exchange/HolCopyAdrDatei1.h"

#include "addresses/AdressenKopieren.h"
#include "core/AdressDatei.h"
#include "core/Shared.h"
#include "platform/ui/MessageDlg.h"

#include <QListWidget>
#include <QTimer>

THolCopyAdrDatei1::THolCopyAdrDatei1(const QString& quelle, QWidget* owner)
    : AdressDateiWahl(owner, QStringLiteral("THolCopyAdrDatei1"), QStringLiteral("Adressdatei öffnen")),
      m_quelle(quelle) {}

void THolCopyAdrDatei1::FormShow() {
    Tag = -1;
    cxListBox1->clear();
    QStringList namen;
    if (!AdressDateienLesen(namen)) {
        // Closes as if cancelled.
        AuswahlText.clear();
        // Queued with a zero timer, so the dialog finishes showing before it is rejected from the
        // event loop.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    for (const QString& n : namen)
        if (!n.startsWith(QLatin1Char('~'))) cxListBox1->addItem(n);
    cxListBox1->setFocus();
}

void THolCopyAdrDatei1::BtnOk1Click() {
    auswahlUebernehmen();
    // An empty choice skips the check and is still accepted with Tag 1, so callers must test
    // AuswahlText as well.
    if (!AuswahlText.isEmpty()) {
        // The name decides as the database does: without regard to case.
        const QString fehler = adressen::pruefeKopierZiel(m_quelle, AuswahlText);
        if (!fehler.isEmpty()) {
            // A refused name must not survive a later Esc.
            AuswahlText.clear();
            ui::MessageDlg(fehler, ui::MsgType::Error, ui::mbOk);
            return;
        }
    }
    Tag = 1;
    accept();
}
