// The SMTP settings: the entry dialog's defaults and its refusal of a port that is no whole number,
// the manager's take-over into the workstation's setting, and the password that is sealed in every
// table and never shown or loaded into an edit.
#include "MailFixture.h"
#include "Screenshots.h"
#include "basis/Installation.h"
#include "exchange/EMailEVw1.h"
#include "exchange/EMailEinstNAe1.h"
#include "exchange/HeMailEinstellung1.h"
#include "exchange/MailEinstellungen.h"
#include "platform/db/Secret.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Clears the edit before typing, because the dialogs come up with defaults: without it "465" would
// be appended to a preset text. The text goes in key by key, so it passes through the edit's own
// input handling, which setText would skip. A failed QVERIFY2 returns from this helper alone; the
// test is marked failed, but the calling handler runs on.
void tippe(QDialog* d, const char* name, const QString& text) {
    auto* e = d->findChild<QLineEdit*>(name);
    QVERIFY2(e, name);
    e->clear();
    QTest::keyClicks(e, text);
}

// Reads one field of whichever row comes first. There is no ORDER BY, so the result is definite
// just while the table holds a single row; callers empty or count the table to make sure of that.
// Both names are pasted into the SQL as identifiers and must not contain a double quote.
QVariant wert(db::Database& d, const QString& tabelle, const char* feld) {
    return d.scalar(QString("SELECT \"%1\" FROM \"%2\" LIMIT 1").arg(feld, tabelle));
}

// The view on its own cursors, through the window register, as the command opens it.
int zeigeEinstellung() {
    return Fensterregister::instanz().zeige("THeMailEinstellung1", nullptr);
}

// Long and distinctive, so that finding it in the raw database bytes cannot be chance.
const QString kGeheim = QStringLiteral("Geheim-Wort-4711");

} // namespace

