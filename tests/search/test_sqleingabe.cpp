// The SQL entry: the statement handed to the main window exactly as typed (or nothing), its saved
// statements (save, a name taken in another case, load, delete the last), and the field description
// with the own columns under their current names.
#include "FilterFixture.h"

#include "Screenshots.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/Feldbeschreibung.h"
#include "search/HolSQL1.h"
#include "search/Modul.h"
#include "search/Registrierung.h"
#include "search/SQLEingabe3.h"
#include "search/SpeicherSQL1.h"
#include "search/ZeigFeldbeschreibung1.h"
#include "search/ZeigFilter1.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const QString kGs = kDatei + "gs";

// The main window as the SQL command sees it: what it was asked to run.
struct Kontext : Befehlskontext {
    QWidget fenster;
    QStringList ausgefuehrt;
    QWidget* owner() override { return &fenster; }
    QString datei() const override { return kDatei; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return false; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
    bool sqlEingabeAusfuehren(const QString& anweisung) override {
        ausgefuehrt << anweisung;
        return true;
    }
};

struct Register {
    Fensterregister fenster;
    Befehlsregister befehle;
    Register() { registriereSearch(fenster, befehle); }
};

void statement(const QString& name, const QString& anweisung) {
    FilterFixture::neben(kGs, {{"Bemerkung", name}, {"Anweisung", anweisung}});
}

QStringList gespeichert() {
    QStringList l;
    db::Database& d = FilterFixture::datenbank("NEBENDAT");
    const auto rows =
        d.scalar("SELECT group_concat(Bemerkung || '=' || IFNULL(Anweisung, ''), '|') FROM (SELECT * "
                 "FROM \"" +
                 kGs + "\" ORDER BY Lfdnr)");
    return rows.isNull() ? l : rows.toString().split('|');
}

} // namespace

class TestSqlEingabe : public QObject {
    Q_OBJECT
private slots:
    // OK hands over the text exactly as typed, line breaks included; a text of blanks or line breaks
    // counts as entered; an empty one and "&Abbruch" run nothing. Esc in the statement field does not
    // close the dialog.
    void uebergabe_data() {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("ausgefuehrt");
        QTest::newRow("two lines") << "SELECT * FROM \"Kunden-Nord\"\nWHERE Ort = 'Köln'" << true
                                   << QStringList{"SELECT * FROM \"Kunden-Nord\"\nWHERE Ort = 'Köln'"};
        QTest::newRow("blanks") << "  \n " << true << QStringList{"  \n "};
        QTest::newRow("empty") << "" << true << QStringList{};
        QTest::newRow("cancelled") << "SELECT 1" << false << QStringList{};
    }
    void uebergabe() {
        QFETCH(QString, getippt);
        QFETCH(bool, ok);
        QFETCH(QStringList, ausgefuehrt);
        FilterFixture f;
        Register r;
        Kontext k;
        DialogScript s;
        s.on("SQLEingabe3", [&](QDialog* d) {
            auto* e = static_cast<TSQLEingabe3*>(d);
            QCOMPARE(e->windowTitle(), QString("SQL-Eingabe"));
            QCOMPARE(e->AdvEdit1->text(), kDatei);
            QVERIFY(e->AdvEdit1->isReadOnly());
            QCOMPARE(QApplication::focusWidget(), e->Memo1);
            // Typed as a user types: Return starts a new line; Esc in the field keeps the dialog open.
            const QStringList zeilen = getippt.split('\n');
            for (int i = 0; i < zeilen.size(); ++i) {
                if (i > 0) QTest::keyClick(e->Memo1, Qt::Key_Return);
                tippe(e->Memo1, zeilen.at(i));
            }
            QTest::keyClick(e->Memo1, Qt::Key_Escape);
            QVERIFY(e->isVisible());
            (ok ? e->BtnSp1 : e->BtnAbr1)->click();
        });
        r.befehle.handler("SQlEingabe1")(k);
        QCOMPARE(k.ausgefuehrt, ausgefuehrt);
    }

