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
#include "platform/archive/FileReplace.h"
#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/OffThread.h"
#include "platform/db/Session.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QThread>
#include <atomic>
#include <mutex>

#include <algorithm>

namespace {

// A super-journal younger than this may belong to a commit running at another workstation.
constexpr int kSuperJournalAlter = 600;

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
// that a copy or a backup finds every database. Only once the folder's files were found to be the
// program's: nothing is written beside a file another program made.
void fehlendeDatenbankenAnlegen(const QString&, const QString& npDaten) {
    if (npDaten.isEmpty() || !QFileInfo(npDaten).isDir()) return;
    for (int n : {6, 7}) {
        const QString pfad = QDir(npDaten).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(n));
        try {
            // Made whole beside its place: a start killed meanwhile leaves no half-made file.
            db::Database::createWhole(pfad, [n](db::Database& d) { schema::ensure(d, n); });
        } catch (const db::Error&) {
            // Reported where the database is used (the e-mail centre, the hours).
        }
    }
}

[[noreturn]] void startStoppen(const QString& text, const QString& details, const QString& ordner) {
    ui::MessageDlgWithDetails(text, details, ui::MsgType::Error, ui::mbOk);
    db::Error f(QStringLiteral("Start angehalten: %1").arg(ordner), db::Error::Kind::Other, ordner);
    f.setReported();
    throw f;
}

// A restore or a copy that runs right now in one of the folders (another program on this machine, or
// another workstation on the shared folder): the start waits until it has ended, with "Abbrechen". No
// database of a folder in the middle of a change is opened or created.
void warteAufLaufendeWechsel(const QStringList& ordner) {
    const auto laufende = [&] {
        for (const QString& o : ordner)
            if (!filereplace::running(o).isEmpty()) return o;
        return QString();
    };
    QString wo = laufende();
    if (wo.isEmpty()) return;
    ui::ProgressDialog box(
        nullptr, QStringLiteral("Warten auf das Ende einer Datenrücksicherung oder Datenbankkopie"), 0);
    // The folders are looked at beside the window (the one wait): the box paints and hears "Abbrechen".
    std::mutex lock;
    QString noch = wo; // the folder still changing; empty once none is
    std::atomic<bool> abgebrochen{false};
    db::offthread::Wait warten;
    warten.tick = [&] {
        {
            std::lock_guard l(lock);
            if (!noch.isEmpty()) wo = noch;
        }
        box.setText(
            QStringLiteral("In %1 werden die Daten gerade zurückgesichert oder kopiert (an dieser oder "
                           "an einer anderen Arbeitsstation).\n\nDas Programm startet, sobald das "
                           "beendet ist.")
                .arg(QDir::toNativeSeparators(wo)));
        box.step(0, 0);
        if (box.cancelled()) abgebrochen = true;
    };
    db::offthread::run(
        [&] {
            db::offthread::tickNow();
            while (!abgebrochen) {
                const QString jetzt = laufende();
                {
                    std::lock_guard l(lock);
                    noch = jetzt;
                }
                if (jetzt.isEmpty()) return;
                QThread::msleep(40);
            }
        },
        warten);
    // "Abbrechen" pressed in the last moment of the change still stops the start, as the user asked.
    if (abgebrochen || box.cancelled())
        startStoppen(QStringLiteral("Der Start wurde abgebrochen.\n\nIn %1 werden die Daten gerade "
                                    "zurückgesichert oder kopiert; sie werden erst danach geöffnet. "
                                    "Starten Sie das Programm erneut, wenn das beendet ist.")
                         .arg(QDir::toNativeSeparators(wo)),
                     QString(), wo);
}

// Before the start opens any database: an interrupted restore or copy is finished or undone, and the
// user is told which. A change that cannot be made whole, or whose journal cannot be trusted, stops the
// start: the data folder is not opened half restored, no empty database takes the place of one the
// change set aside, and nothing is deleted.
void vorDenDatenbanken(const QString& lpDaten, const QString& npDaten) {
    QStringList ordner;
    for (const QString& o : {lpDaten, npDaten}) {
        if (o.isEmpty() || !QFileInfo(o).isDir()) continue;
        const QString sauber = QDir::cleanPath(QFileInfo(o).absoluteFilePath());
        if (!ordner.contains(sauber)) ordner << sauber;
    }
    QStringList meldungen;
    // A change that began while the last ones were cleared is waited for as well.
    do {
        warteAufLaufendeWechsel(ordner);
        for (const QString& o : ordner) {
            const QString wo = QDir::toNativeSeparators(o);
            const auto wederNochZurueck = [&](const QString& details) {
                startStoppen(QStringLiteral(
                                 "Eine unterbrochene Datenrücksicherung oder Datenbankkopie in %1 kann weder "
                                 "abgeschlossen noch "
                                 "zurückgenommen werden.\n\nDie Daten werden deshalb nicht geöffnet. Prüfen "
                                 "Sie, ob der Ordner beschreibbar ist, und starten Sie das Programm erneut.")
                                 .arg(wo),
                             details, o);
            };
            try {
                meldungen << sicherung::RuecksicherungAufraeumen(o);
                meldungen << datenbankkopie::KopieImOrdnerAufraeumen(o);
            } catch (const filereplace::Untrusted& e) {
                startStoppen(QStringLiteral(
                                 "Eine unterbrochene Datenrücksicherung oder Datenbankkopie in %1 kann nicht "
                                 "sicher abgeschlossen oder zurückgenommen werden: ihr Protokoll ist "
                                 "unvollständig, beschädigt oder nennt Dateien außerhalb des Ordners.\n\nDie "
                                 "Daten werden deshalb nicht geöffnet, und es wurde nichts gelöscht. Was "
                                 "beiseitegelegt war, liegt im Ordner %2. Lassen Sie den Ordner prüfen, "
                                 "bevor Sie das Programm erneut starten.")
                                 .arg(wo, QDir::toNativeSeparators(e.staging)),
                             e.details, o);
            } catch (const filereplace::Error& e) {
                wederNochZurueck(e.details);
            } catch (const archive::Error& e) {
                // A staging folder of an earlier version whose files cannot go back.
                wederNochZurueck(QString::fromUtf8(e.what()));
            }
        }
    } while (std::any_of(ordner.cbegin(), ordner.cend(),
                         [](const QString& o) { return !filereplace::running(o).isEmpty(); }));
    meldungen << datenbankkopie::KopienAufraeumen(lpDaten);
    meldungen.removeDuplicates();
    for (const QString& m : meldungen)
        ui::MessageDlg(m, ui::MsgType::Information, ui::mbOk);
    // What killed commits over several files left and no journal needs any more.
    db::removeStaleSuperJournals(ordner, kSuperJournalAlter);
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
    Starthaken::instanz().add(QStringLiteral("Sicherung"), vorDenDatenbanken);
    Starthaken::instanz().add(QStringLiteral("Fehlende Datenbanken"), fehlendeDatenbankenAnlegen, 0,
                              Starthaken::Zeitpunkt::NachDerPruefung);
    befehle.add(QStringLiteral("Datensicherung1"), datensicherung);
    befehle.add(QStringLiteral("Datenrcksicherung1"), datenruecksicherung);
}
