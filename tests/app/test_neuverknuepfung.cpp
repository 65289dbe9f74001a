// Re-linking the dependent rows through the command: the supplement row (note, "Sonstiges", picture,
// resubmission) goes with its address like every other dependent row, never to another address.
#include "addresses/Adressbefehle.h"
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "records/Nebendaten.h"

#include "core/AdressDatei.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden");

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei(kDatei);
    }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    db::Database& d4() { return w->datenbanken().TdbDatabase4; }
    void adresse(qint64 lfdnr, const QString& name, qint64 adr1) {
        d5().exec("INSERT INTO Kunden (Lfdnr, Name, Adr1Lfdnr) VALUES (?, ?, ?)", {}, {lfdnr, name, adr1});
    }
    // The supplement row of `name` under link number `adr1`; its texts name the address.
    void zusatz(qint64 adr1, const QString& name) {
        d4().exec("INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, Notiz2, Notiz, AdrBild, WVlGrund) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {},
                  {adr1, adr1, "Notiz " + name, "Sonstiges " + name, "/bilder/" + name + ".png",
                   "Wiedervorlage " + name});
    }
    void verknuepfen() {
        w->OpenAdressDatei(kDatei);
        w->EnableMenues();
        msgs.clear();
        w->befehle().fuehreAus(QStringLiteral("NebenSync1"));
    }
    // What each address finds as its supplement, by its link number, in key order:
    // "name=Adr1Lfdnr:note|Sonstiges|picture|resubmission", one entry per row found.
    QStringList zusaetze() {
        db::Query q;
        q.setDatabaseName("ADRESSE");
        q.setSql("SELECT Name, Adr1Lfdnr FROM Kunden ORDER BY Lfdnr");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            const qint64 adr1 = q.fieldByName("Adr1Lfdnr").asLargeInt();
            db::Query z;
            z.setDatabaseName("NEBENDAT");
            z.setSql("SELECT * FROM Kundenzu WHERE Adr1Lfdnr = :n ORDER BY Lfdnr");
            z.bindValue(":n", adr1);
            z.open();
            QStringList zeilen;
            for (z.first(); !z.eof(); z.next()) {
                QString zeile =
                    QStringList{z.fieldByName("Notiz2").asString(), z.fieldByName("Notiz").asString(),
                                z.fieldByName("AdrBild").asString(), z.fieldByName("WVlGrund").asString()}
                        .join('|');
                // The second link column follows the first.
                if (z.fieldByName("ALfdnr").asLargeInt() != adr1)
                    zeile += QStringLiteral(" (ALfdnr %1)").arg(z.fieldByName("ALfdnr").asLargeInt());
                zeilen << zeile;
            }
            out << QStringLiteral("%1=%2:%3")
                       .arg(q.fieldByName("Name").asString())
                       .arg(adr1)
                       .arg(zeilen.join(" + "));
        }
        return out;
    }
    static QString eigene(const QString& name, qint64 adr1) {
        return QStringLiteral("%1=%2:Notiz %1|Sonstiges %1|/bilder/%1.png|Wiedervorlage %1")
            .arg(name)
            .arg(adr1);
    }
    int zusatzZeilen() { return d4().scalar("SELECT COUNT(*) FROM Kundenzu").toInt(); }
};

} // namespace

class TestNeuverknuepfung : public QObject {
    Q_OBJECT
private slots:
    // The handlers of the address and records libraries, as main() registers them.
    void initTestCase() {
        registriereAdressbefehle(Befehlsregister::instanz());
        registriereNebendatenbefehle(Befehlsregister::instanz());
    }

