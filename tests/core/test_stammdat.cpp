/*
 * Runs the modal TStammDat1 dialog through StammdatenBearbeiten and compares what the databases
 * hold before and after. Each test starts from a new CoreFixture with the DM1 tables tblStamm1 and
 * tblStamm2 open. A dialog test registers handlers with a DialogScript first, because the call
 * then blocks in the modal dialog and the handlers act as the user; a MessageScript collects the
 * notices meanwhile. Results are mostly read past the dialog, with SQL or a separate cursor, so
 * that they show what was really stored. Two tests need no dialog: one for the colour box alone
 * and one for the fields and types of the settings tables.
 */
#include "CoreFixture.h"
#include "Screenshots.h"
#include "core/Globfunk1.h"
#include "core/StammDat1.h"
#include "platform/db/Secret.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include <QtWidgets/QtWidgets>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Every field of the first row, as stored.
QVariantMap zeile(db::Database& d, const QString& table) {
    // The cursor is local, so reading a row does not move the DM1 tables the dialog works on. The
    // map is keyed by field name, which makes the comparison independent of the column order.
    db::Table t;
    t.setDatabase(&d);
    t.setTableName(table);
    t.open();
    t.first();
    QVariantMap m;
    for (int i = 0; i < t.fieldCount(); ++i)
        m.insert(t.field(i).fieldName(), t.field(i).value());
    return m;
}

// The settings rows at one moment. Taken before and after a dialog run, two of them show whether
// any field of the four tables changed.
struct Stand {
    QVariantMap s1, s2, st, mail;
    // The defaulted comparison covers all four maps, so a QCOMPARE of two states fails on a
    // difference in a single field.
    bool operator==(const Stand&) const = default;
};

// Looks a child up by object name and widget type together, so a right name with a wrong type
// fails too. qFatal ends the whole test program; the check macros are no use here, as they leave
// the function without the pointer it has to return.
template <class W> W* kind(QDialog* d, const char* name) {
    W* w = d->findChild<W*>(name);
    if (!w) qFatal("no %s", name);
    return w;
}

// click() runs the directly connected slots before it returns, so the next line of a handler
// already sees the result, such as a corrected edit field.
void klick(QDialog* d, const char* name) {
    kind<QPushButton>(d, name)->click();
}

} // namespace

// The fixture in f is renewed for every test function and every data row, so a test may overwrite
// the settings without putting them back.
class TestStammDat : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreFixture> f;

    // Aggregate initialisation: the order in the braces has to follow the members of Stand. The
    // rows come from two databases, a1stamm1 and a1eMail from TdbDatabase3, a1stamm2 and
    // stammtermin from TdbDatabase2.
    Stand stand() {
        return {zeile(f->dbs->TdbDatabase3, "a1stamm1"), zeile(f->dbs->TdbDatabase2, "a1stamm2"),
                zeile(f->dbs->TdbDatabase2, "stammtermin"), zeile(f->dbs->TdbDatabase3, "a1eMail")};
    }
    // Writes past the open DM1 cursors. The callers do this before StammdatenBearbeiten, so that
    // the dialog finds the prepared values when it opens.
    void setze(db::Database& d, const QString& sql, const QVariantMap& werte = {}) { d.exec(sql, werte); }

