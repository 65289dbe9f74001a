// A restore and a database copy stopped at every step of their work: killed (SIGKILL) or failing there.
// Afterwards, and after what the next start does, the data folder (or the copy's target) holds either
// the old files or the new ones, whole, and no staging folder is left.
//
// The test runs itself as a child process ("--ruecksicherung <folder> <archive> <k>", "--kopie <lp>
// <target> <k>") that kills itself at the k-th step of the change; k counts up until a child finishes.
#include "Dateibaum.h"
#include "Datenordner.h"
#include "Kindprozess.h"

#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "core/Starthaken.h"
#include "core/schema/Catalogue.h"
#include "exchange/Datenbankkopie.h"
#include "exchange/Registrierung.h"
#include "exchange/Restoredialog1.h"
#include "exchange/Sicherung.h"
#include "platform/archive/FileReplace.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Session.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using datenordner::abbild;
using datenordner::programmDatenbank;

using dateibaum::schreibe;

// A database of the program whose one row says which state it holds.
QString stand(const QString& pfad) {
    if (!QFileInfo(pfad).isFile()) return "fehlt";
    db::Session sitzung("Lesen");
    db::Database d(sitzung, "LESEN");
    d.setLocation(pfad);
    d.open(true);
    if (d.scalar("PRAGMA quick_check").toString() != "ok") return "beschädigt";
    return datenordner::standIn(d, pfad);
}

void datenordner(const QString& ordner, const QString& wie) {
    QDir().mkpath(ordner);
    for (int n = 2; n <= 7; ++n)
        programmDatenbank(ordner + QString("/BVNDaten%1.tdbd").arg(n), n, QString("%1 %2").arg(wie).arg(n));
    schreibe(ordner + "/grd/Kunden.grd", wie.toUtf8());
    schreibe(ordner + "/grd/" + wie + ".grd", wie.toUtf8());
}

void kopiere(const QString& von, const QString& nach) {
    QCOMPARE(QProcess::execute("cp", {"-a", von, nach}), 0);
}

// In the child: the k-th step ends the process at once.
void toetenBei(int k) {
    filereplace::setStepHook([k, n = 0]() mutable {
        if (++n == k) ::raise(SIGKILL);
    });
}

struct Lauf {
    bool getoetet = false;
    int exitCode = 0;
};

Lauf kind(const QStringList& argumente) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argumente);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::CrashExit, p.exitCode()};
}

QString staging(const QString& ordner) {
    const QStringList s = QDir(ordner).entryList({".Ruecksicherung-*"}, QDir::Dirs | QDir::Hidden);
    return s.size() == 1 ? ordner + "/" + s.first() : QString();
}

