// The duplicate scan through its command and windows on a real address file: the groups shown pass by
// pass (letter case, "%" and "_", an apostrophe, empty values and birth dates, a group of three), the
// delete with every dependent row by the link number, "Ändern" keeping the scan's place, the rights, a
// file of an older layout, the field choice, and a picture of the window with a group.
#include "test_dubletten_fixture.h"

#include "Screenshots.h"
#include "addresses/AdressenLoeschen.h"
#include "addresses/Registrierung.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/DubletteAnzeige1.h"
#include "search/Dubletten1.h"
#include "search/Registrierung.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const QString kDurchsucht = QStringLiteral("...gesamter Datenbestand wurde durchsucht...");

// Records what the handler asks of the main window.
struct KontextAttrappe : Befehlskontext {
    QWidget fenster;
    QString dateiName;
    QStringList aufrufe;

    QWidget* owner() override { return &fenster; }
    QString datei() const override { return dateiName; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override { aufrufe << "listeNeu"; }
    void listeNeuAufbauen(Neuaufbau art) override { aufrufe << QStringLiteral("neu %1").arg(int(art)); }
    bool positioniere(qint64) override { return true; }
    void menuesFreigeben() override { aufrufe << "menuesFreigeben"; }
    void fokusAufListe() override { aufrufe << "fokusAufListe"; }
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

// The windows and the command as main() registers them, once for every test.
void registrieren() {
    static bool fertig = false;
    if (fertig) return;
    fertig = true;
    registriereAddresses(Fensterregister::instanz());
    registriereSearch(Fensterregister::instanz());
}

// Runs the command with `felder` ticked in the field choice; `tun` works on the scan window.
QStringList befehl(DublettenFixture& f, const QStringList& felder,
                   const std::function<void(TDubletteAnzeige1*)>& tun, DialogScript* script = nullptr,
                   KontextAttrappe* kontext = nullptr) {
    registrieren();
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    s.on("Dubletten1", [&](QDialog* d) {
        auto* w = static_cast<TDubletten1*>(d);
        for (QCheckBox* b : w->CheckBoxen)
            if (felder.contains(b->text())) b->setChecked(true);
        w->BtnSp1->click();
    });
    s.on("DubletteAnzeige1", [&](QDialog* d) { tun(static_cast<TDubletteAnzeige1*>(d)); });
    KontextAttrappe eigen;
    KontextAttrappe& k = kontext ? *kontext : eigen;
    k.dateiName = f.datei;
    Befehlsregister::instanz().handler("DoppelteAdressen1")(k);
    return k.aufrufe;
}

// The markers (KdNr) of the rows the grid shows, sorted.
QString gezeigt(TDubletteAnzeige1* w) {
    QStringList m;
    const int spalte = w->DBGrid1->columnOfField("KdNr");
    for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r)
        m << w->DBGrid1->model()->displayText(r, spalte);
    m.sort();
    return m.join(' ');
}

// "&Suchen starten", then "&Weitersuchen" while a group is shown: the groups in order.
QStringList alleGruppen(TDubletteAnzeige1* w) {
    QStringList g;
    w->SpBtnSearch1->click();
    for (int i = 0; i < 1000 && w->SpBtnSearchW1->isEnabled(); ++i) {
        g << gezeigt(w);
        w->SpBtnSearchW1->click();
    }
    return g;
}

// The grid's row of the address with this marker becomes current.
void waehle(TDubletteAnzeige1* w, const QString& kdNr) {
    db::Query& q = w->tblQDoppel1;
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName("KdNr").asString() == kdNr) return;
    QFAIL(qPrintable("no row " + kdNr));
}

using Adressen = QList<QVariantMap>;

} // namespace

