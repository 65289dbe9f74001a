// Adding, replacing and clearing one column over the listed addresses, one group or the documents,
// through the dialogs on a real address file.
#include "FeldFixture.h"
#include "Fokuszaehler.h"
#include "Screenshots.h"
#include "Tastenzeuge.h"
#include "platform/db/FileCode.h"

#include "core/Listenlauf.h"
#include "fields/AddFeld1.h"
#include "fields/CNFeld1.h"
#include "fields/FeldInhaltUe1.h"
#include "fields/FeldZur1.h"
#include "fields/Feldlauf.h"
#include "fields/Spaltenliste.h"
#include "fields/Trefferregel.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Table.h"
#include "platform/ui/Hourglass.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

void waehle(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

QStringList anzeigen(const QList<spaltenliste::Eintrag>& l) {
    QStringList a;
    for (const auto& e : l)
        a << e.anzeige;
    return a;
}

} // namespace

class TestFeldinhalt : public QObject {
    Q_OBJECT
    std::unique_ptr<FeldFixture> f;

private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void init() {
        // The hit rule needs no file.
        if (QTest::currentTestFunction() != QLatin1String("trefferregel"))
            f = std::make_unique<FeldFixture>();
    }
    void cleanup() { f.reset(); }

    // A table as the program creates it: every column but the internal ones, 14 of them labelled.
    void spaltenlisteStandard() {
        const QList<spaltenliste::Eintrag> l = spaltenliste::eintraege(DM1->tblAdresse1);
        QStringList spalten;
        for (const auto& e : l)
            spalten << e.spalte;
        QStringList erwartet{"Bearbeiter",  "Firma1",   "Firma2",     "Branche",     "Abteilung", "Anrede",
                             "Vorname",     "Name",     "BAnrede",    "Land",        "BLand",     "Plz",
                             "Ort",         "Strasse",  "Postfach",   "PlzP",        "SuchwertA", "SuchwertB",
                             "Gruppe",      "Fon1",     "Fon2",       "Fax1",        "Fax2",      "Mobil1",
                             "Mobil2",      "EMail1",   "EMail2",     "Internet1",   "Internet2", "Bank",
                             "Blz",         "KtNr",     "IBAN",       "BIC",         "UstID1",    "UstID2",
                             "Kreditkarte", "KartenNr", "GueltigBis", "Zahlungsbed", "KdNr",      "WVLDa",
                             "WVLZeit",     "Titel",    "WVLNotiz"};
        for (int k = 1; k <= 24; ++k)
            erwartet << QStringLiteral("Eigene%1").arg(k);
        spalten.sort();
        erwartet.sort();
        QCOMPARE(spalten, erwartet);
        const QStringList a = anzeigen(l);
        // German order, letter case aside; labels in place of their columns.
        QCOMPARE(a.first(), QStringLiteral("Abteilung"));
        QVERIFY(a.indexOf("Bearbeiter") < a.indexOf("BIC") && a.indexOf("BIC") < a.indexOf("Blz"));
        QVERIFY(a.indexOf("Gruppe") < a.indexOf("gültig bis") && a.indexOf("gültig bis") < a.indexOf("IBAN"));
        for (const char* label :
             {"Briefanrede", "Bundesland", "Postfach-Plz", "Kreditkarte-Nr.", "Zahlungsbedingung"})
            QVERIFY2(a.contains(QString::fromUtf8(label)), label);
        QVERIFY(!a.contains("BAnrede") && !a.contains("Lfdnr") && !a.contains("SBrief"));
    }

