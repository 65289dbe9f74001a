// The empty-capable date field: empty stands for "no date", Entf empties, typing starts from today.
#include "platform/ui/DateField.h"

#include <QLineEdit>
#include <QTest>

class TestDateField : public QObject {
    Q_OBJECT

private slots:
    void leerUndWert_data() {
        QTest::addColumn<QDate>("gesetzt");
        QTest::addColumn<QDate>("gelesen");
        QTest::addColumn<QString>("text");
        QTest::newRow("Datum") << QDate(2024, 2, 29) << QDate(2024, 2, 29) << "29.02.2024";
        QTest::newRow("leer") << QDate() << QDate() << " ";
        QTest::newRow("ungültig") << QDate(2024, 2, 30) << QDate() << " ";
        QTest::newRow("vor jedem Datum") << QDate(999, 12, 31) << QDate() << " ";
    }
    void leerUndWert() {
        QFETCH(QDate, gesetzt);
        QFETCH(QDate, gelesen);
        QFETCH(QString, text);
        ui::DateField f;
        f.setValue(gesetzt);
        QCOMPARE(f.value(), gelesen);
        QCOMPARE(f.isEmpty(), !gelesen.isValid());
        QCOMPARE(f.findChild<QLineEdit*>()->text(), text);
    }

    void tasten() {
        ui::DateField f;
        f.show();
        f.setValue(QDate(2020, 1, 1));
        QTest::keyClick(&f, Qt::Key_Delete);
        QVERIFY(f.isEmpty());
        // The first digit in an empty field starts from today's date.
        QTest::keyClick(&f, Qt::Key_Up);
        QCOMPARE(f.value(), QDate::currentDate());
    }
};

QTEST_MAIN(TestDateField)
#include "test_datefield.moc"
