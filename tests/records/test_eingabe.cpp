// The contact and document entry dialogs and the kind pick lists on a real address file, opened
// through the window register as the main window and the list windows open them.
#include "WvlFixture.h"
#include "platform/db/FileCode.h"

#include "Screenshots.h"
#include "core/Befehlsregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/ArtWahl.h"
#include "records/Eingabe.h"
#include "records/NDokument1.h"
#include "records/NewDokument.h"
#include "records/NewKontakt.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Albers (link number 1001) and Brandt (1002), each owned by its own editor.
struct Adressen {
    // These are the row keys handed back by the fixture, not the link numbers 1001 and 1002.
    // oeffne() and stempel() take such a key; the contact and document rows carry the link number
    // instead.
    qint64 albers = 0, brandt = 0;
};

// Call it once a WvlFixture exists. The refresh comes after both rows so that the shared address
// query of DM1 has read them before a dialog opens on one of them.
Adressen adressen() {
    Adressen a;
    a.albers = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}, {"Bearbeiter", "Olga"}});
    a.brandt = WvlFixture::adresse({{"Name", "Brandt"}, {"Adr1Lfdnr", 1002}, {"Bearbeiter", "Bernd"}});
    DM1->tblQAdresse1.refresh();
    return a;
}

// Contacts ("ko") and documents ("do") are in this database. The kind tables, the editors and the
// remark choices are in ADRDAT, so a test that prepares both sides needs both connections.
db::Database& neben() {
    return WvlFixture::datenbank("NEBENDAT");
}

// The log-in record: 0 none, 1 a name without a log-in in force, 2 Eva logged in.
void anmeldung(int art) {
    db::Table& p = DM1->tblPro1;
    // The log-in state sits in the first record of the table, so the cursor has to be put there
    // before the edit.
    p.first();
    p.edit();
    // Example: anmeldung(1) leaves "Max" with PwVor false, which is a known name without a log-in
    // in force. That lets the tests tell the preset editor from the name in the address stamp.
    p.fieldByName("PName").setAsString(art == 0 ? "" : art == 1 ? "Max" : "Eva");
    p.fieldByName("PwVor").setAsBoolean(art == 2);
    p.post();
}

// Writes the row past the dialogs with fixed old values, so a test can tell kept columns from
// changed ones. The two links are separate parameters because a contact may carry different
// numbers, such as 1002 and 77. The values are bound in the column order of the statement, ALfdnr
// first, which is not the order of the parameters.
qint64 neuerKontakt(qint64 adr1, qint64 alfdnr, const QString& art, const QString& bearbeiter) {
    neben().exec(
        "INSERT INTO \"" + kDatei +
            "ko\" (ALfdnr, Adr1Lfdnr, Art, Bemerkung, Bearbeiter, Text, Datum, Zeit) VALUES (?, ?, ?, "
            "'alt', ?, 'Text alt', '2025-01-02', '08:15:00')",
        {}, {alfdnr, adr1, art, bearbeiter});
    // The key is taken as the highest Lfdnr, which holds as long as the row just inserted got the
    // largest number in the table.
    return neben().scalar("SELECT MAX(Lfdnr) FROM \"" + kDatei + "ko\"").toLongLong();
}

// The path goes into Text, while Datei is always 'alt.pdf' whatever the path is, so a change that
// touches only the path must leave Datei alone. Global is set to 1 because dokument() checks that
// a changed row keeps it.
qint64 neuesDokument(qint64 adr1, qint64 alfdnr, const QString& pfad, const QString& bearbeiter) {
    neben().exec(
        "INSERT INTO \"" + kDatei +
            "do\" (ALfdnr, Adr1Lfdnr, Art, Bemerkung, Text, Text2, Datei, Bearbeiter, Anlage, Global) "
            "VALUES (?, ?, 'Vertrag', 'alt', ?, '', 'alt.pdf', ?, '2025-01-02', 1)",
        {}, {alfdnr, adr1, pfad, bearbeiter});
    return neben().scalar("SELECT MAX(Lfdnr) FROM \"" + kDatei + "do\"").toLongLong();
}

// Opens a dialog of this library as its callers do: the file, the current address and the row's key.
int oeffne(const QString& klasse, int tag, qint64 adresse, qint64 schluessel = -1) {
    // Both registers are local, so every call registers the windows afresh and no registration
    // carries over from one opening to the next.
    Fensterregister r;
    Befehlsregister b;
    registriereRecords(r, b);
    Fensterregister::Aufruf a;
    a.datei = kDatei;
    a.tag = tag;
    a.lfdnr = adresse;
    // The link number is read from the address row, so a caller passes only the key and the two
    // cannot disagree. The address must exist, because the row is used without a check.
    a.adr1Lfdnr = WvlFixture::adressZeile(adresse)->fieldByName("Adr1Lfdnr").asLargeInt();
    // The tests pass -1, the default, together with tag 0 for a new row, and a real key with tag 1
    // for a change.
    a.schluessel = schluessel;
    // For a modal dialog this returns only after it has closed, so script handlers must be
    // registered before the call. The result is -1 when the row to change is gone, as
    // kontaktGeloescht() and fehler() check.
    return r.zeige(klasse, a);
}

// Searches the whole widget tree below w by object name and type. Callers use the pointer
// directly, so the warning is what tells which name was not found.
template <class T> T* kind(QWidget* w, const QString& name) {
    T* k = w->findChild<T*>(name);
    if (!k) qWarning("%s fehlt", qPrintable(name));
    return k;
}

