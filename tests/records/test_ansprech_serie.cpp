// The serial flags of contact persons on a real address file: the eight choices on three addresses with
// mixed flags, the two "for all" dialogs with their bar, an empty table, a table that cannot be opened.
#include "AnsprechFixture.h"

#include "Screenshots.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/AnspSetzSBrief1.h"
#include "records/AnsprechSerie.h"
#include "records/SetzAnsprechSerie1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

constexpr int kJeAdresse = 120;

// The expected flags of a row after a choice: the chosen pair as set, the other as it was.
QString nachWahl(const QString& vorher, const ansprechserie::Wahl& w) {
    QStringList t = vorher.split('/');
    const int i = w.flag == ansprechserie::Flag::Serienbrief ? 0 : 2;
    t[i] = w.wert ? "1" : "0";
    t[i + 1] = w.wert ? "ja" : "nein";
    return t.join('/');
}

} // namespace

class TestAnsprechSerie : public QObject {
    Q_OBJECT
private slots:
    void wahlen_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        const char* const t[] = {"alle Serienbrief setzen",    "alle Serien-eMail setzen",
                                 "alle Serienbrief zuürck",    "alle Serien-eMail zurück",
                                 "aktuell Serienbrief setzen", "aktuell Serien-eMail setzen",
                                 "aktuell Serienbrief zurück", "aktuell Serien-eMail zurück"};
        for (int i = 0; i < 8; ++i)
            QTest::addRow("%d %s", i, t[i]) << i << QString::fromUtf8(t[i]);
    }
    // Each choice writes its flag and text form on all rows or on the current address's (1002), and
    // leaves the other flag and the other addresses as they were, text forms that disagreed included.
    void wahlen() {
        QFETCH(int, index);
        QFETCH(QString, text);
        AnsprechFixture f;
        AnsprechFixture::viele(3, kJeAdresse);
        const QMap<qint64, QString> vorher = AnsprechFixture::flags();
        const ansprechserie::Wahl w = ansprechserie::wahl(index);
        MessageScript m;
        DialogScript s;
        int ergebnis = -1;
        s.on("SetzAnsprechSerie1", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Ansprechpartner"));
            QCOMPARE(d->focusWidget(), d->findChild<QWidget*>("BtnOk1"));
            auto* knopf = d->findChild<QGroupBox*>("cxRadioGroup1")->findChildren<QRadioButton*>().at(index);
            QVERIFY(
                d->findChild<QGroupBox*>("cxRadioGroup1")->findChildren<QRadioButton*>().at(0)->isChecked());
            QCOMPARE(knopf->text(), text);
            knopf->click();
            d->findChild<QPushButton*>("BtnOk1")->click();
            ergebnis = d->result();
        });
        AnsprechFixture::zeigeFuer("TSetzAnsprechSerie1", -1, 1002);
        QCOMPARE(ergebnis, int(QDialog::Accepted));
        QCOMPARE(m.texts(), QStringList{"...fertig..."});
        const QMap<qint64, QString> nachher = AnsprechFixture::flags();
        QCOMPARE(nachher.size(), 3 * kJeAdresse);
        int geaendert = 0;
        const auto adr1 = [](qint64 lfdnr) {
            return AnsprechFixture::ansprechZeile(lfdnr)->fieldByName("Adr1Lfdnr").asLargeInt();
        };
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it) {
            const bool betroffen = !w.nurAdresse || adr1(it.key()) == 1002;
            const QString soll = betroffen ? nachWahl(it.value(), w) : it.value();
            QCOMPARE(nachher.value(it.key()), soll);
            geaendert += betroffen;
        }
        QCOMPARE(geaendert, w.nurAdresse ? kJeAdresse : 3 * kJeAdresse);
    }

    // "&Abbruch" writes nothing.
    void abbruch() {
        AnsprechFixture f;
        AnsprechFixture::viele(1, 10);
        const auto vorher = AnsprechFixture::flags();
        DialogScript s;
        s.on("SetzAnsprechSerie1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        AnsprechFixture::zeigeFuer("TSetzAnsprechSerie1", -1, 1001);
        QCOMPARE(AnsprechFixture::flags(), vorher);
    }

    // A table that cannot be opened is named as tried; nothing is written and the dialog cancels.
    void tabelleFehlt() {
        AnsprechFixture f;
        MessageScript m;
        DialogScript s;
        int ergebnis = -1;
        s.on("SetzAnsprechSerie1", [&](QDialog* d) {
            d->findChild<QPushButton*>("BtnOk1")->click();
            ergebnis = d->result();
            QVERIFY(!d->isVisible());
        });
        AnsprechFixture::zeigeFuer("TSetzAnsprechSerie1", -1, 1001, 0, -1, "Fehlt");
        QCOMPARE(ergebnis, int(QDialog::Rejected));
        QCOMPARE(m.texts(), QStringList{"Datei Fehltas konnte nicht geöffnet werden.\n"});
    }

    // The two dialogs for all contact persons: ticked sets, unticked clears every row of the file; the bar
    // runs to the row count.
    // 250 rows are written on the window thread, a long table on a worker connection (the window keeps
    // painting): the same flags either way.
    void fuerAlle_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("haken");
        QTest::addColumn<bool>("an");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("adressen");
        for (bool an : {true, false}) {
            QTest::addRow("Serienbrief %d", an) << "TAnspSetzSBrief1"
                                                << "AnspSetzSBrief1"
                                                << "Serienbrief für alle Ansprechpartner" << an << 0 << 2;
            QTest::addRow("Serien-eMail %d", an) << "TAnspSetzsemail1"
                                                 << "AnspSetzsemail1"
                                                 << "Serien-eMail für alle Ansprechpartner" << an << 1 << 2;
        }
        const int viele = ansprechserie::kImHintergrundAb / 125 + 1;
        QTest::addRow("Serienbrief lang") << "TAnspSetzSBrief1"
                                          << "AnspSetzSBrief1"
                                          << "Serienbrief für alle Ansprechpartner" << true << 0 << viele;
        QTest::addRow("Serien-eMail lang") << "TAnspSetzsemail1"
                                           << "AnspSetzsemail1"
                                           << "Serien-eMail für alle Ansprechpartner" << false << 1 << viele;
    }
    void fuerAlle() {
        QFETCH(QString, klasse);
        QFETCH(QString, name);
        QFETCH(QString, haken);
        QFETCH(bool, an);
        QFETCH(int, flag);
        QFETCH(int, adressen);
        AnsprechFixture f;
        AnsprechFixture::viele(adressen, 125);
        const int zeilen = adressen * 125;
        const auto vorher = AnsprechFixture::flags();
        MessageScript m;
        DialogScript s;
        int maximum = -1, wert = -1;
        s.on(name, [&](QDialog* d) {
            auto* dlg = static_cast<TAnspSetzSerie*>(d);
            QCOMPARE(dlg->windowTitle(), QString("Ansprechparter"));
            QCOMPARE(dlg->cxCheckBox1->text(), haken);
            QVERIFY(!dlg->cxCheckBox1->isChecked());
            QVERIFY(!dlg->cxProgressBar1->isVisible());
            dlg->cxCheckBox1->setChecked(an);
            db::StatementLog log({db::Database::byAlias("NEBENDAT")});
            dlg->BtnSp1->click();
            int updates = 0;
            for (const auto& r : log.runs())
                if (r.text.startsWith("UPDATE")) {
                    ++updates;
                    QCOMPARE(r.thread != std::this_thread::get_id(),
                             zeilen >= ansprechserie::kImHintergrundAb);
                }
            QCOMPARE(updates, (zeilen + 19999) / 20000);
            maximum = dlg->cxProgressBar1->maximum();
            wert = dlg->cxProgressBar1->value();
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
        });
        AnsprechFixture::zeigeFuer(klasse.toLatin1(), -1, 0, 0, -1, QString());
        QCOMPARE(m.texts(), QStringList{"...fertig..."});
        QCOMPARE(maximum, zeilen);
        QCOMPARE(wert, zeilen);
        const ansprechserie::Wahl w{ansprechserie::Flag(flag), an, false};
        const auto nachher = AnsprechFixture::flags();
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
            QCOMPARE(nachher.value(it.key()), nachWahl(it.value(), w));
    }

    // An empty table: "&OK" writes nothing and still says "...fertig..."; the bar's maximum is 0.
    void leereTabelle() {
        AnsprechFixture f;
        MessageScript m;
        DialogScript s;
        int maximum = -1;
        s.on("AnspSetzSBrief1", [&](QDialog* d) {
            auto* dlg = static_cast<TAnspSetzSerie*>(d);
            dlg->cxCheckBox1->setChecked(true);
            dlg->BtnSp1->click();
            maximum = dlg->cxProgressBar1->maximum();
        });
        AnsprechFixture::zeigeFuer("TAnspSetzSBrief1", -1, 0);
        QCOMPARE(m.texts(), QStringList{"...fertig..."});
        QCOMPARE(maximum, 0);
        QCOMPARE(AnsprechFixture::anzahl(), 0);
    }

    // A missing table is named when the dialog shows; "&OK" then does nothing and the dialog stays.
    void fuerAlleTabelleFehlt() {
        AnsprechFixture f;
        MessageScript m;
        DialogScript s;
        s.on("AnspSetzsemail1", [&](QDialog* d) {
            auto* dlg = static_cast<TAnspSetzSerie*>(d);
            dlg->cxCheckBox1->setChecked(true);
            dlg->BtnSp1->click();
            QVERIFY(dlg->isVisible());
            dlg->BtnAbr1->click();
        });
        AnsprechFixture::zeigeFuer("TAnspSetzsemail1", -1, 0, 0, -1, "Fehlt");
        QCOMPARE(m.texts(), QStringList{"Datei Fehltas nicht gefunden"});
    }

    void screenshots() {
        AnsprechFixture f;
        DialogScript s;
        s.on("SetzAnsprechSerie1", [](QDialog* d) { SCREENSHOT_CHECK(d, "ansprechpartner-serienflags"); });
        s.on("AnspSetzSBrief1", [](QDialog* d) { SCREENSHOT_CHECK(d, "ansprechpartner-serienbrief-alle"); });
        AnsprechFixture::zeigeFuer("TSetzAnsprechSerie1", -1, 1001);
        AnsprechFixture::zeigeFuer("TAnspSetzSBrief1", -1, 0);
    }
};

QTEST_MAIN(TestAnsprechSerie)
#include "test_ansprech_serie.moc"
