// The contacts, contact persons, secondary addresses and sales entries of synchronised addresses, on
// two real data folders: field merges by mode and kind, inserts and their numbers, the option boxes,
// finding a copy again at the next run, and the check of the target's tables before the first write.
#include "platform/db/FileCode.h"
#include "platform/db/RowStream.h"
#include "sync/AbgleichFixture.h"
#include "sync/Folgedaten.h"
#include "sync/Zusatzdaten.h"

#include <QtTest>

using abgleich::Ergebnis;

namespace {

const QStringList kAlle{"CheckBox9", "CheckBox16", "CheckBox18", "CheckBox19", "CheckBox13"};
const QStringList kEndungen{"ko", "as", "Nn", "uz"};

} // namespace

class TestZusatzdaten : public QObject {
    Q_OBJECT
    std::unique_ptr<AbgleichFixture> f;
    Antworten antworten;

    Ergebnis lauf(const QStringList& kaesten = kAlle, int m79 = abgleich::Automatisch, int m75 = -1) {
        abgleich::Quelle q = f->quelleAlle();
        q.modi.fill(abgleich::NichtVeraendern);
        q.modi[79] = m79;
        q.modi[75] = m75 < 0 ? m79 : m75;
        abgleich::Folgedaten folge;
        return abgleich::laufNach(f->einstellungen(kaesten), q, antworten, folge, nullptr);
    }
    void fertig(const Ergebnis& r) { QVERIFY2(r.art == Ergebnis::Fertig, qPrintable(r.meldung + r.details)); }

    db::Database& quellNeben() { return f->eigen("NEBENDAT"); }
    qint64 quellZeile(const QString& endung, const QVariantMap& w) {
        return AbgleichFixture::einfuegen(quellNeben(), f->datei + endung, w);
    }
    qint64 zielZeile(const QString& endung, const QVariantMap& w) {
        return AbgleichFixture::einfuegen(*f->z4, f->datei + endung, w);
    }
    QVariant zielWert(const QString& endung, qint64 lfdnr, const QString& feld) {
        return f->z4->scalar(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Lfdnr = ?").arg(feld, f->datei + endung), {},
            {lfdnr});
    }
    // "Lfdnr:link:value" of every row of a target table, by Lfdnr.
    QString zielBild(const QString& endung, const QString& feld) {
        QStringList z;
        db::RowStream r(*f->z4,
                        QStringLiteral("SELECT Lfdnr, Adr1Lfdnr, COALESCE(\"%1\", '') FROM \"%2\" ORDER BY "
                                       "Lfdnr")
                            .arg(feld, f->datei + endung));
        while (r.next())
            z << QStringLiteral("%1:%2:%3").arg(r.asLargeInt(0)).arg(r.asLargeInt(1)).arg(r.asString(2));
        return z.join(' ');
    }
    // Every insert, change and deletion of the target's companion tables is logged.
    void protokollieren() {
        f->z4->exec("CREATE TABLE IF NOT EXISTS Protokoll (t TEXT)");
        for (const QString& e : kEndungen)
            for (const char* art : {"INSERT", "UPDATE", "DELETE"})
                f->z4->exec(
                    QStringLiteral("CREATE TRIGGER \"p%1%2\" AFTER %2 ON \"%3\" BEGIN INSERT INTO Protokoll "
                                   "VALUES ('%2 %1'); END")
                        .arg(e, QLatin1String(art), f->datei + e));
    }
    QStringList protokoll() {
        QStringList l;
        db::RowStream r(*f->z4, "SELECT t FROM Protokoll ORDER BY rowid");
        while (r.next())
            l << r.asString(0);
        f->z4->exec("DELETE FROM Protokoll");
        return l;
    }
    // One source address (link number 5) and its match in the target (its own link number 50).
    void paar() {
        f->quellAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 5}});
        f->zielAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 50}});
    }

