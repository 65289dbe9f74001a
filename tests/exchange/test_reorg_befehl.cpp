// The commands "&Reorganisieren..." and "Datenbanken &kopieren..." through a stand-in command
// context: the question while other workstations are logged in, the log-in table emptied, every
// connection closed around the reorganisation (the settings database too), the folders handed on.
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "exchange/Registrierung.h"
#include "platform/ui/MessageDlg.h"

#include <QWidget>
#include <QtTest>

namespace {

struct Kontext : Befehlskontext {
    QWidget fenster;
    QStringList aufrufe;
    QWidget* owner() override { return &fenster; }
    QString datei() const override { return {}; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return false; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
    // Notes the call first, then runs the dialog at once, so what the dialog's opener stores is
    // there when the handler returns. `steuerOffen` false gives "wartung alles zu".
    void wartung(std::function<void()> dialog, bool steuerOffen) override {
        aufrufe << QStringLiteral("wartung %1").arg(steuerOffen ? "steuer offen" : "alles zu");
        dialog();
    }
};

} // namespace

class TestReorgBefehl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz()); }

    // Three workstations logged in: the question (Enter and Esc answer "Nein"); OK goes on.
    void reorganisieren_data() {
        QTest::addColumn<int>("angemeldet");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("laeuft");
        // An answer of -1 means none is scripted, as no box is expected here.
        QTest::newRow("allein: keine Frage") << 1 << -1 << true;
        QTest::newRow("andere, Nein") << 3 << int(ui::mrNo) << false;
        QTest::newRow("andere, OK") << 3 << int(ui::mrOk) << true;
    }
    void reorganisieren() {
        QFETCH(int, angemeldet);
        QFETCH(int, antwort);
        QFETCH(bool, laeuft);
        CoreFixture f;
        f.openAll();
        db::Database& adrdat = OffeneDatenbank("ADRDAT");
        // Counts from 1 because opening the databases has already left one log-in row: for 3 the
        // loop adds "anderer 1" and "anderer 2", for 1 it adds nothing. The comparison below
        // checks that starting count.
        for (int i = 1; i < angemeldet; ++i)
            adrdat.insertRow("netLogIn", {{"Arbeitsplatz", QStringLiteral("anderer %1").arg(i)}});
        QCOMPARE(adrdat.rowCount("netLogIn"), qint64(angemeldet));

        QVariantMap gezeigt;
        // Takes the place of the real window and keeps the values it would have been opened with.
        Fensterregister::instanz().addOeffner("TReorgForm1", [&](const Fensterregister::Aufruf& a) {
            gezeigt = a.werte;
            return 0;
        });
        ui::testing::MessageScript boxen;
        if (antwort >= 0) boxen.answer(antwort);
        Kontext k;
        Befehlsregister::instanz().handler("Reorganisieren1")(k);

        // One box with others logged in, none when alone; a second question would fail here too.
        QCOMPARE(boxen.shown().size(), angemeldet > 1 ? 1 : 0);
        if (angemeldet > 1) {
            QVERIFY(
                boxen.texts().first().startsWith("eine Reorganisation sollte nur dann ausgeführt werden"));
            QCOMPARE(boxen.shown().first().defaultButton, int(ui::mbNo));
        }
        // After "Nein" the list must be empty: the handler may not even enter maintenance.
        QCOMPARE(k.aufrufe, laeuft ? QStringList{"wartung alles zu"} : QStringList{});
        // OK empties the whole table, this workstation's own row included; "Nein" leaves all 3
        // rows.
        QCOMPARE(adrdat.rowCount("netLogIn"), laeuft ? qint64(0) : qint64(angemeldet));
        if (laeuft) {
            QCOMPARE(gezeigt.value("lpDaten").toString(), f.path("lokal"));
            QCOMPARE(gezeigt.value("npDaten").toString(), f.path("daten"));
        }
        // The opener above refers to the local `gezeigt`, so the registration is done again before
        // that variable goes out of scope.
        registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz());
    }

    // The copy closes nothing and hands the two folders on.
    void kopieren() {
        CoreFixture f;
        f.openAll();
        QVariantMap gezeigt;
        Fensterregister::instanz().addOeffner("TDBKopieren1", [&](const Fensterregister::Aufruf& a) {
            gezeigt = a.werte;
            return 0;
        });
        Kontext k;
        Befehlsregister::instanz().handler("Datenbankenkopieren1")(k);
        // An empty list shows that the copy command never went through `wartung`, unlike the
        // reorganisation.
        QVERIFY(k.aufrufe.isEmpty());
        QCOMPARE(gezeigt.value("lpDaten").toString(), f.path("lokal"));
        QCOMPARE(gezeigt.value("npDaten").toString(), f.path("daten"));
        QVERIFY(OffeneDatenbank("ADRESSE").isOpen());
        registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz());
    }
};

// Supplies a `main` with a QApplication, which the QWidget inside `Kontext` needs.
QTEST_MAIN(TestReorgBefehl)
#include "test_reorg_befehl.moc"
