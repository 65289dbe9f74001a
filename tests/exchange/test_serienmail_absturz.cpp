// A serial e-mail run killed at a random moment loses at most the message under way: every message the
// SMTP server accepted has its log entry with its text and its contact row, except at most the last one,
// and log and contacts agree.
//
// The test runs itself as a child process ("--senden <files> <port> <round>") that sends one message to
// each of 300 addresses on a real SMTP server on loopback, logging each and noting it as a contact,
// reporting each address done, until it is killed with SIGKILL after a random number of them.
#include "SmtpPruefserver.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/schema/Catalogue.h"
#include "exchange/SerienMail.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>

namespace {

const int kAdressen = 300;

void melde(const char* zeile) {
    std::fputs(zeile, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// "+" when the run begins, "=" after each address (the run also reports while it waits: only news count).
struct Melder : db::Progress {
    qint64 zuletzt = -1;
    void step(qint64 done, qint64) override {
        if (done <= zuletzt) return;
        zuletzt = done;
        melde(done == 0 ? "+" : "=");
    }
    bool cancelled() override { return false; }
};

struct Still : serienmail::Meldungen {
    void information(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    void nachricht(const QString& t, const QString&) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
};

int kind(const QStringList& dateien, int port, int runde) {
    db::Database adressen, neben, log;
    db::Database* alle[] = {&adressen, &neben, &log};
    for (int i = 0; i < 3; ++i) {
        alle[i]->setLocation(dateien[i]);
        alle[i]->open(true);
    }
    serienmail::Auftrag a;
    a.einstellung.serverAdr = QStringLiteral("127.0.0.1");
    a.einstellung.serverPort = port;
    a.einstellung.absender = QStringLiteral("buero@beispiel.de");
    a.betreff = QStringLiteral("Runde %1").arg(runde);
    a.text = QStringLiteral("%BRIEFANREDE%,\nwir laden ein.");
    a.empfaenger = 1;
    a.datei = QStringLiteral("Kunden");
    for (qint64 k = 1; k <= kAdressen; ++k)
        a.schluessel.push_back(k);
    a.protokoll = true;
    a.kontakt = true;
    a.kontaktArt = QStringLiteral("eMail");
    a.kontaktText = a.betreff;
    a.bearbeiter = QStringLiteral("Meier");
    Still still;
    Melder melder;
    try {
        const auto e = serienmail::StartMailRun(a, {&adressen, &neben, &log}, still, &melder);
        if (!e.verbunden || e.gesendet != kAdressen) return 2;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 3;
    }
    melde("fertig");
    return 0;
}

} // namespace

class TestSerienMailAbsturz : public QObject {
    Q_OBJECT

    static QStringList spalte(db::Database& d, const QString& sql) {
        QStringList out;
        const QString alles =
            d.scalar(QStringLiteral("SELECT group_concat(x, '|') FROM (%1)").arg(sql)).toString();
        if (!alles.isEmpty()) out = alles.split('|');
        return out;
    }

    // Starts the child of round `runde` and kills it once it has done a random number of addresses and
    // a random part of the time an address took so far. True when the kill met the run under way (begun,
    // not ended); the child's failure fails the test.
    static bool toete(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), QStringList{"--senden"} + args);
        const int nach = QRandomGenerator::global()->bounded(1, 30);
        int fertig = 0;
        bool begonnen = false, beendet = false;
        QElapsedTimer uhr;
        while (fertig < nach && !beendet) {
            if (!p.canReadLine() && !p.waitForReadyRead(30000)) break;
            while (fertig < nach && p.canReadLine()) {
                const QByteArray z = p.readLine().trimmed();
                if (z == "+") {
                    begonnen = true;
                    uhr.start();
                } else if (z == "=") {
                    ++fertig;
                } else if (z == "fertig") {
                    beendet = true;
                }
            }
        }
        if (fertig > 0)
            QThread::usleep(
                QRandomGenerator::global()->bounded(quint64(uhr.nsecsElapsed() / fertig / 1000 + 1)));
        const bool lief = p.state() == QProcess::Running;
        p.kill();
        p.waitForFinished(30000);
        if (!lief || fertig < nach || p.exitStatus() != QProcess::CrashExit)
            QTest::qFail("Das Kind lief nicht bis zum Abbruch", __FILE__, __LINE__);
        while (p.canReadLine())
            if (p.readLine().trimmed() == "fertig") beendet = true;
        return begonnen && !beendet;
    }

private slots:
    void abbruchBeimSenden() {
        SmtpPruefserver server;
        const QString warum = server.start({});
        QVERIFY2(warum.isEmpty(), qPrintable(warum));
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("Kunden");
        db::Database& adr = f.dbs->TdbDatabase5;
        {
            db::Database::Transaction tx(adr, true);
            for (int i = 1; i <= kAdressen; ++i)
                adr.insertRow("Kunden", {{"Name", QString("Name %1").arg(i)},
                                         {"KdNr", QString::number(i)},
                                         {"BAnrede", "Guten Tag"},
                                         {"EMail1", QString("k%1@beispiel.de").arg(i)},
                                         {"Adr1Lfdnr", i}});
            tx.commit();
        }
        db::Database log("ADREMAIL");
        log.setLocation(f.path("daten/BVNDaten6.tdbd"));
        log.open();
        schema::ensure(log, 6);
        db::Database& neben = f.dbs->TdbDatabase4;
        const QStringList dateien{adr.location(), neben.location(), log.location()};

        const int runden = 20;
        int mitten = 0, verloren = 0, geschrieben = 0;
        for (int runde = 1; runde <= runden; ++runde) {
            if (toete(dateien + QStringList{QString::number(server.port), QString::number(runde)})) ++mitten;
            if (QTest::currentTestFailed()) return;
            // The server has seen the connection end: every message it took is in its events.
            QVERIFY(server.warteAuf("getrennt", server.anzahl("verbunden")));
            const QString betreff = QString("Runde %1").arg(runde);
            QStringList angenommen;
            for (const QJsonObject& n : server.ereignisse("nachricht"))
                if (n["kopf"].toObject()["Subject"].toString() == betreff)
                    angenommen << n["an"].toArray().first().toString();
            const QString wo = QString("Runde %1").arg(runde);
            const QStringList eingetragen = spalte(
                log,
                QString("SELECT EMail AS x FROM eMailP1 WHERE Betreff = '%1' ORDER BY Lfdnr").arg(betreff));
            // Every message logged went out; every message that went out is logged but the one under way.
            QVERIFY2(angenommen.mid(0, eingetragen.size()) == eingetragen, qPrintable(wo));
            QVERIFY2(angenommen.size() - eingetragen.size() <= 1,
                     qPrintable(QString("%1: %2 angenommen, %3 eingetragen")
                                    .arg(wo)
                                    .arg(angenommen.size())
                                    .arg(eingetragen.size())));
            verloren += int(angenommen.size() - eingetragen.size());
            geschrieben += int(eingetragen.size());
            // Each entry whole: its link number and one text; the contacts are those of the entries.
            QCOMPARE(log.scalar("SELECT COUNT(*) FROM eMailP1 WHERE A1Lfdnr IS NOT Lfdnr").toInt(), 0);
            QCOMPARE(log.scalar("SELECT COUNT(*) FROM eMailP1 p WHERE (SELECT COUNT(*) FROM eProto1 t "
                                "WHERE t.A1Lfdnr = p.Lfdnr) <> 1")
                         .toInt(),
                     0);
            QCOMPARE(log.rowCount("eProto1"), log.rowCount("eMailP1"));
            QCOMPARE(spalte(neben, QString("SELECT Adr1Lfdnr AS x FROM Kundenko WHERE Text = '%1' ORDER BY "
                                           "rowid")
                                       .arg(betreff)),
                     spalte(log, QString("SELECT KdNr AS x FROM eMailP1 WHERE Betreff = '%1' ORDER BY Lfdnr")
                                     .arg(betreff)));
        }
        qInfo("%d von %d Abbrüchen mitten im Lauf; %d eMails eingetragen, %d unterwegs verloren", mitten,
              runden, geschrieben, verloren);
        QVERIFY2(mitten >= runden / 2, qPrintable(QString::number(mitten)));
        QVERIFY(geschrieben >= runden);
    }
};

int main(int argc, char** argv) {
    if (argc == 7 && qstrcmp(argv[1], "--senden") == 0) {
        QCoreApplication app(argc, argv);
        QStringList dateien;
        for (int i = 2; i < 5; ++i)
            dateien << QString::fromLocal8Bit(argv[i]);
        return kind(dateien, atoi(argv[5]), atoi(argv[6]));
    }
    QApplication app(argc, argv);
    TestSerienMailAbsturz t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_serienmail_absturz.moc"