    // Saved statements: save (an empty statement too), a name taken in another case is refused with the
    // name as typed, load replaces the whole text, "&Abbruch" in the picker leaves it, and deleting the
    // last disables "&Übernehmen" and "&Löschen".
    void gespeicherteAnweisungen() {
        FilterFixture f;
        statement("Kölner", "SELECT * FROM \"Kunden-Nord\" WHERE Ort = 'Köln'");
        MessageScript m;
        TSQLEingabe3 dlg(kDatei);
        DialogScript s;
        s.on("SQLEingabe3", [&](QDialog*) {
            tippe(dlg.Memo1, "SELECT Name FROM \"Kunden-Nord\"");
            // 1. a name taken in another case, then a new one
            s.on("SpeicherSQL1", [&](QDialog* d) {
                auto* n = static_cast<TSpeicherSQL1*>(d);
                QCOMPARE(n->windowTitle(), QString("SQL-Anweisung speichern"));
                tippe(n->AdvEdit1, "kölner");
                n->BtnSp1->click();
                QVERIFY(n->isVisible());
                n->AdvEdit1->clear();
                tippe(n->AdvEdit1, "Nur Namen");
                n->BtnSp1->click();
            });
            dlg.BitBtn2->click();
            QCOMPARE(m.texts(), QStringList{"SQL-Anweisung: kölner ist schon vorhanden."});
            QCOMPARE(m.shown().first().type, ui::MsgType::Information);
            // 2. an empty statement is saved too
            dlg.BtnDel1->click();
            QVERIFY(dlg.Memo1->toPlainText().isEmpty());
            s.on("SpeicherSQL1", [&](QDialog* d) {
                tippe(static_cast<TSpeicherSQL1*>(d)->AdvEdit1, "leer");
                static_cast<TSpeicherSQL1*>(d)->BtnSp1->click();
            });
            dlg.BitBtn2->click();
            // 3. load: ordered by name, the statement of the current one shown below it
            tippe(dlg.Memo1, "alter Text");
            s.on("HolSQL1", [&](QDialog* d) {
                auto* p = static_cast<THolSQL1*>(d);
                QCOMPARE(p->DBGrid1->model()->rowCount(), 3);
                QCOMPARE(p->DBGrid1->model()->displayText(0, 0), QString("Kölner"));
                QCOMPARE(p->DBMemo1->toPlainText(),
                         QString("SELECT * FROM \"Kunden-Nord\" WHERE Ort = 'Köln'"));
                QTest::keyClick(p->DBGrid1->view(), Qt::Key_Down);
                QTest::keyClick(p->DBGrid1->view(), Qt::Key_Down);
                QCOMPARE(p->DBMemo1->toPlainText(), QString("SELECT Name FROM \"Kunden-Nord\""));
                QTest::keyClick(p->DBGrid1->view(), Qt::Key_Space);
            });
            dlg.BitBtn1->click();
            QCOMPARE(dlg.Memo1->toPlainText(), QString("SELECT Name FROM \"Kunden-Nord\""));
            // 4. Abbruch in the picker leaves the text
            s.on("HolSQL1", [&](QDialog* d) { static_cast<THolSQL1*>(d)->BtnAbr1->click(); });
            dlg.BitBtn1->click();
            QCOMPARE(dlg.Memo1->toPlainText(), QString("SELECT Name FROM \"Kunden-Nord\""));
        });
        ui::execModal(&dlg);
        QCOMPARE(gespeichert(), QStringList({"Kölner=SELECT * FROM \"Kunden-Nord\" WHERE Ort = 'Köln'",
                                             "Nur Namen=SELECT Name FROM \"Kunden-Nord\"", "leer="}));
        QVERIFY(!suchModul().tblGFilter1.active());
        QVERIFY(suchModul().tblGFilter1.databaseName().isEmpty());
    }

