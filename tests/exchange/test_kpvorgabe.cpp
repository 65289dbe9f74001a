// The copy preset: its boxes show the flags of a1kovg1 and the own columns' current names; only OK
// stores them, "&Abbruch", Esc and the close box leave the row as it was.
#include "Screenshots.h"
#include "core/schema/Catalogue.h"
#include "exchange/DateienFixture.h"
#include "exchange/KpVorgabe1.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Reads the lowest rowid's row field by field, one query per field name from fieldDefs, so the
// hash follows the table's actual columns. COALESCE makes a NULL flag count as false.
QHash<QString, bool> zeile(DateienFixture& f) {
    QHash<QString, bool> h;
    auto& d = f.stamm();
    for (const db::FieldDef& feld : d.fieldDefs("a1kovg1"))
        h.insert(feld.name,
                 d.scalar(QStringLiteral("SELECT COALESCE(\"%1\", 0) FROM \"a1kovg1\" ORDER BY rowid LIMIT 1")
                              .arg(feld.name))
                     .toBool());
    return h;
}

} // namespace

class TestKpVorgabe : public QObject {
    Q_OBJECT
private slots:
    // A value in "weg" is either the object name of the button to click or one of the words "Esc"
    // and "close", which schliessen() handles separately.
    void schliessen_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("gespeichert");
        QTest::newRow("OK") << "BtnSp1" << true;
        QTest::newRow("Abbruch") << "BtnAbr1" << false;
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("Schließfeld") << "close" << false;
    }
    void schliessen() {
        QFETCH(QString, weg);
        QFETCH(bool, gespeichert);
        DateienFixture f;
        CreateAdressDatei("kunden");
        // Renaming the first and last own column but not Eigene2 shows that renamed and default
        // names both reach the captions: Eigene1 is box 49, Eigene2 box 50, Eigene24 box 49 + 23 =
        // 72.
        f.adressen().renameField("kunden", "Eigene1", "Branche2");
        f.adressen().renameField("kunden", "Eigene24", "Letzte");
        // Every flag off but the company and the last visit.
        f.stamm().exec(R"(UPDATE "a1kovg1" SET "bFirma1" = 1, "bLBesuch" = 1)");
        for (const QString& s : schema::kopieVorgabeFlags())
            if (s != "bFirma1" && s != "bLBesuch")
                f.stamm().exec(QStringLiteral("UPDATE \"a1kovg1\" SET \"%1\" = 0").arg(s));
        // Taken after the preset is written and before the dialog opens, so it is the state a
        // cancelled dialog must leave.
        const QHash<QString, bool> vorher = zeile(f);

        ui::testing::DialogScript dialoge;
        QStringList beschriftung;
        QList<bool> geladen;
        // The script must be registered before zeige() opens the dialog. Captions and ticks are
        // copied out before any click changes them, and checked once the dialog has closed.
        dialoge.on("TKpVorgabe1", [&](QDialog* d) {
            const auto boxen = static_cast<TKpVorgabe1*>(d)->CheckBoxen;
            QCOMPARE(boxen.size(), 73);
            for (QCheckBox* b : boxen) {
                beschriftung << b->text();
                geladen << b->isChecked();
            }
            SCREENSHOT_CHECK(d, "kopiervorgabe");
            // Everything on, then the company off again.
            d->findChild<QPushButton*>("BtnMarkAll1")->click();
            // The boxes now differ from the stored row in 72 of 73 flags; only bLBesuch is on in
            // both. A wrongly saved or unsaved row therefore shows up.
            d->findChild<QCheckBox*>("CheckBox1")->setChecked(false);
            if (weg == "Esc")
                QTest::keyClick(d, Qt::Key_Escape);
            else if (weg == "close")
                d->close();
            else
                d->findChild<QPushButton*>(weg)->click();
        });
        Fensterregister::Aufruf a;
        a.datei = "kunden";
        Fensterregister::instanz().zeige("TKpVorgabe1", a);

        // value() yields an empty string for a missing index, so a script that never ran fails
        // here instead of reading out of range.
        QCOMPARE(beschriftung.value(0), QString("Firma 1"));
        QCOMPARE(beschriftung.value(30), QString("letzter Besuch"));
        QCOMPARE(beschriftung.value(48), QString("Notiz"));
        QCOMPARE(beschriftung.value(49), QString("Branche2"));
        QCOMPARE(beschriftung.value(50), QString("Eigene2"));
        QCOMPARE(beschriftung.value(72), QString("Letzte"));
        // The count together with the two positions proves that no other box was ticked.
        QCOMPARE(geladen.count(true), 2);
        QVERIFY(geladen.value(0) && geladen.value(30));

        const QHash<QString, bool> nachher = zeile(f);
        if (!gespeichert) {
            QCOMPARE(nachher, vorher);
            return;
        }
        // Without the size check, the loop below would pass on an empty hash.
        QCOMPARE(nachher.size(), 73);
        for (auto it = nachher.cbegin(); it != nachher.cend(); ++it)
            QVERIFY2(it.value() == (it.key() != "bFirma1"), qPrintable(it.key()));
    }

    // An empty a1kovg1: all boxes unticked; OK gives it its first row.
    void leereTabelle() {
        DateienFixture f;
        CreateAdressDatei("kunden");
        f.stamm().exec(R"(DELETE FROM "a1kovg1")");
        ui::testing::DialogScript dialoge;
        // Stays -1 if the script never runs, which keeps that case apart from a dialog with no box
        // ticked.
        int angehakt = -1;
        dialoge.on("TKpVorgabe1", [&](QDialog* d) {
            angehakt = 0;
            for (QCheckBox* b : d->findChildren<QCheckBox*>())
                angehakt += b->isChecked();
            d->findChild<QCheckBox*>("CheckBox73")->setChecked(true);
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        Fensterregister::Aufruf a;
        a.datei = "kunden";
        Fensterregister::instanz().zeige("TKpVorgabe1", a);
        QCOMPARE(angehakt, 0);
        QCOMPARE(f.stamm().rowCount("a1kovg1"), 1);
        // 1 + 0 = 1 needs both flags stored: a NULL in either would make the sum NULL, which
        // toInt() turns into 0.
        QCOMPARE(f.stamm().scalar(R"(SELECT "bEigene24" + "bFirma1" FROM "a1kovg1")").toInt(), 1);
    }
};

QTEST_MAIN(TestKpVorgabe)
#include "test_kpvorgabe.moc"
