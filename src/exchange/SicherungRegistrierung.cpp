// "Da&tensicherung..." and "Datenrü&cksicherung...": the dialogs run while every database of the data
// folders is closed; afterwards the main window starts again on what the folder now holds.
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Starthaken.h"
#include "core/schema/Catalogue.h"
#include "exchange/Backupdialog1.h"
#include "exchange/Bereiche.h"
#include "exchange/Datenbankkopie.h"
#include "exchange/Restoredialog1.h"
#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

struct Pfade {
    QString lpDaten, npDaten, backup, backupfile;
};

Pfade pfadeLesen() {
    Pfade p;
    if (!DM1 || !DM1->tblEinst1.active()) return p;
    db::Table& t = DM1->tblEinst1;
    t.first();
    p.lpDaten = t.fieldByName(QStringLiteral("LPDaten")).asString();
    p.npDaten = t.fieldByName(QStringLiteral("NPDaten")).asString();
    p.backup = t.fieldByName(QStringLiteral("Backup")).asString();
    p.backupfile = t.fieldByName(QStringLiteral("Backupfile")).asString();
    return p;
}

Fensterregister::Aufruf aufrufFuer(Befehlskontext& k, const Pfade& p) {
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.werte = {{QStringLiteral("LPDaten"), p.lpDaten},
               {QStringLiteral("NPDaten"), p.npDaten},
               {QStringLiteral("Backup"), p.backup},
               {QStringLiteral("Backupfile"), p.backupfile}};
    return a;
}

void datensicherung(Befehlskontext& k) {
    const Fensterregister::Aufruf a = aufrufFuer(k, pfadeLesen());
    // The settings database stays connected while the dialog is open.
    k.wartung([&a] { Fensterregister::instanz().zeige(QStringLiteral("TBackupdialog1"), a); }, true);
}

void datenruecksicherung(Befehlskontext& k) {
    const Pfade p = pfadeLesen();
    const QString archiv = sicherung::SicherungsArchiv(p.backup, p.backupfile);
    if (!QFileInfo(archiv).isFile()) {
        ui::MessageDlg(QStringLiteral("...Datei zur Datenrücksicherung nicht gefunden...\n\n") + archiv,
                       ui::MsgType::Information, ui::mbOk);
        return;
    }
    const Fensterregister::Aufruf a = aufrufFuer(k, p);
    k.wartung([&a] { Fensterregister::instanz().zeige(QStringLiteral("TRestoredialog1"), a); }, true);
}

// The fields show the settings; the work uses the data folder and the archive path made from them.
void fuellen(SicherungsFenster* d, const Fensterregister::Aufruf& a) {
    const QString lp = a.werte.value(QStringLiteral("LPDaten")).toString();
    const QString backup = a.werte.value(QStringLiteral("Backup")).toString();
    const QString datei = a.werte.value(QStringLiteral("Backupfile")).toString();
    d->cxTextEdit1->setText(lp);
    d->cxTextEdit2->setText(backup);
    d->cxTextEdit3->setText(datei);
    d->SicherungsBasis = lp;
    d->SicherungsArchiv = sicherung::SicherungsArchiv(backup, datei);
}

// The e-mail and the hours database live beside the shared ones; the first start creates them too, so
// that a copy or a backup finds every database.
void fehlendeDatenbankenAnlegen(const QString& npDaten) {
    if (npDaten.isEmpty() || !QFileInfo(npDaten).isDir()) return;
    for (int n : {6, 7}) {
        const QString pfad = QDir(npDaten).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(n));
        if (QFileInfo::exists(pfad)) continue;
        try {
            db::Session sitzung(QStringLiteral("Anlage"));
            db::Database d(sitzung, QStringLiteral("ANLAGE"));
            d.setLocation(pfad);
            d.open();
            schema::ensure(d, n);
            d.close();
        } catch (const db::Error&) {
            // Reported where the database is used (the e-mail centre, the hours).
        }
    }
}

// Before the start opens any database: an interrupted restore or copy is finished or undone, and the
// user is told which. A restore that cannot be made whole stops the start: the data folder is not
// opened half restored, and no empty database takes the place of one the restore set aside.
void vorDenDatenbanken(const QString& lpDaten, const QString& npDaten) {
    QStringList meldungen;
    try {
        meldungen = sicherung::RuecksicherungAufraeumen(lpDaten);
    } catch (const archive::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Eine unterbrochene Datenrücksicherung in %1 kann weder abgeschlossen noch "
                           "zurückgenommen werden.\n\nDie Daten werden deshalb nicht geöffnet. Prüfen Sie, "
                           "ob der Ordner beschreibbar ist, und starten Sie das Programm erneut.")
                .arg(QDir::toNativeSeparators(lpDaten)),
            QString::fromUtf8(e.what()), ui::MsgType::Error, ui::mbOk);
        db::Error f(QStringLiteral("Unterbrochene Datenrücksicherung in %1").arg(lpDaten),
                    db::Error::Kind::Other, lpDaten);
        f.setReported();
        throw f;
    }
    meldungen << datenbankkopie::KopienAufraeumen(lpDaten);
    for (const QString& m : meldungen)
        ui::MessageDlg(m, ui::MsgType::Information, ui::mbOk);
    fehlendeDatenbankenAnlegen(npDaten);
}

} // namespace

void registriereSicherung(Fensterregister& r, Befehlsregister& befehle) {
    r.addOeffner(QStringLiteral("TBackupdialog1"), [](const Fensterregister::Aufruf& a) {
        auto* d = new TBackupdialog1(a.owner);
        fuellen(d, a);
        return Fensterregister::zeigeModal(d, a);
    });
    r.addOeffner(QStringLiteral("TRestoredialog1"), [](const Fensterregister::Aufruf& a) {
        auto* d = new TRestoredialog1(a.owner);
        fuellen(d, a);
        d->NPDaten = a.werte.value(QStringLiteral("NPDaten")).toString();
        return Fensterregister::zeigeModal(d, a);
    });
    starthaken::setzeVorDenDatenbanken(vorDenDatenbanken);
    befehle.add(QStringLiteral("Datensicherung1"), datensicherung);
    befehle.add(QStringLiteral("Datenrcksicherung1"), datenruecksicherung);
}
