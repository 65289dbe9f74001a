// Copying addresses into another address file: the target check, the numbers drawn from the target's
// counter, the field mapping of the main row and of each dependent kind, all listed addresses with
// and without dependent rows, and a cancelled run.
#include "Kindprozess.h"
#include "addresses/AdressenKopieren.h"
#include "addresses/Lfdnr.h"
#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/RowStream.h"
#include "platform/db/Table.h"

#include <QApplication>
#include <QProcess>
#include <QThread>
#include <QtTest>

using adressen::Nebendaten;

namespace {

// Waits up to a minute for the file `pfad` to appear.
bool wartetAuf(const QString& pfad) {
    for (int i = 0; i < 3000 && !QFileInfo::exists(pfad); ++i)
        QThread::msleep(20);
    return QFileInfo::exists(pfad);
}

// Another workstation copies every address of Kunden into Archiv; once it has drawn the numbers it says
// so with the file "gezogen" and waits for the file "weiter" before it copies.
int kopieAlsKind(const QString& ordner) {
    return kindLauf([&] {
        CoreFixture f(ordner);
        f.openAll();
        struct Halt : db::Progress {
            QString ordner;
            int gefragt = 0;
            void step(qint64, qint64) override {}
            bool cancelled() override {
                // The first question comes before the draw, the second before the first copy.
                if (++gefragt == 2) {
                    QFile(QDir(ordner).filePath("gezogen")).open(QIODevice::WriteOnly);
                    if (!wartetAuf(QDir(ordner).filePath("weiter"))) throw std::runtime_error("kein weiter");
                }
                return false;
            }
        } halt;
        halt.ordner = ordner;
        std::vector<qint64> keys;
        for (qint64 k = 1; k <= 20; ++k)
            keys.push_back(k);
        const db::WalkResult e = adressen::kopiereAlle("Kunden", "Archiv", keys, Nebendaten::Keine, &halt);
        return e.done == 20 ? 0 : 3;
    });
}

} // namespace

