// The address commands' handlers see the main window only through the command context: a stand-in
// context drives "delete all listed addresses" without a main window.
#include "addresses/Adressbefehle.h"
#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageDlg.h"

#include <QWidget>
#include <QtTest>

namespace {

// Records what the handler asks of the window.
struct KontextAttrappe : Befehlskontext {
    QWidget fenster;
    QString dateiName;
    std::vector<qint64> gelistet;
    QStringList aufrufe;
    db::ProgressRecorder protokoll;

    QWidget* owner() override { return &fenster; }
    QString datei() const override { return dateiName; }
    std::vector<qint64> gelisteteSchluessel() const override { return gelistet; }
    qint64 aktuellerSchluessel() const override { return gelistet.empty() ? 0 : gelistet.front(); }
    void listeNeu() override { aufrufe << "listeNeu"; }
    void listeNeuAufbauen(Neuaufbau art) override { aufrufe << QStringLiteral("neu %1").arg(int(art)); }
    bool positioniere(qint64 schluessel) override {
        aufrufe << QStringLiteral("positioniere %1").arg(schluessel);
        return true;
    }
    void menuesFreigeben() override { aufrufe << "menuesFreigeben"; }
    void fokusAufListe() override { aufrufe << "fokusAufListe"; }
    void zeigeListe() override { aufrufe << "zeigeListe"; }
    std::unique_ptr<db::Progress> fortschritt(const QString& text) override {
        aufrufe << text;
        struct Weiter : db::Progress {
            db::ProgressRecorder& p;
            explicit Weiter(db::ProgressRecorder& p) : p(p) {}
            void step(qint64 erledigt, qint64 gesamt) override { p.step(erledigt, gesamt); }
            bool cancelled() override { return p.cancelled(); }
        };
        return std::make_unique<Weiter>(protokoll);
    }
};

} // namespace

class TestBefehlskontext : public QObject {
    Q_OBJECT
private slots:
    void alleGelistetenLoeschenOhneHauptfenster() {
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("Kunden");
        AdressBestand b{f.dbs->TdbDatabase5, f.dbs->TdbDatabase4};
        b.fuelle("Kunden", 1000);
        ui::testing::MessageScript msgs;
        // The list the handler checks: the file's own table, with rows.
        OeffneAbfrage(DM1->tblQAdresse1, "ADRESSE", "SELECT * FROM \"Kunden\"");
        Befehlsregister register_;
        registriereAdressbefehle(register_);
        const auto handler = register_.handler("allesichtbarenHauptadressenlschen1");
        QVERIFY(handler);

        KontextAttrappe k;
        k.dateiName = "Kunden";
        k.gelistet = b.gelistet("WHERE Adr1Lfdnr % 2 = 1 ORDER BY Name");
        QCOMPARE(k.gelistet.size(), size_t(500));
        const auto vorher = b.zaehle("Kunden");
        handler(k); // answered "Nein": nothing deleted, nothing asked of the window
        QCOMPARE(b.zaehle("Kunden"), vorher);
        QVERIFY(k.aufrufe.isEmpty());

        msgs.answer(ui::mrOk);
        handler(k);
        QCOMPARE(msgs.texts().last(), "...wirklich alle sichtbaren Hauptadressen löschen?.");
        const auto nachher = b.zaehle("Kunden");
        QCOMPARE(nachher[""], 500);
        for (const QString& s : AdressBestand::nebentabellen())
            QCOMPARE(b.zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1"), 0);
        QCOMPARE(k.protokoll.total, 500);
        // Progress; every listed address gone, the list is empty without reading it again: the file is
        // shown anew under the view options; the commands switched and the focus back on the list.
        QCOMPARE(k.aufrufe,
                 (QStringList{"Adressen werden gelöscht ...", "neu 2", "menuesFreigeben", "fokusAufListe"}));
    }
};

QTEST_MAIN(TestBefehlskontext)
#include "test_befehlskontext.moc"
