// The calendar display settings: nine columns of stammtermin shown, written on "&OK" and left alone
// otherwise; the settings window opens them while the workstation allows it.
#include "Screenshots.h"
#include "ZweiZonen.h"
#include "core/CoreFixture.h"

#include "calendar/KalenderEigenschaft1.h"
#include "calendar/Registrierung.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/StammDat1.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace {

// The order is a contract: position i here is position i in werte(), in setze() and in the value
// lists of the tests. The first five are flags, the last four colours, which is why rundlauf()
// reaches a colour as 5 + i. A new column needs a value in those lists too, since setze() reads
// w[i] for each name.
const QStringList kSpalten = {"KWZeigen",   "VMonat",      "NMonat",    "ZuHeute",  "DreiD",
                              "KWahlFarbe", "KWahlFarbeV", "KHgFarbeA", "KHgFarbeB"};

// Ends the whole program on a wrong name or type, so callers may use the result without a null
// check. QVERIFY is no choice here, as it returns without a value.
template <class W> W* kind(QWidget* d, const char* name) {
    W* w = d->findChild<W*>(QLatin1String(name));
    if (!w) qFatal("no %s", name);
    return w;
}

} // namespace

class TestKalenderEigenschaft : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreFixture> f;

    db::Database& lokal() { return f->dbs->TdbDatabase2; }
    // One query per column, without a WHERE: stammtermin is taken to hold a single row of
    // settings.
    QVariantList werte() {
        QVariantList out;
        for (const QString& s : kSpalten)
            out << lokal().scalar(QStringLiteral("SELECT %1 FROM stammtermin").arg(s)).toLongLong();
        return out;
    }
    // The column name goes into the text because a placeholder can stand only for a value; the
    // value itself is bound.
    void setze(const QVariantList& w) {
        for (int i = 0; i < kSpalten.size(); ++i)
            lokal().exec(QStringLiteral("UPDATE stammtermin SET %1 = ?").arg(kSpalten[i]), {}, {w[i]});
    }

