/*
 * Checks how typed web addresses, mail addresses and telephone numbers become the URLs handed to
 * the desktop, and what the folder dialogs return when confirmed or cancelled. Qt Test calls each
 * `_data` slot first and then the slot of the same name once per row, so the conversion and the
 * opening call are held to the same expected text. A ShellRecorder collects the URLs and program
 * starts of a call. A DialogScript answers modal dialogs by name, so its handlers have to be
 * registered before the call that opens them.
 */
#include "core/GetShellPfad1.h"
#include "core/Shared.h"
#include "core/ShellHelfer.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Modal.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Web, mail and telephone helpers as tables of cases, and the two folder questions.
class TestShellHelfer : public QObject {
    Q_OBJECT
private slots:
    void internet_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("url"); // empty: nothing is opened
        QTest::newRow("www") << "www.example.de"
                             << "http://www.example.de";
        // The host is lowered but the path keeps its case, since a web server may tell "Info.HTML"
        // from "info.html".
        QTest::newRow("www mit Pfad in Großschreibung") << "WWW.Example.DE/Seite/Info.HTML"
                                                        << "http://www.example.de/Seite/Info.HTML";
        QTest::newRow("bloßer Host") << "Example.de"
                                     << "http://www.example.de";
        QTest::newRow("bloßer Host mit Pfad") << "example.de/Kontakt"
                                              << "http://www.example.de/Kontakt";
        QTest::newRow("http bleibt") << "http://shop.example.de/A?b=C"
                                     << "http://shop.example.de/A?b=C";
        QTest::newRow("https bleibt") << "https://example.de/Pfad"
                                      << "https://example.de/Pfad";
        QTest::newRow("http://www bleibt") << "http://www.Example.de/Pfad"
                                           << "http://www.example.de/Pfad";
        QTest::newRow("HTTPS groß") << "HTTPS://example.de/X"
                                    << "https://example.de/X";
        QTest::newRow("Leerzeichen außen") << "  www.example.de  "
                                           << "http://www.example.de";
        // The colon here starts a port, not a scheme. A plain URL parse would take "example.de"
        // for the scheme, and the row would be refused like "ftp:".
        QTest::newRow("Port") << "example.de:8080"
                              << "http://www.example.de:8080";
        QTest::newRow("leer") << ""
                              << "";
        QTest::newRow("nur Blanks") << "   "
                                    << "";
        QTest::newRow("ftp") << "ftp://example.de"
                             << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("smb") << "smb://server/share"
                             << "";
        QTest::newRow("mailto im Webfeld") << "mailto:a@b.de"
                                           << "";
    }
    void internet() {
        QFETCH(QString, eingabe);
        QFETCH(QString, url);
        // Refused rows can share this comparison because an empty or invalid QUrl turns into an
        // empty string.
        QCOMPARE(InternetAdresse(eingabe).toString(), url);
        shell::testing::ShellRecorder rec;
        // The return value says whether something was opened, so it has to agree with the
        // recorder's list below.
        QCOMPARE(OpenInternetseite(eingabe), !url.isEmpty());
        if (url.isEmpty()) {
            QVERIFY(rec.urls().isEmpty());
        } else {
            QCOMPARE(rec.urls().size(), 1);
            QCOMPARE(rec.urls().first().toString(), url);
        }
        QVERIFY(rec.started().isEmpty());
    }

    void email_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("url");
        QTest::newRow("einfach") << "info@example.de"
                                 << "mailto:info@example.de";
        QTest::newRow("Blanks") << " info@example.de "
                                << "mailto:info@example.de";
        QTest::newRow("mailto schon davor") << "MAILTO:info@example.de"
                                            << "mailto:info@example.de";
        // Nothing typed into the field can add headers or a second recipient to the mail.
        QTest::newRow("Fragezeichen") << "a@b.de?bcc=x@y.de"
                                      << "mailto:a@b.de%3Fbcc=x@y.de";
        // Blanks at the ends are cut, but one inside the address is kept and encoded as %20.
        QTest::newRow("Leerzeichen innen") << "a b@c.de"
                                           << "mailto:a%20b@c.de";
        QTest::newRow("Umlaut") << "jörg@example.de"
                                << "mailto:j%C3%B6rg@example.de";
        // Unlike the web field, an empty mail field is not refused: email() expects true and one
        // recorded bare "mailto:".
        QTest::newRow("leer") << ""
                              << "mailto:";
    }
    void email() {
        QFETCH(QString, eingabe);
        QFETCH(QString, url);
        // The fully encoded form is needed here. The default toString() decodes characters for
        // reading, so "%C3%B6" would come back as "ö" and the row would not match.
        QCOMPARE(EMailAdresse(eingabe).toString(QUrl::FullyEncoded), url);
        shell::testing::ShellRecorder rec;
        QVERIFY(OpenEMailProgramm(eingabe));
        QCOMPARE(rec.urls().size(), 1);
        QCOMPARE(rec.urls().first().scheme(), QString("mailto"));
        QCOMPARE(rec.urls().first().toString(QUrl::FullyEncoded), url);
    }

    // Digits are kept, a plus only at the very front, and separators are dropped. No digits at all
    // means an empty result, which telefon() expects to be refused.
    void telefon_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("ziffern");
        // After a leading plus the "(0)" is left out as a whole: +49, then 30, then 123456.
        // Keeping its zero would give +49030123456, a different number.
        QTest::newRow("international mit (0)") << "+49 (0)30 1234-56"
                                               << "+4930123456";
        QTest::newRow("international") << "+49 30 1234-56"
                                       << "+4930123456";
        QTest::newRow("national") << "030 / 1234 56"
                                  << "030123456";
        // Without a plus only the brackets go; the zero of the area code has to stay.
        QTest::newRow("(0) ohne +") << "(030) 1234"
                                    << "0301234";
        QTest::newRow("19 Zeichen") << "0711 12345678-9012"
                                    << "0711123456789012";
        // All 25 digits come through; the number is not cut to a maximum length.
        QTest::newRow("lang, ohne Grenze") << "0049 711 1234 5678 9012 3456 78"
                                           << "0049711123456789012345678";
        // Letters are dropped, not translated to the digits of a telephone keypad: 0800 and the
        // final 1 are all that remain.
        QTest::newRow("Buchstaben") << "Tel. 0800-FLOWERS 1"
                                    << "08001";
        QTest::newRow("+ nicht vorn") << "0171 +5"
                                      << "01715";
        QTest::newRow("ohne Ziffern") << "k.A."
                                      << "";
        // A plus alone is not a number, so it ends up empty like a text without digits.
        QTest::newRow("nur +") << "+"
                               << "";
        QTest::newRow("leer") << ""
                              << "";
    }
    void telefon() {
        QFETCH(QString, eingabe);
        QFETCH(QString, ziffern);
        QCOMPARE(TelefonZiffern(eingabe), ziffern);
        shell::testing::ShellRecorder rec;
        QCOMPARE(DialTelefonnummer(eingabe), !ziffern.isEmpty());
        if (ziffern.isEmpty()) {
            QVERIFY(rec.urls().isEmpty());
        } else {
            QCOMPARE(rec.urls().size(), 1);
            QCOMPARE(rec.urls().first().toString(), "tel:" + ziffern);
        }
    }

    void programmeUndDokumente() {
        shell::testing::ShellRecorder rec;
        // The blanks around the path are cut and the whole text is taken as the program, with no
        // arguments split off.
        QVERIFY(StartWahlhilfe(" /opt/waehlhilfe/bin/dial "));
        QCOMPARE(rec.started().size(), 1);
        QCOMPARE(rec.started().first().program, QString("/opt/waehlhilfe/bin/dial"));
        QVERIFY(rec.started().first().arguments.isEmpty());
        QVERIFY(!StartWahlhilfe(""));
        // Still one start, the one from above: the empty path was refused without recording
        // anything.
        QCOMPARE(rec.started().size(), 1);

        QVERIFY(OpenDokument("/opt/belvana/Handbuch.pdf"));
        // The dialling program was recorded under started(), so the document is the first entry
        // among the URLs. It goes out as a file URL, not as a program start.
        QCOMPARE(rec.urls().first(), QUrl::fromLocalFile("/opt/belvana/Handbuch.pdf"));
    }

    void chooseVerzeichnis() {
        QTemporaryDir dir;
        {
            ui::testing::DialogScript script;
            script.on("Verzeichniswahl1", [&](QDialog* d) {
                auto* fd = qobject_cast<QFileDialog*>(d);
                QVERIFY(fd);
                QCOMPARE(fd->windowTitle(), QString("Zielordner wählen"));
                // The dialog opens in the current working folder, which is why a cancelled dialog
                // must be told apart from a choice of that folder.
                QCOMPARE(fd->directory().absolutePath(), QDir::currentPath());
                fd->setDirectory(dir.path());
                // Called through the QDialog pointer because QFileDialog redeclares accept() as
                // protected.
                d->accept();
            });
            // Both sides pass through QDir, so a trailing slash or other spelling of the same
            // folder does not matter.
            QCOMPARE(QDir(ChooseVerzeichnis("Zielordner wählen")).absolutePath(),
                     QDir(dir.path()).absolutePath());
        }
        // Cancelling is no choice, never the working folder.
        ui::testing::DialogScript script;
        script.on("Verzeichniswahl1", [](QDialog* d) { d->reject(); });
        QVERIFY(ChooseVerzeichnis("Zielordner wählen").isEmpty());
    }

    // Two dialogs are nested here: the path dialog opens first and the folder browser on top of
    // it. The browser's result is only a proposal in the edit field; what counts is how the path
    // dialog is closed.
    void chooseDateipfad() {
        QTemporaryDir dir;
        // Browse, take the folder, confirm.
        {
            ui::testing::DialogScript script;
            script
                .on("ShellBrowserDialog1",
                    [&](QDialog* d) {
                        auto* fd = qobject_cast<QFileDialog*>(d);
                        fd->setDirectory(dir.path());
                        d->accept();
                    })
                .on("GetShellPfad1", [&](QDialog* d) {
                    QCOMPARE(d->windowTitle(), QString("Pfad für Daten"));
                    // The browser has already been answered when this handler runs, so its folder
                    // stands in the field.
                    QCOMPARE(QDir(d->findChild<QLineEdit*>("Edit1")->text()).absolutePath(),
                             QDir(dir.path()).absolutePath());
                    // With the focus on OK, Enter confirms the browsed folder without another
                    // step.
                    QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("BtnOk1"));
                    d->findChild<QPushButton*>("BtnOk1")->click();
                });
            QCOMPARE(QDir(ChooseDateipfad("Pfad für Daten")).absolutePath(), QDir(dir.path()).absolutePath());
            // The choice is also left in the global PfadText, which has to match the returned
            // path.
            QCOMPARE(QDir(PfadText).absolutePath(), QDir(dir.path()).absolutePath());
            QCOMPARE(script.opened(), (QStringList{"GetShellPfad1", "ShellBrowserDialog1"}));
            // The global dialog pointer is null again after the call, so nothing can reach the
            // closed dialog through it.
            QCOMPARE(GetShellPfad1, nullptr);
        }
        // Browser cancelled, path typed by hand.
        {
            ui::testing::DialogScript script;
            script.on("ShellBrowserDialog1", [](QDialog* d) { d->reject(); })
                .on("GetShellPfad1", [](QDialog* d) {
                    auto* e = d->findChild<QLineEdit*>("Edit1");
                    // A cancelled browser leaves the field empty and the path dialog open for
                    // typing.
                    QVERIFY(e->text().isEmpty());
                    e->setText("/srv/belvana/daten");
                    d->findChild<QPushButton*>("BtnOk1")->click();
                });
            QCOMPARE(ChooseDateipfad("x"), QString("/srv/belvana/daten"));
        }
        // Browser cancelled, OK on the empty path: no choice.
        {
            // An old value is planted first, so that the check below proves the call clears
            // PfadText and does not merely find it empty.
            PfadText = "alt";
            ui::testing::DialogScript script;
            script.on("ShellBrowserDialog1", [](QDialog* d) { d->reject(); })
                .on("GetShellPfad1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
            QVERIFY(ChooseDateipfad("x").isEmpty());
            QVERIFY(PfadText.isEmpty());
        }
        // A folder taken in the browser, then "Abbruch".
        {
            ui::testing::DialogScript script;
            script
                .on("ShellBrowserDialog1",
                    [&](QDialog* d) {
                        qobject_cast<QFileDialog*>(d)->setDirectory(dir.path());
                        d->accept();
                    })
                .on("GetShellPfad1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
            // The folder was already in the field, yet cancelling the path dialog discards it.
            QVERIFY(ChooseDateipfad("x").isEmpty());
        }
        // Esc.
        {
            ui::testing::DialogScript script;
            script
                .on("ShellBrowserDialog1",
                    [&](QDialog* d) {
                        qobject_cast<QFileDialog*>(d)->setDirectory(dir.path());
                        d->accept();
                    })
                .on("GetShellPfad1", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
            // Escape counts as cancelling too, even with a folder already taken over from the
            // browser.
            QVERIFY(ChooseDateipfad("x").isEmpty());
        }
    }
};

// The dialogs and the key click need a full application object with a GUI, so the guiless variant
// of this macro would not do.
QTEST_MAIN(TestShellHelfer)
#include "test_shellhelfer.moc"