private slots:
    // Qt Test calls this before each test function and data row. If one of the checks fails, the
    // test itself is not run, so the tests can rely on both tables being open.
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        QVERIFY(OpenTabelle(DM1->tblStamm1, "ADRDAT", "a1stamm1"));
        QVERIFY(OpenTabelle(DM1->tblStamm2, "A1DAT", "a1stamm2"));
        ProduktTitel = "Kalvors Belvana";
    }
    // Destroys the fixture right after the test, also after a failed one. Left to the assignment
    // in init, the new fixture would be built while the old one still existed.
    void cleanup() { f.reset(); }

    // Opens the dialog on unusual values, saves twice without touching a control and expects the
    // four rows back unchanged, ServerPort excepted. A control that is not loaded, or that writes
    // back its own default, shows up as a difference.
    void openAndSaveKeepsEverySetting() {
        // Unusual values everywhere, the hidden controls and the e-mail page included.
        setze(f->dbs->TdbDatabase2,
              "UPDATE a1stamm2 SET CAlarm = 1, RTaste = 0, BAutoBackup = 1, CBSortIdx = 1, GFa1 = :g1, GFa2 "
              "= :g2, "
              "KBox = 2, GMBC = 300, SWA = 'Vorname+Nachname', SWB = 'Branche', ELPfad = '/bilder/logo.png'",
              {{":g1", 0x123456}, {":g2", int(0xFF00000F)}});
        // One time is set and the other is NULL, so the round trip covers both a stored time and a
        // missing one.
        setze(f->dbs->TdbDatabase2,
              "UPDATE stammtermin SET TAZAOT = 1, TGebA = 1, TeC = :c, VorAnfT = '07:30:00', VorEndT = NULL",
              {{":c", 0x0A0B0C}});
        setze(f->dbs->TdbDatabase3,
              "UPDATE a1stamm1 SET IKdNr = 4711, PBuffer = 7, WHilfe = '/usr/bin/wahl'");
        // The NULL port is the one value the save may fill in. The password goes in sealed, so the
        // row comparison at the end is over the sealed bytes.
        setze(f->dbs->TdbDatabase3,
              "UPDATE a1eMail SET ServerAdr = 'smtp.example.org', ServerPort = NULL, Benutzername = 'anna', "
              "BAnrede = 0, Passwort = :p",
              {{":p", db::sealSecret("geheim", installation::tablePassword())}});
        // Has to come after the updates: it is the state that the dialog loads and that the save
        // must reproduce.
        const Stand vorher = stand();

        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        QString port;
        // Runs inside the modal dialog. A failed check in here returns from the lambda only, not
        // from the test function, but the test still counts as failed.
        dialogs.on("TStammDat1", [&](QDialog* d) {
            QCOMPARE(kind<QComboBox>(d, "ComboBox1")->currentText(), QString("Vorname+Nachname"));
            QCOMPARE(kind<QLineEdit>(d, "Edit1")->text(), QString("4711"));
            // The page with index 2 exists but is hidden, so the page after it keeps index 3. Code
            // that selects pages by index must leave 2 out.
            QVERIFY(!kind<QTabWidget>(d, "PageControl1")->isTabVisible(2));
            QCOMPARE(kind<QTabWidget>(d, "PageControl1")->currentIndex(), 0);
            klick(d, "BitBtn1");
            // The stored port was NULL; after the first save the field must show 25, the same
            // number that is checked in the table below.
            port = kind<QLineEdit>(d, "Edit5")->text();
            klick(d, "BitBtn1"); // twice: the same values, the notice twice
            // BitBtn1 saves and leaves the dialog open, which is what makes a second save
            // possible; BitBtn3 leaves it.
            QVERIFY(d->isVisible());
            klick(d, "BitBtn3");
        });
        StammdatenBearbeiten(nullptr);
        // No handler left over proves that the dialog did open. Without this, the checks inside
        // the lambda could be skipped unnoticed.
        QCOMPARE(dialogs.pendingHandlers(), 0);
        QCOMPARE(msgs.texts(), QStringList(2, "Ihre Stammdaten wurden gespeichert."));
        QCOMPARE(port, QString("25"));

        Stand nachher = stand();
        QCOMPARE(nachher.mail.value("ServerPort").toInt(), 25);
        // The new port has been checked on its own, so the old NULL is put back into the copy and
        // the rest of the row can be compared as a whole.
        nachher.mail["ServerPort"] = vorher.mail.value("ServerPort");
        QCOMPARE(nachher.s1, vorher.s1);
        QCOMPARE(nachher.s2, vorher.s2);
        QCOMPARE(nachher.st, vorher.st);
        QCOMPARE(nachher.mail, vorher.mail);
        // Both tables must be closed again once the dialog is gone.
        QVERIFY(!DM1->tblStammT1.active());
        QVERIFY(!DM1->tbleMail1.active());
    }

    // A stored name that is one of the nine is shown as it is; any other falls back to
    // "Abteilung". The match respects letter case, so "nachname" counts as unknown.
    void searchValueFieldsAreOneOfTheNine_data() {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("gezeigt");
        QTest::newRow("one of them") << "Gruppe"
                                     << "Gruppe";
        QTest::newRow("other field") << "Ort"
                                     << "Abteilung";
        QTest::newRow("letter case") << "nachname"
                                     << "Abteilung";
        QTest::newRow("empty") << ""
                               << "Abteilung";
    }
    // Opening and saving alone replaces a name outside the list: with "Ort" stored, both boxes
    // show "Abteilung", and BitBtn1 writes "Abteilung" to SWA and SWB.
    void searchValueFieldsAreOneOfTheNine() {
        QFETCH(QString, gespeichert);
        QFETCH(QString, gezeigt);
        // One bound value fills both columns, so a single data row tests both boxes.
        setze(f->dbs->TdbDatabase2, "UPDATE a1stamm2 SET SWA = :a, SWB = :a", {{":a", gespeichert}});
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        dialogs.on("TStammDat1", [&](QDialog* d) {
            auto* box = kind<QComboBox>(d, "ComboBox1");
            QCOMPARE(box->currentText(), gezeigt);
            QCOMPARE(box->count(), 9);
            // Together with the count of nine this means that no tenth name can be typed in.
            QVERIFY(!box->isEditable());
            QCOMPARE(kind<QComboBox>(d, "ComboBox2")->currentText(), gezeigt);
            klick(d, "BitBtn1");
        });
        StammdatenBearbeiten(nullptr);
        QCOMPARE(f->dbs->TdbDatabase2.scalar("SELECT SWA FROM a1stamm2").toString(), gezeigt);
        QCOMPARE(f->dbs->TdbDatabase2.scalar("SELECT SWB FROM a1stamm2").toString(), gezeigt);
    }

    // The last column is IKdNr after the save. The two refused entries keep 50, the number the
    // test stores beforehand; 99999999999 consists of digits only but is above 2147483647, the
    // largest 32-bit integer.
    void customerNumberEntry_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<int>("gespeichert");
        QTest::newRow("number") << "1200"
                                << "Ihre Stammdaten wurden gespeichert." << 1200;
        QTest::newRow("empty gives 1") << ""
                                       << "Ihre Stammdaten wurden gespeichert." << 1;
        QTest::newRow("no number") << "12a"
                                   << "'12a' ist kein gültiger Integerwert" << 50;
        QTest::newRow("too big") << "99999999999"
                                 << "'99999999999' ist kein gültiger Integerwert" << 50;
    }
    // Changes a tick box along with the number and saves once. A refused number must stop the
    // whole save, not just its own field.
    void customerNumberEntry() {
        QFETCH(QString, eingabe);
        QFETCH(QString, meldung);
        QFETCH(int, gespeichert);
        setze(f->dbs->TdbDatabase3, "UPDATE a1stamm1 SET IKdNr = 50");
        const Stand vorher = stand();
        // Told from the text: the success notice starts with "Ihre", the errors with the quoted
        // entry. A data row with another success text would be taken for an error.
        const bool fehler = !meldung.startsWith("Ihre");
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        QString danach;
        dialogs.on("TStammDat1", [&](QDialog* d) {
            // This box is stored as NKdVor in a1stamm2, in another database than the number. It
            // shows whether a refused entry still lets part of the settings through.
            kind<QCheckBox>(d, "CheckBox1")->setChecked(true);
            kind<QLineEdit>(d, "Edit1")->setText(eingabe);
            klick(d, "BitBtn1");
            // Read after the click: an empty entry has been replaced by 1, while a refused one
            // stays as typed, so that the user can correct it.
            danach = kind<QLineEdit>(d, "Edit1")->text();
            QVERIFY(d->isVisible());
        });
        StammdatenBearbeiten(nullptr);
        QCOMPARE(msgs.texts(), QStringList{meldung});
        // Index 0 is valid here because the comparison before it requires exactly one message.
        QCOMPARE(msgs.shown()[0].type, fehler ? ui::MsgType::Error : ui::MsgType::Information);
        QCOMPARE(danach, eingabe.isEmpty() ? QString("1") : eingabe);
        QCOMPARE(f->dbs->TdbDatabase3.scalar("SELECT IKdNr FROM a1stamm1").toInt(), gespeichert);
        if (fehler)
            QCOMPARE(stand(), vorher); // not even the tick box
        else
            QCOMPARE(f->dbs->TdbDatabase2.scalar("SELECT NKdVor FROM a1stamm2").toInt(), 1);
    }

    // Leaves the dialog by both ways out, first BitBtn3 and then Escape, each time after a look or
    // a change but without a save. The rows must stay as they were and no message may appear.
    void backDiscardsTheEntries() {
        const Stand vorher = stand();
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        dialogs.on("TStammDat1", [](QDialog* d) {
            kind<QCheckBox>(d, "CheckBox14")->setChecked(true);
            kind<QComboBox>(d, "ComboBox1")->setCurrentIndex(4);
            kind<QLineEdit>(d, "cxTextEdit1")->setText("/usr/bin/anders");
            klick(d, "BitBtn3");
        });
        // Starts as true, so the check at the end also fails if the second handler never ran.
        bool gezeigt = true;
        // Handlers for the same dialog name are used up in the order they were registered, one for
        // each opening. This one sees the dialog opened again and checks that the tick from the
        // first run is gone.
        dialogs.on("TStammDat1", [&](QDialog* d) {
            gezeigt = kind<QCheckBox>(d, "CheckBox14")->isChecked();
            // The key goes to an edit field, not to the dialog: an Escape that the field does not
            // use passes up to QDialog, which rejects on it.
            QTest::keyClick(kind<QLineEdit>(d, "cxTextEdit1"), Qt::Key_Escape);
        });
        StammdatenBearbeiten(nullptr);
        StammdatenBearbeiten(nullptr);
        QVERIFY(!gezeigt);
        QCOMPARE(stand(), vorher);
        QVERIFY(msgs.texts().isEmpty());
    }

    // The arrow keys on the tabs pass over the hidden page: it is never shown, always a tab is marked.
    void arrowKeysPassOverTheHiddenPage() {
        ui::testing::DialogScript dialogs;
        QList<int> seiten;
        dialogs.on("TStammDat1", [&](QDialog* d) {
            auto* tabs = kind<QTabWidget>(d, "PageControl1");
            QTabBar* leiste = tabs->tabBar();
            leiste->setFocus();
            // Starting on page 0, Right gives 1, the next Right passes over the hidden 2 and gives
            // 3, then Left gives 1 and Left gives 0.
            for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
                QTest::keyClick(leiste, k);
                seiten << tabs->currentIndex();
                QVERIFY(leiste->isTabVisible(leiste->currentIndex()));
            }
            klick(d, "BitBtn3");
        });
        StammdatenBearbeiten(nullptr);
        QCOMPARE(seiten, QList<int>({1, 3, 1, 0}));
    }

    // Colours outside the named list show a swatch and a word, not a hex code; the value stays.
    void colourBoxNamesEveryColour() {
        TFarbBox box;
        // The cast keeps the list one type: 0xFF00000F is too big for an int and would be
        // unsigned. As an int it is negative, and farbe() has to give back that same negative
        // number.
        for (int farbe : {0xF0F0F0, int(0xFF00000F), 0x000000}) {
            box.setFarbe(farbe);
            QVERIFY2(!box.currentText().startsWith('#'), qPrintable(box.currentText()));
            // The icon belongs to the current entry, so this also fails if setFarbe leaves the box
            // without a selection.
            QVERIFY(!box.itemIcon(box.currentIndex()).isNull());
            QCOMPARE(box.farbe(), farbe);
        }
        // The same box is set again to colours it has already shown, so the words must also be
        // right on a second visit.
        box.setFarbe(0xF0F0F0);
        QCOMPARE(box.currentText(), QString("eigene Farbe"));
        box.setFarbe(0x000000);
        QCOMPARE(box.currentText(), QString("Schwarz"));
    }

    // Changes controls of several kinds, saves once and reads the rows back. It pins down which
    // control belongs to which field, a link that the control names do not show.
    void changedSettingsReachTheirFields() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        dialogs.on("TStammDat1", [](QDialog* d) {
            kind<QCheckBox>(d, "CheckBox14")->setChecked(true);   // PwStart
            kind<QCheckBox>(d, "CheckBox24")->setChecked(true);   // StartTg
            kind<QCheckBox>(d, "cxCheckBox3")->setChecked(false); // SLeiste
            // The fields behind the rest, in order: ComboBox2 is SWB, CBKBox1 is KBox, cxSpinEdit1
            // is GMBC, cxColorComboBox2 is AuC, cxRadioGroup3 is WAZAOT and cxTimeEdit2 is
            // VorEndT.
            kind<QComboBox>(d, "ComboBox2")->setCurrentIndex(8);
            kind<QComboBox>(d, "CBKBox1")->setCurrentIndex(2);
            kind<QSpinBox>(d, "cxSpinEdit1")->setValue(1000);
            kind<TFarbBox>(d, "cxColorComboBox2")->setFarbe(0x0000FF);
            kind<TRadioGruppe>(d, "cxRadioGroup3")->setItemIndex(1);
            kind<QTimeEdit>(d, "cxTimeEdit2")->setTime(QTime(18, 15));
            klick(d, "BitBtn1");
        });
        StammdatenBearbeiten(nullptr);
        const Stand s = stand();
        QCOMPARE(s.s2.value("PwStart").toInt(), 1);
        QCOMPARE(s.s2.value("StartTg").toInt(), 1);
        QCOMPARE(s.s2.value("SLeiste").toInt(), 0);
        // Index 8 is the last of the nine entries. The field stores the text, not the index, so
        // the order of the list could change without harm to stored settings.
        QCOMPARE(s.s2.value("SWB").toString(), QString("Nachname+Vorname"));
        QCOMPARE(s.s2.value("KBox").toInt(), 2);
        QCOMPARE(s.s2.value("GMBC").toInt(), 1000);
        QCOMPARE(s.st.value("AuC").toInt(), 0x0000FF);
        QCOMPARE(s.st.value("WAZAOT").toInt(), 1);
        QCOMPARE(s.st.value("VorEndT").toTime(), QTime(18, 15));
    }

    void pageStoredAtCloseSurvivesTheDialog() {
        // Index 3 is a card view the list does not offer: kept until the user picks an item.
        setze(f->dbs->TdbDatabase2, "UPDATE a1stamm2 SET KBox = 3");
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        dialogs.on("TStammDat1", [](QDialog* d) { klick(d, "BitBtn1"); });
        dialogs.on("TStammDat1", [](QDialog* d) {
            // Index 0 is the edge case: in the first run the unknown 3 must not turn into it, and
            // now a real pick of it must replace the 3.
            kind<QComboBox>(d, "CBKBox1")->setCurrentIndex(0);
            klick(d, "BitBtn1");
        });
        StammdatenBearbeiten(nullptr);
        QCOMPARE(f->dbs->TdbDatabase2.scalar("SELECT KBox FROM a1stamm2").toInt(), 3);
        StammdatenBearbeiten(nullptr);
        QCOMPARE(f->dbs->TdbDatabase2.scalar("SELECT KBox FROM a1stamm2").toInt(), 0);
    }

    // The first run types a password and saves, the second opens the dialog again and saves with
    // the password field empty. Empty means "keep the stored one", so it must not overwrite the
    // sealed bytes.
    void smtpPasswordIsSealedAndNeverShown() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        dialogs.on("TStammDat1", [](QDialog* d) {
            auto* pw = kind<QLineEdit>(d, "Edit6");
            QCOMPARE(pw->echoMode(), QLineEdit::Password);
            QTest::keyClicks(pw, "Sehr-Geheim!");
            klick(d, "BitBtn1");
        });
        // Starts with a text, so the empty result expected below can only come from the second
        // handler.
        QString gezeigt = "x";
        dialogs.on("TStammDat1", [&](QDialog* d) {
            gezeigt = kind<QLineEdit>(d, "Edit6")->text();
            // A change beside the password proves that the second save did write the row;
            // otherwise an unchanged password would say nothing.
            kind<QLineEdit>(d, "Edit2")->setText("mail.example.org");
            klick(d, "BitBtn1");
        });
        StammdatenBearbeiten(nullptr);
        const QByteArray gesiegelt =
            f->dbs->TdbDatabase3.scalar("SELECT Passwort FROM a1eMail").toByteArray();
        // Checked both ways: the typed text does not appear in the stored bytes, and openSecret
        // with the same table password gives it back.
        QVERIFY(!gesiegelt.contains("Sehr-Geheim"));
        QCOMPARE(db::openSecret(gesiegelt, installation::tablePassword()), QString("Sehr-Geheim!"));

        StammdatenBearbeiten(nullptr); // shown again and saved without touching the password
        QCOMPARE(gezeigt, QString());
        QCOMPARE(f->dbs->TdbDatabase3.scalar("SELECT Passwort FROM a1eMail").toByteArray(), gesiegelt);
        QCOMPARE(f->dbs->TdbDatabase3.scalar("SELECT ServerAdr FROM a1eMail").toString(),
                 QString("mail.example.org"));
    }

    void screenshots() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        dialogs.on("TStammDat1", [](QDialog* d) {
            auto* pages = kind<QTabWidget>(d, "PageControl1");
            // Index 2 is the hidden page. The picture names count from 1, so they end in 1, 2 and
            // 4.
            for (int i : {0, 1, 3}) {
                pages->setCurrentIndex(i);
                SCREENSHOT_CHECK(d, QString("belvana-stammdat1-%1").arg(i + 1));
            }
        });
        StammdatenBearbeiten(nullptr);
        QVERIFY(msgs.texts().isEmpty());
    }

    // The settings records with the fields and types the program reads and writes.
    void settingsTablesHaveTheirFields() {
        using T = db::FieldType;
        // Whole maps are compared per table, so a missing field, an additional one or a changed
        // type fails. Whoever changes a table has to change this list as well.
        const QMap<QString, QMap<QString, T>> soll{
            {"blveinst",
             {{"NPDaten", T::String},
              {"NPForm", T::String},
              {"LPDaten", T::String},
              {"Backup", T::String},
              {"Backupfile", T::String},
              {"QDPfad", T::String},
              {"DoPfad", T::String},
              {"ADoPfad", T::String},
              {"FStart", T::Boolean},
              {"WDir", T::String},
              {"Flag", T::Boolean},
              {"Version", T::String}}},
            {"a1stamm1",
             {{"IKdNr", T::Integer}, {"PBuffer", T::Integer}, {"WHilfe", T::String}, {"PZiffer", T::String}}},
            {"a1stamm2",
             {{"ADatei", T::String},        {"KBox", T::Integer},       {"WsState", T::Boolean},
              {"PwStart", T::Boolean},      {"StartTg", T::Boolean},    {"STgMD", T::Boolean},
              {"RTaste", T::Boolean},       {"NKdVor", T::Boolean},     {"AutoKd", T::Boolean},
              {"BSWA", T::Boolean},         {"BSWB", T::Boolean},       {"SWA", T::String},
              {"SWB", T::String},           {"BPlz", T::Boolean},       {"GVor", T::Boolean},
              {"BZB", T::Boolean},          {"CAlarm", T::Boolean},     {"BBLeiste", T::Boolean},
              {"ZDLeiste", T::Boolean},     {"SLeiste", T::Boolean},    {"FPPos", T::Boolean},
              {"FPAutoSearch", T::Boolean}, {"FPButton", T::Boolean},   {"GMBC", T::Integer},
              {"AdColor", T::Integer},      {"ELogo", T::Boolean},      {"ELPfad", T::String},
              {"DAgMsg", T::Boolean},       {"ImpMsg", T::Boolean},     {"CBPEnde", T::Boolean},
              {"BAutoBackup", T::Boolean},  {"CBSortIdx", T::Boolean},  {"BGFa", T::Boolean},
              {"GFa1", T::Integer},         {"GFa2", T::Integer},       {"DCState", T::Boolean},
              {"DCColor", T::Integer},      {"DruckAlles", T::Integer}, {"DCSort", T::Integer},
              {"WSGeb", T::Boolean},        {"WSAVL", T::Boolean},      {"ClbCB1", T::Integer},
              {"ClbCB2", T::Integer},       {"ClbCB3", T::Integer},     {"ClbCB4", T::Integer},
              {"ClbCB5", T::Integer},       {"AUmsE", T::Boolean},      {"AUmsG", T::Boolean},
              {"AUmsD", T::Boolean},        {"AUmsT", T::Boolean},      {"UmsAn", T::Integer},
              {"WSAKo", T::Boolean},        {"WSADo", T::Boolean},      {"ISuche2", T::Integer},
              {"ISuche3", T::Integer},      {"TeilSWo", T::Integer},    {"TFe", T::Integer},
              {"TiRe", T::Integer},         {"WSATe", T::Boolean},      {"Kalender", T::Boolean},
              {"Tgt", T::Boolean},          {"TgA", T::Boolean},        {"TgW", T::Boolean},
              {"TgG", T::Boolean},          {"TgGA", T::Boolean},       {"TgUSicht", T::Boolean},
              {"AufgState", T::Boolean},    {"SAufgabe", T::Integer},   {"StdMeldung", T::Boolean},
              {"StdDrWahl1", T::Integer},   {"WSeMail", T::Boolean},    {"EPState", T::Boolean},
              {"EMailAdGrid", T::Integer}}},
        };
        // Kept apart from the constant map above because many names are numbered and are added in
        // loops.
        QMap<QString, T> termin{{"TAZAOT", T::Integer}, {"AAZAOT", T::Integer}, {"WAZAOT", T::Integer},
                                {"TGebA", T::Integer},  {"TeC", T::Integer},    {"AuC", T::Integer},
                                {"WiC", T::Integer},    {"GC", T::Integer},     {"VorAnfT", T::Time},
                                {"VorEndT", T::Time},   {"TEr", T::Integer},    {"AEr", T::Integer},
                                {"APrio", T::Integer},  {"AStat", T::Integer},  {"AWoz", T::Integer}};
        // The calendar's defaults, window states and display settings.
        for (const char* f :
             {"TArt", "TPrio", "TSta", "TWoz", "AArt", "KWahlFarbe", "KWahlFarbeV", "KHgFarbeA", "KHgFarbeB"})
            termin.insert(f, T::Integer);
        // In these loops f is the field name and hides the fixture member f.
        for (const char* f :
             {"TBel", "WSTListe", "TResList", "KWZeigen", "VMonat", "NMonat", "ZuHeute", "DreiD"})
            termin.insert(f, T::Boolean);
        termin.insert("ResName", T::String);
        for (int i = 1; i <= 12; ++i)
            termin.insert(QString("M%1").arg(i), T::String);
        for (int i = 1; i <= 7; ++i)
            termin.insert(QString("TL%1").arg(i), T::String);
        for (int i = 1; i <= 7; ++i)
            termin.insert(QString("TK%1").arg(i), T::String);
        auto alle = soll;
        alle.insert("stammtermin", termin);

        // Needs an entry for every table in alle: for an unknown key the constant map gives a null
        // pointer, which the loop below would dereference.
        const QMap<QString, db::Database*> dbs{{"blveinst", &f->dbs->TdbDatabase1},
                                               {"a1stamm1", &f->dbs->TdbDatabase3},
                                               {"a1stamm2", &f->dbs->TdbDatabase2},
                                               {"stammtermin", &f->dbs->TdbDatabase2}};
        for (auto it = alle.cbegin(); it != alle.cend(); ++it) {
            QMap<QString, T> ist;
            for (const db::FieldDef& d : dbs[it.key()]->fieldDefs(it.key()))
                ist.insert(d.name, d.type);
            QCOMPARE(ist, it.value());
            // One delivered row.
            if (it.key() != "blveinst")
                QCOMPARE(dbs[it.key()]->scalar(QString("SELECT COUNT(*) FROM \"%1\"").arg(it.key())).toInt(),
                         1);
        }
        DM1->tblEinst1.first();
        QCOMPARE(DM1->tblEinst1.recordCount(), 1);
        QCOMPARE(DM1->tblStamm2.fieldByName("SWA").asString(), QString("Nachname"));
        // The delivered name has to be one the dialog offers, or the first open and save would
        // replace it with "Abteilung".
        QVERIFY(TStammDat1::suchwertFelder().contains(DM1->tblStamm2.fieldByName("SWB").asString()));
        // TL1 is "Montag", TK7 is "So" and M3 is "März": the week starts on Monday and the months
        // count from 1.
        QCOMPARE(f->dbs->TdbDatabase2.scalar("SELECT TL1 || TK7 || M3 FROM stammtermin").toString(),
                 QString("MontagSoMärz"));
    }
};

QTEST_MAIN(TestStammDat)
#include "test_stammdat.moc"