class TestDublettenFenster : public QObject {
    Q_OBJECT
private slots:
    void gruppen_data() {
        QTest::addColumn<QStringList>("felder");
        QTest::addColumn<Adressen>("adressen"); // KdNr is each one's marker
        QTest::addColumn<QStringList>("gruppen");
        QTest::newRow("letter case, group of three: met again at its second member, not at the last")
            << QStringList{"Name"}
            << Adressen{{{"KdNr", "1"}, {"Name", "Müller"}},
                        {{"KdNr", "2"}, {"Name", "Meier"}},
                        {{"KdNr", "3"}, {"Name", "MÜLLER"}},
                        {{"KdNr", "4"}, {"Name", "müller"}}}
            << QStringList{"1 3 4", "1 3 4"};
        QTest::newRow("% and _ are plain characters")
            << QStringList{"Name"}
            << Adressen{{{"KdNr", "1"}, {"Name", "100%"}}, {{"KdNr", "2"}, {"Name", "1000"}},
                        {{"KdNr", "3"}, {"Name", "A_B"}},  {{"KdNr", "4"}, {"Name", "AxB"}},
                        {{"KdNr", "5"}, {"Name", "100%"}}, {{"KdNr", "6"}, {"Name", "a_b"}},
                        {{"KdNr", "7"}, {"Name", "Ende"}}}
            << QStringList{"1 5", "3 6", "1 5", "3 6"};
        QTest::newRow("apostrophe") << QStringList{"Name"}
                                    << Adressen{{{"KdNr", "1"}, {"Name", "O'Brien"}},
                                                {{"KdNr", "2"}, {"Name", "o'brien"}},
                                                {{"KdNr", "3"}, {"Name", "OBrien"}}}
                                    << QStringList{"1 2", "1 2"};
        QTest::newRow("empty last field passed over, NULL as empty before it")
            << QStringList{"Firma 1", "Name", "Ort"}
            << Adressen{{{"KdNr", "1"}, {"Name", "Weber"}, {"Ort", ""}},
                        {{"KdNr", "2"}, {"Name", "weber"}},
                        {{"KdNr", "3"}, {"Firma1", ""}, {"Name", "Weber"}, {"Ort", "Bonn"}},
                        {{"KdNr", "4"}, {"Name", "WEBER"}, {"Ort", "BONN"}},
                        {{"KdNr", "5"}, {"Name", "Weber"}, {"Ort", ""}}}
            << QStringList{"3 4", "3 4"};
        QTest::newRow("one field, empty values never group")
            << QStringList{"Name"}
            << Adressen{{{"KdNr", "1"}, {"Name", ""}}, {{"KdNr", "2"}}, {{"KdNr", "3"}, {"Name", ""}}}
            << QStringList{};
        QTest::newRow("empty birth dates compare as empty")
            << QStringList{"Geburtstag", "Name"}
            << Adressen{{{"KdNr", "1"}, {"Name", "Abel"}},
                        {{"KdNr", "2"}, {"Name", "abel"}, {"GebDat", ""}},
                        {{"KdNr", "3"}, {"Name", "Abel"}, {"GebDat", "1970-01-02"}},
                        {{"KdNr", "4"}, {"Name", "ABEL"}, {"GebDat", "1970-01-02"}},
                        {{"KdNr", "5"}, {"Name", "Zeta"}}}
            << QStringList{"1 2", "1 2", "3 4", "3 4"};
        QTest::newRow("birth date alone: empty ones passed over")
            << QStringList{"Geburtstag"}
            << Adressen{{{"KdNr", "1"}},
                        {{"KdNr", "2"}},
                        {{"KdNr", "3"}, {"GebDat", "1980-05-05"}},
                        {{"KdNr", "4"}, {"GebDat", "1980-05-05"}}}
            << QStringList{"3 4"};
        QTest::newRow("one address") << QStringList{"Name"} << Adressen{{{"KdNr", "1"}, {"Name", "Abel"}}}
                                     << QStringList{};
        QTest::newRow("empty file") << QStringList{"Name"} << Adressen{} << QStringList{};
    }
    void gruppen() {
        QFETCH(QStringList, felder);
        QFETCH(Adressen, adressen);
        QFETCH(QStringList, gruppen);
        DublettenFixture f;
        for (const QVariantMap& a : adressen)
            f.adresse(a);
        MessageScript m;
        QStringList gefunden;
        befehl(f, felder, [&](TDubletteAnzeige1* w) {
            // Shown, so that the bar's visibility is the user's.
            w->show();
            gefunden = alleGruppen(w);
            QVERIFY(w->SpBtnSearch1->isEnabled());
            QVERIFY(!w->SpBtnSearchW1->isEnabled());
            // The search ended: the bar is emptied and hidden.
            QVERIFY(!w->ProgressBar1->isVisible());
            QCOMPARE(w->ProgressBar1->value(), 0);
            QCOMPARE(gezeigt(w), QString());
        });
        QCOMPARE(gefunden, gruppen);
        // The end, and never "...es ist ein Fehler aufgetreten...".
        QCOMPARE(m.texts(), QStringList{kDurchsucht});
    }

