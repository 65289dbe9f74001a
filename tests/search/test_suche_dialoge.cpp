// The search commands through their dialogs, typed into as a user does, down to the list they leave.
#include "Screenshots.h"
#include "SuchFixture.h"
#include "Tippen.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/Registrierung.h"
#include "search/TeilSuche2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QtTest>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// The main window as the handlers see it: records what they ask of it.
struct KontextAttrappe : Befehlskontext {
    QWidget fenster;
    // Filled in call order, and only by sorting and positioning. An empty list therefore means
    // that the command asked for neither.
    QStringList aufrufe;
    bool zeigtGefundene = true; // the list shows the address the search positions on
    QWidget* owner() override { return &fenster; }
    QString datei() const override { return kDatei; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    // The request is recorded before the answer is given, so a test also sees an attempt that the
    // list turned down.
    bool positioniere(qint64 k) override {
        aufrufe << QStringLiteral("positioniere %1").arg(k);
        return zeigtGefundene;
    }
    void sortiereListe(const QString& feld) override { aufrufe << "sortiere " + feld; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

// The commands go into a register of their own, but the dialog openers go into the shared
// Fensterregister. Creating another Befehle therefore also puts the search's own openers back
// after a test has replaced one.
struct Befehle {
    Befehlsregister register_;
    Befehle() { registriereSearch(Fensterregister::instanz(), register_); }
    // Returns once the command has finished, including its dialogs. Scripts for those dialogs must
    // be set up before this call.
    void fuehreAus(const char* name, Befehlskontext& k) { register_.handler(QLatin1String(name))(k); }
};

// Finds a control by its object name. A wrong name or type ends the run with the name in the
// message, instead of a crash on a null pointer later.
template <class T> T* kind(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QLatin1String(name));
    if (!w) qFatal("no %s", name);
    return w;
}

// Focuses the field, then types key by key as the shared helper does.
void tippeMitFokus(QWidget* w, const QString& text) {
    w->setFocus();
    tippe(w, text);
}

// The button's reaction runs inside this call, so a dialog script can check straight afterwards
// whether the dialog is still open or its field was cleared.
void klicke(QDialog* d, const char* knopf) {
    QTest::mouseClick(kind<QPushButton>(d, knopf), Qt::LeftButton);
}

// Reads a number the dialogs remember between openings, such as the last chosen field or mode. It
// moves the table to its first row, where these settings are kept.
int stamm2(const char* feld) {
    DM1->tblStamm2.first();
    return DM1->tblStamm2.fieldByName(feld).asInteger();
}

} // namespace

// Each test prepares a SuchFixture, registers what the user does in the dialog with DialogScript,
// and then runs the command through Befehle. The command opens the dialog itself, and the script
// acts while it is open. Afterwards the test looks at three things: the list in DM1->tblQAdresse1
// with the globals describing it, the messages collected by MessageScript, and the requests
// recorded by KontextAttrappe.
class TestSucheDialoge : public QObject {
    Q_OBJECT

private slots:
    // The date search: rows, none, failure (a column the file lacks), own addresses; dates as typed.
    void datumsSuche_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QStringList>("namen"); // empty: the whole file as before
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("sortiert");
        // clang-format off
        QTest::newRow("rows, range reversed") << kDatei << 0 << "10.3.26" << "1.3.2026" << false << QStringList{"MÜLLER", "Müller", "O'Brien", "Schulz"} << "" << true;
        // The same days as the row above, typed in order this time. "MÜLLER" is missing only
        // because of the login.
        QTest::newRow("own addresses")        << kDatei << 0 << "1.3.26"  << "10.3.26"  << true  << QStringList{"Müller", "O'Brien", "Schulz"} << "" << true;
        // Dates typed without dots, once with a four-digit and once with a two-digit year: 1 to 31
        // March 2026.
        QTest::newRow("birth date, digits")   << kDatei << 1 << "01032026" << "310326"  << false << QStringList{"Müller"} << "" << true;
        // Nothing found is not a failure: the old list returns, but it is still sorted by name.
        QTest::newRow("none")                 << kDatei << 4 << "1.1.20"  << "31.12.20" << false << QStringList{} << "...nichts gefunden..." << true;
        // The two line breaks at the end are a mark for the checks below: they announce a failure
        // whose details must name the missing column. A failed search does not sort the list.
        QTest::newRow("older layout fails")   << "Alt"  << 3 << "1.1.20"  << "31.12.26" << false << QStringList{} << "...nichts gefunden...\n\n" << false;
        // clang-format on
    }
    void datumsSuche() {
        QFETCH(QString, datei);
        QFETCH(int, feld);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(bool, eigene);
        QFETCH(QStringList, namen);
        QFETCH(QString, meldung);
        QFETCH(bool, sortiert);
        SuchFixture f;
        // The older file must exist and be on display before the list is remembered below, or the
        // comparison would be made with the wrong file.
        if (datei != kDatei) {
            SuchFixture::alteDatei(datei);
            SuchFixture::zeigeDatei(datei);
        }
        if (eigene) SuchFixture::anmelden(true);
        // Taken before the search, because a row with no expected names means that exactly this
        // list must be back.
        const QStringList vorher = SuchFixture::listenNamen();
        Befehle b;
        // The command asks the context which file to search, so this variant returns the file of
        // the current data row.
        struct : KontextAttrappe {
            QString d;
            QString datei() const override { return d; }
        } k;
        k.d = datei;
        DialogScript s;
        MessageScript m;
        s.on("ISuche3", [&](QDialog* d) {
            // The field starts at today's date, so the typed text has to replace a value that is
            // already there.
            QCOMPARE(kind<ui::DateField>(d, "cxDateEdit1")->value(), QDate::currentDate());
            kind<QComboBox>(d, "FeldCombo1")->setCurrentIndex(feld);
            tippeMitFokus(kind<ui::DateField>(d, "cxDateEdit1"), von);
            tippeMitFokus(kind<ui::DateField>(d, "cxDateEdit2"), bis);
            klicke(d, "BtnOk1");
        });
        b.fuehreAus("SuchenachDatum1", k);
        QCOMPARE(s.opened(), QStringList{"ISuche3"});
        // An empty list of names stands for "unchanged", not for a list without rows.
        QCOMPARE(SuchFixture::listenNamen(), namen.isEmpty() ? vorher : namen);
        // The global count has to follow the query on each way out: rows found, none found, or
        // failure with the old list restored.
        QCOMPARE(AnzahlAdressen, DM1->tblQAdresse1.recordCount());
        QVERIFY(DateiOffen);
        if (meldung.isEmpty()) {
            QVERIFY(m.texts().isEmpty());
        } else {
            QCOMPARE(m.texts().size(), 1);
            // trimmed() removes the failure mark from the expected text before it is compared.
            QVERIFY2(m.texts().first().startsWith(meldung.trimmed()), qPrintable(m.texts().first()));
            // The engine's words only in the details.
            if (meldung.endsWith("\n\n")) {
                // On a failure the text must match completely, so no part of the engine's message
                // can have been added to it.
                QCOMPARE(m.texts().first(), meldung.trimmed());
                QVERIFY(m.shown().first().details.contains("LBesuch"));
            }
        }
        QCOMPARE(k.aufrufe.contains("sortiere Name"), sortiert);
        // The chosen field is remembered even when the search finds nothing or fails.
        QCOMPARE(stamm2("ISuche3"), feld);
        // The first data row types 10.3.26 as start and 1.3.2026 as end, so the two must have been
        // exchanged before they reached these globals.
        QVERIFY(DatumVon <= DatumBis);
    }