// Each test builds its own MailFixture and queues one handler per expected window before opening
// the first. The clicks then nest: the setting's view opens the list of settings, and that opens
// the entry dialog. A click that opens a window returns once that window's handler is done, so a
// handler can check the outcome on its next line.
class TestMailEinstellung : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { db::setPasswordHashCheap(true); }

    // A new setting starts from the defaults; a port that is no whole number keeps the dialog open and
    // writes nothing.
    void neueEinstellung_data() {
        // An empty "meldung" stands for acceptance. The test derives everything else from it:
        // whether the dialog stays open, the number of rows and whether stored values are
        // compared.
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("proxy"); // empty: left at the default
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Vorgaben") << "587"
                                  << ""
                                  << "";
        QTest::newRow("leerer Port")
            << ""
            << ""
            << "Der Serverport \"\" ist keine gültige Portnummer.\nBitte geben Sie eine "
               "ganze Zahl von 0 bis 65535 ein.";
        // This is a whole number, but above 65535, so the range has to be checked as well as the
        // format.
        QTest::newRow("zu großer Port")
            << "70000"
            << ""
            << "Der Serverport \"70000\" ist keine gültige Portnummer.\nBitte geben Sie "
               "eine ganze Zahl von 0 bis 65535 ein.";
        // The port 25 is valid here, so the refusal can come from the proxy port alone. "-" tells
        // the handler to clear that edit, since an empty string already means leaving the default.
        QTest::newRow("leerer Proxy Port")
            << "25"
            << "-"
            << "Der Proxy Port \"\" ist keine gültige Portnummer.\nBitte geben Sie "
               "eine ganze Zahl von 0 bis 65535 ein.";
    }
    void neueEinstellung() {
        QFETCH(QString, port);
        QFETCH(QString, proxy);
        QFETCH(QString, meldung);
        MailFixture f;
        // Starts from an empty table, so the later count of 1 or 0 shows exactly what the dialog
        // wrote.
        f.adrdat().exec("DELETE FROM a1eMail");
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        // Set inside the entry dialog's handler and read after all windows have closed, when the
        // dialog itself can no longer be asked.
        bool offenNachOk = false;
        dialoge.on("HeMailEinstellung1",
                   [](QDialog* d) { d->findChild<QPushButton*>("cxButton1")->click(); });
        dialoge.on("EMailEVw1", [](QDialog* d) {
            d->findChild<QPushButton*>("BtnNeu1")->click();
            d->findChild<QPushButton*>("BtnAbr1")->click();
        });
        dialoge.on("EMailEinstNAe1", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("eMail-Einstellung - Neu"));
            // The defaults are checked before anything is typed. A failing check leaves the
            // handler at once, so BtnOk1 is then not clicked.
            QCOMPARE(d->findChild<QLineEdit*>("AdvEdit1")->text(), QString("8801"));
            QVERIFY(d->findChild<QCheckBox*>("cxCheckBox3")->isChecked());
            QVERIFY(!d->findChild<QCheckBox*>("cxCheckBox1")->isChecked());
            tippe(d, "AdvEdit7", "smtp.example.org");
            tippe(d, "AdvEdit8", port);
            if (proxy == "-") d->findChild<QLineEdit*>("AdvEdit1")->clear();
            SCREENSHOT_CHECK(d, "mail_einstellung_neu");
            d->findChild<QPushButton*>("BtnOk1")->click();
            // Read directly after the click: an accepted dialog has hidden itself by now, a
            // refused one is still visible.
            offenNachOk = d->isVisible();
        });
        zeigeEinstellung();
        // Proves that all the windows really opened. Without it a window that never appeared would
        // leave the checks in its handler unrun and unnoticed.
        QCOMPARE(dialoge.pendingHandlers(), 0);
        QCOMPARE(msgs.texts(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        QCOMPARE(offenNachOk, !meldung.isEmpty());
        QCOMPARE(f.adrdat().rowCount("a1eMail"), meldung.isEmpty() ? 1 : 0);
        // After a refusal there is no row whose values could be compared.
        if (!meldung.isEmpty()) return;
        // 587 was typed; the proxy port and the flags were not touched, so they show that the
        // dialog's defaults reach the table.
        QCOMPARE(wert(f.adrdat(), "a1eMail", "ServerPort").toInt(), 587);
        QCOMPARE(wert(f.adrdat(), "a1eMail", "iPPort").toInt(), 8801);
        QCOMPARE(wert(f.adrdat(), "a1eMail", "bSSL").toInt(), 1);
        QCOMPARE(wert(f.adrdat(), "a1eMail", "SAuth").toInt(), 0);
        QCOMPARE(wert(f.adrdat(), "a1eMail", "PiS").toInt(), 0);
        // A password left empty is stored as NULL, not as a sealed empty text.
        QVERIFY(wert(f.adrdat(), "a1eMail", "Passwort").isNull());
    }

    // The password is stored sealed, in a1eMail and after the take-over in eMailLokal; no database file
    // holds it in clear; the views show a mask and the entry dialog an empty edit, and changing other
    // values keeps it.
    void passwortVersiegelt() {
        MailFixture f;
        f.adrdat().exec("DELETE FROM a1eMail");
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("HeMailEinstellung1",
                   [](QDialog* d) { d->findChild<QPushButton*>("cxButton1")->click(); });
        // Creates the setting and then changes it in the same visit, so the entry dialog opens
        // twice. Button1 at the end takes the setting over into eMailLokal.
        dialoge.on("EMailEVw1", [](QDialog* d) {
            d->findChild<QPushButton*>("BtnNeu1")->click();
            d->findChild<QPushButton*>("BtnEdit1")->click();
            QCOMPARE(d->findChild<QLineEdit*>("DBAdvEdit5")->text(), QString("********"));
            SCREENSHOT_CHECK(d, "mail_einstellungsverwaltung");
            d->findChild<QPushButton*>("Button1")->click();
        });
        // Two handlers are queued under the same name and used in order: this one serves BtnNeu1,
        // the next one BtnEdit1.
        dialoge.on("EMailEinstNAe1", [](QDialog* d) {
            tippe(d, "AdvEdit7", "smtp.example.org");
            tippe(d, "AdvEdit8", "465");
            tippe(d, "AdvEdit9", "eva");
            tippe(d, "AdvEdit10", "eva@example.org");
            tippe(d, "AdvEdit11", kGeheim);
            d->findChild<QCheckBox*>("cxCheckBox1")->setChecked(true);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        dialoge.on("EMailEinstNAe1", [](QDialog* d) {
            auto* pw = d->findChild<QLineEdit*>("AdvEdit11");
            // The empty edit with its placeholder means "keep". Pressing OK without typing here
            // must not overwrite the stored password.
            QCOMPARE(pw->text(), QString());
            QCOMPARE(pw->placeholderText(), QString("(unverändert)"));
            QCOMPARE(d->findChild<QLineEdit*>("AdvEdit9")->text(), QString("eva"));
            tippe(d, "AdvEdit13", "Sehr geehrte Damen und Herren");
            SCREENSHOT_CHECK(d, "mail_einstellung_aendern");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        zeigeEinstellung();
        QCOMPARE(dialoge.pendingHandlers(), 0);
        QCOMPARE(msgs.texts(), QStringList{});
        const QByteArray mail = wert(f.adrdat(), "a1eMail", "Passwort").toByteArray();
        // Read after the second OK, so opening it to the original word shows that the change kept
        // the password.
        QCOMPARE(db::openSecret(mail, installation::tablePassword()), kGeheim);
        // Equal byte for byte: the take-over carries the sealed value as it stands.
        QCOMPARE(wert(f.lokal(), "eMailLokal", "Passwort").toByteArray(), mail);
        // Shows that the second dialog did save; otherwise an unchanged password would prove
        // nothing.
        QCOMPARE(wert(f.adrdat(), "a1eMail", "ABAnrede").toString(),
                 QString("Sehr geehrte Damen und Herren"));
        const QByteArray alles = f.alleDateien();
        // SQLite can hold text as UTF-8 or UTF-16, so both forms are searched. The 16 characters
        // make 16 bytes here and 32 in the next check, which is why the size is doubled there.
        QVERIFY(!alles.contains(kGeheim.toUtf8()));
        QVERIFY(
            !alles.contains(QByteArray(reinterpret_cast<const char*>(kGeheim.utf16()), kGeheim.size() * 2)));

        // The view of the setting in force: values shown, the password as a mask. It looks read-only (the
        // window's colour behind the values), a click sets no caret, and it says where the setting is
        // changed.
        dialoge.on("HeMailEinstellung1", [](QDialog* d) {
            auto* server = d->findChild<QLineEdit*>("DBAdvEdit1");
            QCOMPARE(server->text(), QString("smtp.example.org"));
            QCOMPARE(d->findChild<QLineEdit*>("DBAdvEdit5")->text(), QString("********"));
            auto* auth = d->findChild<QCheckBox*>("cxDBCheckBox2");
            QVERIFY(auth->isChecked());
            QCOMPARE(server->palette().color(QPalette::Base), d->palette().color(QPalette::Window));
            QTest::mouseClick(server, Qt::LeftButton);
            QVERIFY(!server->hasFocus());
            // A flag neither clicks nor the space bar change; Tab reaches it for a screen reader.
            QVERIFY(auth->focusPolicy() & Qt::TabFocus);
            // Clicks near the left edge, where the box is drawn. The centre of a wide check box
            // may lie beside box and label, and a click there would change nothing even on an
            // editable one.
            QTest::mouseClick(auth, Qt::LeftButton, {}, QPoint(6, auth->height() / 2));
            auth->setFocus();
            QTest::keyClick(auth, Qt::Key_Space);
            QVERIFY(auth->isChecked());
            auto* hinweis = d->findChild<QLabel*>("LblHinweis1");
            QVERIFY(hinweis && hinweis->text().contains("\"eMail-Einstellungsverwaltung\""));
            SCREENSHOT_CHECK(d, "mail_einstellung_aktuell");
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        zeigeEinstellung();
        QCOMPARE(dialoge.pendingHandlers(), 0);
    }

    // The take-over replaces the workstation's whole row: 18 fields as the named setting holds them, the
    // centre's options empty. Without a named setting it says so and leaves the row alone.
    void uebernahme_data() {
        QTest::addColumn<bool>("mitEinstellung");
        QTest::newRow("Einstellung") << true;
        QTest::newRow("keine Einstellung") << false;
    }
    void uebernahme() {
        QFETCH(bool, mitEinstellung);
        MailFixture f;
        f.adrdat().exec("DELETE FROM a1eMail");
        // Marks the existing row with values the take-over must remove, or, without a named
        // setting, must leave alone. It relies on the fixture providing that row.
        f.lokal().exec(
            "UPDATE eMailLokal SET eMailAn = 1, eMailFeld = 2, iAnzAdr = 1, BPro = 1, ServerAdr = 'alt'");
        const QVariantMap quelle{{"ServerAdr", "mail.example.org"},
                                 {"ServerPort", 2525},
                                 {"Benutzername", "u"},
                                 {"Absender", "Eva <eva@example.org>"},
                                 {"Passwort", db::sealSecret("pw", installation::tablePassword())},
                                 {"Absendername", "Eva"},
                                 {"ABAnrede", "Hallo"},
                                 {"SAuth", true},
                                 {"EanA", true},
                                 {"KTE", true},
                                 {"KOT", true},
                                 {"WFE", 3},
                                 {"WeMail", "w@x.de"},
                                 {"PiS", 7},
                                 {"beMSDlg", true},
                                 {"bSSL", false},
                                 {"iPPort", 8080},
                                 {"ShowMessage", true}};
        if (mitEinstellung) {
            // A first row with other values, so that taking over the first instead of the current
            // setting would be noticed.
            f.adrdat().insertRow("a1eMail", {{"ServerAdr", "erste.example.org"}, {"ServerPort", 25}});
            f.adrdat().insertRow("a1eMail", quelle);
        }
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("HeMailEinstellung1",
                   [](QDialog* d) { d->findChild<QPushButton*>("cxButton1")->click(); });
        dialoge.on("EMailEVw1", [&](QDialog* d) {
            if (mitEinstellung) {
                QCOMPARE(d->findChild<QLabel*>("LblAnzahl1")->text(), QString("Anz. Einstellungen: 2"));
                // Moves from the first to the second row; the take-over below has to follow this
                // position.
                d->findChild<QToolButton*>("NavNaechster1")->click();
                QCOMPARE(d->findChild<QLineEdit*>("DBAdvEdit1")->text(), QString("mail.example.org"));
                QCOMPARE(d->findChild<QSpinBox*>("DBSpinEdit1")->value(), 7);
            }
            d->findChild<QPushButton*>("Button1")->click();
        });
        zeigeEinstellung();
        // Still one row: the old one was replaced, not joined by a second.
        QCOMPARE(f.lokal().rowCount("eMailLokal"), 1);
        if (!mitEinstellung) {
            QCOMPARE(msgs.texts(), QStringList{"...keine Einstellungen vorhanden..."});
            QCOMPARE(wert(f.lokal(), "eMailLokal", "ServerAdr").toString(), QString("alt"));
            QCOMPARE(wert(f.lokal(), "eMailLokal", "BPro").toInt(), 1);
            return;
        }
        QCOMPARE(msgs.texts(), QStringList{});
        // Guards the loop below, which would pass unnoticed over a field dropped from the list.
        QCOMPARE(maileinstellung::uebernahmeFelder().size(), 18);
        // Compared as variants first and then as text, because the database may return a value in
        // another type than the one inserted.
        for (const QString& feld : maileinstellung::uebernahmeFelder())
            QVERIFY2(wert(f.lokal(), "eMailLokal", qPrintable(feld)) == quelle.value(feld) ||
                         wert(f.lokal(), "eMailLokal", qPrintable(feld)).toString() ==
                             quelle.value(feld).toString(),
                     qPrintable(feld));
        for (const char* option : {"eMailAn", "eMailFeld", "iAnzAdr", "BPro"})
            QVERIFY2(wert(f.lokal(), "eMailLokal", option).isNull(), option);
    }

    // Deleting a named setting asks nothing; changing or deleting without one says so.
    void loeschenOhneFrage() {
        MailFixture f;
        f.adrdat().exec("DELETE FROM a1eMail");
        f.adrdat().insertRow("a1eMail", {{"ServerAdr", "a"}, {"ServerPort", 25}});
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("HeMailEinstellung1",
                   [](QDialog* d) { d->findChild<QPushButton*>("cxButton1")->click(); });
        dialoge.on("EMailEVw1", [](QDialog* d) {
            // The one row goes without a question. The next two clicks then meet an empty list and
            // give one message each, which makes the two expected texts; a question here would add
            // a third.
            d->findChild<QPushButton*>("BtnDel1")->click();
            QCOMPARE(d->findChild<QLabel*>("LblAnzahl1")->text(), QString("Anz. Einstellungen: 0"));
            d->findChild<QPushButton*>("BtnEdit1")->click();
            d->findChild<QPushButton*>("BtnDel1")->click();
            d->findChild<QPushButton*>("BtnAbr1")->click();
        });
        zeigeEinstellung();
        QCOMPARE(f.adrdat().rowCount("a1eMail"), 0);
        QCOMPARE(msgs.texts(),
                 (QStringList{"...keine Einstellungen vorhanden...", "...keine Einstellungen vorhanden..."}));
        // BtnEdit1 on the empty list must not open the entry dialog, for which no handler is
        // queued.
        QCOMPARE(dialoge.unhandled(), QStringList{});
    }
};

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMailEinstellung)
#include "test_maileinstellung.moc"