class TestAdressenKopieren : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    std::unique_ptr<AdressBestand> b;
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    db::Database& neben() { return f->dbs->TdbDatabase4; }
    QVariant wert(const QString& sql, const QVariantList& werte = {}) { return adr().scalar(sql, {}, werte); }
    QVariant nwert(const QString& sql, const QVariantList& werte = {}) {
        return neben().scalar(sql, {}, werte);
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden");
        CreateAdressDatei("Archiv");
        b = std::make_unique<AdressBestand>(AdressBestand{adr(), neben()});
    }
    void cleanup() {
        b.reset();
        f.reset();
    }

    void zielPruefung_data() {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("meldung"); // a part of the message; empty: accepted
        QTest::newRow("andere Datei") << "Archiv"
                                      << "";
        QTest::newRow("dieselbe") << "Kunden"
                                  << "Adresse kann nicht in dieselbe Datei kopiert werden.\n";
        QTest::newRow("dieselbe, andere Schreibung")
            << "KUNDEN"
            << "Adresse kann nicht in dieselbe Datei kopiert werden.\n";
        QTest::newRow("leer") << ""
                              << "keine Adressdatei";
        QTest::newRow("verborgen") << "~tmp"
                                   << "kein gültiger Name";
        QTest::newRow("Anführungszeichen") << "Ar\"chiv"
                                           << "kein gültiger Name";
        QTest::newRow("fehlt") << "Lieferanten"
                               << "Lieferanten ist nicht vorhanden";
        QTest::newRow("Zähler des Ziels fehlt") << "!nr"
                                                << "Archivnr";
        QTest::newRow("Nebendatei der Quelle fehlt") << "!Kundendo"
                                                     << "Kundendo";
    }
    void zielPruefung() {
        QFETCH(QString, ziel);
        QFETCH(QString, meldung);
        if (ziel == "!nr") {
            neben().deleteTable("Archivnr");
            ziel = "Archiv";
        } else if (ziel == "!Kundendo") {
            neben().deleteTable("Kundendo");
            ziel = "Archiv";
        }
        const QString text = adressen::pruefeKopierZiel("Kunden", ziel);
        if (meldung.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.contains(meldung), qPrintable(text));
    }

    void nummernAusDemZaehlerDesZiels_data() {
        QTest::addColumn<int>("zaehler");
        QTest::addColumn<QList<int>>("belegt");
        QTest::addColumn<QList<int>>("gezogen");
        QTest::newRow("frei") << 10 << QList<int>{} << QList<int>{11, 12, 13};
        QTest::newRow("nächste belegt") << 10 << QList<int>{11, 12, 14} << QList<int>{13, 15, 16};
        QTest::newRow("Zähler hinter den Daten") << 0 << QList<int>{1, 2, 3} << QList<int>{4, 5, 6};
        QTest::newRow("ohne Zählerzeile") << -1 << QList<int>{} << QList<int>{1, 2, 3};
    }
    void nummernAusDemZaehlerDesZiels() {
        QFETCH(int, zaehler);
        QFETCH(QList<int>, belegt);
        QFETCH(QList<int>, gezogen);
        if (zaehler < 0)
            neben().exec("DELETE FROM Archivnr");
        else
            neben().exec("UPDATE Archivnr SET Nummer = ?", {}, {zaehler});
        for (int n : belegt)
            adr().exec("INSERT INTO Archiv (Adr1Lfdnr) VALUES (?)", {}, {n});
        auto d = VerbundeneAdressDatenbanken();
        QList<int> ist;
        for (int i = 0; i < 3; ++i) {
            db::Database::Transaction tx(*d, true);
            ist << int(adressen::zieheZielnummer(*d, "Archiv"));
            tx.commit();
        }
        QCOMPARE(ist, gezogen);
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toInt(), gezogen.last());
        QCOMPARE(nwert("SELECT count(*) FROM Archivnr").toInt(), 1);
    }

    void aktuelleAdresseMitAllenNebenzeilen() {
        b->fuelle("Kunden", 20);
        // The source row carries values in fields that are not copied; the target's own columns are
        // named otherwise than the source's: they are copied by position.
        adr().exec("UPDATE Kunden SET WVLNotiz = 'n', XLfdnr = 4, KdLfdnr = 3, DNr = 'D', WVLDa = 1, "
                   "WVLZeit = '08:30:00', GebDat = '1970-05-06', Titel = 'Dr.' WHERE Name = 'Name 14'");
        adr().renameField("Archiv", "Eigene1", "Farbe");
        adr().renameField("Kunden", "Eigene24", "Groesse");
        neben().exec("UPDATE Archivnr SET Nummer = 41");
        adr().exec("INSERT INTO Archiv (Name, Adr1Lfdnr) VALUES ('schon da', 42)");
        const auto quelleVorher = b->zaehle("Kunden");

        // Name 14: link 14, 3 rows of each kind, two supplement rows.
        const qint64 m =
            adressen::kopiereAdresse("Kunden", "Archiv", b->schluessel("Name 14"), Nebendaten::Alle);
        QCOMPARE(m, 43);
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toInt(), 43);
        QCOMPARE(b->zeilen("Archiv"), 2);
        const QString zeile = "FROM Archiv WHERE Adr1Lfdnr = 43";
        QCOMPARE(
            wert("SELECT Name || '|' || KdNr || '|' || Erfasst || '|' || PErfasst || '|' || Marke || '|' || "
                 "SEMail || '|' || WVLDa || '|' || WVLZeit || '|' || GebDat || '|' || Titel || '|' || Umsatz "
                 "|| "
                 "'|' || Farbe || '|' || Eigene24 " +
                 zeile)
                .toString(),
            "Name 14|K14|2024-01-02|Anna|0|1|1|08:30:00|1970-05-06|Dr.|21.0|e1-14|e24-14");
        // Not copied: editor, contact dates, resubmission reason and note, numbers of other programs.
        QCOMPARE(
            wert("SELECT count(*) " + zeile +
                 " AND Bearbeiter IS NULL AND LDKontakt IS NULL AND WVLGrund IS NULL AND WVLNotiz IS NULL "
                 "AND XLfdnr IS NULL AND KdLfdnr IS NULL AND DNr IS NULL")
                .toInt(),
            1);
        // Every kind re-linked to the new number, both link fields; the supplement's first row only.
        for (const QString& s : {"Nn", "do", "ko", "as", "uz"})
            QCOMPARE(b->zeilen("Archiv" + s, "Adr1Lfdnr = 43"), 3);
        for (const QString& s : {"do", "ko", "as", "uz", "zu"})
            QCOMPARE(b->zeilen("Archiv" + s, "ALfdnr = 43"), b->zeilen("Archiv" + s));
        QCOMPARE(nwert("SELECT Notiz || '|' || WVlGrund || '|' || AdrBild || '|' || coalesce(Zeit, '-') FROM "
                       "Archivzu")
                     .toString(),
                 "zu 14/1|W|bild.png|-");
        QCOMPARE(nwert("SELECT group_concat(Name || Firma1, ',') FROM Archivnn").toString(),
                 "Nn 14F1,Nn 14F2,Nn 14F3");
        QCOMPARE(nwert("SELECT count(*) FROM Archivdo WHERE Global IS NULL AND Art = 'do 14'").toInt(), 3);
        QCOMPARE(nwert("SELECT count(*) FROM Archivko WHERE Gruppe IS NULL AND Datum = '2024-05-06'").toInt(),
                 3);
        QCOMPARE(nwert("SELECT count(*) FROM Archivas WHERE SEMail IS NULL AND Name = 'as 14'").toInt(), 3);
        QCOMPARE(nwert("SELECT sum(Betrag) FROM Archivuz").toDouble(), 60.0);
        // The source is unchanged.
        QCOMPARE(b->zaehle("Kunden"), quelleVorher);
        // A row that is gone copies nothing and draws no number.
        QCOMPARE(adressen::kopiereAdresse("Kunden", "Archiv", 99999, Nebendaten::Alle), 0);
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toInt(), 43);
    }

    void alleGelistetenAdressen_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("mitZeilen");
        QTest::newRow("mit Nebendaten")
            << int(Nebendaten::OhneUmsatz) << QStringList{"Nn", "do", "ko", "as", "zu"};
        QTest::newRow("ohne Nebendaten") << int(Nebendaten::Keine) << QStringList{};
    }
    void alleGelistetenAdressen() {
        QFETCH(int, art);
        QFETCH(QStringList, mitZeilen);
        b->fuelle("Kunden", 2000);
        // An address without link number: its main row only.
        adr().exec("INSERT INTO Kunden (Name, Marke, Adr1Lfdnr) VALUES ('ohne', 1, 0)");
        neben().exec("INSERT INTO Kundendo (Art, Adr1Lfdnr, ALfdnr) VALUES ('fremd', 0, 0)");
        neben().exec("UPDATE Archivnr SET Nummer = 100");
        db::ProgressRecorder fortschritt;
        // Newest first: "ohne" heads the list.
        const auto e =
            adressen::kopiereAlle("Kunden", "Archiv", b->gelistet("WHERE Marke = 1 ORDER BY Lfdnr DESC"),
                                  Nebendaten(art), &fortschritt);
        QCOMPARE(e.done, 1001);
        QCOMPARE(fortschritt.total, 1001);
        QCOMPARE(b->zeilen("Archiv"), 1001);
        // Numbers 101 .. 1101 in list order, each once; the counter at the last one.
        QCOMPARE(wert("SELECT count(DISTINCT Adr1Lfdnr) || '|' || min(Adr1Lfdnr) || '|' || max(Adr1Lfdnr) "
                      "FROM Archiv")
                     .toString(),
                 "1001|101|1101");
        QCOMPARE(wert("SELECT Adr1Lfdnr FROM Archiv WHERE Name = 'ohne'").toInt(), 101);
        QCOMPARE(wert("SELECT Adr1Lfdnr FROM Archiv WHERE Name = 'Name 1'").toInt(), 1101);
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toInt(), 1101);
        for (const QString& s : AdressBestand::nebentabellen()) {
            const qint64 quelle = b->zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1");
            // The supplement: the first row of each address only.
            QCOMPARE(b->zeilen("Archiv" + s), mitZeilen.contains(s) ? (s == "zu" ? 1000 : quelle) : 0);
        }
        if (!mitZeilen.isEmpty()) {
            // Each copy carries the rows of its own source address.
            auto d = VerbundeneAdressDatenbanken();
            QCOMPARE(
                d->scalar(
                     "SELECT count(*) FROM neben.Archivko k JOIN main.Archiv a ON a.Adr1Lfdnr = k.Adr1Lfdnr "
                     "WHERE k.Art <> 'ko ' || substr(a.Name, 6)")
                    .toInt(),
                0);
        }
    }

    // While another workstation's copy holds the numbers it drew, the counter dialog cannot set the
    // counter back below them, and an address saved meanwhile gets a number no copy takes: no link
    // number is given twice. A copy that was killed holds nothing.
    void gehalteneNummernZweierArbeitsplaetze_data() {
        QTest::addColumn<bool>("getoetet");
        QTest::newRow("die Kopie läuft") << false;
        QTest::newRow("die Kopie wurde beendet") << true;
    }
    void gehalteneNummernZweierArbeitsplaetze() {
        QFETCH(bool, getoetet);
        b->fuelle("Kunden", 20);
        QProcess kind;
        kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kind.start(QCoreApplication::applicationFilePath(), {"--kopie", f->ordner});
        QVERIFY(wartetAuf(f->path("gezogen")));
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toInt(), 20);
        if (getoetet) {
            kind.kill();
            QVERIFY(kind.waitForFinished(60000));
        }
        // The counter dialog's check, told the highest number in use (none yet).
        QVERIFY(OpenTabelle(DM1->tblNummer1, "NEBENDAT", "Archivnr"));
        const qint64 abgelehnt = setzeAdr1Zaehler(DM1->tblNummer1, adr(), "Archiv", 0);
        CloseTabelle(DM1->tblNummer1);
        QCOMPARE(abgelehnt, getoetet ? qint64(-1) : qint64(20));
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toInt(), getoetet ? 0 : 20);
        // An address saved here meanwhile.
        adr().exec("INSERT INTO Archiv (Name, Adr1Lfdnr) VALUES ('hier', 0)");
        const qint64 hier = nummeriereAdresse("Archiv", adr().lastInsertId());
        QCOMPARE(hier, getoetet ? qint64(1) : qint64(21));
        if (!getoetet) {
            QFile(f->path("weiter")).open(QIODevice::WriteOnly);
            QVERIFY(kind.waitForFinished(60000));
            QCOMPARE(kind.exitStatus(), QProcess::NormalExit);
            QCOMPARE(kind.exitCode(), 0);
            QCOMPARE(b->zeilen("Archiv"), 21);
        }
        QCOMPARE(
            wert("SELECT count(*) FROM (SELECT Adr1Lfdnr FROM Archiv GROUP BY Adr1Lfdnr HAVING count(*) > 1)")
                .toInt(),
            0);
        // No mark of a copy is left.
        QCOMPARE(QDir(f->path("daten")).entryList({"*-nummern-*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    void abbruchBehaeltFertigeStapel() {
        b->fuelle("Kunden", 2500);
        db::ProgressRecorder fortschritt(1350);
        // Newest first: the copies go in key order, their numbers follow the list.
        const auto e = adressen::kopiereAlle("Kunden", "Archiv", b->gelistet("ORDER BY Lfdnr DESC"),
                                             Nebendaten::OhneUmsatz, &fortschritt);
        QVERIFY(e.cancelled);
        QVERIFY(e.done >= 1350 && e.done < 2000);
        QCOMPARE(b->zeilen("Archiv"), e.done);
        QCOMPARE(
            b->zeilen("Archiv",
                      QString("Name <> 'Name ' || (2501 - Adr1Lfdnr) OR Adr1Lfdnr <= %1").arg(2500 - e.done)),
            0);
        // The whole list's numbers were drawn before the first copy; the rest stay unused.
        QCOMPARE(nwert("SELECT Nummer FROM Archivnr").toLongLong(), 2500);
        QCOMPARE(b->verwaist("Archiv"), 0);
        QCOMPARE(b->zeilen("Archivzu"), e.done);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--kopie") == 0) {
        QCoreApplication app(argc, argv);
        return kopieAlsKind(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestAdressenKopieren t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_adressen_kopieren.moc"