    // One address's key equals another's link number: the delete takes the address with the rows of
    // its own link number from every dependent table, and leaves the other's.
    void loeschenNachVerknuepfung() {
        DublettenFixture f;
        db::Database& a = DublettenFixture::d("ADRESSE");
        db::Database& n = DublettenFixture::d("NEBENDAT");
        const QString haupt = db::quoteName(f.datei);
        // 300 other addresses, each with one row in every dependent table.
        db::Database::Transaction ta(a), tn(n);
        for (int i = 1; i <= 300; ++i)
            f.adresse({{"Name", QStringLiteral("Andere %1").arg(i)}, {"Adr1Lfdnr", 1000 + i}});
        a.exec(
            QStringLiteral("INSERT INTO %1 (Lfdnr, KdNr, Name, Adr1Lfdnr) VALUES (501, 'A', 'Krause', 502), "
                           "(502, 'B', 'krause', 501), (503, 'Z', 'Ende', 503)")
                .arg(haupt));
        QList<qint64> nummern{501, 502};
        for (int i = 1; i <= 300; ++i)
            nummern << 1000 + i;
        for (const QString& s : adressen::LoeschNebentabellen())
            for (qint64 nr : nummern)
                n.exec(
                    QStringLiteral("INSERT INTO %1 (Adr1Lfdnr) VALUES (?)").arg(db::quoteName(f.datei + s)),
                    {}, {nr});
        tn.commit();
        ta.commit();
        MessageScript m;
        befehl(f, {"Name"}, [&](TDubletteAnzeige1* w) {
            w->SpBtnSearch1->click();
            QCOMPARE(gezeigt(w), QString("A B"));
            waehle(w, "A");
            m.answer(ui::mrOk);
            w->SpBtnDel1->click();
            // The group stays shown with its other row.
            QCOMPARE(gezeigt(w), QString("B"));
            QVERIFY(w->SpBtnSearchW1->isEnabled());
            // B is examined next and has no partner left: the end.
            w->SpBtnSearchW1->click();
            QCOMPARE(gezeigt(w), QString());
        });
        QCOMPARE(m.texts(), (QStringList{"...wirklich löschen...", kDurchsucht}));
        QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Lfdnr = 501").arg(haupt)).toInt(), 0);
        QCOMPARE(a.rowCount(f.datei), 302);
        for (const QString& s : adressen::LoeschNebentabellen()) {
            const QString t = db::quoteName(f.datei + s);
            QCOMPARE(n.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Adr1Lfdnr = 502").arg(t)).toInt(),
                     0);
            QCOMPARE(n.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Adr1Lfdnr = 501").arg(t)).toInt(),
                     1);
            QCOMPARE(n.rowCount(f.datei + s), 301);
        }
    }