QJsonObject journal(const QString& ordner) {
    QFile f(staging(ordner) + "/journal");
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

void journalSetzen(const QString& ordner, const QByteArray& inhalt) {
    QFile f(staging(ordner) + "/journal");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// The folder without the restore's staging folders.
QMap<QString, QByteArray> ohneArbeitsordner(QMap<QString, QByteArray> m) {
    for (auto i = m.begin(); i != m.end();)
        i = i.key().startsWith(".Ruecksicherung-") ? m.erase(i) : std::next(i);
    return m;
}

QStringList arbeitsordner(const QString& ordner) {
    return QDir(ordner).entryList({".Ruecksicherung-*"}, QDir::AllEntries | QDir::Hidden);
}

// The restore as the user runs it, through its dialog: answers the messages shown.
QStringList imDialog(const QString& ordner, const QString& archiv) {
    ui::testing::MessageScript msgs;
    TRestoredialog1 d;
    d.cxTextEdit1->setText(ordner);
    d.cxTextEdit2->setText(QFileInfo(archiv).path());
    d.cxTextEdit3->setText(QFileInfo(archiv).completeBaseName());
    d.SicherungsBasis = ordner;
    d.SicherungsArchiv = archiv;
    d.NPDaten = ordner;
    d.show();
    d.BtnOk1->click();
    return msgs.texts();
}

// The start as the program runs it: the step before the first database opens. Answers the messages shown;
// `gestoppt` says whether the start stopped there.
QStringList starten(const QString& ordner, bool& gestoppt) {
    ui::testing::MessageScript msgs;
    gestoppt = false;
    try {
        Starthaken::instanz().vorDenDatenbanken(ordner, ordner);
    } catch (const db::Error& e) {
        gestoppt = e.reported();
    }
    return msgs.texts();
}

// The old data folder, and the restore of an archive of the new one killed in its move phase with some
// old files set aside: in `arbeit`.
struct HalbeRuecksicherung {
    QTemporaryDir tmp;
    QString alt = tmp.filePath("alt"), archiv = tmp.filePath("s.zip"), arbeit = tmp.filePath("arbeit");
    QMap<QString, QByteArray> sollAlt, sollNeu;
    HalbeRuecksicherung() {
        datenordner(alt, "alt");
        const QString neu = tmp.filePath("neu"), soll = tmp.filePath("soll");
        datenordner(neu, "neu");
        sicherung::RunBackup(neu, archiv);
        kopiere(alt, soll);
        sicherung::RunRestore(soll, archiv, soll);
        sollAlt = abbild(alt);
        sollNeu = abbild(soll);
    }
    // Killed at the k-th step: true when it was, false when the child finished.
    bool getoetetBei(int k, const QString& wohin) {
        QDir(wohin).removeRecursively();
        kopiere(alt, wohin);
        return kind({"--ruecksicherung", wohin, archiv, QString::number(k)}).getoetet;
    }
    static bool spieltEin(const QString& wohin) {
        return journal(wohin).value("zustand").toString() == "einspielen";
    }
    static int dateienIn(const QString& ordner) {
        int n = 0;
        for (QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();
             it.next())
            ++n;
        return n;
    }
    // Killed in the move phase once every old file is aside and two new ones have moved in.
    void mittenImEinspielen() {
        QVERIFY(getoetetBei(3, arbeit) && spieltEin(arbeit));
        const int alle = dateienIn(staging(arbeit) + "/neu");
        for (int k = 4; k < 60; ++k) {
            QVERIFY(getoetetBei(k, arbeit));
            if (dateienIn(staging(arbeit) + "/neu") == alle - 2) return;
        }
        QFAIL("no step with two new files moved in");
    }
};

} // namespace

class TestRuecksicherungAbsturz : public QObject {
    Q_OBJECT
private slots:
    // Killed at every step, the next start finishes or undoes it: old or new, whole, and it says which.
    // An archive made before the e-mail log and the hours existed never takes them away.
    void ruecksicherungGetoetet_data() {
        QTest::addColumn<bool>("ohne67");
        QTest::newRow("whole archive") << false;
        QTest::newRow("archive without BVNDaten6 and 7") << true;
    }
    void ruecksicherungGetoetet() {
        QFETCH(bool, ohne67);
        QTemporaryDir tmp;
        const QString alt = tmp.filePath("alt"), neu = tmp.filePath("neu"), soll = tmp.filePath("soll");
        const QString archiv = tmp.filePath("BkUpNelv.ZIP.zip");
        datenordner(alt, "alt");
        schreibe(alt + "/BVNDaten4.old", "veraltet");
        datenordner(neu, "neu");
        if (ohne67) {
            QFile::remove(neu + "/BVNDaten6.tdbd");
            QFile::remove(neu + "/BVNDaten7.tdbd");
        }
        sicherung::RunBackup(neu, archiv);
        kopiere(alt, soll);
        sicherung::RunRestore(soll, archiv, soll);
        const auto sollAlt = abbild(alt), sollNeu = abbild(soll);
        QVERIFY(sollAlt != sollNeu);
        for (int n : {6, 7})
            QCOMPARE(stand(soll + QString("/BVNDaten%1.tdbd").arg(n)),
                     QString("%1 %2").arg(ohne67 ? "alt" : "neu").arg(n));

        int kills = 0, alte = 0, neue = 0;
        for (int k = 1; k < 200; ++k) {
            const QString arbeit = tmp.filePath(QString("lauf%1").arg(k));
            kopiere(alt, arbeit);
            const Lauf l = kind({"--ruecksicherung", arbeit, archiv, QString::number(k)});
            if (!l.getoetet) {
                QCOMPARE(l.exitCode, 0);
                QCOMPARE(abbild(arbeit), sollNeu);
                break;
            }
            ++kills;
            const QStringList meldungen = sicherung::RuecksicherungAufraeumen(arbeit);
            const auto jetzt = abbild(arbeit);
            QVERIFY2(jetzt == sollAlt || jetzt == sollNeu, qPrintable(QString("killed at step %1").arg(k)));
            if (jetzt == sollNeu) {
                ++neue;
                // Killed while clearing up after the end: nothing is left to tell.
                QVERIFY(meldungen.isEmpty() || meldungen.first().contains("abgeschlossen"));
            } else {
                ++alte;
                QCOMPARE(meldungen.size(), 1);
                QVERIFY2(meldungen.first().contains("zurückgenommen"), qPrintable(meldungen.first()));
            }
            QCOMPARE(stand(arbeit + "/BVNDaten3.tdbd"), jetzt == sollNeu ? "neu 3" : "alt 3");
            QDir(arbeit).removeRecursively();
        }
        // Kills before, during and after the moves, and enough of them to meet every file moved.
        QVERIFY2(kills >= 12, qPrintable(QString::number(kills)));
        QVERIFY(alte > 0 && neue > 0);
    }

    // A failure at any step of the moves puts everything back at once; one after the end leaves the new
    // data. Either way nothing is left for the start but a staging folder it clears.
    void ruecksicherungFehler() {
        QTemporaryDir tmp;
        const QString alt = tmp.filePath("alt"), neu = tmp.filePath("neu"), soll = tmp.filePath("soll");
        const QString archiv = tmp.filePath("s.zip");
        datenordner(alt, "alt");
        datenordner(neu, "neu");
        sicherung::RunBackup(neu, archiv);
        kopiere(alt, soll);
        sicherung::RunRestore(soll, archiv, soll);
        const auto sollAlt = abbild(alt), sollNeu = abbild(soll);
        int fehler = 0;
        for (int k = 1; k < 200; ++k) {
            const QString arbeit = tmp.filePath(QString("lauf%1").arg(k));
            kopiere(alt, arbeit);
            int n = 0;
            filereplace::setStepHook([&] {
                if (++n == k) throw std::runtime_error("Testfehler");
            });
            bool gescheitert = false;
            try {
                sicherung::RunRestore(arbeit, archiv, arbeit);
            } catch (const std::runtime_error&) {
                gescheitert = true;
            }
            filereplace::setStepHook({});
            if (!gescheitert) {
                QCOMPARE(abbild(arbeit), sollNeu);
                break;
            }
            ++fehler;
            sicherung::RuecksicherungAufraeumen(arbeit);
            const auto jetzt = abbild(arbeit);
            QVERIFY2(jetzt == sollAlt || jetzt == sollNeu, qPrintable(QString("failed at step %1").arg(k)));
            QDir(arbeit).removeRecursively();
        }
        QVERIFY(fehler >= 12);
    }

    // The journal cannot be written at the end of the moves, or while a failed move is undone (a write
    // error or a full drive at that moment): the restore's box says what the data are and what the next
    // start does with them, and the next start does just that.
    void journalFehler_data() {
        QTest::addColumn<QString>("zustand"); // the journal whose write fails
        QTest::addColumn<int>("fehler");
        QTest::addColumn<bool>("verschiebenScheitert"); // a move fails first
        QTest::addColumn<bool>("neu");                  // the data after the box are the new set
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("start"); // the next start's message; empty: none
        const QString aufraeumen = "wird nur noch der Arbeitsordner";
        QTest::newRow("closing journal, write error")
            << "fertig" << EIO << false << true << aufraeumen << "abgeschlossen";
        QTest::newRow("closing journal, drive full")
            << "fertig" << ENOSPC << false << true << aufraeumen << "abgeschlossen";
        QTest::newRow("undo journal, write error")
            << "zuruecknehmen" << EIO << true << false << "sind unverändert"
            << "";
        QTest::newRow("undo journal, drive full")
            << "zuruecknehmen" << ENOSPC << true << false << "sind unverändert"
            << "";
        QTest::newRow("journal after the undo, drive full")
            << "zurueck" << ENOSPC << true << false << "sind unverändert"
            << "";
    }
    void journalFehler() {
        QFETCH(QString, zustand);
        QFETCH(int, fehler);
        QFETCH(bool, verschiebenScheitert);
        QFETCH(bool, neu);
        QFETCH(QString, box);
        QFETCH(QString, start);
        HalbeRuecksicherung h;
        registriereExchange(Fensterregister::instanz());
        kopiere(h.alt, h.arbeit);
        filereplace::setJournalHook([&](const QString& z) { return z == zustand ? fehler : 0; });
        int n = 0;
        if (verschiebenScheitert)
            filereplace::setStepHook([&] {
                if (++n == 5) // two files moved in
                    throw filereplace::Error(filereplace::Error::Kind::Failed, "Testfehler", "test failure",
                                             EIO);
            });
        const QStringList texte = imDialog(h.arbeit, h.archiv);
        filereplace::setJournalHook({});
        filereplace::setStepHook({});
        QCOMPARE(texte.size(), 1);
        QVERIFY2(texte.first().contains(box) &&
                     texte.first().contains(neu ? "Datenrücksicherung beendet" : "ist fehlgeschlagen"),
                 qPrintable(texte.first()));
        QVERIFY(!texte.first().contains("zurückgesetzt") && !texte.first().contains("Speicherplatz"));
        // The data are already what the box says.
        QCOMPARE(ohneArbeitsordner(abbild(h.arbeit)), neu ? h.sollNeu : h.sollAlt);
        bool gestoppt = false;
        const QStringList beimStart = starten(h.arbeit, gestoppt);
        QVERIFY(!gestoppt);
        QCOMPARE(abbild(h.arbeit), neu ? h.sollNeu : h.sollAlt);
        if (start.isEmpty()) {
            QCOMPARE(beimStart, QStringList());
        } else {
            QCOMPARE(beimStart.size(), 1);
            QVERIFY2(beimStart.first().contains(start), qPrintable(beimStart.first()));
        }
    }

    // The closing journal fails on a drive that is really full: the new set is in place and the box says
    // so; the next start, with room again, only clears up. Needs a 4 MB tmpfs, which only root can mount.
    void laufwerkVollAmEnde() {
        if (::geteuid() != 0) QSKIP("mounting a tmpfs needs root");
        HalbeRuecksicherung h;
        registriereExchange(Fensterregister::instanz());
        const QString voll = h.tmp.filePath("voll");
        QDir().mkpath(voll);
        if (::mount("tmpfs", QFile::encodeName(voll).constData(), "tmpfs", 0, "size=4m") != 0)
            QSKIP(qPrintable(
                QString("tmpfs not mountable here: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
        struct Aushaengen {
            QString p;
            ~Aushaengen() { ::umount2(QFile::encodeName(p).constData(), MNT_DETACH); }
        } aushaengen{voll};
        const QString ordner = voll + "/Daten", ballast = voll + "/ballast";
        kopiere(h.alt, ordner);
        int n = 0;
        filereplace::setStepHook([&] {
            if (++n != 3) return; // the journal is written: the moves need no room, the closing journal does
            QFile f(ballast);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'x');
            while (f.write(block) == block.size()) {
            }
            f.close();
        });
        const QStringList texte = imDialog(ordner, h.archiv);
        filereplace::setStepHook({});
        QVERIFY(QFile::exists(ballast));
        QCOMPARE(texte.size(), 1);
        QVERIFY2(texte.first().contains("Datenrücksicherung beendet") &&
                     texte.first().contains("nur noch der Arbeitsordner") &&
                     !texte.first().contains("Speicherplatz"),
                 qPrintable(texte.first()));
        QCOMPARE(ohneArbeitsordner(abbild(ordner)), h.sollNeu);
        QVERIFY(QFile::remove(ballast));
        bool gestoppt = false;
        starten(ordner, gestoppt);
        QVERIFY(!gestoppt);
        QCOMPARE(abbild(ordner), h.sollNeu);
    }

    // Killed while a database of the archive is made afresh from the catalogue, early and late in it:
    // nothing of the folder was touched yet, the next start drops the staging folder and says so.
    void getoetetImNeuaufbau() {
        HalbeRuecksicherung h;
        for (int k : {1, 40}) {
            QDir(h.arbeit).removeRecursively();
            kopiere(h.alt, h.arbeit);
            QVERIFY(kind({"--aufbau", h.arbeit, h.archiv, QString::number(k)}).getoetet);
            QVERIFY(!staging(h.arbeit).isEmpty());
            const QStringList meldungen = sicherung::RuecksicherungAufraeumen(h.arbeit);
            QCOMPARE(meldungen.size(), 1);
            QVERIFY2(meldungen.first().contains("zurückgenommen"), qPrintable(meldungen.first()));
            QCOMPARE(abbild(h.arbeit), h.sollAlt);
        }
    }

    // Killed once every new file has moved in, before the closing journal; another workstation then
    // works with a restored database: the next start only clears up and keeps that work.
    void getoetetNachAllenVerschiebungen() {
        HalbeRuecksicherung h;
        registriereExchange(Fensterregister::instanz());
        bool gefunden = false;
        for (int k = 4; k < 60 && !gefunden; ++k) {
            QVERIFY(h.getoetetBei(k, h.arbeit));
            gefunden = HalbeRuecksicherung::spieltEin(h.arbeit) &&
                       HalbeRuecksicherung::dateienIn(staging(h.arbeit) + "/neu") == 0;
        }
        QVERIFY(gefunden);
        programmDatenbank(h.arbeit + "/BVNDaten3.tdbd", 3, "neu 3 weiter");
        bool gestoppt = false;
        const QStringList texte = starten(h.arbeit, gestoppt);
        QVERIFY(!gestoppt);
        QCOMPARE(texte.size(), 1);
        QVERIFY2(texte.first().contains("abgeschlossen"), qPrintable(texte.first()));
        QCOMPARE(stand(h.arbeit + "/BVNDaten3.tdbd"), "neu 3 weiter");
        for (int k : {2, 4, 5, 6, 7})
            QCOMPARE(stand(h.arbeit + QString("/BVNDaten%1.tdbd").arg(k)), QString("neu %1").arg(k));
        QCOMPARE(arbeitsordner(h.arbeit), QStringList());
    }

    // A start at each step of making the staging folder (the moment widened: the start's clearing runs
    // in a child process meanwhile) neither removes nor takes over the folder: the restore goes on and
    // brings the new set whole.
    void arbeitsordnerEntstehtGesperrt() {
        HalbeRuecksicherung h;
        int schritte = 0;
        for (int k = 1; k < 10; ++k) {
            QDir(h.arbeit).removeRecursively();
            kopiere(h.alt, h.arbeit);
            int n = 0;
            bool gesehen = false;
            QByteArray ausgabe;
            int ende = -1;
            filereplace::setMakingHook([&] {
                if (++n != k) return;
                gesehen = true;
                QProcess p;
                p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p.start(QCoreApplication::applicationFilePath(), {"--aufraeumen", h.arbeit});
                p.waitForFinished(60000);
                ausgabe = p.readAllStandardOutput();
                ende = p.exitCode();
            });
            QString fehler;
            try {
                sicherung::RunRestore(h.arbeit, h.archiv, h.arbeit);
            } catch (const std::exception& e) {
                fehler = QString::fromUtf8(e.what());
            }
            filereplace::setMakingHook({});
            if (!gesehen) break;
            ++schritte;
            QVERIFY2(fehler.isEmpty(), qPrintable(QString("step %1: %2").arg(k).arg(fehler)));
            QCOMPARE(ende, 0);
            QVERIFY2(ausgabe.isEmpty(), ausgabe.constData());
            QCOMPARE(abbild(h.arbeit), h.sollNeu);
        }
        QCOMPARE(schritte, 3);
    }

    // A restore killed while making its staging folder: the folder under its passing name goes at the next
    // start once its lock file shows that its maker has ended; without a lock file by that name its maker
    // may still be starting, and it stays, as does one with anything else in it. The data stay as they
    // were and the next restore works beside what stayed.
    void arbeitsordnerVerlassen() {
        HalbeRuecksicherung h;
        registriereExchange(Fensterregister::instanz());
        for (int k = 1; k <= 3; ++k) {
            QDir(h.arbeit).removeRecursively();
            kopiere(h.alt, h.arbeit);
            QVERIFY(kind({"--anlegen", h.arbeit, h.archiv, QString::number(k)}).getoetet);
            const QStringList vorher = arbeitsordner(h.arbeit);
            QCOMPARE(vorher.size(), 1);
            QVERIFY(vorher.first().startsWith(".Ruecksicherung-anlage-"));
            bool gestoppt = false;
            QCOMPARE(starten(h.arbeit, gestoppt), QStringList());
            QVERIFY(!gestoppt);
            QCOMPARE(arbeitsordner(h.arbeit), k < 3 ? vorher : QStringList());
            QCOMPARE(ohneArbeitsordner(abbild(h.arbeit)), h.sollAlt);
        }
        // Made by hand under such a name, with a file in it: it stays, and so does the file.
        const QString gebastelt = h.arbeit + "/.Ruecksicherung-anlage-Xy12Ab";
        schreibe(gebastelt + "/sperre", "");
        schreibe(gebastelt + "/neu/Notiz.txt", "meins");
        bool gestoppt = false;
        starten(h.arbeit, gestoppt);
        QVERIFY(!gestoppt);
        QCOMPARE(dateibaum::lies(gebastelt + "/neu/Notiz.txt"), QByteArray("meins"));
        sicherung::RunRestore(h.arbeit, h.archiv, h.arbeit);
        QCOMPARE(ohneArbeitsordner(abbild(h.arbeit)), h.sollNeu);
        QCOMPARE(arbeitsordner(h.arbeit), QStringList({".Ruecksicherung-anlage-Xy12Ab"}));
    }

    // A journal that is cut short, garbage, gone or names files outside the folder while old files sit
    // aside: nothing is moved or deleted, and the start stops with a message naming the folder.
    void unbrauchbaresJournal_data() {
        QTest::addColumn<QString>("wie");
        for (const char* wie :
             {"halb", "muell", "geloescht", "Ordner darueber", "absolut", "Unterordner ..", "leerer Name"})
            QTest::newRow(wie) << wie;
    }
    void unbrauchbaresJournal() {
        QFETCH(QString, wie);
        HalbeRuecksicherung h;
        registriereExchange(Fensterregister::instanz());
        h.mittenImEinspielen();
        QVERIFY(QDir(staging(h.arbeit) + "/alt").exists());
        const QString opfer = h.tmp.filePath("opfer.txt");
        schreibe(opfer, "nicht anfassen");
        QFile f(staging(h.arbeit) + "/journal");
        f.open(QIODevice::ReadOnly);
        const QByteArray echt = f.readAll();
        f.close();
        QJsonObject j = QJsonDocument::fromJson(echt).object();
        const auto mitWeg = [&](const QString& name) {
            QJsonArray weg = j.value("weg").toArray();
            weg.prepend(name);
            j.insert("weg", weg);
            return QJsonDocument(j).toJson(QJsonDocument::Compact);
        };
        if (wie == "halb") journalSetzen(h.arbeit, echt.left(echt.size() / 2));
        if (wie == "muell") journalSetzen(h.arbeit, QByteArray(300, '\xa7'));
        if (wie == "geloescht") QVERIFY(QFile::remove(staging(h.arbeit) + "/journal"));
        if (wie == "Ordner darueber") journalSetzen(h.arbeit, mitWeg("../opfer.txt"));
        if (wie == "absolut") journalSetzen(h.arbeit, mitWeg(opfer));
        if (wie == "Unterordner ..") journalSetzen(h.arbeit, mitWeg("grd/../../opfer.txt"));
        if (wie == "leerer Name") journalSetzen(h.arbeit, mitWeg("grd//Kunden.grd"));
        const auto vorher = abbild(h.arbeit);

        bool gestoppt = false;
        const QStringList texte = starten(h.arbeit, gestoppt);
        QVERIFY(gestoppt);
        QCOMPARE(texte.size(), 1);
        QVERIFY2(texte.first().contains(QDir::toNativeSeparators(h.arbeit)) &&
                     texte.first().contains("nichts gelöscht") && texte.first().contains(staging(h.arbeit)),
                 qPrintable(texte.first()));
        QCOMPARE(abbild(h.arbeit), vorher);
        QFile o(opfer);
        QVERIFY(o.open(QIODevice::ReadOnly));
        QCOMPARE(o.readAll(), QByteArray("nicht anfassen"));
        // The start after it does the same: nothing creates a database in the half-moved folder.
        starten(h.arbeit, gestoppt);
        QVERIFY(gestoppt);
        QCOMPARE(abbild(h.arbeit), vorher);
    }

    // A new file gone from the staging folder before it moved in: the change is not finished over a mixed
    // set but undone, whole; where an old file cannot go back without replacing a file that is not the
    // change's own, nothing moves and the start stops.
    void neueDateiFehlt() {
        HalbeRuecksicherung h;
        registriereExchange(Fensterregister::instanz());
        const QString name = "BVNDaten5.tdbd";
        int geprueft = 0, fremd = 0;
        for (int k = 3; k < 60; ++k) {
            QVERIFY(h.getoetetBei(k, h.arbeit));
            QVERIFY(HalbeRuecksicherung::spieltEin(h.arbeit));
            const QString neu = staging(h.arbeit) + "/neu/" + name;
            if (!QFile::exists(neu)) break; // moved in: from here the file is the target
            QVERIFY(QFile::remove(neu));
            if (QFile::exists(staging(h.arbeit) + "/alt/" + name) && fremd == 0) {
                // Something else made a file of that name meanwhile: the old one has no place to go.
                const QString anders = h.tmp.filePath("anders");
                QDir(anders).removeRecursively();
                kopiere(h.arbeit, anders);
                programmDatenbank(anders + "/" + name, 5, "fremd");
                const auto vorher = abbild(anders);
                bool gestoppt = false;
                const QStringList texte = starten(anders, gestoppt);
                QVERIFY2(gestoppt, qPrintable(QString("step %1").arg(k)));
                QVERIFY(texte.first().contains("nichts gelöscht"));
                QCOMPARE(abbild(anders), vorher);
                ++fremd;
            }
            bool gestoppt = false;
            const QStringList texte = starten(h.arbeit, gestoppt);
            QVERIFY(!gestoppt);
            QVERIFY2(abbild(h.arbeit) == h.sollAlt, qPrintable(QString("step %1").arg(k)));
            QCOMPARE(texte.size(), 1);
            QVERIFY2(texte.first().contains("zurückgenommen"), qPrintable(texte.first()));
            QCOMPARE(stand(h.arbeit + "/" + name), "alt 5");
            ++geprueft;
        }
        QVERIFY2(geprueft >= 3 && fremd >= 1, qPrintable(QString("%1 %2").arg(geprueft).arg(fremd)));
    }

    // A second start (another program, another workstation) during the move phase of a restore or a
    // copy waits for its end with a box, or stops on "Abbrechen"; it never opens or creates a database of
    // the folder in the middle of the change.
    void zweiterStartWartet_data() {
        QTest::addColumn<bool>("kopie");
        QTest::addColumn<bool>("abbrechen");
        QTest::newRow("Rücksicherung") << false << false;
        QTest::newRow("Rücksicherung, Abbrechen") << false << true;
        QTest::newRow("Kopie") << true << false;
    }
    void zweiterStartWartet() {
        QFETCH(bool, kopie);
        QFETCH(bool, abbrechen);
        HalbeRuecksicherung h;
        kopiere(h.alt, h.arbeit);
        QProcess zweiter;
        QByteArray ausgabe;
        int n = 0;
        filereplace::setStepHook([&] {
            if (++n != 5) return; // two files moved
            zweiter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            zweiter.start(QCoreApplication::applicationFilePath(),
                          {abbrechen ? "--start-abbrechen" : "--start", h.arbeit});
            while (!ausgabe.contains("wartet") && zweiter.state() != QProcess::NotRunning) {
                zweiter.waitForReadyRead(200);
                ausgabe += zweiter.readAllStandardOutput();
            }
        });
        if (kopie) {
            const QString lp = h.tmp.filePath("lp");
            datenordner(lp, "neu");
            QCOMPARE(datenbankkopie::DatenbankenKopieren(lp, lp, h.arbeit, [](int, const QString&) {}), 6);
        } else {
            sicherung::RunRestore(h.arbeit, h.archiv, h.arbeit);
        }
        filereplace::setStepHook({});
        if (zweiter.state() != QProcess::NotRunning) QVERIFY(zweiter.waitForFinished(120000));
        ausgabe += zweiter.readAllStandardOutput();
        QVERIFY2(ausgabe.contains("wartet"), ausgabe.constData());
        if (abbrechen) {
            QCOMPARE(zweiter.exitCode(), 4);
            QVERIFY2(ausgabe.contains("Der Start wurde abgebrochen.") &&
                         ausgabe.contains(QDir::toNativeSeparators(h.arbeit).toUtf8()),
                     ausgabe.constData());
        } else {
            QCOMPARE(zweiter.exitCode(), 0);
        }
        if (!kopie) QCOMPARE(abbild(h.arbeit), h.sollNeu);
        for (int k = 2; k <= 7; ++k)
            QCOMPARE(stand(h.arbeit + QString("/BVNDaten%1.tdbd").arg(k)), QString("neu %1").arg(k));
    }

    // Killed commits over several files leave the engine's super-journals: the start removes those no
    // journal names any more, and keeps one a hot journal still needs and one a running commit may own.
    void superJournaleBeimStart() {
        QTemporaryDir tmp;
        const QString ordner = tmp.filePath("daten");
        datenordner(ordner, "alt");
        registriereExchange(Fensterregister::instanz());
        const QDateTime frueher = QDateTime::currentDateTime().addSecs(-3600);
        const auto anlegen = [&](const QString& name, const QByteArray& inhalt, bool alt) {
            schreibe(ordner + "/" + name, inhalt);
            QFile f(ordner + "/" + name);
            f.open(QIODevice::ReadWrite);
            if (alt) f.setFileTime(frueher, QFileDevice::FileModificationTime);
        };
        const QByteArray kinder = (ordner + "/BVNDaten4.tdbd-journal").toUtf8() + '\0' +
                                  (ordner + "/BVNDaten6.tdbd-journal").toUtf8() + '\0';
        for (const char* n :
             {"BVNDaten4.tdbd-mj0A1B2C9D3", "BVNDaten4.tdbd-mjFFFFFF900", "BVNDaten2.tdbd-mj1234569AB"})
            anlegen(n, kinder, true);
        anlegen("BVNDaten4.tdbd-mjABCDEF9EF", kinder, true);  // a hot journal names it
        anlegen("BVNDaten4.tdbd-mj1111119AA", kinder, false); // a commit may be writing it right now
        anlegen("Notiz-mj.txt", "eigene Datei", true);
        anlegen("BVNDaten6.tdbd-journal",
                QByteArray(600, '\1') + (ordner + "/BVNDaten4.tdbd-mjABCDEF9EF").toUtf8() +
                    QByteArray(20, '\0'),
                true);
        bool gestoppt = false;
        starten(ordner, gestoppt);
        QVERIFY(!gestoppt);
        QStringList rest = QDir(ordner).entryList({"*-mj*"}, QDir::Files | QDir::Hidden);
        rest.sort();
        QCOMPARE(rest,
                 QStringList({"BVNDaten4.tdbd-mj1111119AA", "BVNDaten4.tdbd-mjABCDEF9EF", "Notiz-mj.txt"}));
    }

    // The start makes the e-mail log and the hours database that are missing only once the folder's files
    // were found to be the program's: beside a database another program made, or a file that is no
    // database, it writes nothing.
    void fehlendeDatenbankenErstNachDerPruefung_data() {
        QTest::addColumn<QString>("fremd");
        QTest::newRow("database of another program") << "„users“";
        QTest::newRow("no database") << "keine Datenbank dieses Programms";
    }
    void fehlendeDatenbankenErstNachDerPruefung() {
        QFETCH(QString, fremd);
        CoreFixture f;
        registriereExchange(Fensterregister::instanz());
        f.openAll();
        f.dbs->disconnectAll();
        for (const char* n : {"BVNDaten5.tdbd", "BVNDaten6.tdbd", "BVNDaten7.tdbd"})
            QFile::remove(f.path("daten/") + n);
        if (fremd.startsWith("„")) {
            db::Database d;
            d.setLocation(f.path("daten/BVNDaten5.tdbd"));
            d.open();
            d.exec("CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)");
        } else
            schreibe(f.path("daten/BVNDaten5.tdbd"), QByteArray(4096, 'x'));
        const auto vorher = abbild(f.path("daten"));
        ui::testing::MessageScript msgs;
        QVERIFY_THROWS_EXCEPTION(db::Error, f.openAll());
        QCOMPARE(msgs.texts().size(), 1);
        QVERIFY2(msgs.texts().first().contains(QDir::toNativeSeparators(f.path("daten/BVNDaten5.tdbd"))) &&
                     msgs.texts().first().contains(fremd),
                 qPrintable(msgs.texts().first()));
        QCOMPARE(abbild(f.path("daten")), vorher);
        // The program's own folder gets them.
        QFile::remove(f.path("daten/BVNDaten5.tdbd"));
        DM1 = new TDM1();
        f.openAll();
        QVERIFY(QFile::exists(f.path("daten/BVNDaten6.tdbd")) &&
                QFile::exists(f.path("daten/BVNDaten7.tdbd")));
    }

    // A database copy killed at every step: the target holds the earlier six or the new six, each whole,
    // after the next start; the note of the running copy is gone.
    void kopieGetoetet() {
        QTemporaryDir tmp;
        const QString lp = tmp.filePath("lp"), ziel = tmp.filePath("ziel");
        datenordner(lp, "neu");
        QDir().mkpath(ziel);
        for (int n = 2; n <= 7; ++n)
            programmDatenbank(ziel + QString("/BVNDaten%1.tdbd").arg(n), n, QString("alt %1").arg(n));
        const QString vorlage = tmp.filePath("ziel-vorher");
        kopiere(ziel, vorlage);
        int kills = 0, alte = 0, neue = 0;
        for (int k = 1; k < 200; ++k) {
            QDir(ziel).removeRecursively();
            kopiere(vorlage, ziel);
            const Lauf l = kind({"--kopie", lp, ziel, QString::number(k)});
            if (!l.getoetet) {
                QCOMPARE(l.exitCode, 0);
                for (int n = 2; n <= 7; ++n)
                    QCOMPARE(stand(ziel + QString("/BVNDaten%1.tdbd").arg(n)), QString("neu %1").arg(n));
                break;
            }
            ++kills;
            datenbankkopie::KopienAufraeumen(lp);
            QStringList staende;
            for (int n = 2; n <= 7; ++n)
                staende << stand(ziel + QString("/BVNDaten%1.tdbd").arg(n)).section(' ', 0, 0);
            staende.removeDuplicates();
            QVERIFY2(staende.size() == 1,
                     qPrintable(QString("killed at step %1: %2").arg(k).arg(staende.join(','))));
            (staende.first() == "neu" ? neue : alte)++;
            QCOMPARE(QDir(ziel).entryList({".Datenbankkopie-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList());
            QCOMPARE(QDir(lp).entryList({".Datenbankkopie-*"}, QDir::Files | QDir::Hidden), QStringList());
        }
        QVERIFY2(kills >= 12, qPrintable(QString::number(kills)));
        QVERIFY(alte > 0 && neue > 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && (qstrcmp(argv[1], "--start") == 0 || qstrcmp(argv[1], "--start-abbrechen") == 0)) {
        // A second start on the folder: says "wartet" once its box is up; answers 0 when the start may
        // open the folder then and finds every database whole, 4 when it stopped.
        QApplication app(argc, argv);
        registriereExchange(Fensterregister::instanz());
        const bool abbrechen = qstrcmp(argv[1], "--start-abbrechen") == 0;
        const QString ordner = QString::fromLocal8Bit(argv[2]);
        QTimer sieht;
        QObject::connect(&sieht, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                    std::printf("wartet\n");
                    std::fflush(stdout);
                    sieht.stop();
                    if (abbrechen) box->cancel();
                }
        });
        sieht.start(10);
        ui::testing::MessageScript msgs;
        int ende = 0;
        try {
            Starthaken::instanz().vorDenDatenbanken(ordner, ordner);
        } catch (const db::Error&) {
            ende = 4;
        }
        for (const QString& t : msgs.texts())
            std::printf("%s\n", qPrintable(t));
        if (ende == 0)
            for (int n = 2; n <= 7; ++n) {
                try {
                    if (stand(ordner + QString("/BVNDaten%1.tdbd").arg(n)).isEmpty()) ende = 5;
                } catch (const db::Error&) {
                    ende = 5;
                }
            }
        if (!QDir(ordner)
                 .entryList({".Ruecksicherung-*", ".Datenbankkopie-*"}, QDir::AllEntries | QDir::Hidden)
                 .isEmpty() &&
            ende == 0)
            ende = 6;
        return ende;
    }
    if (argc == 3 && qstrcmp(argv[1], "--aufraeumen") == 0) {
        // What a start does first in a data folder (it does not wait for a running change): its messages.
        QCoreApplication app(argc, argv);
        return kindLauf([&] {
            for (const QString& t : sicherung::RuecksicherungAufraeumen(QString::fromLocal8Bit(argv[2])))
                std::printf("%s\n", qPrintable(t));
            return 0;
        });
    }
    if (argc == 5 && qstrcmp(argv[1], "--aufbau") == 0) {
        // The restore, killed at the k-th table it copies into a database made afresh.
        QCoreApplication app(argc, argv);
        struct Toeten : db::Progress {
            QString ordner;
            int k = 0, n = 0;
            void step(qint64, qint64) override {}
            bool cancelled() override { return false; }
            void alive() override {
                QDirIterator it(ordner, {".Ruecksicherung-aufbau-*"}, QDir::Files | QDir::Hidden,
                                QDirIterator::Subdirectories);
                if (it.hasNext() && ++n == k) ::raise(SIGKILL);
            }
        } toeten;
        toeten.ordner = QString::fromLocal8Bit(argv[2]);
        toeten.k = QByteArray(argv[4]).toInt();
        return kindLauf([&] {
            sicherung::RunRestore(toeten.ordner, QString::fromLocal8Bit(argv[3]), toeten.ordner, &toeten);
            return 0;
        });
    }
    if (argc == 5 && (qstrcmp(argv[1], "--ruecksicherung") == 0 || qstrcmp(argv[1], "--kopie") == 0 ||
                      qstrcmp(argv[1], "--anlegen") == 0)) {
        QCoreApplication app(argc, argv);
        if (qstrcmp(argv[1], "--anlegen") == 0)
            filereplace::setMakingHook([k = QByteArray(argv[4]).toInt(), n = 0]() mutable {
                if (++n == k) ::raise(SIGKILL);
            });
        else
            toetenBei(QByteArray(argv[4]).toInt());
        const QString a = QString::fromLocal8Bit(argv[2]), b = QString::fromLocal8Bit(argv[3]);
        return kindLauf([&] {
            if (qstrcmp(argv[1], "--kopie") == 0) {
                const int kopiert = datenbankkopie::DatenbankenKopieren(a, a, b, [](int n, const QString& t) {
                    std::fprintf(stderr, "%d: %s\n", n, qPrintable(t));
                });
                return kopiert == 6 ? 0 : 3;
            }
            sicherung::RunRestore(a, b, a);
            return 0;
        });
    }
    QApplication app(argc, argv);
    TestRuecksicherungAbsturz t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ruecksicherung_absturz.moc"
