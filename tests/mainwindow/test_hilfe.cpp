/*
 * Checks the help commands of the main window: manual, designer help, feedback mail and
 * information dialog. Whatever they want to open goes through the replaceable function behind
 * TSeite01::shellOpen(), so no real program starts. init() swaps in a recorder that collects the
 * URLs in geoeffnet and reports success, and cleanup() puts the earlier function back. The tests
 * steer the commands through files, creating the PDF or writing the [Hersteller] section of the
 * ini file, and then look at the recorded URLs, the messages or the open dialog.
 */
#include "MainWindowFixture.h"
#include "Screenshots.h"

#include "mainwindow/AboutB1.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

class TestHilfe : public QObject {
    Q_OBJECT
    QList<QUrl> geoeffnet;
    // The opener found before the current test; init() saves it and cleanup() restores it.
    std::function<bool(const QUrl&)> vorher;

private slots:
    void init() {
        geoeffnet.clear();
        vorher = TSeite01::shellOpen();
        TSeite01::shellOpen() = [this](const QUrl& u) {
            geoeffnet << u;
            return true;
        };
    }
    // Runs after a failed test too, so neither the recorder, which captures this object, nor a
    // replacement set inside a test stays installed.
    void cleanup() { TSeite01::shellOpen() = vorher; }

    // The order matters: without a PDF the manual command falls back to the HTML page, and once
    // the PDF exists it takes that. An empty file is enough, since only its presence counts here.
    void handbuchPdfOderHilfeseite() {
        MainWindowFixture f;
        f.w->Handbuch2Click();
        QCOMPARE(geoeffnet.size(), 1);
        QCOMPARE(geoeffnet.first().toLocalFile(), f.path("prog/hilfe/Belvana-Hilfe.html"));
        QFile pdf(f.path("prog/Handbuch.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        f.w->Handbuch2Click();
        QCOMPARE(geoeffnet.last().toLocalFile(), f.path("prog/Handbuch.pdf"));
        f.w->HilfefrDesigner1Click();
        QCOMPARE(geoeffnet.last().fragment(), QString("designer"));
    }

    // Without a program that opens the help, the user is told which file could not be shown.
    void hilfeOhneProgrammWirdGemeldet() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        // Replaces the recorder from init(), so geoeffnet stays empty here and each command has to
        // report the refusal itself.
        TSeite01::shellOpen() = [](const QUrl&) { return false; };
        QFile pdf(f.path("prog/Handbuch.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        f.w->Handbuch2Click();
        f.w->HilfefrDesigner1Click();
        QCOMPARE(msgs.texts().size(), 2);
        QVERIFY(msgs.texts().at(0).contains(f.path("prog/Handbuch.pdf")));
        QVERIFY(msgs.texts().at(0).contains("kein Programm"));
        QVERIFY(msgs.texts().at(1).contains(f.path("prog/hilfe/Belvana-Hilfe.html")));
    }

    void anregungenAlsKodierteMailAdresse() {
        MainWindowFixture f;
        QFile ini(installation::iniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The & in the address is deliberate: it must stay in the mail path and not be taken for a
        // separator of query items.
        ini.write("[Hersteller]\nEMail=hilfe&fragen@example.com\n");
        ini.close();
        f.w->AnregungenFragen1Click();
        QCOMPARE(geoeffnet.size(), 1);
        const QUrl u = geoeffnet.first();
        QCOMPARE(u.scheme(), QString("mailto"));
        QCOMPARE(u.path(), QString("hilfe&fragen@example.com"));
        const QUrlQuery q(u);
        // FullyDecoded undoes the percent encoding, so blanks, the slash and the line break
        // compare as plain text.
        QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded),
                 QString("Kalvors Belvana 2023 - Anregungen/Fragen"));
        QCOMPARE(q.queryItemValue("body", QUrl::FullyDecoded),
                 QString("tragen Sie hier Ihre Anregungen\r\noder Fragen ein"));
    }

    void infoZeigtVersionUndBibliotheken() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        ui::testing::DialogScript dialoge;
        QString memo, bibliotheken;
        // Starts as true, so the later check for false also proves that the dialog handler ran.
        bool kontaktSichtbar = true;
        dialoge.on("AboutB1", [&](QDialog* d) {
            memo = d->findChild<QPlainTextEdit*>("Memo2")->toPlainText();
            kontaktSichtbar = d->findChild<QLabel*>("LblKontakt1")->isVisibleTo(d);
            QVERIFY(!d->findChild<QPlainTextEdit*>("Memo2")->styleSheet().contains("background"));
            bibliotheken = d->findChild<QLabel*>("LblBibliotheken1")->text();
            SCREENSHOT_CHECK(d, "belvana-info");
            // The handler has to close the modal dialog, or the click that opened it would not
            // return.
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.w->Information1Click();
        DM1->tblEinst1.first();
        QCOMPARE(memo, DM1->tblEinst1.fieldByName("Version").asString());
        for (const char* lib : {"Qt", "SQLite", "zint", "libcurl", "libzip", "libsodium"})
            QVERIFY2(bibliotheken.contains(QLatin1String(lib)), lib);
        // No maker configured: no contact block, no made-up addresses.
        QVERIFY(!kontaktSichtbar);
        QVERIFY(TAboutB1::kontaktText().isEmpty());

        QFile ini(installation::iniPath());
        // Appending keeps what the ini file already holds. The window stays the same, so the
        // second dialog must pick up the new section without a restart.
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("\n[Hersteller]\nName=Büro Service Nord\nEMail=hilfe@buero-nord.de\n");
        ini.close();
        dialoge.on("AboutB1", [&](QDialog* d) {
            kontaktSichtbar = d->findChild<QLabel*>("LblKontakt1")->isVisibleTo(d);
            QCOMPARE(d->findChild<QLabel*>("LblKontakt1")->text(),
                     QString("Büro Service Nord\nE-Mail: hilfe@buero-nord.de"));
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.w->Information1Click();
        QVERIFY(kontaktSichtbar);
    }
};

QTEST_MAIN(TestHilfe)
#include "test_hilfe.moc"
