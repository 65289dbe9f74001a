// Saving an address survives a kill at any moment: afterwards either the whole save is there (the
// address row, its supplement row with the note, its link number below the counter, the customer
// number counted) or none of it. Numbering imported addresses likewise keeps the counter with its rows.
//
// The test runs itself as a child process ("--speichern <files>", "--nummerieren <files>") that saves
// new addresses and changes of addresses without a link number, or numbers imported rows, in a loop,
// reporting each step as it starts and ends, until it is killed with SIGKILL in a random step.
#include "AdressFixture.h"
#include "addresses/AdressDateiNummer.h"
#include "addresses/Adresseingabe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>
#include <set>

namespace {

const int kAlte = 100;      // addresses without a link number, for the changes
const qint64 kStart = 5000; // the first customer number drawn

void melde(const char* zeile) {
    std::fputs(zeile, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Imported rows without a link number, numbered in batches of 40 by the import's numbering.
int nummerieren(db::Database& adressen) {
    db::Table zaehler;
    zaehler.setDatabaseName("NEBENDAT");
    zaehler.setTableName("Kundennr");
    zaehler.open();
    for (int i = 0;; ++i) {
        melde("+");
        std::vector<qint64> neu;
        {
            db::Database::Transaction tx(adressen, true);
            for (int k = 0; k < 200; ++k) {
                adressen.exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (?, 0)", {},
                              {QString("Import %1-%2").arg(i).arg(k)});
                neu.push_back(adressen.lastInsertId());
            }
            tx.commit();
        }
        Nummerierung e;
        nummeriereAdressen(zaehler, adressen, "Kunden", neu, nullptr, e, 40);
        melde("=");
    }
}

int kind(const QString& was, const QStringList& dateien) {
    db::Database adressen("ADRESSE"), neben("NEBENDAT"), stamm("ADRDAT"), lokal("A1DAT");
    db::Database* alle[] = {&adressen, &neben, &stamm, &lokal};
    for (int i = 0; i < 4; ++i) {
        alle[i]->setLocation(dateien[i]);
        alle[i]->open(true);
    }
    melde("bereit");
    try {
        if (was == "--nummerieren") return nummerieren(adressen);
        for (int i = 0;; ++i) {
            melde("+");
            const QVariant alt =
                adressen.scalar("SELECT MIN(Lfdnr) FROM Kunden WHERE Adr1Lfdnr = 0 AND KdNr LIKE 'U%'");
            if (i % 3 == 2 && !alt.isNull()) {
                const qint64 k = alt.toLongLong();
                adresseingabe::adresseAendern(
                    "Kunden", k,
                    {{"AdvEdit6", QString("Geändert %1").arg(k)}, {"Memo1", QString("Änderung %1").arg(k)}},
                    QString());
            } else {
                // The form's proposal, saved as it stands.
                const QString vorschlag = QString::number(adresseingabe::einstellungen().naechsteKdNr);
                adresseingabe::Neu n;
                n.werte = {{"AdvEdit6", QString("Neu %1").arg(i)},
                           {"AdvEdit13", vorschlag},
                           {"Memo1", QString("Notiz %1").arg(i)},
                           {"Memo2", QString("Seite %1").arg(i)}};
                n.vorschlag = vorschlag;
                n.kdNrZaehlen = true;
                if (adresseingabe::neueAdresse("Kunden", n).kdNrVorhanden) {
                    std::fputs("Kundennummer abgelehnt\n", stderr);
                    return 2;
                }
            }
            melde("=");
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 3;
    }
}

} // namespace

class TestSpeichernAbsturz : public QObject {
    Q_OBJECT

    // What a kill may leave: every save whole or absent. Answers the number of saves found.
    static void pruefe(const QStringList& dateien, int& gespeichert) {
        db::Database a, n, s;
        a.setLocation(dateien[0]);
        n.setLocation(dateien[1]);
        s.setLocation(dateien[2]);
        a.open(true);
        n.open(true);
        s.open(true);
        QMap<qint64, QString> notizen; // link number -> note of its supplement row
        {
            db::Database::Transaction tx(n);
            const int zeilen = n.scalar("SELECT COUNT(*) FROM Kundenzu").toInt();
            const QString alle =
                n.scalar("SELECT group_concat(Adr1Lfdnr || '=' || Notiz, '|') FROM Kundenzu").toString();
            for (const QString& z : alle.split('|', Qt::SkipEmptyParts)) {
                const qsizetype i = z.indexOf('=');
                notizen.insert(z.left(i).toLongLong(), z.mid(i + 1));
            }
            QCOMPARE(int(notizen.size()), zeilen); // one supplement row per link number
        }
        std::set<qint64> nummern;
        std::set<QString> kdNrn;
        int neue = 0, geaendert = 0;
        qint64 hoechste = 0;
        const QString zeilen =
            a.scalar("SELECT group_concat(Lfdnr || ';' || Adr1Lfdnr || ';' || KdNr || ';' || Name, '|') "
                     "FROM Kunden")
                .toString();
        for (const QString& z : zeilen.split('|', Qt::SkipEmptyParts)) {
            const QStringList f = z.split(';');
            const qint64 key = f[0].toLongLong(), nr = f[1].toLongLong();
            const QString kdNr = f[2], name = f[3];
            const QString was = QString("Adresse %1 (%2, Kennzahl %3)").arg(key).arg(name).arg(nr);
            if (kdNr.startsWith('U')) {
                // An older address: untouched, or changed with its link number and its note.
                if (nr == 0) {
                    QVERIFY2(name.startsWith("Alt "), qPrintable(was));
                    continue;
                }
                QCOMPARE(name, QString("Geändert %1").arg(key));
                QVERIFY2(notizen.value(nr) == QString("Änderung %1").arg(key), qPrintable(was));
                ++geaendert;
            } else {
                QVERIFY2(nr > 0, qPrintable(was));
                QVERIFY2(notizen.value(nr) == "Notiz " + name.mid(4), qPrintable(was));
                QVERIFY2(kdNrn.insert(kdNr).second, qPrintable("Kundennummer doppelt: " + kdNr));
                ++neue;
            }
            QVERIFY2(nummern.insert(nr).second, qPrintable("Kennzahl doppelt: " + was));
            hoechste = qMax(hoechste, nr);
        }
        QCOMPARE(int(notizen.size()), neue + geaendert); // no supplement row without its address
        QVERIFY(n.scalar("SELECT Nummer FROM Kundennr").toLongLong() >= hoechste);
        QCOMPARE(s.scalar("SELECT IKdNr FROM a1stamm1").toLongLong(), kStart + neue);
        for (qint64 k = kStart; k < kStart + neue; ++k)
            QVERIFY2(kdNrn.count(QString::number(k)), qPrintable(QString::number(k)));
        gespeichert = neue + geaendert;
    }

    // Starts the child, lets it finish a random number of steps and kills it in the next one: at the
    // start the child reports, plus a random part of the time its steps took so far. True when the kill
    // met a step under way (counted by the steps the child reported, whatever the machine's speed),
    // false when it met the child between steps; the child's failure fails the test.
    static bool toete(const QString& was, const QStringList& dateien) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), QStringList{was} + dateien);
        const int nach = QRandomGenerator::global()->bounded(1, 8);
        int fertig = 0;
        QByteArray gelesen;
        QElapsedTimer uhr;
        qint64 beginn = 0, dauer = 0;
        bool begonnen = false;
        while (!(fertig == nach && begonnen)) {
            if (!p.canReadLine() && !p.waitForReadyRead(30000)) break;
            while (!(fertig == nach && begonnen) && p.canReadLine()) {
                const QByteArray z = p.readLine().trimmed();
                gelesen += z;
                if (z == "+") {
                    if (!uhr.isValid()) uhr.start();
                    beginn = uhr.nsecsElapsed();
                    begonnen = true;
                } else if (z == "=") {
                    dauer += uhr.nsecsElapsed() - beginn;
                    ++fertig;
                    begonnen = false;
                }
            }
        }
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(dauer / qMax(1, fertig) / 1000 + 1)));
        const bool lief = p.state() == QProcess::Running; // still at work: no error ended it
        p.kill();
        p.waitForFinished(30000);
        gelesen += p.readAll().replace('\n', "");
        if (!lief || !(fertig == nach) || p.exitStatus() != QProcess::CrashExit)
            QTest::qFail(qPrintable("Das Kind lief nicht bis zum Abbruch: " + gelesen.right(40)), __FILE__,
                         __LINE__);
        return gelesen.endsWith('+');
    }

    static QStringList dateienVon(const AdressFixture& f) {
        return {f.dbs->TdbDatabase5.location(), f.dbs->TdbDatabase4.location(),
                f.dbs->TdbDatabase3.location(), f.dbs->TdbDatabase2.location()};
    }

