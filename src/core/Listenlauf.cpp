/*
 * Supplies the progress box and the cancel notice for runs over the listed addresses, with one
 * replaceable maker kept for the whole program.
 */
#include "core/Listenlauf.h"

#include "platform/text/ValueText.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QProgressDialog>

namespace listenlauf {

namespace {
Fabrik& fabrik() {
    static Fabrik f;
    return f;
}
} // namespace

std::unique_ptr<db::Progress> fortschritt(QWidget* owner, const QString& text) {
    // A std::function without a target is false, so the standard dialog is the default.
    if (fabrik()) return fabrik()(owner, text);
    return std::make_unique<ui::ProgressDialog>(owner, text);
}

// The old maker is saved before the body overwrites it; nested replacements therefore unwind
// correctly when destroyed in reverse order.
FabrikErsetzen::FabrikErsetzen(Fabrik neu) : m_vorher(fabrik()) {
    fabrik() = std::move(neu);
}

FabrikErsetzen::~FabrikErsetzen() {
    fabrik() = std::move(m_vorher);
}

QString abbruchText(qint64 erledigt, qint64 gesamt) {
    return QStringLiteral("Abgebrochen: %1 von %2 Adressen wurden bearbeitet.\n\n"
                          "Die übrigen Adressen sind unverändert.")
        .arg(text::count(erledigt), text::count(gesamt));
}

bool meldeAbbruch(const db::WalkResult& e, qint64 gesamt) {
    if (!e.cancelled) return false;
    ui::MessageDlg(abbruchText(e.done, gesamt), ui::MsgType::Information, ui::mbOk);
    return true;
}

} // namespace listenlauf