    // Keys on the window: Space goes on, Del deletes (answered "Nein": nothing goes), Ctrl+A changes.
    // After the change the scan goes on from its own place, whatever the form did with the file's
    // cursor.
    void aendernBehaeltPosition() {
        DublettenFixture f;
        const QStringList namen{"Abel", "Berg", "Roth", "roth", "Lang", "LANG", "Ende"};
        for (int i = 0; i < namen.size(); ++i)
            f.adresse({{"KdNr", QString::number(i + 1)}, {"Name", namen[i]}});
        MessageScript m;
        DialogScript s;
        s.on("AenderAdresse1", [](QDialog* d) {
            auto* name = d->findChild<QLineEdit*>("AdvEdit6");
            QVERIFY(name);
            QCOMPARE(name->text(), QString("Roth"));
            name->setText("Rothe");
            d->findChild<QPushButton*>("BitBtnSpn1")->click();
        });
        befehl(
            f, {"Name"},
            [&](TDubletteAnzeige1* w) {
                w->SpBtnSearch1->click();
                QCOMPARE(gezeigt(w), QString("3 4"));
                QCOMPARE(w->Edit1->text(), QString("3"));
                waehle(w, "3");
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
                QCOMPARE(gezeigt(w), QString("3 4"));
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_A, Qt::ControlModifier);
                // The group as met: the changed address has left it.
                QCOMPARE(gezeigt(w), QString("4"));
                QCOMPARE(w->Edit1->text(), QString("3"));
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Space);
                QCOMPARE(gezeigt(w), QString("5 6"));
                QCOMPARE(w->Edit1->text(), QString("5"));
            },
            &s);
        QCOMPARE(s.opened().count("AenderAdresse1"), 1);
        QCOMPARE(m.texts(), QStringList{"...wirklich löschen..."});
        QCOMPARE(DublettenFixture::d("ADRESSE").rowCount(f.datei), 7);
        QCOMPARE(
            DublettenFixture::d("ADRESSE")
                .scalar(QStringLiteral("SELECT Name FROM %1 WHERE KdNr = '3'").arg(db::quoteName(f.datei)))
                .toString(),
            QString("Rothe"));
    }

    // Without rights 2 and 3 "&Löschen" and "Ändern" say so and do nothing; the scan itself needs
    // neither.
    void rechte() {
        DublettenFixture f;
        f.adresse({{"KdNr", "1"}, {"Name", "Roth"}});
        f.adresse({{"KdNr", "2"}, {"Name", "ROTH"}});
        f.adresse({{"KdNr", "3"}, {"Name", "Ende"}});
        DublettenFixture::anmelden({61});
        MessageScript m;
        DialogScript s;
        befehl(
            f, {"Name"},
            [&](TDubletteAnzeige1* w) {
                w->SpBtnSearch1->click();
                QCOMPARE(gezeigt(w), QString("1 2"));
                w->SpBtnDel1->click();
                w->SpBtnEdit1->click();
                QCOMPARE(gezeigt(w), QString("1 2"));
            },
            &s);
        QCOMPARE(m.texts(), (QStringList{"Zugriff ist nicht erlaubt!", "Zugriff ist nicht erlaubt!"}));
        QVERIFY(!s.opened().contains("AenderAdresse1"));
        QCOMPARE(DublettenFixture::d("ADRESSE").rowCount(f.datei), 3);
    }

    // Logged in with "own addresses only": the scan and the group hold the editor's addresses alone.
    void nurEigeneAdressen() {
        DublettenFixture f;
        f.adresse({{"KdNr", "1"}, {"Name", "Roth"}, {"Bearbeiter", "Eva"}});
        f.adresse({{"KdNr", "2"}, {"Name", "roth"}, {"Bearbeiter", "Otto"}});
        f.adresse({{"KdNr", "3"}, {"Name", "ROTH"}, {"Bearbeiter", "Eva"}});
        f.adresse({{"KdNr", "4"}, {"Name", "Ende"}, {"Bearbeiter", "Eva"}});
        DublettenFixture::anmelden({61, 2, 3}, true);
        MessageScript m;
        QStringList gefunden;
        befehl(f, {"Name"}, [&](TDubletteAnzeige1* w) { gefunden = alleGruppen(w); });
        QCOMPARE(gefunden, (QStringList{"1 3", "1 3"}));
    }

    // A ticked field the file's main table lacks (an older layout): the message with the engine's reason
    // in its details, and the window idle again.
    void aelteresLayout() {
        DublettenFixture f;
        db::Database& a = DublettenFixture::d("ADRESSE");
        DM1->tblAdresse1.close();
        a.exec(QStringLiteral("DROP TABLE %1").arg(db::quoteName(f.datei)));
        a.exec(
            QStringLiteral("CREATE TABLE %1 (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, KdNr TEXT, Name TEXT, "
                           "Adr1Lfdnr INTEGER, Bearbeiter TEXT)")
                .arg(db::quoteName(f.datei)));
        f.adresse({{"KdNr", "1"}, {"Name", "Roth"}});
        MessageScript m;
        befehl(f, {"Suchwert A"}, [&](TDubletteAnzeige1* w) {
            w->SpBtnSearch1->click();
            QVERIFY(w->SpBtnSearch1->isEnabled());
            QVERIFY(!w->SpBtnSearchW1->isEnabled());
        });
        QCOMPARE(m.shown().size(), 1);
        QVERIFY(m.texts().first().startsWith("...es ist ein Fehler aufgetreten..."));
        QVERIFY(m.texts().first().contains(f.datei));
        QVERIFY(m.shown().first().details.contains("SuchwertA"));
    }

    // "&Abbuch" ends the scan; the next start begins at the first address again.
    void abbrechen() {
        DublettenFixture f;
        for (const char* n : {"Roth", "roth", "Lang", "lang", "Ende"})
            f.adresse({{"KdNr", QString::fromLatin1(n)}, {"Name", QString::fromLatin1(n)}});
        MessageScript m;
        befehl(f, {"Name"}, [&](TDubletteAnzeige1* w) {
            w->SpBtnSearch1->click();
            w->SpBtnSearchW1->click();
            w->SpBtnSearchW1->click();
            QCOMPARE(w->Edit1->text(), QString("3"));
            w->SpBtnSuchAbr1->click();
            QCOMPARE(gezeigt(w), QString());
            QVERIFY(w->SpBtnSearch1->isEnabled());
            QVERIFY(!w->SpBtnSuchAbr1->isEnabled());
            w->SpBtnSearch1->click();
            QCOMPARE(w->Edit1->text(), QString("1"));
        });
        QCOMPARE(m.texts(), QStringList{"Suche wurde abgebrochen"});
    }

    // The field choice: nothing ticked says so and opens no scan; Esc opens none either. Afterwards the
    // list is read again, the file opened again when every address went.
    void feldwahlUndListe() {
        DublettenFixture f;
        registrieren();
        const qint64 a = f.adresse({{"KdNr", "1"}, {"Name", "Roth"}});
        const qint64 b = f.adresse({{"KdNr", "2"}, {"Name", "ROTH"}});
        MessageScript m;
        int scans = 0;
        const auto zaehle = [&](TDubletteAnzeige1*) { ++scans; };
        QCOMPARE(befehl(f, {}, zaehle), QStringList{});
        QCOMPARE(m.texts(), QStringList{"Es wurden keine Felder ausgewählt."});
        {
            DialogScript s;
            s.on("Dubletten1", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
            KontextAttrappe k;
            k.dateiName = f.datei;
            Befehlsregister::instanz().handler("DoppelteAdressen1")(k);
            QVERIFY(k.aufrufe.isEmpty());
        }
        QCOMPARE(scans, 0);
        QCOMPARE(befehl(f, {"Name"}, zaehle), (QStringList{"listeNeu", "menuesFreigeben", "fokusAufListe"}));
        QCOMPARE(scans, 1);
        adressen::loescheAdresse(f.datei, a);
        adressen::loescheAdresse(f.datei, b);
        QCOMPARE(befehl(f, {"Name"}, zaehle), (QStringList{"neu 1", "menuesFreigeben", "fokusAufListe"}));
    }

    void bild() {
        DublettenFixture f;
        f.adresse({{"KdNr", "10017"},
                   {"Firma1", "Krause Haustechnik GmbH"},
                   {"Anrede", "Herr"},
                   {"Vorname", "Jürgen"},
                   {"Name", "Krause"},
                   {"Plz", "50667"},
                   {"Ort", "Köln"},
                   {"Strasse", "Domstraße 12"},
                   {"Fon1", "0221 123456"},
                   {"EMail1", "info@krause-haustechnik.de"}});
        f.adresse({{"KdNr", "10342"},
                   {"Firma1", "KRAUSE HAUSTECHNIK GMBH"},
                   {"Anrede", "Herr"},
                   {"Vorname", "Jürgen"},
                   {"Name", "Krause"},
                   {"Plz", "50667"},
                   {"Ort", "Köln"},
                   {"Strasse", "Domstr. 12"},
                   {"Fon1", "0221/123456"}});
        f.adresse({{"KdNr", "10500"},
                   {"Firma1", "Meyer & Söhne KG"},
                   {"Name", "Meyer"},
                   {"Plz", "53111"},
                   {"Ort", "Bonn"}});
        MessageScript m;
        befehl(f, {"Firma 1", "Plz"}, [&](TDubletteAnzeige1* w) {
            w->resize(screenshots::within(w, QSize(1366, 768)));
            w->SpBtnSearch1->click();
            QCOMPARE(gezeigt(w), QString("10017 10342"));
            QCoreApplication::processEvents();
            SCREENSHOT_CHECK(w, "doppelte-adressen");
        });
    }
};

QTEST_MAIN(TestDublettenFenster)
#include "test_dubletten_fenster.moc"
