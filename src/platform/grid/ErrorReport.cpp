/*
 * Passes a grid's data error to one replaceable handler, and shows a German error box while that
 * handler is empty.
 */
#include "ErrorReport.h"

#include "platform/ui/MessageDlg.h"

namespace grid {

namespace {
std::function<void(const db::Error&)>& reporter() {
    // Built on first use, so a handler can be set even during static initialisation.
    static std::function<void(const db::Error&)> r;
    return r;
}
} // namespace

void setErrorReporter(std::function<void(const db::Error&)> r) {
    reporter() = std::move(r);
}

void showError(const db::Error& e) {
    if (reporter())
        reporter()(e);
    else
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Daten der Liste konnten nicht gelesen oder geschrieben werden. "
                           "Versuchen Sie es noch einmal."),
            e.message(), ui::MsgType::Error, ui::mbOk);
}

} // namespace grid