    // Cancelling keeps the chosen column for the next opening; nothing is searched.
    void datumsSucheAbbruch() {
        SuchFixture f;
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        // Two scripts for the same dialog are used up in order: this one at the first opening, the
        // next at the second.
        s.on("ISuche3", [](QDialog* d) {
            kind<QComboBox>(d, "FeldCombo1")->setCurrentIndex(5);
            QTest::keyClick(kind<QComboBox>(d, "FeldCombo1"), Qt::Key_Escape);
        });
        s.on("ISuche3", [](QDialog* d) {
            QCOMPARE(kind<QComboBox>(d, "FeldCombo1")->currentIndex(), 5);
            klicke(d, "BtnAbr1");
        });
        b.fuehreAus("SuchenachDatum1", k);
        // Checked between the two runs, so the value can only come from the opening that was left
        // with Esc.
        QCOMPARE(stamm2("ISuche3"), 5);
        b.fuehreAus("SuchenachDatum1", k);
        QVERIFY(k.aufrufe.isEmpty());
        // 305 is the number of addresses in the complete list, so nothing was narrowed.
        QCOMPARE(AnzahlAdressen, 305);
    }

    // The editor searches: the list of editors, an apostrophe in a name, a failure keeps the dialog open.
    void bearbeiterSuche() {
        SuchFixture f;
        db::Database& a = SuchFixture::datenbank("ADRDAT");
        // Inserted out of order, so that the sorted list expected in the dialog cannot come from
        // the order of entry.
        for (const char* n : {"Zoe", "O'Neil", "anna", "Ärger"})
            a.exec("INSERT INTO a1bea (BName) VALUES (?)", {}, {QString::fromUtf8(n)});
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        MessageScript m;
        s.on("SuchErfasst1", [](QDialog* d) {
            auto* c = kind<QComboBox>(d, "AdvComboBox1");
            QCOMPARE(d->windowTitle(), QString("Suche - erfasst von"));
            QStringList eintraege;
            for (int i = 0; i < c->count(); ++i)
                eintraege << c->itemText(i);
            // Sorted as a reader expects. By character codes "Zoe" would come before "anna", and
            // "Ärger" would come last.
            QCOMPARE(eintraege, (QStringList{"anna", "Ärger", "O'Neil", "Zoe"}));
            c->setCurrentText("O'Neil");
            // Only the start is typed; the end keeps the value the dialog gave it.
            tippeMitFokus(kind<ui::DateField>(d, "cxDateEdit1"), "1.3.26");
            klicke(d, "BtnOk1");
        });
        b.fuehreAus("erfasstvon1", k);
        QCOMPARE(SuchFixture::listenNamen(), QStringList{"O'Brien"});
        QVERIFY(m.texts().isEmpty());
        QCOMPARE(k.aufrufe, QStringList{"sortiere Name"});

        // Nothing changed by Zoe today: the message, and the list as it was.
        k.aufrufe.clear();
        s.on("SuchGeaendert1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Suche - geändert von"));
            // The dates stay as the dialog set them, so only the editor's name is chosen here.
            kind<QComboBox>(d, "AdvComboBox1")->setCurrentText("Zoe");
            klicke(d, "BtnOk1");
        });
        b.fuehreAus("gendertvon1", k);
        QCOMPARE(m.texts(), QStringList{"nichts gefunden"});
        // What comes back is the list before this search, already narrowed to one row by the first
        // one, not the complete file.
        QCOMPARE(SuchFixture::listenNamen(), QStringList{"O'Brien"});
        QCOMPARE(k.aufrufe, QStringList{"sortiere Name"});

        // A file without the editor stamps: the failure names the range and the engine's message, the
        // dialog stays open for another try.
        SuchFixture::alteDatei("Alt");
        SuchFixture::zeigeDatei("Alt");
        // The script keeps collecting messages, so the earlier one has to go before the next
        // count.
        m.clear();
        k.aufrufe.clear();
        // The file shown and the file named by the context must agree, so this part of the test
        // needs a context of its own for "Alt".
        struct : KontextAttrappe {
            QString datei() const override { return "Alt"; }
        } alt;
        s.on("SuchErfasst1", [&](QDialog* d) {
            kind<QComboBox>(d, "AdvComboBox1")->setCurrentText("anna");
            // Typed in reverse on purpose: the message checked below must name the first of March
            // as the start.
            tippeMitFokus(kind<ui::DateField>(d, "cxDateEdit1"), "2.3.26");
            tippeMitFokus(kind<ui::DateField>(d, "cxDateEdit2"), "1.3.26");
            klicke(d, "BtnOk1");
            // After a failure the dialog stays, so the test leaves it with the cancel button.
            QVERIFY(d->isVisible());
            klicke(d, "BtnAbr1");
        });
        b.fuehreAus("erfasstvon1", alt);
        QCOMPARE(m.texts().size(), 1);
        QCOMPARE(m.texts().first(),
                 "Bearbeiter: anna\nvon Datum: 01.03.2026\nbis Datum: 02.03.2026\n\nnicht gefunden.");
        QVERIFY(m.shown().first().details.contains("PErfasst"));
        QCOMPARE(SuchFixture::listenNamen(), QStringList{"Alt"});
        // Neither the failure nor the cancelling afterwards may sort or position the list.
        QVERIFY(alt.aufrufe.isEmpty());
    }

    // The field and customer-number searches: found, not found (the dialog stays), "%" and "_" as
    // characters, own addresses; the list is sorted by the column and stands on the address.
    void feldSuche_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spalte");
        // clang-format off
        QTest::newRow("name, any case")     << "Suche1" << 4  << "mül"   << false << "MÜLLER"  << "Name";
        QTest::newRow("own addresses")      << "Suche1" << 4  << "MÜL"   << true  << "Müller"  << "Name";
        QTest::newRow("percent as written") << "Suche1" << 0  << "100%"  << false << "Müller"  << "Firma1";
        QTest::newRow("apostrophe")         << "Suche1" << 4  << "O'"    << false << "O'Brien" << "Name";
        QTest::newRow("not in the middle")  << "Suche1" << 4  << "ller"  << false << ""        << "";
        // A field of -1 stands for the customer number search, whose dialog has no field list to
        // choose from.
        QTest::newRow("customer number")    << "SuchenachKundennummer1" << -1 << "K-100" << false << "O'Brien" << "KdNr";
        // "K-10" is only the beginning of "K-100"; the number search wants the complete number.
        QTest::newRow("number, not a part") << "SuchenachKundennummer1" << -1 << "K-10"  << false << ""        << "";
        // clang-format on
    }
    void feldSuche() {
        QFETCH(QString, befehl);
        QFETCH(int, feld);
        QFETCH(QString, wert);
        QFETCH(bool, eigene);
        QFETCH(QString, name);
        QFETCH(QString, spalte);
        SuchFixture f;
        if (eigene) SuchFixture::anmelden(true);
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        MessageScript m;
        const char* dialog = feld < 0 ? "SuchKdNr1" : "ISuche2";
        s.on(dialog, [&](QDialog* d) {
            if (feld >= 0) kind<QComboBox>(d, "FeldCombo1")->setCurrentIndex(feld);
            auto* e = kind<QLineEdit>(d, "AdvEdit1");
            // This first click must give the message about the missing value and leave the dialog
            // open, because the real search follows in the same opening.
            klicke(d, "BtnOk1"); // nothing typed yet
            tippeMitFokus(e, wert);
            klicke(d, "BtnOk1");
            if (name.isEmpty()) {
                QVERIFY(d->isVisible());
                // A value that was not found is cleared from the field, ready for the next one.
                QVERIFY(e->text().isEmpty());
                klicke(d, "BtnAbr1");
            }
        });
        // Reset so that the key checked below must come from this run and not from an earlier data
        // row.
        AktAdr1Lfdnr = 0;
        b.fuehreAus(befehl.toLatin1().constData(), k);
        // The two dialogs word this message differently, so the expected text depends on which one
        // was opened.
        QStringList erwartet{feld < 0 ? "Es wurde kein Suchwert angegeben."
                                      : "...es wurde kein Suchwert angegeben..."};
        if (name.isEmpty()) {
            erwartet << "...nichts gefunden...";
            QVERIFY(k.aufrufe.isEmpty());
        } else {
            const qint64 n = SuchFixture::lfdnr(name);
            QCOMPARE(AktAdr1Lfdnr, n);
            // The whole list is compared, so the order counts as well: first sort by the column,
            // then position on the address.
            QCOMPARE(k.aufrufe, (QStringList{"sortiere " + spalte, QString("positioniere %1").arg(n)}));
        }
        QCOMPARE(m.texts(), erwartet);
        // The list itself is not narrowed.
        QCOMPARE(AnzahlAdressen, 305);
        // Only the field search has a choice to remember.
        if (feld >= 0) QCOMPARE(stamm2("ISuche2"), feld);
    }

    // A field number past the sortable columns (the customer number's, 11) keeps the list's order; an
    // address the list does not hold leaves it on its first row, as every other field does.
    void feldSucheOhneSpalteAufErsterZeile() {
        SuchFixture f;
        Befehle b;
        KontextAttrappe k;
        k.zeigtGefundene = false;
        // Replaces the dialog with a function that does what the command relies on: it leaves the
        // found key in AktAdr1Lfdnr and returns the field number.
        Fensterregister::instanz().addOeffner("TISuche2", [](const Fensterregister::Aufruf&) {
            AktAdr1Lfdnr = 999999;
            return 11;
        });
        db::Query& q = DM1->tblQAdresse1;
        q.first();
        const qint64 erste = q.fieldByName("Lfdnr").asInteger();
        // The list is moved to its end first; otherwise standing on the first row afterwards would
        // prove nothing.
        q.last();
        QVERIFY(q.fieldByName("Lfdnr").asInteger() != erste);
        // Set to the opposite of the expected outcome, so the command itself has to change it.
        AbfrageOk = true;
        b.fuehreAus("Suche1", k);
        QCOMPARE(k.aufrufe, QStringList{"positioniere 999999"});
        QVERIFY(!AbfrageOk);
        QCOMPARE(q.fieldByName("Lfdnr").asInteger(), erste);
        Befehle wieder; // the search's own dialog again
    }

    // The positioning's outcome is left in AbfrageOk: an address found in the file but outside the
    // narrowed list is not positioned on.
    void feldSucheMeldetPositionierung_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<bool>("gelistet");
        QTest::newRow("field, listed") << "Suche1" << true;
        QTest::newRow("field, outside the list") << "Suche1" << false;
        QTest::newRow("number, listed") << "SuchenachKundennummer1" << true;
        QTest::newRow("number, outside the list") << "SuchenachKundennummer1" << false;
    }
    void feldSucheMeldetPositionierung() {
        QFETCH(QString, befehl);
        QFETCH(bool, gelistet);
        SuchFixture f;
        Befehle b;
        KontextAttrappe k;
        k.zeigtGefundene = gelistet;
        DialogScript s;
        MessageScript m;
        const bool nummer = befehl != "Suche1";
        s.on(nummer ? "SuchKdNr1" : "ISuche2", [&](QDialog* d) {
            if (!nummer) kind<QComboBox>(d, "FeldCombo1")->setCurrentIndex(4);
            // Both values lead to the same address, so one check of the key serves both commands.
            tippe(kind<QLineEdit>(d, "AdvEdit1"), nummer ? "K-100" : "O'");
            klicke(d, "BtnOk1");
        });
        // Starts with the wrong answer in each data row, so a command that leaves AbfrageOk alone
        // fails the test.
        AbfrageOk = !gelistet;
        b.fuehreAus(befehl.toLatin1().constData(), k);
        // The key is set even when the list does not hold the address; only AbfrageOk tells the
        // two cases apart.
        QCOMPARE(AktAdr1Lfdnr, SuchFixture::lfdnr("O'Brien"));
        QCOMPARE(AbfrageOk, gelistet);
        QCOMPARE(m.texts(), QStringList());
    }

    // A field number outside the list keeps the list's order; the address is still positioned on.
    void feldSucheAusserhalbDerListe_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("sortiert"); // empty: not re-sorted
        // The boundary: 10 is the last field number with a column to sort by, and 11 in the next
        // row has none.
        QTest::newRow("last entry") << 10 << "KdNr";
        QTest::newRow("one past the list") << 11 << "";
        QTest::newRow("far outside") << 1000 << "";
    }
    void feldSucheAusserhalbDerListe() {
        QFETCH(int, tag);
        QFETCH(QString, sortiert);
        SuchFixture f;
        Befehle b;
        const qint64 n = SuchFixture::lfdnr("O'Brien");
        // The opener returns the field number directly, which allows values that could not be
        // chosen in the dialog's list. It stays in the shared register until a later Befehle
        // registers the search's dialog again.
        Fensterregister::instanz().addOeffner("TISuche2", [&](const Fensterregister::Aufruf&) {
            AktAdr1Lfdnr = n;
            return tag;
        });
        KontextAttrappe k;
        MessageScript m;
        b.fuehreAus("Suche1", k);
        QStringList erwartet{QString("positioniere %1").arg(n)};
        // Sorting comes before positioning, hence at the front.
        if (!sortiert.isEmpty()) erwartet.prepend("sortiere " + sortiert);
        QCOMPARE(k.aufrufe, erwartet);
        QCOMPARE(m.texts(), QStringList());
    }

    // A field search on a column the file lacks is a failure, said with the engine's message.
    void feldSucheAlteDatei() {
        SuchFixture f;
        SuchFixture::alteDatei("Alt");
        Befehle b;
        struct : KontextAttrappe {
            QString datei() const override { return "Alt"; }
        } k;
        DialogScript s;
        MessageScript m;
        s.on("ISuche2", [](QDialog* d) {
            // Entry 8 is the column SuchwertA, which the older file does not have.
            kind<QComboBox>(d, "FeldCombo1")->setCurrentIndex(8);
            tippeMitFokus(kind<QLineEdit>(d, "AdvEdit1"), "x");
            klicke(d, "BtnOk1");
            QVERIFY(d->isVisible());
            // After a failure the typed value is kept, whereas a value that was merely not found
            // is cleared.
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit1")->text(), QString("x"));
            QTest::keyClick(kind<QLineEdit>(d, "AdvEdit1"), Qt::Key_Escape);
        });
        b.fuehreAus("Suche1", k);
        QCOMPARE(m.texts().size(), 1);
        QCOMPARE(m.texts().first(), "...nichts gefunden...");
        QVERIFY(m.shown().first().details.contains("SuchwertA"));
        QCOMPARE(stamm2("ISuche2"), 8);
    }

    // The partial search: ticked columns in the list, the phone digits, own addresses, the mode kept.
    void teilSuche_data() {
        QTest::addColumn<QStringList>("haken");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QStringList>("namen"); // empty: the whole file as before
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<bool>("sortiert");
        // clang-format off
        QTest::newRow("phone and name")       << QStringList{"Fon1", "Name"} << 0 << "(221) 12" << false << QStringList{"Maier_2", "MÜLLER", "O'Brien"} << QStringList{} << true;
        // Mode 1 looks for "m" anywhere in either column, and the login still reduces the result
        // to one address.
        QTest::newRow("own addresses")        << QStringList{"Fon1", "Name"} << 1 << "m"        << true  << QStringList{"Müller"} << QStringList{} << true;
        // The underscore matches any one character here, while the field search takes it as
        // written.
        QTest::newRow("wildcards as typed")   << QStringList{"Name"}         << 2 << "M_ller"   << false << QStringList{"MÜLLER", "Müller"} << QStringList{} << true;
        // Letters leave nothing to compare with a phone column. The list stays complete, with no
        // message, but is still sorted.
        QTest::newRow("letters, phone only")  << QStringList{"Fon1"}         << 0 << "abc"      << false << QStringList{} << QStringList{} << true;
        QTest::newRow("nothing found")        << QStringList{"Ort"}          << 2 << "Paris"    << false << QStringList{} << QStringList{"Paris nicht gefunden."} << true;
        // Without a value there is no search and therefore no sorting, yet the chosen mode is
        // still stored.
        QTest::newRow("no value")             << QStringList{"Ort"}          << 0 << ""         << false << QStringList{} << QStringList{"...es wurde kein Suchwert angegeben..."} << false;
        // clang-format on
    }
    void teilSuche() {
        QFETCH(QStringList, haken);
        QFETCH(int, modus);
        QFETCH(QString, wert);
        QFETCH(bool, eigene);
        QFETCH(QStringList, namen);
        QFETCH(QStringList, meldungen);
        QFETCH(bool, sortiert);
        SuchFixture f;
        if (eigene) SuchFixture::anmelden(true);
        const QStringList vorher = SuchFixture::listenNamen();
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        MessageScript m;
        s.on("TeilSuche2", [&](QDialog* d) {
            auto* liste = kind<QListWidget>(d, "CheckListBox1");
            for (int i = 0; i < liste->count(); ++i)
                if (haken.contains(liste->item(i)->data(Qt::UserRole).toString()))
                    liste->item(i)->setCheckState(Qt::Checked);
            // The mode buttons are named after their number, so mode 2 is RadioGroup1_2.
            kind<QRadioButton>(d, QString("RadioGroup1_%1").arg(modus).toLatin1().constData())->click();
            tippeMitFokus(kind<QLineEdit>(d, "AdvEdit1"), wert);
            klicke(d, "BtnOk1");
        });
        b.fuehreAus("SucheinverschiedenenFeldern1", k);
        QCOMPARE(SuchFixture::listenNamen(), namen.isEmpty() ? vorher : namen);
        QCOMPARE(m.texts(), meldungen);
        // Found rows always imply sorting; sortiert decides only for the data rows that expect no
        // names.
        QCOMPARE(k.aufrufe.contains("sortiere Name"), sortiert || !namen.isEmpty());
        QCOMPARE(stamm2("TeilSWo"), modus);
        QCOMPARE(AnzahlAdressen, DM1->tblQAdresse1.recordCount());
    }

    // Cancelled or not, the search in several fields leaves the list on its first row.
    void teilSucheAbgebrochenZurErstenZeile() {
        SuchFixture f;
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        db::Query& liste = DM1->tblQAdresse1;
        liste.first();
        const qint64 erste = liste.currentKey();
        // Leaves the first row on purpose, so that a return to it can be seen.
        liste.last();
        QVERIFY(liste.currentKey() != erste);
        s.on("TeilSuche2", [](QDialog* d) { klicke(d, "BtnAbr1"); });
        b.fuehreAus("SucheinverschiedenenFeldern1", k);
        QCOMPARE(liste.currentKey(), erste);
        QCOMPARE(AnzahlAdressen, 305);
        QVERIFY(k.aufrufe.isEmpty());
    }

    // A column renamed by another workstation while the dialog is open: the search fails, says so with
    // the engine's message, and the previous list comes back.
    void teilSucheFehler() {
        SuchFixture f;
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        MessageScript m;
        s.on("TeilSuche2", [&](QDialog* d) {
            auto* liste = kind<QListWidget>(d, "CheckListBox1");
            for (int i = 0; i < liste->count(); ++i)
                if (liste->item(i)->data(Qt::UserRole).toString() == "Eigene3")
                    liste->item(i)->setCheckState(Qt::Checked);
            // Renamed after the dialog has filled its list and the old name is ticked, so the
            // search asks for a column that is no longer there.
            SuchFixture::datenbank("ADRESSE").renameField(kDatei, "Eigene3", "Kundenwunsch");
            tippeMitFokus(kind<QLineEdit>(d, "AdvEdit1"), "Bio");
            klicke(d, "BtnOk1");
        });
        b.fuehreAus("SucheinverschiedenenFeldern1", k);
        QCOMPARE(m.texts().size(), 1);
        // The text is the same as for a value that was not found; only the details show that the
        // search failed.
        QCOMPARE(m.texts().first(), "Bio nicht gefunden.");
        QVERIFY(m.shown().first().details.contains("Eigene3"));
        // The complete list is back, with its count and the open state checked next.
        QCOMPARE(AnzahlAdressen, 305);
        QVERIFY(DateiOffen);
        QVERIFY(k.aufrufe.isEmpty());
    }

    // "alles markieren" ticks every column, "alle Markierungen zurück" none; with data, as a user sees it.
    void teilSucheMarkierenUndBild() {
        SuchFixture f;
        Befehle b;
        KontextAttrappe k;
        DialogScript s;
        s.on("TeilSuche2", [](QDialog* d) {
            auto* w = static_cast<TTeilSuche2*>(d);
            klicke(d, "Button1");
            // Compared with the list's own length, so the test holds however many columns the file
            // has.
            QCOMPARE(w->angehakteSpalten().size(), w->CheckListBox1->count());
            QVERIFY(w->CheckListBox1->count() > 50);
            klicke(d, "Button2");
            QVERIFY(w->angehakteSpalten().isEmpty());
            // Ticks entries 0, 2 and 4, so the picture shows ticked and unticked columns side by
            // side.
            for (int i = 0; i < 6; i += 2)
                w->CheckListBox1->item(i)->setCheckState(Qt::Checked);
            tippeMitFokus(w->AdvEdit1, "Müller");
            SCREENSHOT_CHECK(d, "teilsuche");
            klicke(d, "BtnAbr1");
        });
        b.fuehreAus("SucheinverschiedenenFeldern1", k);
        // The dialog was cancelled, so neither the ticks nor the typed value may have reached the
        // list.
        QVERIFY(k.aufrufe.isEmpty());
    }
};

// Supplies main() with the application object that the dialogs need. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSucheDialoge)
#include "test_suche_dialoge.moc"