private slots:
    void abbruchBeimSpeichern() {
        AdressFixture f;
        AdressFixture::setze("ADRDAT", "a1stamm1", {{"IKdNr", kStart}});
        for (int k = 0; k < kAlte; ++k)
            f.adresse(
                {{"Name", QString("Alt %1").arg(k)}, {"KdNr", QString("U%1").arg(k)}, {"Adr1Lfdnr", 0}});
        const QStringList dateien = dateienVon(f);
        const int runden = 40;
        int mitten = 0, gespeichert = 0;
        for (int runde = 0; runde < runden; ++runde) {
            if (toete("--speichern", dateien)) ++mitten;
            pruefe(dateien, gespeichert);
            if (QTest::currentTestFailed()) {
                qWarning("nach Runde %d", runde);
                return;
            }
        }
        // The kills met saves at work, not an idle child.
        qInfo("%d von %d Abbrüchen mitten im Speichern, %d Speicherungen", mitten, runden, gespeichert);
        QVERIFY2(mitten >= runden / 2, qPrintable(QString::number(mitten)));
        QVERIFY(gespeichert >= runden);
    }

    // Numbering in batches: after any kill the counter stands at or above every number given, and no
    // number is given twice.
    void abbruchBeimNummerieren() {
        AdressFixture f;
        const QStringList dateien = dateienVon(f);
        const int runden = 30;
        int mitten = 0;
        for (int runde = 0; runde < runden; ++runde) {
            if (toete("--nummerieren", dateien)) ++mitten;
            if (QTest::currentTestFailed()) return;
            db::Database a, n;
            a.setLocation(dateien[0]);
            n.setLocation(dateien[1]);
            a.open(true);
            n.open(true);
            const qint64 hoechste = a.scalar("SELECT COALESCE(MAX(Adr1Lfdnr), 0) FROM Kunden").toLongLong();
            QVERIFY2(n.scalar("SELECT Nummer FROM Kundennr").toLongLong() >= hoechste,
                     qPrintable(QString("Runde %1: Zähler unter %2").arg(runde).arg(hoechste)));
            QCOMPARE(
                a.scalar("SELECT COUNT(DISTINCT Adr1Lfdnr) FROM Kunden WHERE Adr1Lfdnr > 0").toLongLong(),
                a.scalar("SELECT COUNT(*) FROM Kunden WHERE Adr1Lfdnr > 0").toLongLong());
        }
        QVERIFY2(mitten >= runden / 2, qPrintable(QString::number(mitten)));
    }
};

int main(int argc, char** argv) {
    if (argc == 6 && (qstrcmp(argv[1], "--speichern") == 0 || qstrcmp(argv[1], "--nummerieren") == 0)) {
        QCoreApplication app(argc, argv);
        QStringList dateien;
        for (int i = 2; i < 6; ++i)
            dateien << QString::fromLocal8Bit(argv[i]);
        return kind(QString::fromLatin1(argv[1]), dateien);
    }
    QApplication app(argc, argv);
    TestSpeichernAbsturz t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_speichern_absturz.moc"