    void letzteLoeschen() {
        FilterFixture f;
        statement("Einzige", "SELECT 1");
        MessageScript m;
        TSQLEingabe3 dlg(kDatei);
        DialogScript s;
        bool oknachher = true, delnachher = true, offen = false;
        s.on("SQLEingabe3", [&](QDialog*) {
            s.on("HolSQL1", [&](QDialog* d) {
                auto* p = static_cast<THolSQL1*>(d);
                m.answer(ui::mrOk);
                QTest::keyClick(p->DBGrid1->view(), Qt::Key_Delete);
                oknachher = p->BtnOk1->isEnabled();
                delnachher = p->BtnDel1->isEnabled();
                QTest::keyClick(p->DBGrid1->view(), Qt::Key_Space);
                QTest::mouseDClick(p->DBGrid1->view()->viewport(), Qt::LeftButton);
                offen = p->isVisible();
                QVERIFY(p->DBMemo1->toPlainText().isEmpty());
            });
            tippe(dlg.Memo1, "Text");
            dlg.BitBtn1->click();
            QCOMPARE(dlg.Memo1->toPlainText(), QString("Text"));
        });
        ui::execModal(&dlg);
        QVERIFY(!oknachher);
        QVERIFY(!delnachher);
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList{"...wirklich löschen..."});
        QCOMPARE(FilterFixture::anzahl("NEBENDAT", kGs), qint64(0));
    }

    // "zur Zeit gespeicherte Filter zeigen" over the saved statements: a message without any, else the
    // list with their names and statements.
    void gespeicherteZeigen() {
        FilterFixture f;
        MessageScript m;
        TSQLEingabe3 dlg(kDatei);
        DialogScript s;
        QStringList spalten;
        s.on("SQLEingabe3", [&](QDialog*) {
            s.on("SpeicherSQL1", [&](QDialog* d) { static_cast<TSpeicherSQL1*>(d)->Button1->click(); });
            dlg.BitBtn2->click();
            QCOMPARE(m.texts(), QStringList{"zur Zeit sind keine SQL-Anweisungen gespeichert."});
            statement("Kölner", "SELECT 2");
            s.on("SpeicherSQL1", [&](QDialog* d) { static_cast<TSpeicherSQL1*>(d)->Button1->click(); });
            s.on("ZeigFilter1", [&](QDialog* d) {
                auto* l = static_cast<TZeigFilter1*>(d);
                QCOMPARE(l->windowTitle(), QString("gespeicherte SQL-Anweisungen"));
                for (int c = 0; c < 2; ++c)
                    spalten << l->DBGrid1->model()->displayText(0, c);
            });
            dlg.BitBtn2->click();
        });
        ui::execModal(&dlg);
        QCOMPARE(spalten, QStringList({"Kölner", "SELECT 2"}));
    }

    // The field description: the fixed fields the main table has ("Sonstiges" and "Notiz" only where it
    // has Notiz and Notiz2), then the own columns under their current names, after one was renamed.
    void feldbeschreibung() {
        FilterFixture f;
        FilterFixture::datenbank("ADRESSE").renameField(kDatei, "Eigene3", "Kundenwunsch");
        TSQLEingabe3 dlg(kDatei);
        DialogScript s;
        QList<feldbeschreibung::Zeile> zeilen;
        s.on("SQLEingabe3", [&](QDialog*) {
            s.on("ZeigFeldbeschreibung1", [&](QDialog* d) {
                auto* w = static_cast<TZeigFeldbeschreibung1*>(d);
                QCOMPARE(w->windowTitle(), QString("Feldbeschreibung für SQL"));
                QTableWidget* g = w->StringGrid1;
                QCOMPARE(g->horizontalHeaderItem(1)->text(), QString("zu verwendender Feldname"));
                for (int r = 0; r < g->rowCount(); ++r)
                    zeilen.append({g->item(r, 0)->text(), g->item(r, 1)->text(), g->item(r, 2)->text()});
            });
            dlg.BitBtn3->click();
        });
        ui::execModal(&dlg);
        QCOMPARE(zeilen.size(), 52 + 24);
        QCOMPARE(zeilen.first(), (feldbeschreibung::Zeile{"erfasst am", "Erfasst", "Datum"}));
        QVERIFY(zeilen.contains(feldbeschreibung::Zeile{"Firma 1", "Firma1", "alphanumerisch"}));
        QVERIFY(zeilen.contains(feldbeschreibung::Zeile{"Suchwert A", "SuchwertA", "alphanumerisch"}));
        QVERIFY(zeilen.contains(feldbeschreibung::Zeile{"Umsatz", "Umsatz", "numerisch"}));
        QVERIFY(zeilen.contains(feldbeschreibung::Zeile{"Markierung", "Marke", "logisch"}));
        QCOMPARE(zeilen.at(51), (feldbeschreibung::Zeile{"Serien-eMail", "SEMail", "logisch"}));
        QCOMPARE(zeilen.at(52), (feldbeschreibung::Zeile{"Eigene1", "Eigene1", "alphanumerisch"}));
        QCOMPARE(zeilen.at(54), (feldbeschreibung::Zeile{"Kundenwunsch", "Kundenwunsch", "alphanumerisch"}));
        for (const auto& z : zeilen)
            QVERIFY2(z.name != "Notiz" && z.name != "Notiz2", qPrintable(z.feld));
        // A main table that has the note columns lists them under the labels of the address card.
        QStringList spalten;
        for (const db::FieldDef& d : FilterFixture::datenbank("ADRESSE").fieldDefs(kDatei))
            spalten << d.name;
        spalten << "Notiz"
                << "Notiz2";
        const auto mitNotiz = feldbeschreibung::zeilen(spalten);
        QCOMPARE(mitNotiz.size(), 54 + 24);
        QCOMPARE(mitNotiz.at(27), (feldbeschreibung::Zeile{"Sonstiges", "Notiz", "alphanumerisch"}));
        QVERIFY(mitNotiz.contains(feldbeschreibung::Zeile{"Notiz", "Notiz2", "alphanumerisch"}));
    }

    // The entry with a statement and the field description beside it, as a user sees them.
    void bild() {
        FilterFixture f;
        TSQLEingabe3 dlg(kDatei);
        DialogScript s;
        s.on("SQLEingabe3", [&](QDialog*) {
            tippe(dlg.Memo1, "SELECT * FROM \"Kunden-Nord\"");
            QTest::keyClick(dlg.Memo1, Qt::Key_Return);
            tippe(dlg.Memo1, "WHERE Ort = 'Köln' AND Umsatz > 1000");
            SCREENSHOT_CHECK(&dlg, "sqleingabe");
            s.on("ZeigFeldbeschreibung1",
                 [&](QDialog* d) { SCREENSHOT_CHECK(d, "sqleingabe_feldbeschreibung"); });
            dlg.BitBtn3->click();
        });
        ui::execModal(&dlg);
    }
};

QTEST_MAIN(TestSqlEingabe)
#include "test_sqleingabe.moc"