private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void init() {
        f = std::make_unique<AbgleichFixture>();
        antworten = Antworten();
    }
    void cleanup() { f.reset(); }

    // One field of a row and its twin (same running number, under the target address's link number).
    void felder_data() {
        QTest::addColumn<QString>("endung");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("modus");  // FDag79
        QTest::addColumn<int>("geburt"); // FDag75
        QTest::addColumn<QVariant>("quelle");
        QTest::addColumn<QVariant>("ziel");
        QTest::addColumn<QVariant>("soll"); // null: the field is empty afterwards

        const QVariant leer;
        auto zeile = [&](const char* name, const char* e, const char* feld, int m, QVariant s, QVariant z,
                         QVariant soll, int g = -1) {
            QTest::newRow(name) << e << feld << m << (g < 0 ? m : g) << s << z << soll;
        };
        // Texts, the memo included.
        zeile("text equal", "ko", "Art", 1, "Anruf", "Anruf", "Anruf");
        zeile("text case, mode 1", "ko", "Art", 1, "Anruf", "anruf", "Anruf");
        zeile("text case, mode 2", "ko", "Art", 2, "Anruf", "anruf", "anruf Anruf");
        zeile("text empty, mode 0", "ko", "Bemerkung", 0, "", "alt", "alt");
        zeile("text empty, mode 1", "ko", "Bemerkung", 1, leer, "alt", "");
        zeile("text empty, mode 2", "ko", "Bemerkung", 2, "", "alt", "alt ");
        zeile("target empty, mode 2", "ko", "Bearbeiter", 2, "neu", leer, " neu");
        zeile("target ends in the source", "ko", "Bearbeiter", 2, "neu", "alt neu", "alt neu");
        zeile("text, mode 3", "ko", "Art", 3, "a", "b", "b");
        zeile("text, mode 4", "ko", "Art", 4, "a", "b", "b");
        zeile("text, unknown mode", "ko", "Art", 9, "a", "b", "b");
        zeile("memo with a line break", "ko", "Text", 2, "abc\n", "abc", "abc abc\n");
        zeile("appended past the width", "uz", "Text", 2, QString(40, 'b'), QString(40, 'a'),
              QString(40, 'a') + ' ' + QString(19, 'b'));
        // Dates.
        zeile("date empty, mode 0", "ko", "Datum", 0, leer, "2020-01-01", "2020-01-01");
        zeile("date empty, mode 1", "ko", "Datum", 1, leer, "2020-01-01", leer);
        zeile("date, mode 2", "ko", "Datum", 2, "2021-05-06", "2020-01-01", "2021-05-06");
        zeile("date empty, mode 2", "Nn", "LUmsatz", 2, leer, "2020-01-01", "2020-01-01");
        zeile("date, mode 3", "Nn", "GebDat", 3, "2021-05-06", "2020-01-01", "2020-01-01");
        // The birth date of a contact person follows its own mode.
        zeile("birth date FDag75 0, FDag79 4", "as", "GebDat", 4, "1980-01-02", "1970-01-01", "1980-01-02",
              0);
        zeile("birth date FDag75 4, FDag79 1", "as", "GebDat", 1, "1980-01-02", "1970-01-01", "1970-01-01",
              4);
        zeile("birth date empty, mode 2", "as", "GebDat", 4, leer, "1970-01-01", "1970-01-01", 2);
        // Booleans.
        zeile("boolean, mode 0", "as", "SEBrief", 0, 1, 0, 1);
        zeile("boolean, mode 2", "as", "SEBrief", 2, 1, 0, 0);
        zeile("boolean empty reads false", "as", "SEMail", 1, leer, 0, 0);
        zeile("text beside a flag, mode 2", "as", "SEBriefA", 2, "ja", "nein", "nein ja");
        // Amounts.
        zeile("amount, mode 2 (secondary address)", "Nn", "Umsatz", 2, 150.0, 100.0, 150.0);
        zeile("amount empty, mode 0", "Nn", "Umsatz", 0, leer, 100.0, 0.0);
        zeile("amount, mode 4", "Nn", "Umsatz", 4, 150.0, 100.0, 100.0);
        zeile("amount last places", "uz", "Betrag", 0, 12345.67, 12345.6701, 12345.67);
        zeile("amount 0 written", "uz", "Betrag", 0, 0.0, 150.0, 0.0);
        zeile("amount, mode 2 (sales)", "uz", "Betrag", 2, 150.0, 100.0, 100.0);
        zeile("customer number is text", "Nn", "KdNr", 1, "0042", "42", "0042");
        // Date and time of a sale stay under mode 2.
        zeile("sales time, mode 1", "uz", "Zeit", 1, "10:00:00", "09:00:00", "10:00:00");
        zeile("sales time, mode 2", "uz", "Zeit", 2, "10:00:00", "09:00:00", "09:00:00");
        zeile("sales date, mode 2", "uz", "Datum", 2, "2021-05-06", "2020-01-01", "2020-01-01");
        zeile("sales date empty, mode 0", "uz", "Datum", 0, leer, "2020-01-01", "2020-01-01");
    }
    void felder() {
        QFETCH(QString, endung);
        QFETCH(QString, feld);
        QFETCH(int, modus);
        QFETCH(int, geburt);
        QFETCH(QVariant, quelle);
        QFETCH(QVariant, ziel);
        QFETCH(QVariant, soll);
        paar();
        // Row 3 of the source and its twin 3 under the target address; a field the merge never
        // touches differs too.
        for (qint64 l = 1; l <= 3; ++l) {
            const bool zwilling = l == 3;
            QVariantMap s{{"Lfdnr", l}, {"Adr1Lfdnr", 5}, {feld, zwilling ? quelle : QVariant("x")}};
            QVariantMap z{
                {"Lfdnr", l}, {"Adr1Lfdnr", zwilling ? 50 : 99}, {feld, zwilling ? ziel : QVariant("x")}};
            if (endung != "Nn") s.insert("ALfdnr", 5), z.insert("ALfdnr", 50);
            // Only rows 3 are carried: 1 and 2 belong to another source address.
            if (!zwilling) s.insert("Adr1Lfdnr", 6);
            quellZeile(endung, s);
            zielZeile(endung, z);
        }
        protokollieren();
        fertig(lauf({"CheckBox9", abgleich::familien()[size_t(kEndungen.indexOf(endung))].kasten}, modus,
                    geburt));
        const QVariant ist = zielWert(endung, 3, feld);
        if (soll.isNull())
            QVERIFY2(ist.isNull(), qPrintable(ist.toString()));
        else if (soll.typeId() == QMetaType::Double)
            QCOMPARE(ist.toDouble(), soll.toDouble());
        else
            QCOMPARE(ist.toString(), soll.toString());
        const bool gleich = soll.isNull() ? ziel.isNull() : soll.toString() == ziel.toString();
        QCOMPARE(protokoll(), gleich ? QStringList() : QStringList{"UPDATE " + endung});
        // No row was inserted, and a second run (mode 2 included) writes nothing.
        QCOMPARE(f->z4->rowCount(f->datei + endung), 3);
        fertig(lauf({"CheckBox9", abgleich::familien()[size_t(kEndungen.indexOf(endung))].kasten}, modus,
                    geburt));
        QCOMPARE(protokoll(), QStringList());
    }

    // The kinds the address families do not use (appointments and tasks do): what one field merge
    // writes, "-" for nothing.
    void regeln_data() {
        QTest::addColumn<int>("regel");
        QTest::addColumn<int>("zwei");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QVariant>("quelle");
        QTest::addColumn<QVariant>("ziel");
        QTest::addColumn<QString>("soll");
        const int z16 = int(abgleich::Regel::Zahl16), zahl = int(abgleich::Regel::Zahl),
                  text = int(abgleich::Regel::Text), regel = int(abgleich::Zwei::Regel),
                  wie1 = int(abgleich::Zwei::WieEins);
        QTest::newRow("16 bits equal") << z16 << regel << 1 << QVariant(1) << QVariant(65537) << "-";
        QTest::newRow("16 bits differ, whole value written")
            << z16 << regel << 0 << QVariant(65538) << QVariant(1) << "65538";
        QTest::newRow("16 bits, mode 2") << z16 << regel << 2 << QVariant(2) << QVariant(1) << "-";
        QTest::newRow("integer, mode 1")
            << zahl << regel << 1 << QVariant(70000) << QVariant(4464) << "70000";
        QTest::newRow("integer empty reads 0") << zahl << regel << 1 << QVariant() << QVariant(0) << "-";
        QTest::newRow("integer, mode 3") << zahl << regel << 3 << QVariant(2) << QVariant(1) << "-";
        QTest::newRow("text replaced under mode 2")
            << text << wie1 << 2 << QVariant("W") << QVariant("T") << "W";
        QTest::newRow("text replaced, mode 0 empty")
            << text << wie1 << 0 << QVariant("") << QVariant("T") << "-";
    }
    void regeln() {
        QFETCH(int, regel);
        QFETCH(int, zwei);
        QFETCH(int, modus);
        QFETCH(QVariant, quelle);
        QFETCH(QVariant, ziel);
        QFETCH(QString, soll);
        const std::vector<abgleich::Feld> felder{
            {"F", abgleich::Regel(regel), 79, true, abgleich::Zwei(zwei)}};
        abgleich::Modi m{};
        m[79] = modus;
        const auto neu = abgleich::vergleichen(felder, {quelle}, {ziel}, m);
        QCOMPARE(neu.empty() ? QString("-") : neu.front().second.toString(), soll);
    }

    // Fields a merge never touches, whatever the source holds.
    void nieUebertragen() {
        paar();
        quellZeile("ko",
                   {{"Lfdnr", 1}, {"Adr1Lfdnr", 5}, {"Zeit", "10:00:00"}, {"Gruppe", "g"}, {"Name", "n"}});
        zielZeile("ko", {{"Lfdnr", 1}, {"Adr1Lfdnr", 50}, {"ALfdnr", 7}});
        quellZeile("as", {{"Lfdnr", 1}, {"Adr1Lfdnr", 5}, {"Titel", "Dr."}});
        zielZeile("as", {{"Lfdnr", 1}, {"Adr1Lfdnr", 50}, {"Titel", "Prof."}});
        quellZeile(
            "Nn", {{"Lfdnr", 1}, {"Adr1Lfdnr", 5}, {"Beruf", "b"}, {"SEMail", 1}, {"Erfasst", "2020-01-01"}});
        zielZeile("Nn", {{"Lfdnr", 1}, {"Adr1Lfdnr", 50}, {"KdLfdnr", 3}});
        protokollieren();
        fertig(lauf());
        QCOMPARE(protokoll(), QStringList());
        QCOMPARE(zielWert("ko", 1, "Zeit"), QVariant());
        QCOMPARE(zielWert("ko", 1, "ALfdnr").toInt(), 7);
        QCOMPARE(zielWert("as", 1, "Titel").toString(), QString("Prof."));
        QCOMPARE(zielWert("Nn", 1, "KdLfdnr").toInt(), 3);
    }

    // Inserted rows: the target's next running number, the link numbers of the target address, the
    // carried fields copied, the others empty; for a matched and for an inserted address.
    void einfuegen() {
        paar();
        f->quellAdresse({{"KdNr", "2"}, {"Name", "B"}, {"Adr1Lfdnr", 6}});
        for (qint64 nr : {5, 6}) {
            quellZeile("ko", {{"Adr1Lfdnr", nr},
                              {"ALfdnr", nr},
                              {"Art", "Besuch"},
                              {"Datum", "2024-03-01"},
                              {"Zeit", "10:00:00"},
                              {"Gruppe", "g"},
                              {"Name", "n"},
                              {"Text", "lang\ntext"}});
            quellZeile("as", {{"Adr1Lfdnr", nr},
                              {"ALfdnr", nr},
                              {"Name", "Meier"},
                              {"Titel", "Dr."},
                              {"GebDat", "1970-01-01"},
                              {"SEBrief", 1},
                              {"SEMailA", "nein"}});
            quellZeile("Nn", {{"Adr1Lfdnr", nr},
                              {"KdLfdnr", nr},
                              {"Firma1", "Filiale"},
                              {"Umsatz", 1.25},
                              {"Beruf", "b"},
                              {"SEMail", 1},
                              {"Erfasst", "2020-01-01"}});
            quellZeile("uz", {{"Adr1Lfdnr", nr},
                              {"ALfdnr", nr},
                              {"Datum", "2024-03-01"},
                              {"Zeit", "11:30:00"},
                              {"Betrag", 0.1 + 0.2},
                              {"Text", "Rechnung"}});
        }
        // The target's tables have used numbers up to 40.
        for (const QString& e : kEndungen) {
            zielZeile(e, {{"Lfdnr", 40}, {"Adr1Lfdnr", 99}});
            f->z4->exec(QStringLiteral("DELETE FROM \"%1\"").arg(f->datei + e));
        }
        fertig(lauf(kAlle + QStringList{"CheckBox15"}));
        const qint64 neu = f->wert(*f->z5, "SELECT Adr1Lfdnr FROM Kunden WHERE KdNr = '2'").toLongLong();
        QVERIFY(neu > 0 && neu != 6);
        QCOMPARE(zielBild("ko", "Art"), QString("41:50:Besuch 42:%1:Besuch").arg(neu));
        QCOMPARE(zielBild("ko", "ALfdnr"), QString("41:50:50 42:%1:%1").arg(neu));
        QCOMPARE(zielBild("ko", "Zeit"), QString("41:50: 42:%1:").arg(neu));
        QCOMPARE(zielBild("ko", "Gruppe"), QString("41:50:g 42:%1:g").arg(neu));
        QCOMPARE(zielWert("ko", 42, "Text").toString(), QString("lang\ntext"));
        QCOMPARE(zielBild("as", "Titel"), QString("41:50: 42:%1:").arg(neu));
        QCOMPARE(zielBild("as", "ALfdnr"), QString("41:50:50 42:%1:%1").arg(neu));
        QCOMPARE(zielBild("as", "GebDat"), QString("41:50:1970-01-01 42:%1:1970-01-01").arg(neu));
        QCOMPARE(zielBild("as", "SEMailA"), QString("41:50:nein 42:%1:nein").arg(neu));
        QCOMPARE(zielBild("Nn", "KdLfdnr"), QString("41:50:50 42:%1:%1").arg(neu));
        QCOMPARE(zielBild("Nn", "Firma1"), QString("41:50:Filiale 42:%1:Filiale").arg(neu));
        QCOMPARE(zielBild("Nn", "Beruf") + zielBild("Nn", "SEMail") + zielBild("Nn", "Erfasst"),
                 QString("41:50: 42:%1:41:50: 42:%1:41:50: 42:%1:").arg(neu));
        QCOMPARE(zielWert("Nn", 41, "Umsatz").toDouble(), 1.25);
        QCOMPARE(zielBild("uz", "ALfdnr"), QString("41:50:50 42:%1:%1").arg(neu));
        QCOMPARE(zielBild("uz", "Zeit"), QString("41:50:11:30:00 42:%1:11:30:00").arg(neu));
        QCOMPARE(zielWert("uz", 41, "Betrag").toDouble(), 0.1 + 0.2);
    }

    // A family whose box is not ticked carries nothing, for matched and inserted addresses alike;
    // the others still run.
    void kaesten_data() {
        QTest::addColumn<int>("aus");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(abgleich::familien()[size_t(i)].kasten) << i;
    }
    void kaesten() {
        QFETCH(int, aus);
        paar();
        f->quellAdresse({{"KdNr", "2"}, {"Name", "B"}, {"Adr1Lfdnr", 6}});
        for (const QString& e : kEndungen)
            for (qint64 nr : {5, 6})
                quellZeile(e, {{"Adr1Lfdnr", nr}, {e == "Nn" ? "KdLfdnr" : "ALfdnr", nr}});
        QStringList k = kAlle + QStringList{"CheckBox15"};
        k.removeAll(QLatin1String(abgleich::familien()[size_t(aus)].kasten));
        fertig(lauf(k));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->z4->rowCount(f->datei + kEndungen[i]), i == aus ? 0 : 2);
    }

    // Rows without a link number belong to no address: an address without one carries none.
    void ohneNummer() {
        f->quellAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 0}});
        f->zielAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 50}});
        quellZeile("ko", {{"Adr1Lfdnr", 0}, {"Art", "verwaist"}});
        fertig(lauf());
        QCOMPARE(f->z4->rowCount("Kundenko"), 0);
    }

    // A target made as a file copy of the source: every row matches its own running number, nothing
    // is written or inserted, now or at the next run.
    void kopieAlsZiel() {
        f->quellAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 5}});
        f->quellAdresse({{"KdNr", "2"}, {"Name", "B"}, {"Adr1Lfdnr", 6}});
        for (int i = 0; i < 200; ++i)
            for (const QString& e : kEndungen)
                quellZeile(e, {{"Adr1Lfdnr", 5 + i % 2},
                               {e == "Nn" ? "KdLfdnr" : "ALfdnr", 5 + i % 2},
                               {e == "Nn"   ? "Firma1"
                                : e == "as" ? "Name"
                                            : "Text",
                                QString("t%1").arg(i)}});
        // Numbers with gaps, as deletions leave them.
        quellNeben().exec("DELETE FROM Kundenko WHERE Lfdnr % 7 = 0");
        f->z3.reset();
        f->z4.reset();
        f->z5.reset();
        for (int n : {3, 4, 5}) {
            const QString datei = QString("BVNDaten%1.tdbd").arg(n);
            QFile::remove(QDir(f->ziel()).filePath(datei));
            QVERIFY(QFile::copy(QDir(f->path("daten")).filePath(datei), QDir(f->ziel()).filePath(datei)));
        }
        f->z4 = std::make_unique<db::Database>();
        f->z4->setLocation(QDir(f->ziel()).filePath("BVNDaten4.tdbd"));
        f->z4->open(true);
        const QString vorher = zielBild("ko", "Text") + zielBild("Nn", "Firma1");
        protokollieren();
        fertig(lauf());
        QCOMPARE(protokoll(), QStringList());
        QCOMPARE(zielBild("ko", "Text") + zielBild("Nn", "Firma1"), vorher);
        fertig(lauf());
        QCOMPARE(protokoll(), QStringList());
    }

    // Rows a run inserted are found again by their pairing: the second run writes nothing. A copy
    // whose new running number is another source row's number is not taken for that row's twin.
    void eingefuegtWiederfinden() {
        paar();
        // Target row 1 belongs to another address, so the copies take 2 and 3.
        zielZeile("ko", {{"Lfdnr", 1}, {"Adr1Lfdnr", 99}, {"Art", "fremd"}});
        quellZeile("ko", {{"Lfdnr", 1}, {"Adr1Lfdnr", 5}, {"Art", "eins"}});
        quellZeile("ko", {{"Lfdnr", 2}, {"Adr1Lfdnr", 5}, {"Art", "zwei"}});
        protokollieren();
        fertig(lauf());
        QCOMPARE(zielBild("ko", "Art"), QString("1:99:fremd 2:50:eins 3:50:zwei"));
        QCOMPARE(protokoll(), QStringList({"INSERT ko", "INSERT ko"}));
        fertig(lauf(kAlle, abgleich::Anhaengen));
        QCOMPARE(protokoll(), QStringList());
        // A change of the source reaches its own copy.
        quellNeben().exec("UPDATE Kundenko SET Art = 'zwei!' WHERE Lfdnr = 2");
        fertig(lauf());
        QCOMPARE(zielBild("ko", "Art"), QString("1:99:fremd 2:50:eins 3:50:zwei!"));
        // A copy deleted in the target is made again.
        f->z4->exec("DELETE FROM Kundenko WHERE Lfdnr = 2");
        protokoll();
        fertig(lauf());
        QCOMPARE(zielBild("ko", "Art"), QString("1:99:fremd 3:50:zwei! 4:50:eins"));
        fertig(lauf());
        QCOMPARE(protokoll(), QStringList({"INSERT ko"}));
    }

    // An address with two matches carries its rows to each under its own link number, once.
    void zweiTreffer() {
        f->quellAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 5}});
        f->zielAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 50}});
        f->zielAdresse({{"KdNr", "1"}, {"Name", "A2"}, {"Adr1Lfdnr", 60}});
        quellZeile("uz", {{"Lfdnr", 1}, {"Adr1Lfdnr", 5}, {"Text", "a"}, {"Betrag", 1.0}});
        quellZeile("uz", {{"Lfdnr", 2}, {"Adr1Lfdnr", 5}, {"Text", "b"}, {"Betrag", 2.0}});
        protokollieren();
        fertig(lauf(kAlle, abgleich::Anhaengen));
        QCOMPARE(zielBild("uz", "Text"), QString("1:50:a 2:50:b 3:60:a 4:60:b"));
        QCOMPARE(zielBild("uz", "ALfdnr"), QString("1:50:50 2:50:50 3:60:60 4:60:60"));
        protokoll();
        quellNeben().exec("UPDATE Kundenuz SET Text = 'c' WHERE Lfdnr = 1");
        fertig(lauf(kAlle, abgleich::Anhaengen));
        fertig(lauf(kAlle, abgleich::Anhaengen));
        QCOMPARE(zielBild("uz", "Text"), QString("1:50:a c 2:50:b 3:60:a c 4:60:b"));
        QCOMPARE(protokoll(), QStringList({"UPDATE uz", "UPDATE uz"}));
    }

    // The rows of an address the run inserted are found again when the next run matches it.
    void eingefuegteAdresse() {
        f->quellAdresse({{"KdNr", "1"}, {"Name", "A"}, {"Adr1Lfdnr", 5}});
        zielZeile("as", {{"Lfdnr", 1}, {"Adr1Lfdnr", 99}});
        quellZeile("as", {{"Lfdnr", 1}, {"Adr1Lfdnr", 5}, {"Name", "Meier"}});
        quellZeile("as", {{"Lfdnr", 2}, {"Adr1Lfdnr", 5}, {"Name", "Kunz"}});
        const QStringList k = kAlle + QStringList{"CheckBox15"};
        fertig(lauf(k));
        const qint64 neu = f->wert(*f->z5, "SELECT Adr1Lfdnr FROM Kunden").toLongLong();
        QCOMPARE(zielBild("as", "Name"), QString("1:99: 2:%1:Meier 3:%1:Kunz").arg(neu));
        protokollieren();
        fertig(lauf(k));
        QCOMPARE(protokoll(), QStringList());
        QCOMPARE(f->zielAnzahl(), 1);
    }

    // A companion or alarm table missing in the target while its box is ticked: the message, and
    // nothing written.
    void fehlendeTabelle_data() {
        QTest::addColumn<QString>("kasten");
        QTest::addColumn<QString>("tabelle");
        QTest::newRow("contacts") << "CheckBox16"
                                  << "Kundenko";
        QTest::newRow("sales") << "CheckBox13"
                               << "Kundenuz";
        QTest::newRow("alarms of appointments") << "CheckBox17"
                                                << "a1wterm";
        QTest::newRow("alarms of tasks") << "CheckBox26"
                                         << "a1wterm";
    }
    void fehlendeTabelle() {
        QFETCH(QString, kasten);
        QFETCH(QString, tabelle);
        paar();
        f->quellAdresse({{"KdNr", "2"}, {"Name", "B"}, {"Adr1Lfdnr", 6}});
        quellZeile("as", {{"Adr1Lfdnr", 5}});
        (tabelle.startsWith("Kunden") ? *f->z4 : *f->z3).deleteTable(tabelle);
        const Ergebnis r = lauf({"CheckBox9", "CheckBox15", "CheckBox18", kasten});
        QCOMPARE(r.art, Ergebnis::Meldung);
        QCOMPARE(r.meldung,
                 "Die Zieldatei " + tabelle +
                     " ist nicht vorhanden\nLegen Sie die Datei neu an und führen Sie den Abgleich "
                     "erneut aus.");
        QCOMPARE(f->zielAnzahl(), 1);
        QCOMPARE(f->z4->rowCount("Kundenas"), 0);
        QVERIFY(!f->z4->tableExists("DagPaar"));
    }
};

QTEST_GUILESS_MAIN(TestZusatzdaten)
#include "test_zusatzdaten.moc"