// Replaces the text of a box by typing, as a user does.
void tippe(QWidget* w, const QString& text) {
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    // A combo box is typed into through its line edit, which exists only if the box is editable.
    // The QVERIFY marks the test as failed but leaves just this helper, since it returns from the
    // function it stands in.
    if (auto* c = qobject_cast<QComboBox*>(w)) e = c->lineEdit();
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    // The selected text is deleted first, so an empty argument also has an effect: keyClicks then
    // types nothing and the box stays empty. Real key events also make the length limit of the box
    // apply, which breiten() depends on.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Any other kind of widget yields an empty string, which fails the length comparison in breiten()
// instead of passing unseen.
QString text(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

// Three columns of an address row: the date and the name of the last change, and the address's own
// editor, which saving a contact or document must not alter.
struct Stempel {
    QDate geaendert;
    QString pGeaendert, bearbeiter;
};

// Geaendert of an address that was not stamped comes back as an invalid QDate. The tests use
// isValid() on it as the sign for "stamped" or "not stamped".
Stempel stempel(qint64 adresse) {
    auto z = WvlFixture::adressZeile(adresse);
    return {z->fieldByName("Geaendert").asDate(), z->fieldByName("PGeaendert").asString(),
            z->fieldByName("Bearbeiter").asString()};
}

// The table name is put together from kDatei and the ending, "ko" or "do", and only the key is
// bound. A missing row gives a query at eof(), which kontaktDatum() tests before it reads fields.
std::unique_ptr<db::Query> zeile(const char* endung, qint64 lfdnr) {
    return WvlFixture::zeile("NEBENDAT", "SELECT * FROM \"" + kDatei + endung + "\" WHERE Lfdnr = :k",
                             {{":k", lfdnr}});
}

// MAX over an empty table is NULL. COALESCE turns that into 0, so a test whose save failed looks
// for row 0 and finds none.
qint64 letzte(const char* endung) {
    return neben().scalar("SELECT COALESCE(MAX(Lfdnr), 0) FROM \"" + kDatei + endung + "\"").toLongLong();
}

int anzahl(const QString& sql) {
    return neben().scalar(sql).toInt();
}

// Counts rows instead of asking whether one exists, because the pick lists allow a duplicate after
// a question and the tests then expect 2.
int arten(const QString& tabelle, const QString& text) {
    return WvlFixture::datenbank("ADRDAT")
        .scalar("SELECT COUNT(*) FROM \"" + tabelle + "\" WHERE Text = :t", {{":t", text}})
        .toInt();
}

// Keeps the order of the box, so comparing with a literal list checks the sorting as well as the
// content.
QStringList eintraege(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Reads the first column of the view's model rather than the table, so the result is what the grid
// shows, in the order it shows it.
QStringList gridTexte(TArtWahl* w) {
    QStringList l;
    auto* m = w->cxGrid1->view()->model();
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->index(i, 0).data().toString();
    return l;
}

} // namespace

// A window test first builds its own WvlFixture, then the rows and the log-in, then the scripts,
// and opens the dialog last. The handlers run while the modal dialog is up; they copy what they
// saw into locals, which are checked after it has closed. A QVERIFY or QCOMPARE that fails inside
// a handler leaves only that lambda, so the rest of the test still runs.
class TestEingabe : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test function, so the setting is in force before
    // fehler() opens a database and creates its trigger.
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void datumZeit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lesbar");
        QTest::addColumn<QDateTime>("ergebnis");
        // Must equal the "now" that datumZeit() passes to the parser, because the blank rows
        // expect exactly this value back, seconds included.
        const QDateTime jetzt(QDate(2026, 3, 5), QTime(9, 41, 7));
        QTest::newRow("leer: jetzt") << "" << true << jetzt;
        QTest::newRow("Blanks: jetzt") << "   " << true << jetzt;
        // A date without a time means midnight, not the current time of day.
        QTest::newRow("Datum") << "24.12.2025" << true << QDateTime(QDate(2025, 12, 24), QTime(0, 0));
        QTest::newRow("Datum Zeit") << "24.12.2025 18:30:15" << true
                                    << QDateTime(QDate(2025, 12, 24), QTime(18, 30, 15));
        QTest::newRow("ohne Sekunden")
            << "1.2.2026 8:05" << true << QDateTime(QDate(2026, 2, 1), QTime(8, 5));
        // The year 26 is read as 2026, not as 1926.
        QTest::newRow("zweistelliges Jahr")
            << "01.02.26" << true << QDateTime(QDate(2026, 2, 1), QTime(0, 0));
        // February 2026 has 28 days. The text must be refused, not carried over to 3 March.
        QTest::newRow("kein Tag") << "31.02.2026" << false << QDateTime();
        QTest::newRow("keine Zeit") << "01.02.2026 25:00" << false << QDateTime();
        QTest::newRow("Wort") << "gestern" << false << QDateTime();
        QTest::newRow("ISO") << "2026-02-01" << false << QDateTime();
        // Text after a readable date and time makes the whole input unreadable; it is not cut off
        // and ignored.
        QTest::newRow("zu viel") << "01.02.2026 10:00 Uhr" << false << QDateTime();
    }
    void datumZeit() {
        QFETCH(QString, text);
        QFETCH(bool, lesbar);
        QFETCH(QDateTime, ergebnis);
        QDateTime gelesen;
        QCOMPARE(eingabe::leseDatumZeit(text, gelesen, QDateTime(QDate(2026, 3, 5), QTime(9, 41, 7))),
                 lesbar);
        // Unreadable rows carry only an empty QDateTime as a filler, so what the parser leaves in
        // gelesen is not checked for them.
        if (lesbar) QCOMPARE(gelesen, ergebnis);
    }

    // The duplicate test is exact: letter case and blanks count.
    void artExists_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vorhanden");
        QTest::newRow("gleich") << "Telefonat" << true;
        QTest::newRow("Groß/klein") << "telefonat" << false;
        QTest::newRow("Blank dahinter") << "Telefonat " << false;
        // The test inserts a kind of exactly three blanks. Three blanks must match it, while two
        // blanks and the empty string must not, which a comparison that trims would get wrong.
        QTest::newRow("nur Blanks, gleich") << "   " << true;
        QTest::newRow("nur Blanks, andere Zahl") << "  " << false;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("Umlaut") << "Rücksprache" << true;
    }
    void artExists() {
        QFETCH(QString, name);
        QFETCH(bool, vorhanden);
        WvlFixture f;
        WvlFixture::datenbank("ADRDAT").exec("INSERT INTO a1kat (Text) VALUES ('   '), ('Rücksprache')");
        // The table is opened after the insert, so the two added kinds are among its rows.
        // ArtExists() is static and gets the open table, so no dialog is needed here.
        db::Table t;
        t.setDatabaseName("ADRDAT");
        t.setTableName("a1kat");
        t.open();
        QCOMPARE(TNDokument1::ArtExists(t, name), vorhanden);
    }

    // A contact entered or changed: the row, its links and the address stamped as changed. The
    // address's own editor stays whatever the editor box holds.
    void kontakt_data() {
        // Columns starting with "w" hold the expected values. wAdr1 and wALfdnr are the two links
        // of the stored row, albersGestempelt says which of the two addresses gets the stamp, and
        // wStempel is the name in it.
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("login");
        QTest::addColumn<QString>("art");        // typed; empty: untouched
        QTest::addColumn<QString>("bearbeiter"); // typed; empty: untouched
        QTest::addColumn<QString>("wArt");
        QTest::addColumn<QString>("wBearbeiter");
        QTest::addColumn<QString>("wBemerkung");
        QTest::addColumn<qint64>("wAdr1");
        QTest::addColumn<qint64>("wALfdnr");
        QTest::addColumn<bool>("albersGestempelt");
        QTest::addColumn<QString>("wStempel");
        // Boxes left alone on a new contact are stored as one blank, not as an empty string. The
        // name in the stamp is empty here because nobody is logged in.
        QTest::newRow("neu, nichts berührt") << "TNewKontakt1" << 0 << 0 << ""
                                             << ""
                                             << " "
                                             << " "
                                             << " " << qint64(1001) << qint64(1001) << true << "";
        QTest::newRow("neu, getippt, Alle, angemeldet")
            << "TNewKontakt1" << 0 << 2 << "Messebesuch"
            << "Alle"
            << "Messebesuch"
            << "Alle"
            << " " << qint64(1001) << qint64(1001) << true << "Eva";
        // The name alone is enough to preset the editor box with "Max", but not to sign the
        // address: the stamp name stays empty without a log-in in force.
        QTest::newRow("neu, Name ohne Anmeldung") << "TNewKontakt1" << 0 << 1 << ""
                                                  << ""
                                                  << " "
                                                  << "Max"
                                                  << " " << qint64(1001) << qint64(1001) << true << "";
        // Changing a contact keeps its editor "Alt" although Eva is logged in. Her name goes into
        // the address stamp only.
        QTest::newRow("ändern im Reiter") << "TNewKontakt1" << 1 << 2 << "Brief"
                                          << ""
                                          << "Brief"
                                          << "Alt"
                                          << "alt" << qint64(1001) << qint64(1001) << true << "Eva";
        // The dialog is opened with Albers as the current address, but the contact belongs to
        // Brandt. Its links 1002 and 77 must survive the save, and the stamp must go to Brandt.
        QTest::newRow("ändern in der Liste: eigene Adresse")
            << "TNewKontakt2" << 1 << 2 << "Brief"
            << "Zoe"
            << "Brief"
            << "Zoe"
            << "alt" << qint64(1002) << qint64(77) << false << "Eva";
    }
    void kontakt() {
        QFETCH(QString, klasse);
        QFETCH(int, tag);
        QFETCH(int, login);
        QFETCH(QString, art);
        QFETCH(QString, bearbeiter);
        QFETCH(QString, wArt);
        QFETCH(QString, wBearbeiter);
        QFETCH(QString, wBemerkung);
        QFETCH(qint64, wAdr1);
        QFETCH(qint64, wALfdnr);
        QFETCH(bool, albersGestempelt);
        QFETCH(QString, wStempel);
        WvlFixture f;
        const Adressen a = adressen();
        anmeldung(login);
        // The two classes name their widgets differently, for example AdvComboBox1 against
        // cxComboBox1, so this flag also picks the object names used in the handler.
        const bool liste = klasse == "TNewKontakt2";
        // The tab's contact belongs to Albers; the list's may belong to anyone.
        const qint64 k = tag == 0 ? -1
                         : liste  ? neuerKontakt(1002, 77, "Anruf", "Alt")
                                  : neuerKontakt(1001, 1001, "Anruf", "Alt");
        DialogScript s;
        // Starts as true so that a dialog that never opens fails the check after the call, just
        // like one that does not close on OK.
        bool offen = true;
        s.on(liste ? "NewKontakt2" : "NewKontakt1", [&](QDialog* d) {
            auto* artBox = kind<QComboBox>(d, liste ? "AdvComboBox1" : "cxComboBox1");
            // An editable combo box and its line edit can each be the focus widget, so either one
            // counts as the focus being in the kind box.
            QVERIFY(QApplication::focusWidget() == artBox ||
                    QApplication::focusWidget() == artBox->lineEdit());
            if (tag == 1) {
                QCOMPARE(artBox->currentText(), QString("Anruf"));
                QCOMPARE(kind<QPlainTextEdit>(d, liste ? "Memo1" : "cxMemo1")->toPlainText(),
                         QString("Text alt"));
                QCOMPARE(kind<QTimeEdit>(d, liste ? "DateTimePicker1" : "cxTimeEdit1")->time(), QTime(8, 15));
                // The date field is reached through the member of TNewKontakt, which serves both
                // variants, so no object name has to be chosen here.
                QCOMPARE(static_cast<TNewKontakt*>(d)->cxDateEdit1->value(), QDate(2025, 1, 2));
            } else {
                QCOMPARE(static_cast<TNewKontakt*>(d)->cxDateEdit1->value(), QDate::currentDate());
            }
            if (!art.isEmpty()) tippe(artBox, art);
            if (!bearbeiter.isEmpty())
                tippe(kind<QComboBox>(d, liste ? "CBBearbeiter1" : "cxComboBox3"), bearbeiter);
            kind<QPushButton>(d, liste ? "BtnSp1" : "BtnOk1")->click();
            // Read straight after the click: a successful save has already hidden the dialog at
            // this point, while a refused one leaves it visible.
            offen = d->isVisible();
        });
        oeffne(klasse, tag, a.albers, k);
        QVERIFY(!offen);
        // The key of a new contact is not known beforehand, so it is looked up after the save. A
        // change must still be found under its old key.
        const qint64 gespeichert = tag == 0 ? letzte("ko") : k;
        // One row is right in both cases: the insert went into an empty table, and a change must
        // not add a second row.
        QCOMPARE(anzahl("SELECT COUNT(*) FROM \"" + kDatei + "ko\""), 1);
        auto z = zeile("ko", gespeichert);
        QCOMPARE(z->fieldByName("Art").asString(), wArt);
        QCOMPARE(z->fieldByName("Bearbeiter").asString(), wBearbeiter);
        QCOMPARE(z->fieldByName("Bemerkung").asString(), wBemerkung);
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), wAdr1);
        QCOMPARE(z->fieldByName("ALfdnr").asLargeInt(), wALfdnr);
        if (tag == 0) QCOMPARE(z->fieldByName("Datum").asDate(), QDate::currentDate());
        // The contact's own address is stamped, never the other one; its owner stays.
        const Stempel albers = stempel(a.albers), brandt = stempel(a.brandt);
        // Exactly one of the two addresses may carry today's date. Checking the other one as well
        // catches a stamp that went to the current address instead of the contact's own.
        const Stempel& eigene = albersGestempelt ? albers : brandt;
        const Stempel& andere = albersGestempelt ? brandt : albers;
        QCOMPARE(eigene.geaendert, QDate::currentDate());
        QCOMPARE(eigene.pGeaendert, wStempel);
        QVERIFY(!andere.geaendert.isValid());
        QCOMPARE(albers.bearbeiter, QString("Olga"));
        QCOMPARE(brandt.bearbeiter, QString("Bernd"));
    }

    // The lists of the boxes: "Alle" among the sorted editors in the tab's dialog, first in the list's.
    void kontaktListen() {
        WvlFixture f;
        const Adressen a = adressen();
        // Zoe is inserted before Anna on purpose, so that sorted order (Anna, Zoe) and insertion
        // order (Zoe, Anna) differ and the two dialogs can be told apart.
        WvlFixture::datenbank("ADRDAT").exec("INSERT INTO a1bea (BName) VALUES ('Zoe'), ('Anna')");
        WvlFixture::datenbank("ADRDAT").exec("INSERT INTO KtWahl (Text) VALUES ('zurückrufen'), ('Angebot')");
        const qint64 k = neuerKontakt(1002, 1002, "Anruf", "Alt");
        QStringList bearbeiter1, bearbeiter2, bemerkungen, kontaktarten;
        DialogScript s;
        // The handlers only read the boxes and press no button, so nothing may be stored when the
        // dialogs close again.
        s.on("NewKontakt1", [&](QDialog* d) {
            bearbeiter1 = eintraege(kind<QComboBox>(d, "cxComboBox3"));
            bemerkungen = eintraege(kind<QComboBox>(d, "cxComboBox2"));
            kontaktarten = eintraege(kind<QComboBox>(d, "cxComboBox1"));
        });
        s.on("NewKontakt2",
             [&](QDialog* d) { bearbeiter2 = eintraege(kind<QComboBox>(d, "CBBearbeiter1")); });
        oeffne("TNewKontakt1", 0, a.albers);
        oeffne("TNewKontakt2", 1, a.albers, k);
        QCOMPARE(bearbeiter1, QStringList({"Alle", "Anna", "Zoe"}));
        // Behind "Alle" the list's dialog keeps the order in which the editors were inserted.
        QCOMPARE(bearbeiter2, QStringList({"Alle", "Zoe", "Anna"}));
        QCOMPARE(bemerkungen, QStringList({"Alle", "Angebot", "zurückrufen"}));
        QCOMPARE(kontaktarten, QStringList({"Besprechung", "Besuch", "Brief", "E-Mail", "Fax", "Telefonat"}));
        // Abbruch wrote nothing and stamped nothing.
        QCOMPARE(anzahl("SELECT COUNT(*) FROM \"" + kDatei + "ko\""), 1);
        QVERIFY(!stempel(a.albers).geaendert.isValid());
    }

    // A contact deleted meanwhile: the change opens nothing and writes nothing.
    void kontaktGeloescht() {
        WvlFixture f;
        const Adressen a = adressen();
        MessageScript msgs;
        DialogScript s;
        // The contact table is empty here, so key 999 cannot exist. The DialogScript has no
        // handler and serves only to prove that no dialog was opened.
        QCOMPARE(oeffne("TNewKontakt2", 1, a.albers, 999), -1);
        QCOMPARE(s.opened(), QStringList());
        QCOMPARE(msgs.texts(),
                 QStringList({"Der Kontakt ist nicht mehr vorhanden.\nBitte laden Sie die Liste neu."}));
        QCOMPARE(anzahl("SELECT COUNT(*) FROM \"" + kDatei + "ko\""), 0);
    }

    // Date and time of a contact as the user leaves them: a typed date, an emptied one (stored empty),
    // on a new row and on a change.
    void kontaktDatum_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("datum"); // typed; empty: the field emptied with Entf
        QTest::addColumn<QDate>("wDatum");
        // Day and month may be typed with or without a leading zero: "3.2.2026" here and
        // "03.02.2026" further down both mean 3 February.
        QTest::newRow("neu, getippt") << "TNewKontakt1" << 0 << "3.2.2026" << QDate(2026, 2, 3);
        QTest::newRow("neu, geleert") << "TNewKontakt1" << 0 << "" << QDate();
        QTest::newRow("ändern, getippt") << "TNewKontakt2" << 1 << "03.02.2026" << QDate(2026, 2, 3);
        QTest::newRow("ändern, geleert") << "TNewKontakt1" << 1 << "" << QDate();
    }
    void kontaktDatum() {
        QFETCH(QString, klasse);
        QFETCH(int, tag);
        QFETCH(QString, datum);
        QFETCH(QDate, wDatum);
        WvlFixture f;
        const Adressen a = adressen();
        const qint64 k = tag == 0 ? -1 : neuerKontakt(1001, 1001, "Anruf", "Alt");
        DialogScript s;
        // mid(1) drops the leading "T" of the class name, which gives the window name the script
        // waits for: "TNewKontakt1" becomes "NewKontakt1".
        s.on(klasse.mid(1), [&](QDialog* d) {
            auto* w = static_cast<TNewKontakt*>(d);
            w->cxDateEdit1->setFocus();
            if (datum.isEmpty())
                QTest::keyClick(w->cxDateEdit1, Qt::Key_Delete);
            else
                QTest::keyClicks(w->cxDateEdit1, datum);
            // 59 seconds are set to show that the time is stored to the second, even if the box
            // should display less.
            w->cxTimeEdit1->setTime(QTime(14, 30, 59));
            w->BtnOk1->click();
        });
        oeffne(klasse, tag, a.albers, k);
        auto z = zeile("ko", tag == 0 ? letzte("ko") : k);
        QVERIFY(!z->eof());
        // An emptied date must be stored as empty. It then reads back as an invalid QDate, equal
        // to the QDate() in the data rows; today's date in its place would fail here.
        QCOMPARE(z->fieldByName("Datum").asDate(), wDatum);
        QCOMPARE(z->fieldByName("Zeit").asTime(), QTime(14, 30, 59));
    }

    // What goes wrong is named for the dialog's own record: a row deleted meanwhile, a kind table that
    // cannot be read (the box stays empty, the dialog works), a save the database refuses (the dialog
    // stays open, no address is stamped).
    void fehler_data() {
        // The column "fehler" drives the setup: "arten" drops the kind table, "weg" opens a key
        // that does not exist, and INSERT or UPDATE is put into the trigger text. The last two
        // must fit the tag, since a new row is inserted and a changed one updated.
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Kontakt, Arten fehlen") << "TNewKontakt1" << 0 << "arten"
                                               << "Die Kontaktarten können nicht gelesen werden.";
        QTest::newRow("Dokument, Arten fehlen") << "TNewDokument1" << 0 << "arten"
                                                << "Die Dokumentarten können nicht gelesen werden.";
        QTest::newRow("Kontakt neu, abgelehnt") << "TNewKontakt1" << 0 << "INSERT"
                                                << "Der Kontakt konnte nicht gespeichert werden.";
        QTest::newRow("Kontakt ändern, abgelehnt") << "TNewKontakt2" << 1 << "UPDATE"
                                                   << "Der Kontakt konnte nicht gespeichert werden.";
        QTest::newRow("Dokument neu, abgelehnt") << "TNewDokument1" << 0 << "INSERT"
                                                 << "Das Dokument konnte nicht gespeichert werden.";
        QTest::newRow("Dokument ändern, abgelehnt") << "TNewDokument2" << 1 << "UPDATE"
                                                    << "Das Dokument konnte nicht gespeichert werden.";
        QTest::newRow("Dokument gelöscht") << "TNewDokument2" << 1 << "weg"
                                           << "Das Dokument ist nicht mehr vorhanden.\nBitte laden Sie "
                                              "die Liste neu.";
    }
    void fehler() {
        QFETCH(QString, klasse);
        QFETCH(int, tag);
        QFETCH(QString, fehler);
        QFETCH(QString, meldung);
        WvlFixture f;
        const Adressen a = adressen();
        const bool kontakt = klasse.startsWith("TNewKontakt");
        const char* endung = kontakt ? "ko" : "do";
        const QString da = f.path("brief.odt");
        {
            // The document dialog checks that the path exists, so a real file is needed to get as
            // far as the database error. The block closes the file before any dialog looks at it.
            QFile d(da);
            QVERIFY(d.open(QIODevice::WriteOnly));
        }
        qint64 k = tag == 0  ? -1
                   : kontakt ? neuerKontakt(1001, 1001, "Anruf", "Alt")
                             : neuesDokument(1001, 1001, da, "Alt");
        // The prepared row stays in the table and only the key is swapped, so the dialog has to
        // notice the missing key, not an empty table.
        if (fehler == "weg") k = 999;
        if (fehler == "arten")
            WvlFixture::datenbank("ADRDAT").exec(kontakt ? "DROP TABLE a1kat" : "DROP TABLE a1da");
        // RAISE(ABORT) makes SQLite undo the statement and report an error, so the dialog meets a
        // real refusal while its own table stays readable.
        if (fehler == "INSERT" || fehler == "UPDATE")
            neben().exec("CREATE TRIGGER sperre BEFORE " + fehler + " ON \"" + kDatei + endung +
                         "\" BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        const int vorher = anzahl("SELECT COUNT(*) FROM \"" + kDatei + endung + "\"");
        MessageScript msgs;
        DialogScript s;
        bool offen = false;
        // Zero entries is the expected result when the kind table is missing, so -1 marks the case
        // in which the handler never ran.
        int artAnzahl = -1;
        s.on(klasse.mid(1), [&](QDialog* d) {
            auto* artBox = kind<QComboBox>(d, klasse.endsWith("2") ? "AdvComboBox1" : "cxComboBox1");
            artAnzahl = artBox->count();
            tippe(artBox, "Neu");
            // A document cannot be saved without an existing file. Without this step the path test
            // would answer first and the database fault would not be reached.
            if (!kontakt) tippe(kind<QLineEdit>(d, klasse.endsWith("2") ? "AdvEdit2" : "cxTextEdit3"), da);
            kind<QPushButton>(d, klasse.endsWith("2") ? "BtnSp1" : "BtnOk1")->click();
            offen = d->isVisible();
            // A refused save leaves the dialog open and oeffne() waiting, so the handler has to
            // close it. It uses reject() because the test allows one message in all, and the
            // cancel button may ask its own question.
            if (offen) d->reject();
        });
        const int ergebnis = oeffne(klasse, tag, a.albers, k);
        QCOMPARE(msgs.texts().size(), 1);
        // Only the start is compared, as text from the database may follow the dialog's own
        // sentence.
        QVERIFY2(msgs.texts().first().startsWith(meldung), qPrintable(msgs.texts().first()));
        if (fehler == "weg") {
            QCOMPARE(ergebnis, -1);
            QCOMPARE(s.opened(), QStringList());
            return;
        }
        // A missing kind table is the one fault that still lets the save go through. In the other
        // cases the row count, the old kind and the address must be unchanged.
        const bool gespeichert = fehler == "arten";
        QCOMPARE(offen, !gespeichert);
        if (fehler == "arten") QCOMPARE(artAnzahl, 0);
        QCOMPARE(anzahl("SELECT COUNT(*) FROM \"" + kDatei + endung + "\""), vorher + (gespeichert ? 1 : 0));
        if (tag == 1)
            QCOMPARE(zeile(endung, k)->fieldByName("Art").asString(),
                     kontakt ? QString("Anruf") : QString("Vertrag"));
        QCOMPARE(stempel(a.albers).geaendert.isValid(), gespeichert);
    }

    // The kind pick list from the contact dialog: a kind taken over lands in the kind box; a kind added
    // before cancelling stays in the kind table, and cancelling the contact writes nothing.
    void kontaktArtWahl() {
        WvlFixture f;
        const Adressen a = adressen();
        QString nachWahl, nachAbbruch;
        QStringList nachAbbruchListe;
        MessageScript fragen;
        DialogScript s;
        s.on("NewKontakt1", [&](QDialog* d) {
            auto* w = static_cast<TNewKontakt*>(d);
            // The handler for the pick list has to be in place before the button is pressed,
            // because click() returns only once the list has closed again.
            s.on("KoArt1", [&](QDialog* l) {
                auto* v = static_cast<TArtWahl*>(l)->cxGrid1->view();
                // Space takes over the current row, and locate() moves the table to it first. If
                // the kind were not found, the wrong one would be taken, hence the check.
                QVERIFY(static_cast<TArtWahl*>(l)->tabelle.locate("Text", "Besuch"));
                QTest::keyClick(v, Qt::Key_Space);
            });
            w->SpeedButton1->click();
            nachWahl = w->cxComboBox1->currentText();
            // This text is in no kind table. It must still be in the box after the list is
            // cancelled, which shows that cancelling does not overwrite what was typed.
            tippe(w->cxComboBox1, "Messe?");
            s.on("KoArt1", [&](QDialog* l) {
                s.on("NDokument1", [&](QDialog* e) {
                    QTest::keyClicks(kind<QLineEdit>(e, "cxTextEdit1"), "Messe");
                    kind<QPushButton>(e, "BtnOk1")->click();
                });
                // This key press returns only after the inner entry dialog has stored "Messe" and
                // closed. The Escape after it therefore reaches the pick list.
                QTest::keyClick(static_cast<TArtWahl*>(l)->cxGrid1->view(), Qt::Key_Insert);
                QTest::keyClick(l, Qt::Key_Escape);
            });
            w->SpeedButton1->click();
            nachAbbruch = w->cxComboBox1->currentText();
            nachAbbruchListe = eintraege(w->cxComboBox1);
            // Drops the messages recorded so far, so that the check after the dialog sees only the
            // question asked by the cancel button. The answer must be set before the click.
            fragen.clear();
            fragen.answer(ui::mrYes);
            w->BtnAbr1->click();
        });
        oeffne("TNewKontakt1", 0, a.albers);
        QCOMPARE(fragen.texts(), QStringList{"Eingaben verwerfen?"});
        QCOMPARE(nachWahl, QString("Besuch"));
        QCOMPARE(nachAbbruch, QString("Messe?"));
        // The entries of the box are read again even after a cancelled pick list, so the kind just
        // added is offered at once.
        QVERIFY(nachAbbruchListe.contains("Messe"));
        QCOMPARE(AuswahlText, QString());
        QCOMPARE(arten("a1kat", "Messe"), 1);
        QCOMPARE(anzahl("SELECT COUNT(*) FROM \"" + kDatei + "ko\""), 0);
        QVERIFY(!stempel(a.albers).geaendert.isValid());
    }

    // The pick list alone: sorted, new (the new kind current), change, delete with its question, the
    // duplicate warning, take over; back leaves Tag 0.
    void artWahl() {
        WvlFixture f;
        MessageScript msgs;
        DialogScript s;
        QStringList anfang, nachNeu, nachAendern;
        QString aktuellNachNeu;
        // Tag is copied inside the handler, because the window belongs to the call of zeige() and
        // may be gone afterwards. Starting at -1 shows a handler that never ran.
        int tag = -1;
        s.on("DokArt1", [&](QDialog* d) {
            auto* w = static_cast<TArtWahl*>(d);
            auto* v = w->cxGrid1->view();
            anfang = gridTexte(w);
            s.on("NDokument1", [&](QDialog* e) {
                QCOMPARE(e->windowTitle(), QString("neu"));
                QCOMPARE(ArtTabelle, qint16(0));
                QTest::keyClicks(kind<QLineEdit>(e, "cxTextEdit1"), "Bauplan");
                kind<QPushButton>(e, "BtnOk1")->click();
            });
            QTest::keyClick(v, Qt::Key_Insert);
            nachNeu = gridTexte(w);
            aktuellNachNeu = w->tabelle.fieldByName("Text").asString();
            s.on("NDokument1", [&](QDialog* e) {
                QCOMPARE(e->windowTitle(), QString("ändern"));
                auto* feld = kind<QLineEdit>(e, "cxTextEdit1");
                QCOMPARE(feld->text(), QString("Bauplan"));
                tippe(feld, "Zeichnung");
                kind<QPushButton>(e, "BtnOk1")->click();
            });
            // The A key changes the current row, so this step relies on the new kind "Bauplan"
            // having become current after the insert.
            QTest::keyClick(v, Qt::Key_A);
            nachAendern = gridTexte(w);
            QCOMPARE(w->tabelle.fieldByName("Text").asString(), QString("Zeichnung"));
            // A duplicate: No keeps the entry open, OK stores the second row.
            msgs.answer(ui::mrNo);
            s.on("NDokument1", [&](QDialog* e) {
                QTest::keyClicks(kind<QLineEdit>(e, "cxTextEdit1"), "Rechnung");
                kind<QPushButton>(e, "BtnOk1")->click();
                QVERIFY(e->isVisible());
                msgs.answer(ui::mrOk);
                kind<QPushButton>(e, "BtnOk1")->click();
                QVERIFY(!e->isVisible());
            });
            w->NewDokArt1->click();
            // Delete: No keeps the row, OK removes it.
            QVERIFY(w->tabelle.locate("Text", "Zeichnung"));
            msgs.answer(ui::mrNo);
            QTest::keyClick(v, Qt::Key_Delete);
            // Finding the kind again proves that No kept the row, and also puts the cursor back on
            // it for the second Delete.
            QVERIFY(w->tabelle.locate("Text", "Zeichnung"));
            msgs.answer(ui::mrOk);
            QTest::keyClick(v, Qt::Key_Delete);
            // Deleting moves the cursor to some other row, so the kind to take over is located
            // explicitly before Space is pressed.
            QVERIFY(w->tabelle.locate("Text", "Vertrag"));
            QTest::keyClick(v, Qt::Key_Space);
            tag = w->Tag;
        });
        QCOMPARE(TArtWahl::zeige(TArtWahl::Mitglied::DokArt1, nullptr), 1);
        QCOMPARE(tag, 1);
        QCOMPARE(AuswahlText, QString("Vertrag"));
        QCOMPARE(anfang, QStringList({"Angebot", "Auftragsbestätigung", "Lieferschein", "Rechnung",
                                      "Schriftverkehr", "Vertrag"}));
        QCOMPARE(nachNeu, QStringList({"Angebot", "Auftragsbestätigung", "Bauplan", "Lieferschein",
                                       "Rechnung", "Schriftverkehr", "Vertrag"}));
        QCOMPARE(aktuellNachNeu, QString("Bauplan"));
        // After the rename the list has seven kinds. The six original ones, Angebot to Vertrag,
        // all sort before "Zeichnung", so it ends up at index 6.
        QCOMPARE(nachAendern.indexOf("Zeichnung"), 6);
        QCOMPARE(msgs.texts(), QStringList({"...schon vorhanden...\n\nRechnung\n\nTrotzdem speichern?",
                                            "...schon vorhanden...\n\nRechnung\n\nTrotzdem speichern?",
                                            "...wirklich löschen?...", "...wirklich löschen?..."}));
        QCOMPARE(arten("a1da", "Rechnung"), 2);
        QCOMPARE(arten("a1da", "Zeichnung"), 0);
        // "Bauplan" was renamed to "Zeichnung" and that row was then deleted, so neither name may
        // be left.
        QCOMPARE(arten("a1da", "Bauplan"), 0);
    }

    // The second contact list: its own entry dialog (40 characters, its own warning), the first row
    // current after a new kind; an empty table leaves only "&Neu"; back answers Tag 0.
    void artWahlZweite() {
        WvlFixture f;
        WvlFixture::datenbank("ADRDAT").exec("DELETE FROM a1kat");
        MessageScript msgs;
        DialogScript s;
        s.on("KoArt2", [&](QDialog* d) {
            auto* w = static_cast<TArtWahl*>(d);
            QVERIFY(w->findChild<QWidget*>("DBGrid1"));
            QVERIFY(w->NewDokArt1->isEnabled());
            QVERIFY(!w->BtnDel1->isEnabled() && !w->BtnEdit1->isEnabled() && !w->BtnUebernahme1->isEnabled());
            // On an empty list the keys for take over, delete and change must do nothing. No
            // handler is registered for an entry dialog at this point, and the list has to stay
            // open.
            QTest::keyClick(w->cxGrid1->view(), Qt::Key_Space);
            QTest::keyClick(w->cxGrid1->view(), Qt::Key_Delete);
            QTest::keyClick(w->cxGrid1->view(), Qt::Key_A);
            QVERIFY(d->isVisible());
            // Only the third entry repeats an existing kind, so one warning is expected for three
            // inserts, and "Alpha" is counted twice at the end.
            for (const char* name : {"Zeta", "Alpha", "Alpha"}) {
                // The name is captured by copy, so each handler keeps the text of its own pass
                // through the loop.
                s.on("NewDArt1", [&, name](QDialog* e) {
                    auto* feld = kind<QLineEdit>(e, "Edit1");
                    QCOMPARE(feld->maxLength(), 40);
                    QTest::keyClicks(feld, name);
                    kind<QPushButton>(e, "BtnSp1")->click();
                });
                QTest::keyClick(w->NewDokArt1, Qt::Key_Insert); // the keys act on the buttons too
                QCOMPARE(w->tabelle.recNo(), 1);
            }
            QVERIFY(w->BtnUebernahme1->isEnabled());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(TArtWahl::zeige(TArtWahl::Mitglied::KoArt2, nullptr), 0);
        QCOMPARE(AuswahlText, QString());
        QCOMPARE(SQLText, QString()); // the second entry dialog leaves no result
        QCOMPARE(msgs.texts(),
                 QStringList({"Diese Art\n\nAlpha\n\nist schon vorhanden.\nTrotzdem speichern?"}));
        QCOMPARE(arten("a1kat", "Alpha"), 2);
    }

    // A document entered or changed: path test, "Datum Zeit", editor under a log-in, links and stamp.
    void dokument_data() {
        // wAdr1 = 0 marks the rows in which nothing may be saved; dokument() derives that from it.
        // For those rows the other expected values are fillers and are not compared.
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("login");
        QTest::addColumn<QString>("pfad");  // "<wahl>": picked in the file dialog; "<da>": an existing file
        QTest::addColumn<QString>("datum"); // typed into "Datum Zeit"; "-": untouched
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("wDatei");
        QTest::addColumn<QString>("wBearbeiter");
        QTest::addColumn<QDate>("wAnlage");
        QTest::addColumn<qint64>("wAdr1");
        const QDate heute = QDate::currentDate();
        const QString fehlt = "Bitte prüfen Sie, ob Ihre Angaben richtig sind.\n";
        // Picking a file also fills the file name, in lower case and without the folder: "Angebot
        // Maerz.ODT" becomes "angebot maerz.odt".
        QTest::newRow("neu, Datei gewählt") << "TNewDokument1" << 0 << 0 << "<wahl>"
                                            << "-"
                                            << ""
                                            << "angebot maerz.odt"
                                            << "" << heute << qint64(1001);
        // Typing the path does not fill the file name, so the untouched box is stored as one
        // blank.
        QTest::newRow("neu, Dateiname unberührt, Name ohne Anmeldung")
            << "TNewDokument1" << 0 << 1 << "<da>"
            << "24.12.2025 18:00"
            << ""
            << " "
            << "Max" << QDate(2025, 12, 24) << qint64(1001);
        QTest::newRow("neu, leeres Datum heißt jetzt") << "TNewDokument1" << 0 << 0 << "<da>"
                                                       << ""
                                                       << ""
                                                       << " "
                                                       << "" << heute << qint64(1001);
        // An empty path is turned down without a message. The dialog stays open and puts the focus
        // back into the path box.
        QTest::newRow("neu, Dokument leer") << "TNewDokument1" << 0 << 0 << ""
                                            << "-"
                                            << ""
                                            << ""
                                            << "" << QDate() << qint64(0);
        QTest::newRow("neu, Datei fehlt") << "TNewDokument1" << 0 << 0 << "/nicht/da.pdf"
                                          << "-"
                                          << "Dokument /nicht/da.pdf nicht gefunden.\n" + fehlt << ""
                                          << "" << QDate() << qint64(0);
        // The expected text comes from the same helper in platform/ui, so a change of its wording
        // does not break this row.
        QTest::newRow("neu, Datum unlesbar") << "TNewDokument1" << 0 << 0 << "<da>"
                                             << "31.02.2026" << ui::typedDateRefusal("31.02.2026") << ""
                                             << "" << QDate() << qint64(0);
        // Unlike a contact, a changed document takes the logged-in user as its editor: "Alt"
        // becomes "Eva". The next row shows that a name without a log-in in force does not replace
        // it.
        QTest::newRow("ändern angemeldet: Eva") << "TNewDokument1" << 1 << 2 << "<da>"
                                                << "-"
                                                << ""
                                                << "alt.pdf"
                                                << "Eva" << QDate(2025, 1, 2) << qint64(1001);
        QTest::newRow("ändern ohne Anmeldung: alter Bearbeiter")
            << "TNewDokument1" << 1 << 1 << "<da>"
            << "-"
            << ""
            << "alt.pdf"
            << "Alt" << QDate(2025, 1, 2) << qint64(1001);
        QTest::newRow("ändern in der Liste: eigene Adresse") << "TNewDokument2" << 1 << 2 << "<da>"
                                                             << "-"
                                                             << ""
                                                             << "alt.pdf"
                                                             << "Eva" << QDate(2025, 1, 2) << qint64(1002);
        // The list's dialog says "Datei" where the tab's dialog says "Dokument", so the two
        // missing-file rows need different texts.
        QTest::newRow("Liste, Datei fehlt") << "TNewDokument2" << 1 << 0 << "/nicht/da.pdf"
                                            << "-"
                                            << "Datei /nicht/da.pdf nicht gefunden.\n" + fehlt << ""
                                            << "" << QDate() << qint64(0);
    }
    void dokument() {
        QFETCH(QString, klasse);
        QFETCH(int, tag);
        QFETCH(int, login);
        QFETCH(QString, pfad);
        QFETCH(QString, datum);
        QFETCH(QString, meldung);
        QFETCH(QString, wDatei);
        QFETCH(QString, wBearbeiter);
        QFETCH(QDate, wAnlage);
        QFETCH(qint64, wAdr1);
        WvlFixture f;
        const Adressen a = adressen();
        anmeldung(login);
        // Capitals and a blank in the name let the test see the lower-case file name, while the
        // full path in Text must keep its spelling.
        const QString da = f.path("Angebot Maerz.ODT");
        {
            QFile d(da);
            QVERIFY(d.open(QIODevice::WriteOnly));
        }
        const bool liste = klasse == "TNewDokument2";
        const qint64 k = tag == 0 ? -1
                         : liste  ? neuesDokument(1002, 77, da, "Alt")
                                  : neuesDokument(1001, 1001, da, "Alt");
        const int vorher = anzahl("SELECT COUNT(*) FROM \"" + kDatei + "do\"");
        MessageScript msgs;
        DialogScript s;
        bool offen = true;
        s.on(liste ? "NewDokument2" : "NewDokument1", [&](QDialog* d) {
            auto* w = static_cast<TNewDokument*>(d);
            // The stored row has a date without a time, and the box then shows the date alone.
            if (tag == 1) QCOMPARE(w->cxTextEdit2->text(), QString("02.01.2025"));
            if (pfad == "<wahl>") {
                s.on("OpenDialog1", [&](QDialog* o) {
                    auto* fd = static_cast<QFileDialog*>(o);
                    QCOMPARE(fd->windowTitle(), QString("Öffnen"));
                    // "fileNameEdit" is the name line of Qt's own file dialog, so this works only
                    // while the native dialog of the platform is not used.
                    fd->findChild<QLineEdit*>("fileNameEdit")->setText(da);
                    // done() is protected in QFileDialog but public in QDialog, hence the cast.
                    // The call is virtual, so the version of QFileDialog still runs.
                    static_cast<QDialog*>(fd)->done(QDialog::Accepted);
                });
                w->SpeedButton2->click();
                QCOMPARE(w->cxTextEdit3->text(), da);
            } else {
                tippe(w->cxTextEdit3, pfad == "<da>" ? da : pfad);
            }
            // "-" leaves the box alone, whereas an empty text clears it, and a cleared box means
            // the current time. The two cases must stay apart.
            if (datum != "-") tippe(w->cxTextEdit2, datum);
            w->BtnOk1->click();
            offen = d->isVisible();
            // The focus can only be checked here, while the refused dialog is still open.
            if (offen && pfad.isEmpty()) QCOMPARE(QApplication::focusWidget(), w->cxTextEdit3);
        });
        oeffne(klasse, tag, a.albers, k);
        QCOMPARE(msgs.texts(), meldung.isEmpty() ? QStringList() : QStringList({meldung}));
        const bool gespeichert = wAdr1 != 0;
        QCOMPARE(offen, !gespeichert);
        QCOMPARE(anzahl("SELECT COUNT(*) FROM \"" + kDatei + "do\""),
                 vorher + (gespeichert && tag == 0 ? 1 : 0));
        // After a refused save there is no new row to read. It is enough that the address has no
        // stamp and that an existing document still has its old editor.
        if (!gespeichert) {
            QVERIFY(!stempel(a.albers).geaendert.isValid());
            if (tag == 1) QCOMPARE(zeile("do", k)->fieldByName("Bearbeiter").asString(), QString("Alt"));
            return;
        }
        auto z = zeile("do", tag == 0 ? letzte("do") : k);
        QCOMPARE(z->fieldByName("Text").asString(), da);
        QCOMPARE(z->fieldByName("Datei").asString(), wDatei);
        QCOMPARE(z->fieldByName("Bearbeiter").asString(), wBearbeiter);
        QCOMPARE(z->fieldByName("Anlage").asDate(), wAnlage);
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), wAdr1);
        // The list's document was created with ALfdnr 77 and Adr1Lfdnr 1002, so both links must be
        // kept as they were. In the tab both are 1001.
        QCOMPARE(z->fieldByName("ALfdnr").asLargeInt(), liste ? qint64(77) : wAdr1);
        // A new row leaves Global unset; a changed one keeps it.
        QCOMPARE(z->fieldByName("Global").asBoolean(), tag == 1);
        const Stempel eigene = stempel(liste ? a.brandt : a.albers),
                      andere = stempel(liste ? a.albers : a.brandt);
        QCOMPARE(eigene.geaendert, QDate::currentDate());
        // The stamp carries a name only under a log-in in force, so it stays empty for "Max" even
        // where he is stored as the document's editor.
        QCOMPARE(eigene.pGeaendert, login == 2 ? QString("Eva") : QString());
        QVERIFY(!andere.geaendert.isValid());
        QCOMPARE(stempel(a.albers).bearbeiter, QString("Olga"));
    }

    // Every box stops input at its column's width, so nothing is cut when stored.
    void breiten_data() {
        // The widths are per box and not per class: the kind and editor boxes take 60 characters,
        // remarks 120, the document path 240 and its alternative 360.
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("breite");
        QTest::newRow("Kontakt Art") << "TNewKontakt1"
                                     << "cxComboBox1" << 60;
        QTest::newRow("Kontakt Bemerkung") << "TNewKontakt1"
                                           << "cxComboBox2" << 120;
        QTest::newRow("Kontakt Bearbeiter") << "TNewKontakt1"
                                            << "cxComboBox3" << 60;
        QTest::newRow("Liste Bemerkung") << "TNewKontakt2"
                                         << "AdvEdit4" << 120;
        QTest::newRow("Dokument") << "TNewDokument1"
                                  << "cxTextEdit3" << 240;
        QTest::newRow("Dokument (alternative)") << "TNewDokument1"
                                                << "cxTextEdit4" << 360;
        QTest::newRow("Dateiname") << "TNewDokument1"
                                   << "cxTextEdit5" << 60;
        QTest::newRow("Beschreibung") << "TNewDokument1"
                                      << "cxTextEdit6" << 120;
        QTest::newRow("Liste Bearbeiter") << "TNewDokument2"
                                          << "AdvEdit3" << 60;
        QTest::newRow("Liste Alternative") << "TNewDokument2"
                                           << "AdvEdit5" << 360;
    }
    void breiten() {
        QFETCH(QString, klasse);
        QFETCH(QString, feld);
        QFETCH(int, breite);
        WvlFixture f;
        const Adressen a = adressen();
        const bool kontakte = klasse.startsWith("TNewKontakt");
        const qint64 k =
            kontakte ? neuerKontakt(1001, 1001, "Anruf", "Alt") : neuesDokument(1001, 1001, "/x", "Alt");
        // Types 30 characters more than fit, for example 90 into a box of 60. Comparing for
        // equality then catches a limit that is too small as well as one that is too large.
        const QString lang(breite + 30, QChar('x'));
        QString getippt;
        DialogScript s;
        s.on(klasse.mid(1), [&](QDialog* d) {
            QWidget* w = d->findChild<QWidget*>(feld);
            QVERIFY(w);
            tippe(w, lang);
            getippt = text(w);
        });
        // Opened on an existing row and never saved, so it does not matter that the path "/x" of
        // the document names no file.
        oeffne(klasse, 1, a.albers, k);
        QCOMPARE(getippt.size(), breite);
    }

    // The kind entry on a kind table stops at its width (60).
    void artBreite() {
        WvlFixture f;
        DialogScript s;
        int breite = 0;
        s.on("KoArt1", [&](QDialog* d) {
            // The limit is read while the entry dialog is open. If the dialog never came up,
            // breite would stay 0 and the comparison would fail.
            s.on("NDokument1", [&](QDialog* e) { breite = kind<QLineEdit>(e, "cxTextEdit1")->maxLength(); });
            static_cast<TArtWahl*>(d)->NewDokArt1->click();
        });
        TArtWahl::zeige(TArtWahl::Mitglied::KoArt1, nullptr);
        QCOMPARE(breite, 60);
    }

    void screenshots() {
        WvlFixture f;
        const Adressen a = adressen();
        anmeldung(2);
        WvlFixture::datenbank("ADRDAT").exec("INSERT INTO a1bea (BName) VALUES ('Eva'), ('Jonas')");
        const qint64 k = neuerKontakt(1001, 1001, "Besprechung", "Eva");
        // The statement has no WHERE clause and would change every contact of the file. The one
        // inserted just before is the only one.
        neben().exec("UPDATE \"" + kDatei +
                     "ko\" SET Text = 'Angebot für die neue Anlage besprochen.\nRückruf "
                     "nächste Woche.', Bemerkung = 'Angebot nachfassen'");
        const qint64 d = neuesDokument(1001, 1001, "/srv/dokumente/albers/angebot-2026-03.odt", "Eva");
        DialogScript s;
        s.on("NewKontakt1", [&](QDialog* w) { SCREENSHOT_CHECK(w, "kontakt-eingabe"); });
        s.on("NewDokument2", [&](QDialog* w) { SCREENSHOT_CHECK(w, "dokument-eingabe"); });
        s.on("KoArt1", [&](QDialog* w) { SCREENSHOT_CHECK(w, "kontaktarten"); });
        oeffne("TNewKontakt1", 1, a.albers, k);
        oeffne("TNewDokument2", 1, a.albers, d);
        TArtWahl::zeige(TArtWahl::Mitglied::KoArt1, nullptr);
        // A dialog that did not open would leave its handler waiting and its picture missing
        // without any other sign, so the count must be zero.
        QCOMPARE(s.pendingHandlers(), 0);
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEingabe)
#include "test_eingabe.moc"