private slots:
    void initTestCase() { registriereCalendar(Fensterregister::instanz()); }
    void init() {
        // Qt Test calls init() for each data row as well, so the four endings in rundlauf() each
        // start on a fixture of their own.
        f = std::make_unique<CoreFixture>();
        f->openAll();
    }
    void cleanup() { f.reset(); }

    // Shown as stored; "&OK" writes what the controls hold, cancelling and Esc write nothing, and a
    // colour outside the list survives a save.
    void rundlauf_data() {
        QTest::addColumn<QString>("ende");
        QTest::addColumn<bool>("aendern");
        QTest::addColumn<bool>("geschrieben");
        // ende is the object name of the button to click, except for "Esc", which rundlauf() sends
        // as a key.
        QTest::newRow("OK after changes") << "BitBtnSpn1" << true << true;
        QTest::newRow("OK without changes") << "BitBtnSpn1" << false << false;
        QTest::newRow("Abbruch after changes") << "BitBtnAbr1" << true << false;
        QTest::newRow("Esc after changes") << "Esc" << true << false;
    }
    void rundlauf() {
        QFETCH(QString, ende);
        QFETCH(bool, aendern);
        QFETCH(bool, geschrieben);
        const QVariantList vorher{1, 0, 1, 0, 1, 0x123456, 0x00FFFF, 0xFFFFFF, 0};
        // Differs from vorher at all nine positions, so a control that is not written back shows
        // up in the final comparison.
        const QVariantList neu{0, 1, 0, 1, 0, 0x0000FF, 0x000000, 0x808080, 0xF0CAA6};
        setze(vorher);
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        // The handler has to be in place before zeige() opens the dialog. A failing QCOMPARE in it
        // leaves only the lambda; the checks after zeige() still run.
        dialoge.on("TKalenderEigenschaft1", [&](QDialog* d) {
            auto* k = static_cast<TKalenderEigenschaft1*>(d);
            QCOMPARE(k->windowTitle(), QString("Kalendereigenschaft"));
            QCheckBox* haken[] = {k->cxCheckBox1, k->cxCheckBox2, k->cxCheckBox3, k->cxCheckBox4,
                                  k->cxCheckBox5};
            TFarbBox* farben[] = {k->cxColorComboBox1, k->cxColorComboBox2, k->cxColorComboBox3,
                                  k->cxColorComboBox4};
            for (int i = 0; i < 5; ++i)
                QCOMPARE(haken[i]->isChecked(), vorher[i].toBool());
            // For example, i = 2 compares cxColorComboBox3 with vorher[7], 0xFFFFFF, the value of
            // KHgFarbeA.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(farben[i]->farbe(), vorher[5 + i].toInt());
            if (aendern) {
                for (int i = 0; i < 5; ++i)
                    haken[i]->setChecked(neu[i].toBool());
                for (int i = 0; i < 4; ++i)
                    farben[i]->setFarbe(neu[5 + i].toInt());
            }
            if (ende == "Esc")
                QTest::keyClick(d, Qt::Key_Escape);
            else
                kind<QPushButton>(d, ende.toLatin1().constData())->click();
            QVERIFY(!d->isVisible());
        });
        Fensterregister::instanz().zeige("TKalenderEigenschaft1", nullptr);
        // Read back from the table, not from the controls. In the row without changes the expected
        // list is vorher itself, so OK must return each stored value unaltered.
        QCOMPARE(werte(), geschrieben ? neu : vorher);
        QCOMPARE(msgs.texts(), QStringList());
    }

    // The settings window's button: open while Kalender is set; what the dialog wrote outlives the
    // settings window's own save.
    void ausDenStammdaten() {
        QVERIFY(OpenTabelle(DM1->tblStamm1, "ADRDAT", "a1stamm1"));
        QVERIFY(OpenTabelle(DM1->tblStamm2, "A1DAT", "a1stamm2"));
        QCOMPARE(lokal().scalar("SELECT Kalender FROM a1stamm2").toInt(), 1); // on in a new file
        // All nine start at 0, so the two values set in the dialog stand out in the comparison
        // below.
        setze({0, 0, 0, 0, 0, 0, 0, 0, 0});
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("TStammDat1", [&](QDialog* d) {
            auto* knopf = kind<QPushButton>(d, "BtnKalender1");
            QCOMPARE(knopf->text(), QString("&Kalendereigenschaft"));
            QVERIFY(knopf->isEnabled());
            // The order matters: the calendar dialog writes during this click, and BitBtn1 saves
            // the settings window afterwards. A save that put back older values would undo the
            // dialog's work.
            knopf->click();
            kind<QPushButton>(d, "BitBtn1")->click();
            d->reject();
        });
        dialoge.on("TKalenderEigenschaft1", [](QDialog* d) {
            kind<QCheckBox>(d, "cxCheckBox5")->setChecked(true);
            kind<TFarbBox>(d, "cxColorComboBox3")->setFarbe(0x00FF00);
            SCREENSHOT_CHECK(d, "kalendereigenschaft");
            kind<QPushButton>(d, "BitBtnSpn1")->click();
        });
        StammdatenBearbeiten(nullptr);
        QCOMPARE(dialoge.opened(), (QStringList{"TStammDat1", "TKalenderEigenschaft1"}));
        // cxCheckBox5 belongs to DreiD at position 4, cxColorComboBox3 to KHgFarbeA at position 7;
        // the other seven must still be 0.
        QCOMPARE(werte(), (QVariantList{0, 0, 0, 0, 1, 0, 0, 0x00FF00, 0}));
        QCOMPARE(msgs.texts(), QStringList{"Ihre Stammdaten wurden gespeichert."});

        // Changed before the window is opened again, so the button has to take its state from the
        // stored value.
        lokal().exec("UPDATE a1stamm2 SET Kalender = 0");
        ui::testing::DialogScript zu;
        zu.on("TStammDat1", [](QDialog* d) { QVERIFY(!kind<QPushButton>(d, "BtnKalender1")->isEnabled()); });
        StammdatenBearbeiten(nullptr);
    }
};

ZWEI_ZONEN_MAIN(TestKalenderEigenschaft)
#include "test_kalendereigenschaft.moc"
