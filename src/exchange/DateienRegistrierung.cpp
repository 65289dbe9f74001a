#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "exchange/Bereiche.h"
#include "exchange/DelDateiWahl1.h"
#include "exchange/HolCopyAdrDatei1.h"
#include "exchange/HolExportFile1.h"
#include "exchange/KpVorgabe1.h"
#include "exchange/MoveToQd1.h"
#include "exchange/RenFile1.h"
#include "platform/db/Error.h"
#include "platform/ui/MessageDlg.h"

namespace {

const QString kSchluessel = QStringLiteral("schluessel");

// The file open on this workstation: the list's, else the one the settings name (reopened at start).
QString offeneDatei(const QString& datei) {
    if (!datei.isEmpty()) return datei;
    try {
        return AktuelleAdressDatei();
    } catch (const db::Error&) {
        return QString();
    }
}

void dateiLoeschen(Befehlskontext& k) {
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = offeneDatei(k.datei());
    Fensterregister::instanz().zeige(QStringLiteral("TDelDateiWahl1"), a);
}

void dateiUmbenennen(Befehlskontext& k) {
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = offeneDatei(k.datei());
    if (Fensterregister::instanz().zeige(QStringLiteral("TRenFile1"), a) == 1)
        ui::MessageDlg(QStringLiteral("...") + SQLText + QStringLiteral(" in ") + AuswahlText +
                           QStringLiteral(" umbenannt..."),
                       ui::MsgType::Information, ui::mbOk);
}

} // namespace

void registriereDateien(Fensterregister& r, Befehlsregister& befehle) {
    // The copy target picker refuses the Aufruf's file, the one the addresses come from.
    r.addOeffner(QStringLiteral("THolCopyAdrDatei1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new THolCopyAdrDatei1(a.datei, a.owner), a);
    });
    r.add(QStringLiteral("THolExportFile1"), [](QWidget* owner) { return new THolExportFile1(owner); });
    // Rename and delete refuse the Aufruf's file, the one open on this workstation.
    r.addOeffner(QStringLiteral("TRenFile1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TRenFile1(a.datei, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TDelDateiWahl1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TDelDateiWahl1(a.datei, a.owner), a);
    });
    // The own columns' boxes show the names of the open file.
    r.addOeffner(QStringLiteral("TKpVorgabe1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TKpVorgabe1(offeneDatei(a.datei), a.owner), a);
    });
    // Mode 0 hands over the Aufruf's address, mode 1 the listed keys (a snapshot, in list order).
    r.addOeffner(QStringLiteral("TMoveToQd1"), [](const Fensterregister::Aufruf& a) {
        std::vector<qint64> keys;
        if (a.tag == 1) {
            const QList<qint64> l = a.werte.value(kSchluessel).value<QList<qint64>>();
            keys.assign(l.begin(), l.end());
        } else if (a.lfdnr > 0) {
            keys.push_back(a.lfdnr);
        }
        return Fensterregister::zeigeModal(new TMoveToQd1(offeneDatei(a.datei), std::move(keys), a.owner), a);
    });
    befehle.add(QStringLiteral("Lschen1"), dateiLoeschen);
    befehle.add(QStringLiteral("Umbenennen1"), dateiUmbenennen);
}