    // Anna 1/1, Bernd 2/3, Clara 3/7: Bernd's row follows him to 2 and Clara's to 3; nothing waits on 7.
    // Dora 4/9 takes the number 4, under which a row of an address gone since was left: she gets her
    // own row, not that one.
    void zusatzGehtMit() {
        Fixture f;
        f.adresse(1, "Anna", 1);
        f.adresse(2, "Bernd", 3);
        f.adresse(3, "Clara", 7);
        f.adresse(4, "Dora", 9);
        for (const auto& [n, name] :
             {std::pair{1, "Anna"}, {3, "Bernd"}, {7, "Clara"}, {4, "Weg"}, {9, "Dora"}})
            f.zusatz(n, name);
        f.verknuepfen();
        QCOMPARE(f.msgs.texts(), QStringList{"...fertig..."});
        QCOMPARE(f.zusaetze(), (QStringList{Fixture::eigene("Anna", 1), Fixture::eigene("Bernd", 2),
                                            Fixture::eigene("Clara", 3), Fixture::eigene("Dora", 4)}));
        QCOMPARE(f.zusatzZeilen(), 4);
        // The tab "Notiz" of the main window shows Clara's own note.
        QVERIFY(DM1->tblQAdresse1.locate("Name", "Clara"));
        QCOMPARE(DM1->tblAdr2.fieldByName("Notiz2").asString(), QString("Notiz Clara"));
        // A second run changes nothing.
        const QStringList vorher = f.zusaetze();
        f.verknuepfen();
        QCOMPARE(f.zusaetze(), vorher);
    }

    // Six hundred addresses whose numbers shift in cycles (each address carries the key of the next,
    // the last the key of the first), in chains (the same, the last one a number no key has), by an
    // offset (some of their keys hold rows of addresses gone since), or that are linked already, one of
    // them sharing its number with another; and unnumbered ones. Each ends with exactly its own
    // supplement row under its key; rows of addresses gone since are left nowhere but under 0.
    void vieleAdressen() {
        Fixture f;
        const int anzahl = 600;
        QStringList erwartet;
        int eigene = 0;
        {
            db::Database::Transaction t5(f.d5()), t4(f.d4());
            const auto mitZeile = [&](qint64 k, const QString& name, qint64 alt) {
                f.adresse(k, name, alt);
                f.zusatz(alt, name);
                erwartet << Fixture::eigene(name, k);
                ++eigene;
            };
            const auto ohneZeile = [&](qint64 k, const QString& name, qint64 alt) {
                f.adresse(k, name, alt);
                erwartet << QStringLiteral("%1=%2:").arg(name).arg(k);
            };
            mitZeile(1, "A1", 1);
            for (int k = 2; k <= anzahl; ++k) {
                const int gruppe = (k - 2) / 6, erste = 2 + gruppe * 6, letzte = qMin(erste + 5, anzahl);
                const QString name = QStringLiteral("A%1").arg(k);
                switch (gruppe % 4) {
                case 0: // cycle
                    mitZeile(k, name, k == letzte ? erste : k + 1);
                    break;
                case 1: // chain
                    mitZeile(k, name, k == letzte ? 5000 + k : k + 1);
                    break;
                case 2: // offset; one unnumbered
                    if (k == letzte) {
                        ohneZeile(k, name, 0);
                    } else {
                        mitZeile(k, name, 2000 + k);
                        if (k % 2 == 0) f.zusatz(k, "Weg" + name);
                    }
                    break;
                case 3: // linked already; the last shares the number of the first
                    if (k == letzte && k != erste)
                        ohneZeile(k, name, erste);
                    else
                        mitZeile(k, name, k);
                    break;
                }
            }
            f.zusatz(9000, "Weg");
            f.d4().exec("INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, Notiz2) VALUES (0, 0, 'ohne Nummer')");
            t4.commit();
            t5.commit();
        }
        f.verknuepfen();
        QCOMPARE(f.msgs.texts(), QStringList{"...fertig..."});
        QCOMPARE(f.zusaetze(), erwartet);
        QCOMPARE(f.zusatzZeilen(), eigene + 1);
        QCOMPARE(f.d4().scalar("SELECT Notiz2 FROM Kundenzu WHERE Adr1Lfdnr = 0").toString(),
                 QString("ohne Nummer"));
    }

    // Without the supplement table nothing is re-linked: its rows could not follow.
    void ohneZusatztabelle() {
        Fixture f;
        f.adresse(1, "Anna", 1);
        f.adresse(2, "Bernd", 3);
        f.d4().exec("DROP TABLE Kundenzu");
        f.verknuepfen();
        QCOMPARE(f.msgs.texts(),
                 QStringList{"Datei Kundenzu nicht gefunden\n\nDie Nebendateien der Adressdatei "
                             "Kunden wurden nicht synchronisiert; es wurde nichts geändert."});
        QCOMPARE(f.d5().scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Name = 'Bernd'").toInt(), 3);
    }
};

QTEST_MAIN(TestNeuverknuepfung)
#include "test_neuverknuepfung.moc"
