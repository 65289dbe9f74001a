// The menu command "Term&indaten..." and the opener of its window: the date range first, then the
// appointments of the range.
#include "calendar/TerminListe.h"
#include "calendar/TerminListeFenster.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/StatDat1.h"
#include "platform/text/ValueText.h"

#include <QWidget>

namespace terminliste {

namespace {

// Leaves silently when the data module is missing, no data file is open or the contact table is
// inactive, all before the user is asked for a range.
void termindatenZeigen(Befehlskontext& k, const Fensterregister& fenster) {
    QWidget* owner = k.owner();
    if (owner) owner->repaint();
    if (!DM1) return;
    if (!DateiOffen || !DM1->tblKontakt1.active()) return;
    // The answer arrives in shared variables: DialogErfolg tells whether a range was chosen,
    // DatumVon and DatumBis hold it.
    DialogErfolg = AskDatumsbereich(QStringLiteral("Termindaten"));
    if (!DialogErfolg) return;
    if (owner) owner->repaint();
    Fensterregister::Aufruf aufruf;
    aufruf.owner = owner;
    aufruf.caption = QStringLiteral("Termindaten von ") + text::date(DatumVon) + QStringLiteral(" - bis ") +
                     text::date(DatumBis);
    // The range is copied into the call, so a later change of the shared dates does not reach the
    // window.
    aufruf.von = DatumVon;
    aufruf.bis = DatumBis;
    fenster.zeige(QStringLiteral("TZeigAllTermin1"), aufruf);
}

} // namespace

void registriere(Fensterregister& fenster, Befehlsregister& befehle) {
    fenster.addOeffner(QStringLiteral("TZeigAllTermin1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllTermin1(a.von, a.bis, a.owner), a);
    });
    // The handler keeps a reference to `fenster`, so the window registry has to outlive the
    // command.
    befehle.add(QStringLiteral("ermindaten1"),
                [&fenster](Befehlskontext& k) { termindatenZeigen(k, fenster); });
}

} // namespace terminliste