    // Own columns named like a label, like an internal column or like another column with a suffix: each
    // offered once, under its name, and a run writes that column.
    void eigeneSpalten_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Mobil (Beschriftung)") << "Mobil";
        QTest::newRow("Notiz (intern)") << "Notiz";
        QTest::newRow("Gruppe 2") << "Gruppe 2";
    }
    void eigeneSpalten() {
        QFETCH(QString, name);
        f->adr().exec(QStringLiteral("ALTER TABLE \"Kunden\" RENAME COLUMN \"Eigene1\" TO %1")
                          .arg(db::quoteName(name)));
        DM1->tblAdresse1.close();
        DM1->tblAdresse1.open();
        f->adressen({"Name", "Gruppe"}, {{"A", "Kunde"}, {"B", ""}});
        f->liste();
        const QList<spaltenliste::Eintrag> l = spaltenliste::eintraege(DM1->tblAdresse1);
        QList<spaltenliste::Eintrag> treffer;
        for (const auto& e : l)
            if (e.anzeige == name) treffer << e;
        QCOMPARE(treffer, (QList<spaltenliste::Eintrag>{{name, name}}));

        auto d = zeige<TAddFeld1>();
        waehle(d->AdvComboBox1, name);
        d->AdvEdit1->setText("neu");
        d->modus->button(2)->setChecked(true);
        d->BtnSp1->click();
        QCOMPARE(f->spalte(name), (QStringList{"neu", "neu"}));
        QCOMPARE(f->spalte("Gruppe"), (QStringList{"Kunde", ""}));
        QCOMPARE(f->spalte("Name"), (QStringList{"A", "B"}));
    }

    void trefferregel_data() {
        QTest::addColumn<QString>("inhalt");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<bool>("komplett");
        QTest::addColumn<bool>("grossKlein");
        QTest::addColumn<bool>("treffer");
        QTest::addColumn<QString>("wert");
        QTest::newRow("ganz gleich") << "Kunde"
                                     << "Kunde"
                                     << "Partner" << true << true << true << "Partner";
        QTest::newRow("ganz, Fall zählt") << "Kunde"
                                          << "kunde"
                                          << "x" << true << true << false << "";
        QTest::newRow("ganz ohne Fall, Umlaut") << "Äpfel"
                                                << "äpfel"
                                                << "x" << true << false << true << "x";
        QTest::newRow("ganz, leere Suche trifft leer") << ""
                                                       << ""
                                                       << "x" << true << true << true << "x";
        QTest::newRow("ganz, leere Suche nicht voll") << "abc"
                                                      << ""
                                                      << "x" << true << false << false << "";
        QTest::newRow("Leerzeichen als neuer Text") << "Kunde"
                                                    << "Kunde"
                                                    << " " << true << true << true << " ";
        QTest::newRow("Teil: alle, a-b-a") << "a-b-a"
                                           << "a"
                                           << "x" << false << true << true << "x-b-x";
        QTest::newRow("Teil: nicht überlappend") << "aaa"
                                                 << "aa"
                                                 << "b" << false << true << true << "ba";
        QTest::newRow("Teil ohne Fall: nur das erste") << "Haus haus"
                                                       << "HAUS"
                                                       << "Heim" << false << false << true << "Heim haus";
        QTest::newRow("Teil ohne Fall: Ä nicht ä") << "Äpfel"
                                                   << "äpfel"
                                                   << "x" << false << false << false << "";
        QTest::newRow("Teil: leere Suche") << "abc"
                                           << ""
                                           << "x" << false << true << false << "";
        QTest::newRow("Teil ohne Fall: leere Suche") << "abc"
                                                     << ""
                                                     << "x" << false << false << false << "";
        QTest::newRow("Teil: leerer Inhalt") << ""
                                             << "a"
                                             << "x" << false << false << false << "";
    }
    void trefferregel() {
        QFETCH(QString, inhalt);
        QFETCH(QString, suche);
        QFETCH(QString, neu);
        QFETCH(bool, komplett);
        QFETCH(bool, grossKlein);
        QFETCH(bool, treffer);
        QFETCH(QString, wert);
        const trefferregel::Ergebnis e = trefferregel::pruefe(inhalt, suche, neu, komplett, grossKlein);
        QCOMPARE(e.treffer, treffer);
        if (treffer) QCOMPARE(e.wert, wert);
    }

    // Name: "Meier", "", " ", "Schulz"; Gruppe: "Kunde", "kunde", "Kunde", "".
    void hinzufuegen_data() {
        QTest::addColumn<bool>("gruppe");
        QTest::addColumn<QStringList>("gruppentabelle");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("namen");
        QTest::addColumn<QStringList>("meldungen");
        const QStringList g{"Kunde", "Partner"};
        QTest::newRow("vorn") << false << g << 0 << "Dr. "
                              << QStringList{"Dr. Meier", "Dr. ", "Dr.  ", "Dr. Schulz"} << QStringList{};
        QTest::newRow("hinten") << false << g << 1 << " GmbH"
                                << QStringList{"Meier GmbH", " GmbH", "  GmbH", "Schulz GmbH"}
                                << QStringList{};
        QTest::newRow("ohne Trenner")
            << false << g << 1 << "X" << QStringList{"MeierX", "X", " X", "SchulzX"} << QStringList{};
        QTest::newRow("nur leere: Leerzeichen ist nicht leer")
            << false << g << 2 << "X" << QStringList{"Meier", "X", " ", "Schulz"} << QStringList{};
        QTest::newRow("leerer Text") << false << g << 0 << "" << QStringList{"Meier", "", " ", "Schulz"}
                                     << QStringList{};
        QTest::newRow("Gruppe, Fall zählt")
            << true << g << 1 << "!" << QStringList{"Meier!", "", " !", "Schulz"} << QStringList{};
        QTest::newRow("Gruppe ohne Gruppentabelle")
            << true << QStringList{} << 1 << "!" << QStringList{"Meier", "", " ", "Schulz!"} << QStringList{};
        QTest::newRow("Gruppe, leerer Text")
            << true << g << 0 << "" << QStringList{"Meier", "", " ", "Schulz"}
            << QStringList{"Es wurde kein neuer Text angegeben."};
    }
    void hinzufuegen() {
        QFETCH(bool, gruppe);
        QFETCH(QStringList, gruppentabelle);
        QFETCH(int, modus);
        QFETCH(QString, text);
        QFETCH(QStringList, namen);
        QFETCH(QStringList, meldungen);
        f->gruppen(gruppentabelle);
        f->adressen({"Name", "Gruppe"}, {{"Meier", "Kunde"}, {"", "kunde"}, {" ", "Kunde"}, {"Schulz", ""}});
        f->liste();
        std::unique_ptr<TAddFeldDialog> d;
        if (gruppe)
            d = zeige<TAddGrFeld1>();
        else
            d = zeige<TAddFeld1>();
        QCOMPARE(d->modus->checkedId(), 0);
        waehle(gruppe ? d->AdvComboBox2 : d->AdvComboBox1, "Name");
        if (gruppe) QCOMPARE(d->AdvComboBox1->currentText(), gruppentabelle.value(0));
        d->AdvEdit1->setText(text);
        d->modus->button(modus)->setChecked(true);
        if (gruppe && text == "!" && !gruppentabelle.isEmpty()) waehle(d->AdvComboBox1, "Kunde");
        d->BtnSp1->click();
        QCOMPARE(f->spalte("Name"), namen);
        QCOMPARE(f->msgs.texts(), meldungen);
        // A refused text keeps the dialog; a run closes it. No change stamps either way.
        QCOMPARE(d->isVisible(), !meldungen.isEmpty());
        QCOMPARE(f->spalte("Geaendert"), QStringList(4, "<null>"));
    }

    // Name: "Meier", "meier", "Meier-Meier", "", "Meier"; Gruppe: "Kunde", "Kunde", "kunde", "Kunde", "".
    // Confirmation answers: 0 "&Abbruch", 1 "&OK" (after typing into "neuer Feldinhalt"), 2 "&immer
    // ersetzen".
    void ersetzen_data() {
        QTest::addColumn<bool>("gruppe");
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<bool>("komplett");
        QTest::addColumn<bool>("grossKlein");
        QTest::addColumn<bool>("immer");
        QTest::addColumn<QList<int>>("antworten");
        QTest::addColumn<QStringList>("werte");   // the column afterwards
        QTest::addColumn<QStringList>("gefragt"); // "neuer Feldinhalt" of every question
        QTest::newRow("Vorgaben") << false << "Name"
                                  << "Meier"
                                  << "Müller" << true << true << true << QList<int>{}
                                  << QStringList{"Müller", "meier", "Meier-Meier", "", "Müller"}
                                  << QStringList{};
        QTest::newRow("leere Suche füllt leere")
            << false << "Name"
            << ""
            << "X" << true << true << true << QList<int>{}
            << QStringList{"Meier", "meier", "Meier-Meier", "X", "Meier"} << QStringList{};
        QTest::newRow("ganz ohne Fall") << false << "Name"
                                        << "MEIER"
                                        << "M" << true << false << true << QList<int>{}
                                        << QStringList{"M", "M", "Meier-Meier", "", "M"} << QStringList{};
        QTest::newRow("Teil ohne Suche")
            << false << "Name"
            << ""
            << "X" << false << true << true << QList<int>{}
            << QStringList{"Meier", "meier", "Meier-Meier", "", "Meier"} << QStringList{};
        QTest::newRow("Teil ohne Fall: das erste")
            << false << "Name"
            << "MEIER"
            << "M" << false << false << true << QList<int>{} << QStringList{"M", "M", "M-Meier", "", "M"}
            << QStringList{};
        QTest::newRow("Leerzeichen") << false << "Name"
                                     << "meier"
                                     << " " << true << true << true << QList<int>{}
                                     << QStringList{"Meier", " ", "Meier-Meier", "", "Meier"}
                                     << QStringList{};
        QTest::newRow("fragen: OK, Abbruch, OK")
            << false << "Name"
            << "Meier"
            << "X" << false << true << false << QList<int>{1, 0, 1}
            << QStringList{"X", "meier", "Meier-Meier", "", "X"} << QStringList{"X", "X-X", "X"};
        QTest::newRow("fragen: immer ersetzen")
            << false << "Name"
            << "Meier"
            << "X" << false << true << false << QList<int>{0, 2}
            << QStringList{"Meier", "meier", "X-X", "", "X"} << QStringList{"X", "X-X"};
        QTest::newRow("Gruppe") << true << "Name"
                                << "Meier"
                                << "X" << true << false << true << QList<int>{}
                                << QStringList{"X", "X", "Meier-Meier", "", "Meier"} << QStringList{};
        QTest::newRow("Gruppe ersetzt sich selbst")
            << true << "Gruppe"
            << "Kunde"
            << "Partner" << true << true << true << QList<int>{}
            << QStringList{"Partner", "Partner", "kunde", "Partner", ""} << QStringList{};
    }
    void ersetzen() {
        QFETCH(bool, gruppe);
        QFETCH(QString, eintrag);
        QFETCH(QString, suche);
        QFETCH(QString, neu);
        QFETCH(bool, komplett);
        QFETCH(bool, grossKlein);
        QFETCH(bool, immer);
        QFETCH(QList<int>, antworten);
        QFETCH(QStringList, werte);
        QFETCH(QStringList, gefragt);
        f->gruppen({"Partner", "Kunde"});
        f->adressen(
            {"Name", "Gruppe"},
            {{"Meier", "Kunde"}, {"meier", "Kunde"}, {"Meier-Meier", "kunde"}, {"", "Kunde"}, {"Meier", ""}});
        f->liste();
        std::unique_ptr<TErsetzenDialog> d;
        if (gruppe)
            d = zeige<TChangeNGruppe1>();
        else
            d = zeige<TCNFeld1>();
        // Opened with all three boxes ticked.
        QVERIFY(d->CheckBox1->isChecked() && d->CheckBox2->isChecked() && d->CheckBox3->isChecked());
        if (gruppe) {
            QCOMPARE(d->AdvComboBox1->currentText(), QStringLiteral("Kunde"));
            QCOMPARE(d->AdvComboBox2->currentText(), QStringLiteral("Abteilung"));
        }
        waehle(gruppe ? d->AdvComboBox2 : d->AdvComboBox1, eintrag);
        d->AdvEdit1->setText(suche);
        d->AdvEdit2->setText(neu);
        d->CheckBox1->setChecked(immer);
        d->CheckBox2->setChecked(komplett);
        d->CheckBox3->setChecked(grossKlein);
        QStringList fragen;
        for (int a : antworten)
            f->dialoge.on("FeldInhaltUe1", [&fragen, a](QDialog* w) {
                auto* u = static_cast<TFeldInhaltUe1*>(w);
                fragen << u->AdvEdit3->text();
                QCOMPARE(u->AdvEdit1->text(), QStringLiteral("Name"));
                u->AdvEdit3->setText("getippt"); // only the value passed in is written
                (a == 0 ? u->BtnAbr1 : a == 1 ? u->BtnSp1 : u->cxButton1)->click();
            });
        d->BtnSp1->click();
        QCOMPARE(f->spalte(eintrag), werte);
        QCOMPARE(fragen, gefragt);
        QCOMPARE(f->dialoge.pendingHandlers(), 0);
        QVERIFY(f->msgs.texts().isEmpty());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->CheckBox1->isChecked(), immer || antworten.contains(2));
        QCOMPARE(d->AdvProgress1->value(), 5);
    }

    // The question names the column, not its label, shows the search text and the whole new content, and
    // the address of the hit; "Straße" is the column Strasse.
    void bestaetigung() {
        f->adressen({"Name", "Strasse", "PlzP"},
                    {{"Meier", "Hauptstr. 1", "12345"}, {"Schulz", "Weg 2", "777"}});
        f->liste();
        auto d = ersetzenFragend("Postfach-Plz", "123", "9");
        SCREENSHOT_CHECK(d.get(), "feldinhalt_ersetzen");
        QHash<QString, QString> gezeigt;
        f->dialoge.on("FeldInhaltUe1", [&](QDialog* w) {
            auto* u = static_cast<TFeldInhaltUe1*>(w);
            gezeigt["Feld"] = u->AdvEdit1->text();
            gezeigt["alt"] = u->AdvEdit2->text();
            gezeigt["neu"] = u->AdvEdit3->text();
            for (int i = 0; i < u->DBGrid1->columnCount(); ++i) {
                const QString titel = u->DBGrid1->horizontalHeaderItem(i)->text();
                if (titel == "Name" || titel == QStringLiteral("Straße"))
                    gezeigt[titel] = u->DBGrid1->item(0, i)->text();
            }
            QCOMPARE(u->DBGrid1->columnCount(), int(TFeldInhaltUe1::spalten().size()));
            SCREENSHOT_CHECK(u, "feldinhalt_bestaetigung");
            u->BtnSp1->click();
        });
        d->BtnSp1->click();
        QCOMPARE(gezeigt, (QHash<QString, QString>{{"Feld", "PlzP"},
                                                   {"alt", "123"},
                                                   {"neu", "945"},
                                                   {"Name", "Meier"},
                                                   {QStringLiteral("Straße"), "Hauptstr. 1"}}));
        QCOMPARE(f->spalte("PlzP"), (QStringList{"945", "777"}));
    }

    // By keys: the question opens on "OK", and the reader hears with it what it asks about (the address,
    // the column, the old and the new content), once, though Tab does not reach the first two fields.
    void bestaetigungGehoert() {
        f->adressen({"Name", "Strasse", "PlzP"}, {{"Meier", "Hauptstr. 1", "12345"}});
        f->liste();
        auto d = ersetzenFragend("Postfach-Plz", "123", "9");
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        d->BtnSp1->setFocus();
        std::unique_ptr<Fokuszaehler> fokus;
        QStringList gehoert;
        f->dialoge.on("FeldInhaltUe1", [&](QDialog*) {
            QCoreApplication::processEvents();
            gehoert = fokus->gesagt();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        fokus = std::make_unique<Fokuszaehler>();
        QTest::keyClick(d->BtnSp1, Qt::Key_Return);
        QCOMPARE(f->dialoge.pendingHandlers(), 0);
        const QStringList frage = gehoert.filter("Feldinhalt");
        QCOMPARE(frage.size(), 1);
        for (const char* teil :
             {"Meier, Hauptstr. 1", "Feld: PlzP", "alter Feldinhalt: 123", "neuer Feldinhalt: 945"})
            QVERIFY2(frage.first().contains(QString::fromUtf8(teil)), qPrintable(frage.first()));
        QCOMPARE(f->spalte("PlzP"), QStringList{"12345"}); // Esc leaves the hit
    }

    // An empty new text is refused in each replace dialog (a blank is not empty); nothing changes.
    void leererNeuerText_data() {
        QTest::addColumn<int>("dialog");
        QTest::newRow("Feld") << 0;
        QTest::newRow("nach Gruppe") << 1;
        QTest::newRow("Dokumente") << 2;
    }
    void leererNeuerText() {
        QFETCH(int, dialog);
        f->adressen({"Name"}, {{"Meier"}});
        f->liste();
        f->dokumente();
        std::unique_ptr<TErsetzenDialog> d;
        if (dialog == 0) d = zeige<TCNFeld1>();
        if (dialog == 1) d = zeige<TChangeNGruppe1>();
        if (dialog == 2) d = zeige<TCNFeld2>();
        d->AdvEdit1->setText("Meier");
        d->BtnSp1->click();
        QCOMPARE(f->msgs.texts(), QStringList{"Es wurde kein neuer Feldinhalt angegeben."});
        QCOMPARE(f->msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->AdvEdit2);
        QCOMPARE(f->spalte("Name"), QStringList{"Meier"});
    }

    // Every document of the file, listed address or not; under "own addresses only" those of the
    // editor's addresses. Addresses 1 and 3 are Anna's, 2 Bernd's; only address 1 is listed.
    void dokumente_data() {
        QTest::addColumn<bool>("nurEigene");
        QTest::addColumn<int>("eintrag");
        QTest::addColumn<bool>("immer");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QStringList>("werte");
        QTest::addColumn<QStringList>("adressen"); // Name in the question's grid, per question
        QTest::newRow("alle Dokumente")
            << false << 0 << true << "Text" << QStringList(6, "Auftrag Angebot") << QStringList{};
        QTest::newRow("nur eigene") << true << 0 << true << "Text"
                                    << QStringList{"Auftrag Angebot", "Auftrag Angebot", "Angebot Angebot",
                                                   "Angebot Angebot", "Auftrag Angebot", "Auftrag Angebot"}
                                    << QStringList{};
        QTest::newRow("alternativ") << false << 1 << true << "Text2" << QStringList(6, "alt")
                                    << QStringList{};
        QTest::newRow("gefragt: Adresse des Dokuments")
            << false << 0 << false << "Text" << QStringList(6, "Auftrag Angebot")
            << QStringList{"A1", "A1", "B2", "B2", "A3", "A3"};
    }
    void dokumente() {
        QFETCH(bool, nurEigene);
        QFETCH(int, eintrag);
        QFETCH(bool, immer);
        QFETCH(QString, spalte);
        QFETCH(QStringList, werte);
        QFETCH(QStringList, adressen);
        f->adressen({"Name", "Bearbeiter"}, {{"A1", "Anna"}, {"B2", "Bernd"}, {"A3", "Anna"}});
        for (int a = 1; a <= 3; ++a)
            for (int k = 0; k < 2; ++k)
                f->neben().exec("INSERT INTO \"Kundendo\" (Text, Text2, Adr1Lfdnr, ALfdnr) VALUES "
                                "('Angebot Angebot', 'Alt', :a, :a)",
                                {{":a", a}});
        if (nurEigene) f->anmelden("Anna", true);
        f->liste("Lfdnr = 1");
        f->dokumente();
        auto d = zeige<TCNFeld2>();
        QCOMPARE(d->AdvComboBox1->currentText(), QStringLiteral("Dokument"));
        d->AdvComboBox1->setCurrentIndex(eintrag);
        if (eintrag == 0) {
            d->AdvEdit1->setText("angebot");
            d->AdvEdit2->setText("Auftrag");
            d->CheckBox2->setChecked(false);
            d->CheckBox3->setChecked(false);
        } else {
            d->AdvEdit1->setText("Alt");
            d->AdvEdit2->setText("alt");
        }
        d->CheckBox1->setChecked(immer);
        QStringList gezeigt;
        for (int i = 0; i < adressen.size(); ++i)
            f->dialoge.on("FeldInhaltUe1", [&gezeigt](QDialog* w) {
                auto* u = static_cast<TFeldInhaltUe1*>(w);
                QCOMPARE(u->AdvEdit1->text(), QStringLiteral("Text"));
                gezeigt << u->DBGrid1->item(0, 6)->text();
                u->BtnSp1->click();
            });
        d->BtnSp1->click();
        QCOMPARE(f->spalte(spalte, "Kundendo"), werte);
        QCOMPARE(gezeigt, adressen);
    }

    // Name: "A", "B", "C", "D"; Gruppe: "Kunde", "kunde", "Kunde", ""; WVLDa set, WVLZeit 10:00.
    void leeren_data() {
        QTest::addColumn<bool>("gruppe");
        QTest::addColumn<QStringList>("gruppentabelle");
        QTest::addColumn<QString>("wo");
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QStringList>("werte");
        const QStringList g{"Kunde"};
        QTest::newRow("gefilterte Liste") << false << g << "Gruppe = 'Kunde'"
                                          << "Name" << QStringList{"", "B", "", "D"};
        QTest::newRow("Gruppe, Fall zählt") << true << g << ""
                                            << "Name" << QStringList{"", "B", "", "D"};
        QTest::newRow("Gruppe selbst") << true << g << ""
                                       << "Gruppe" << QStringList{"", "kunde", "", ""};
        QTest::newRow("ohne Gruppentabelle") << true << QStringList{} << ""
                                             << "Name" << QStringList{"A", "B", "C", ""};
        QTest::newRow("WVLDa ohne Wert") << false << g << ""
                                         << "WVLDa" << QStringList(4, "<null>");
        QTest::newRow("WVLZeit ohne Wert") << false << g << ""
                                           << "WVLZeit" << QStringList(4, "<null>");
    }
    void leeren() {
        QFETCH(bool, gruppe);
        QFETCH(QStringList, gruppentabelle);
        QFETCH(QString, wo);
        QFETCH(QString, eintrag);
        QFETCH(QStringList, werte);
        f->gruppen(gruppentabelle);
        f->adressen({"Name", "Gruppe", "WVLDa", "WVLZeit"}, {{"A", "Kunde", "1", "10:00:00"},
                                                             {"B", "kunde", "1", "10:00:00"},
                                                             {"C", "Kunde", "0", "10:00:00"},
                                                             {"D", "", "1", "10:00:00"}});
        f->liste(wo);
        std::unique_ptr<TFeldZurDialog> d;
        if (gruppe)
            d = zeige<TFeldGZur1>();
        else
            d = zeige<TFeldZur1>();
        waehle(d->AdvComboBox2, eintrag);
        if (gruppe && !gruppentabelle.isEmpty()) SCREENSHOT_CHECK(d.get(), "feldinhalt_zuruecksetzen");
        d->BtnSp1->click();
        QStringList ist = f->spalte(eintrag);
        // An emptied text reads empty, whether stored empty or without a value.
        if (eintrag == "Name" || eintrag == "Gruppe")
            ist.replaceInStrings(QRegularExpression("^<null>$"), "");
        QCOMPARE(ist, werte);
        QVERIFY(f->msgs.texts().isEmpty());
        QVERIFY(!d->isVisible());
        QVERIFY(!ui::hourglassActive());
    }

    // A list narrowed by the column the run changes: every listed row changes once, over several batches.
    void listeNachGeaenderterSpalte_data() {
        QTest::addColumn<bool>("ersetzen");
        QTest::addColumn<QString>("wert");
        QTest::newRow("ersetzen, Teil") << true << "KKunde";
        QTest::newRow("zurücksetzen") << false << "<null>";
    }
    void listeNachGeaenderterSpalte() {
        QFETCH(bool, ersetzen);
        QFETCH(QString, wert);
        f->viele(1200);
        f->liste("Gruppe LIKE 'K%'");
        if (ersetzen) {
            auto d = zeige<TCNFeld1>();
            waehle(d->AdvComboBox1, "Gruppe");
            d->AdvEdit1->setText("K");
            d->AdvEdit2->setText("KK");
            d->CheckBox2->setChecked(false);
            d->BtnSp1->click();
        } else {
            auto d = zeige<TFeldZur1>();
            waehle(d->AdvComboBox2, "Gruppe");
            d->BtnSp1->click();
        }
        QStringList ist = f->spalte("Gruppe");
        if (!ersetzen) ist.replaceInStrings(QRegularExpression("^$"), "<null>");
        QCOMPARE(ist, QStringList(1200, wert));
        // The list is read again once, on its first row.
        QCOMPARE(DM1->tblQAdresse1.recordCount(), ersetzen ? 1200 : 0);
    }

    // "&Abbruch" during a run: the rows done stay, the rest is unchanged, the notice says how many.
    void abbrechen() {
        f->viele(1000);
        f->liste();
        auto d = ersetzenFragend("Name", "Name", "Neu");
        TErsetzenDialog* dialog = d.get();
        for (int i = 1; i <= 3; ++i)
            f->dialoge.on("FeldInhaltUe1", [dialog, i](QDialog* w) {
                // No transaction waits with the question: another connection can write meanwhile.
                if (i == 3) dialog->BtnAbr1->click();
                static_cast<TFeldInhaltUe1*>(w)->BtnSp1->click();
            });
        d->BtnSp1->click();
        const QStringList namen = f->spalte("Name");
        QCOMPARE(namen.mid(0, 4), (QStringList{"Neu 1", "Neu 2", "Neu 3", "Name 4"}));
        QCOMPARE(namen.last(), QStringLiteral("Name 1000"));
        QCOMPARE(f->msgs.texts(), QStringList{listenlauf::abbruchText(3, 1000)});
        QVERIFY(!d->isVisible());

        // The same in the loop itself: the rows of the running batch before the cancel are kept.
        db::ProgressRecorder p(700);
        const db::WalkResult e =
            feldlauf::leeren(DM1->tblQAdresse1, DM1->tblQAdresse1.keySnapshot(), "Gruppe", std::nullopt, &p);
        QVERIFY(e.cancelled);
        QCOMPARE(e.done, 700);
        const QStringList gruppen = f->spalte("Gruppe");
        QCOMPARE(gruppen.at(699).isEmpty() || gruppen.at(699) == "<null>", true);
        QCOMPARE(gruppen.at(700), QStringLiteral("Kunde"));
    }

    // A list sorted by a column: without questions each batch goes in key order, exactly the listed rows
    // change (a cancel keeps the smallest keys of the batch it stops in); questions come in the list's order.
    void sortierteListe() {
        f->viele(600);
        db::Query& q = DM1->tblQAdresse1;
        q.close();
        q.setDatabaseName(QStringLiteral("ADRESSE"));
        q.setRequestLive(true);
        q.setSql(QStringLiteral("SELECT * FROM \"Kunden\" WHERE Lfdnr % 2 = 1 ORDER BY Name DESC"));
        q.open();
        const std::vector<qint64> liste = q.keySnapshot();
        QCOMPARE(liste.size(), size_t(300));
        QVERIFY(!std::is_sorted(liste.begin(), liste.end()));

        feldlauf::Ersetzen e;
        e.spalte = QStringLiteral("Name");
        e.suche = QStringLiteral("Name");
        e.neu = QStringLiteral("X");
        e.komplett = false;
        e.ohneFragen = [] { return false; };
        std::vector<qint64> gefragt;
        e.frage = [&](const feldlauf::Zeile& z, const QString&) {
            gefragt.push_back(z.schluessel);
            return false;
        };
        feldlauf::ersetzen(q, liste, e, nullptr);
        QCOMPARE(gefragt, liste);

        db::ProgressRecorder p(200);
        const db::WalkResult r = feldlauf::leeren(q, liste, QStringLiteral("Gruppe"), std::nullopt, &p);
        QVERIFY(r.cancelled);
        QCOMPARE(r.done, 200);
        const QStringList gruppen = f->spalte("Gruppe");
        for (int i = 0; i < 600; ++i) {
            const bool leer = gruppen.at(i) != QStringLiteral("Kunde");
            QVERIFY2(leer == ((i + 1) % 2 == 1 && i + 1 < 400), qPrintable(QString::number(i + 1)));
        }
        QCOMPARE(f->spalte("Name").first(), QStringLiteral("Name 1"));
    }

    // A run holds the write lock kHaltenMs at most, however many rows its batch has: the rows written
    // before a slow row are committed, so that another workstation sees them (and may write) before the
    // run goes on. A text column, and a column the cursor converts (the run beside the window).
    void abschnittHaeltDieSperreNichtLaenger_data() {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("wert");
        QTest::newRow("Text") << "Gruppe"
                              << "Neu";
        QTest::newRow("Zahl") << "Adr1Lfdnr"
                              << "7";
    }
    void abschnittHaeltDieSperreNichtLaenger() {
        QFETCH(QString, spalte);
        QFETCH(QString, wert);
        f->viele(50);
        f->liste();
        const std::vector<qint64> liste = DM1->tblQAdresse1.keySnapshot();
        const QString datei = f->adr().location();
        int zeilen = 0;
        QString gesehen;
        feldlauf::lauf(
            DM1->tblQAdresse1, liste, spalte, {}, nullptr,
            [&](const feldlauf::Zeile&) {
                ++zeilen;
                // A slow first row: the lock is held past kHaltenMs.
                if (zeilen == 1) QThread::msleep(feldlauf::kHaltenMs + 20);
                if (zeilen == 2) {
                    db::Database andere;
                    andere.setLocation(datei);
                    andere.open(true);
                    gesehen = andere
                                  .scalar(QStringLiteral("SELECT %1 FROM \"Kunden\" WHERE Lfdnr = %2")
                                              .arg(spalte)
                                              .arg(liste.front()))
                                  .toString();
                }
                return feldlauf::Schritt{true, false, wert};
            },
            {}, feldlauf::kBatch, false);
        QCOMPARE(zeilen, 50);
        QCOMPARE(gesehen, wert);
    }

    // A long run goes to a worker: a cancel reaches it between two rows, the rows before stay written and
    // the window's connection sees them; the rest is untouched.
    void abbrechenImHintergrund() {
        const int n = 4 * feldlauf::kImHintergrundAb;
        f->viele(n);
        f->liste();
        db::ProgressRecorder p(0); // cancels at the first look
        const db::WalkResult e =
            feldlauf::leeren(DM1->tblQAdresse1, DM1->tblQAdresse1.keySnapshot(), "Gruppe", std::nullopt, &p);
        QVERIFY(e.cancelled);
        QVERIFY(e.done < n);
        const QStringList gruppen = f->spalte("Gruppe");
        QCOMPARE(gruppen.size(), n);
        for (int i = 0; i < n; ++i)
            QVERIFY2((i < e.done) == (gruppen.at(i) != QStringLiteral("Kunde")),
                     qPrintable(QString::number(i)));
        // Run to its end, every row is done, and the list reads the change.
        db::ProgressRecorder q;
        const db::WalkResult g =
            feldlauf::hinzufuegen(DM1->tblQAdresse1, DM1->tblQAdresse1.keySnapshot(), "Gruppe", "X",
                                  feldlauf::Hinzufuegen::Ende, std::nullopt, &q);
        QVERIFY(!g.cancelled);
        QCOMPARE(g.done, n);
        QCOMPARE(q.steps.last(), n);
        DM1->tblQAdresse1.last();
        QCOMPARE(DM1->tblQAdresse1.fieldByName("Gruppe").asString(), QStringLiteral("KundeX"));
    }

    // A question waits without a transaction: a second workstation writes meanwhile without waiting.
    void frageOhneTransaktion() {
        f->viele(3);
        f->liste();
        auto d = zeige<TCNFeld1>();
        waehle(d->AdvComboBox1, "Name");
        d->AdvEdit1->setText("Name 2");
        d->AdvEdit2->setText("X");
        d->CheckBox1->setChecked(false);
        bool geschrieben = false;
        f->dialoge.on("FeldInhaltUe1", [&](QDialog* w) {
            db::Database zweite(QStringLiteral("ZWEITE"));
            zweite.setLocation(f->adr().location());
            zweite.setBusyTimeout(0);
            zweite.open();
            zweite.exec("UPDATE \"Kunden\" SET Ort = 'Bonn' WHERE Lfdnr = 3");
            geschrieben = true;
            static_cast<TFeldInhaltUe1*>(w)->BtnSp1->click();
        });
        d->BtnSp1->click();
        QVERIFY(geschrieben);
        QCOMPARE(f->spalte("Name"), (QStringList{"Name 1", "X", "Name 3"}));
        QCOMPARE(f->spalte("Ort").last(), QStringLiteral("Bonn"));
    }

private:
    // The replace dialog on a column, with search and new text, asking per hit and matching parts.
    std::unique_ptr<TCNFeld1> ersetzenFragend(const char* spalte, const char* suche, const char* neu) {
        auto d = zeige<TCNFeld1>();
        waehle(d->AdvComboBox1, spalte);
        d->AdvEdit1->setText(suche);
        d->AdvEdit2->setText(neu);
        d->CheckBox1->setChecked(false);
        d->CheckBox2->setChecked(false);
        return d;
    }
    // Answers the replace's questions in turn (0 "Nein", 1 "Ja", 2 "Ja, alle"), noting each one's thread.
    void antworte(const QList<int>& antworten, QList<std::thread::id>& gefragt) {
        for (int a : antworten)
            f->dialoge.on("FeldInhaltUe1", [&gefragt, a](QDialog* w) {
                gefragt << std::this_thread::get_id();
                auto* u = static_cast<TFeldInhaltUe1*>(w);
                if (a == 0)
                    w->reject();
                else
                    (a == 1 ? u->BtnSp1 : u->cxButton1)->click();
            });
    }
    // Every statement the run started by this button ran, with its thread.
    QList<db::StatementLog::Run> starte(QAbstractButton* knopf) {
        const db::StatementLog log({&f->adr()});
        knopf->click();
        return log.runs();
    }
    // How many rows a run wrote and how often it committed, and the first of these on the window's thread.
    struct Schreiblauf {
        int geschrieben = 0;
        int commits = 0;
        QString amFenster;
    };
    static Schreiblauf schreiblauf(const QList<db::StatementLog::Run>& laeufe, std::thread::id fenster) {
        Schreiblauf w;
        for (const db::StatementLog::Run& r : laeufe) {
            const QString t = r.text.trimmed();
            const bool schreibt = t.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
            const bool commit = t.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive);
            w.geschrieben += schreibt;
            w.commits += commit;
            if ((schreibt || commit) && r.thread == fenster && w.amFenster.isEmpty()) w.amFenster = t;
        }
        return w;
    }

private slots:
    // A replace that asks per hit: the questions come in the window (which keeps serving what other
    // threads post meanwhile), every commit, the one before each question included, beside it.
    void frageNebenDemFenster() {
        f->viele(40);
        f->liste();
        auto d = ersetzenFragend("Name", "Name", "X");
        const std::thread::id fenster = std::this_thread::get_id();
        QList<std::thread::id> gefragt;
        // "Ja" twice, then "Ja, alle": the rest is written without asking.
        antworte({1, 1, 2}, gefragt);
        // A thread that posts to the window all the while.
        QObject empfaenger;
        std::atomic<bool> halt{false};
        std::atomic<int> angekommen{0};
        std::thread ping([&] {
            while (!halt) {
                QMetaObject::invokeMethod(
                    &empfaenger, [&] { ++angekommen; }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const QList<db::StatementLog::Run> laeufe = starte(d->BtnSp1);
        halt = true;
        ping.join();
        QCoreApplication::processEvents();
        QVERIFY(angekommen > 0);
        QCOMPARE(gefragt, (QList<std::thread::id>{fenster, fenster, fenster}));
        QCOMPARE(f->spalte("Name").first(), QStringLiteral("X 1"));
        QCOMPARE(f->spalte("Name").last(), QStringLiteral("X 40"));
        const Schreiblauf w = schreiblauf(laeufe, fenster);
        QVERIFY2(w.amFenster.isEmpty(), qPrintable("on the window's thread: " + w.amFenster));
        QVERIFY(w.commits >= 3); // before each question and at the end
    }

    // A column that is not text goes through cursors of a connection of the run's own beside the window:
    // the rows are written and committed there, the questions are asked in the window.
    void cursorlaufNebenDemFenster() {
        f->viele(30);
        f->adr().exec("UPDATE \"Kunden\" SET WVLZeit = '10:00:00'");
        f->liste();
        auto d = ersetzenFragend("WVLZeit", "10", "11");
        const std::thread::id fenster = std::this_thread::get_id();
        QList<std::thread::id> gefragt;
        // "Nein", "Ja", then "Ja, alle": the rest is written without asking.
        antworte({0, 1, 2}, gefragt);
        const QList<db::StatementLog::Run> laeufe = starte(d->BtnSp1);
        QCOMPARE(gefragt, (QList<std::thread::id>{fenster, fenster, fenster}));
        const QStringList zeiten = f->spalte("WVLZeit");
        QCOMPARE(zeiten.first(), QStringLiteral("10:00:00"));
        QCOMPARE(zeiten.count(QStringLiteral("11:00:00")), 29);
        const Schreiblauf w = schreiblauf(laeufe, fenster);
        QVERIFY2(w.amFenster.isEmpty(), qPrintable("on the window's thread: " + w.amFenster));
        QVERIFY(w.geschrieben >= 29);
        QVERIFY(w.commits >= 3); // before each question and at the end
    }

    // An encrypted table goes through cursors of a connection of the run's own, which derives the table's
    // key there: the rows are written and committed beside the window, and read back with the password.
    void verschluesseltNebenDemFenster() {
        db::Database& a = f->adr();
        a.createTable("Geheim", {{"Name", db::FieldType::String, 40}, {"Gruppe", db::FieldType::String, 30}},
                      {}, "geheim");
        db::Table t;
        t.setDatabase(&a);
        t.setTableName("Geheim");
        t.setPassword("geheim");
        t.open();
        for (int i = 1; i <= 30; ++i) {
            t.append();
            t.fieldByName("Name").setAsString(QString("Name %1").arg(i));
            t.fieldByName("Gruppe").setAsString("Kunde");
            t.post();
        }
        const std::thread::id fenster = std::this_thread::get_id();
        feldlauf::Ersetzen e;
        e.spalte = QStringLiteral("Name");
        e.suche = QStringLiteral("Name");
        e.neu = QStringLiteral("X");
        e.komplett = false;
        e.ohneFragen = [] { return false; };
        QList<std::thread::id> gefragt;
        // Each odd row "Ja", each even one "Nein".
        e.frage = [&](const feldlauf::Zeile& z, const QString&) {
            gefragt << std::this_thread::get_id();
            return z.text("Name").section(' ', 1).toInt() % 2 == 1;
        };
        QList<db::StatementLog::Run> laeufe;
        {
            const db::StatementLog log({&a});
            feldlauf::ersetzen(t, t.keySnapshot(), e, nullptr);
            feldlauf::leeren(t, t.keySnapshot(), "Gruppe", std::nullopt, nullptr);
            laeufe = log.runs();
        }
        QCOMPARE(gefragt, QList<std::thread::id>(30, fenster));
        const Schreiblauf w = schreiblauf(laeufe, fenster);
        QVERIFY2(w.amFenster.isEmpty(), qPrintable("on the window's thread: " + w.amFenster));
        QVERIFY(w.geschrieben >= 45);
        QVERIFY(w.commits >= 2);
        // The list's cursor reads the rows written elsewhere.
        t.first();
        QCOMPARE(t.fieldByName("Name").asString(), QStringLiteral("X 1"));
        t.next();
        QCOMPARE(t.fieldByName("Name").asString(), QStringLiteral("Name 2"));
        QVERIFY(t.fieldByName("Gruppe").asString().isEmpty());
        // Stored encrypted, not in the clear.
        QVERIFY(!a.scalar("SELECT COUNT(*) FROM \"Geheim\" WHERE CAST(Name AS TEXT) = 'X 1'").toBool());
    }

    // While the run works, a key for another window waits until the run is over, while a click on the
    // dialog's "&Abbruch" reaches the run and stops it.
    void eingabenWaehrendDesLaufs() {
        f->viele(10);
        f->liste();
        auto d = ersetzenFragend("Name", "Name", "X");
        QWidget anderes;
        auto* feld = new QLineEdit(&anderes);
        anderes.show();
        Tastenzeuge zeuge(feld);
        TErsetzenDialog* dialog = d.get();
        int fragen = 0;
        for (int i = 0; i < 10; ++i)
            f->dialoge.on("FeldInhaltUe1", [&, dialog, i](QDialog* w) {
                ++fragen;
                if (i == 0) {
                    QCoreApplication::postEvent(
                        feld, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                    QCoreApplication::postEvent(
                        feld, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
                    const QPointF mitte = QRectF(dialog->BtnAbr1->rect()).center();
                    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                        QCoreApplication::postEvent(
                            dialog->BtnAbr1,
                            new QMouseEvent(t, mitte, dialog->BtnAbr1->mapToGlobal(mitte), Qt::LeftButton,
                                            t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                            Qt::NoModifier));
                }
                static_cast<TFeldInhaltUe1*>(w)->BtnSp1->click();
            });
        d->BtnSp1->click();
        zeuge.laeuft = false;
        QVERIFY2(!zeuge.waehrend, "a key reached another window during the run");
        // Stopped by the click: not every hit was asked, the rest is unchanged.
        QVERIFY2(fragen < 10, qPrintable(QString::number(fragen)));
        QCOMPARE(f->spalte("Name").last(), QStringLiteral("Name 10"));
        QCOMPARE(f->msgs.texts().size(), 1);
        QTRY_COMPARE(feld->text(), QStringLiteral("a"));
    }

    // A database error halfway ends the run at that row: the rows before it stay, the engine's message,
    // the normal cursor.
    void datenbankfehler() {
        f->viele(600);
        f->adr().exec("CREATE TRIGGER halt BEFORE UPDATE ON \"Kunden\" WHEN NEW.Lfdnr = 300 "
                      "BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
        f->liste();
        auto d = zeige<TAddFeld1>();
        waehle(d->AdvComboBox1, "Name");
        d->AdvEdit1->setText("!");
        d->modus->button(1)->setChecked(true);
        SCREENSHOT_CHECK(d.get(), "feldinhalt_hinzufuegen");
        d->BtnSp1->click();
        const QStringList namen = f->spalte("Name");
        QCOMPARE(namen.at(298), QStringLiteral("Name 299!"));
        QCOMPARE(namen.at(299), QStringLiteral("Name 300"));
        QCOMPARE(namen.last(), QStringLiteral("Name 600"));
        QCOMPARE(f->msgs.shown().size(), 1);
        QCOMPARE(f->msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY2(f->msgs.shown().first().details.contains("kaputt") ||
                     f->msgs.shown().first().text.contains("kaputt"),
                 qPrintable(f->msgs.shown().first().text));
        QVERIFY(!d->isVisible());
        QVERIFY(!ui::hourglassActive());
    }
};

QTEST_MAIN(TestFeldinhalt)
#include "test_feldinhalt.moc"
