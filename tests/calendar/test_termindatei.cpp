// Cleaning the own appointments: the rows without a resource go, the others are numbered by key order,
// whatever gaps the keys have; the reminder rows keep pointing at the same appointments.
#include "ZweiZonen.h"
#include "calendar/Termindatei.h"
#include "core/CoreFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"

#include <QtTest>

class TestTermindatei : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreFixture> f;
    db::Database& adr() { return f->dbs->TdbDatabase3; }

    // "Lfdnr|KeyField|type of KeyField" of every appointment in key order.
    QStringList termine() {
        return adr()
            .scalar("SELECT ifnull(group_concat(z, ','), '') FROM (SELECT Lfdnr || '|' || KeyField || '|' || "
                    "typeof(KeyField) AS z FROM a1term ORDER BY Lfdnr)")
            .toString()
            .split(',', Qt::SkipEmptyParts);
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
    }
    void cleanup() { f.reset(); }

    void bereinigen_data() {
        QTest::addColumn<QStringList>("vorher");  // Lfdnr|ResName|KeyField, ResName "~" for NULL
        QTest::addColumn<QStringList>("nachher"); // Lfdnr|KeyField|type
        QTest::newRow("Lücken, leer und NULL")
            << QStringList{"3|Raum|x", "4||x", "7|~|7", "8|Büro|", "20|Raum|alt", "21|~|x", "40|Raum|9"}
            << QStringList{"3|1|text", "8|2|text", "20|3|text", "40|4|text"};
        QTest::newRow("schon nummeriert")
            << QStringList{"1|A|1", "2|B|2", "3|C|3"} << QStringList{"1|1|text", "2|2|text", "3|3|text"};
        QTest::newRow("nur ohne Ressource") << QStringList{"5||5", "6|~|6"} << QStringList{};
        QTest::newRow("leer") << QStringList{} << QStringList{};
        // The numbers go beyond one digit: text order would put 10 before 2.
        QStringList viele, nummern;
        for (int i = 1; i <= 12; ++i) {
            viele << QStringLiteral("%1|R|?").arg(i * 2) << QStringLiteral("%1||?").arg(i * 2 + 1);
            nummern << QStringLiteral("%1|%2|text").arg(i * 2).arg(i);
        }
        QTest::newRow("zweistellig") << viele << nummern;
    }
    void bereinigen() {
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, nachher);
        for (const QString& zeile : vorher) {
            const QStringList t = zeile.split('|');
            adr().exec("INSERT INTO a1term (Lfdnr, ResName, KeyField) VALUES (?, ?, ?)", {},
                       {t[0].toLongLong(), t[1] == "~" ? QVariant() : QVariant(t[1]), t[2]});
            adr().exec("INSERT INTO a1wterm (TLfdnr, TermA) VALUES (?, 'W')", {}, {t[0].toLongLong()});
        }
        const QString erinnerungen =
            "SELECT group_concat(TLfdnr) FROM (SELECT TLfdnr FROM a1wterm ORDER BY 1)";
        const QVariant verweise = adr().scalar(erinnerungen);
        db::ProgressRecorder fortschritt;
        QVERIFY(termindatei::bereinige(adr(), &fortschritt));
        QCOMPARE(termine(), nachher);
        // Deleting an appointment leaves its reminder rows; no key changes.
        QCOMPARE(adr().scalar(erinnerungen), verweise);
        // The bar rises to its end.
        QVERIFY(!fortschritt.steps.isEmpty());
        QVERIFY(std::is_sorted(fortschritt.steps.cbegin(), fortschritt.steps.cend()));
        QCOMPARE(fortschritt.steps.last(), fortschritt.total);
    }
};

ZWEI_ZONEN_MAIN(TestTermindatei)
#include "test_termindatei.moc"
