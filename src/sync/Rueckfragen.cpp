/*
 * Asks the user about a changed text, date or amount, with one dialog class for each kind. The
 * DialogRueckfragen methods create the dialog and pass it to the template frage(), which shows it,
 * reads the answer and deletes it. The FensterRueckfragen methods forward the same questions to
 * m_fragen from inside ui::imFensterWarten().
 */
#include "sync/Rueckfragen.h"

#include "sync/DagAenderDialog1.h"
#include "sync/DagDatumDialog1.h"
#include "sync/DagFADialog1.h"

#include "platform/ui/Modal.h"

namespace {
template <typename Dialog, typename Lesen> bool frage(Dialog* d, const QString& titel, Lesen lesen) {
    d->setWindowTitle(QStringLiteral("Änderung im Feld ") + titel);
    ui::execModal(d);
    // A Tag of 0 or less counts as no answer: the reader is skipped, so the caller's neu keeps its
    // value.
    const bool ok = d->Tag > 0;
    if (ok) lesen(*d);
    delete d;
    return ok;
}
} // namespace

bool DialogRueckfragen::text(const QString& titel, const QString& quelle, const QString& ziel, QString& neu) {
    return frage(new TDagAenderDialog1(quelle, ziel, m_owner), titel,
                 [&](TDagAenderDialog1& d) { neu = d.NeuerText; });
}

bool DialogRueckfragen::datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) {
    return frage(new TDagDatumDialog1(quelle, ziel, m_owner), titel,
                 [&](TDagDatumDialog1& d) { neu = d.NeuesDatum; });
}

bool DialogRueckfragen::betrag(const QString& titel, double quelle, double ziel, double& neu) {
    return frage(new TDagFADialog1(quelle, ziel, m_owner), titel,
                 [&](TDagFADialog1& d) { neu = d.NeuerUmsatz; });
}

bool FensterRueckfragen::frage(const std::function<bool()>& f) {
    bool ok = false;
    // The callable holds ok and the caller's neu by reference, so it has to be finished when
    // imFensterWarten() returns. If it is not run, the answer stays false.
    ui::imFensterWarten(m_fenster, [&] { ok = f(); });
    return ok;
}

bool FensterRueckfragen::text(const QString& titel, const QString& quelle, const QString& ziel,
                              QString& neu) {
    return frage([&] { return m_fragen.text(titel, quelle, ziel, neu); });
}

bool FensterRueckfragen::datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) {
    return frage([&] { return m_fragen.datum(titel, quelle, ziel, neu); });
}

bool FensterRueckfragen::betrag(const QString& titel, double quelle, double ziel, double& neu) {
    return frage([&] { return m_fragen.betrag(titel, quelle, ziel, neu); });
}
