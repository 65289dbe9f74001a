/*
 * Runs one address lookup for a search dialog and reports its outcome to the user, handing a hit
 * on through the shared AktAdr1Lfdnr, which keeps its former value on a miss or an error.
 */
#include "search/Feldsuche.h"

#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "search/Suchanweisungen.h"

#include <QLineEdit>

namespace suche {

bool sucheAdresse(const QString& datei, const QString& spalte, QLineEdit* wert, bool anfang) {
    const QString nichts = QStringLiteral("...nichts gefunden...");
    qint64 gefunden = -1;
    try {
        // The guard ends with the try block, so it is gone before either message box opens.
        ui::HourglassGuard sanduhr;
        gefunden = findeErsteAdresse(ersteAdresse(datei, spalte, wert->text(), anfang, liste::anmeldung()));
    } catch (const db::Error& e) {
        // The typed value stays here, as the error need not lie in it.
        ui::MessageDlgWithDetails(nichts, e.message(), ui::MsgType::Information, ui::mbOk);
        wert->setFocus();
        return false;
    }
    if (gefunden < 0) {
        ui::MessageDlg(nichts, ui::MsgType::Information, ui::mbOk);
        wert->clear();
        wert->setFocus();
        return false;
    }
    AktAdr1Lfdnr = gefunden;
    return true;
}

} // namespace suche
