/*
 * Checks the German text made from dates, times, numbers and yes/no values, and from numbers with
 * an explicit pattern. Both tests are driven by tables: each row carries an input and its exact
 * expected text, and the test function runs once per row. In the first table a kind number chooses
 * which formatting function gets the value, so one table covers them all; the second passes its
 * pattern straight to the number formatter.
 */
#include "platform/text/ValueText.h"

#include <QDateTime>
#include <QtTest>

// Every value kind from one table: the text users read in grids, cards, print and export.
class TestValueText : public QObject {
    Q_OBJECT

    enum Kind { Date, Time, DateTime, Amount, Currency, Count, YesNo, Decimal };

private slots:
    void values_data() {
        // The kind travels as an int, which QTest can store without the enum being declared as a
        // metatype; values() casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << int(Date) << QVariant(QDate(2026, 3, 7)) << "07.03.2026";
        QTest::newRow("date empty") << int(Date) << QVariant(QDate()) << "";
        QTest::newRow("date two-digit day and month")
            << int(Date) << QVariant(QDate(1999, 12, 31)) << "31.12.1999";
        QTest::newRow("date first year") << int(Date) << QVariant(QDate(1, 1, 1)) << "01.01.0001";
        QTest::newRow("date last four-digit year")
            << int(Date) << QVariant(QDate(9999, 12, 31)) << "31.12.9999";
        // The expected text comes from Qt's own formatting, so this row demands agreement with
        // QDate::toString rather than a fixed spelling of a five-digit year.
        QTest::newRow("date past four digits")
            << int(Date) << QVariant(QDate(12345, 6, 7)) << QDate(12345, 6, 7).toString("dd.MM.yyyy");
        QTest::newRow("time") << int(Time) << QVariant(QTime(9, 5)) << "09:05:00";
        QTest::newRow("time afternoon") << int(Time) << QVariant(QTime(23, 59, 58)) << "23:59:58";
        QTest::newRow("time empty") << int(Time) << QVariant(QTime()) << "";
        QTest::newRow("date-time") << int(DateTime)
                                   << QVariant(QDateTime(QDate(2026, 3, 7), QTime(14, 30, 1)))
                                   << "07.03.2026 14:30:01";
        // Exactly midnight counts as a date without a time and loses its time part; the next row,
        // one second later, shows it in full.
        QTest::newRow("date-time at midnight")
            << int(DateTime) << QVariant(QDateTime(QDate(2026, 3, 7), QTime(0, 0))) << "07.03.2026";
        QTest::newRow("date-time one second past")
            << int(DateTime) << QVariant(QDateTime(QDate(2026, 3, 7), QTime(0, 0, 1)))
            << "07.03.2026 00:00:01";
        QTest::newRow("date-time empty") << int(DateTime) << QVariant(QDateTime()) << "";
        QTest::newRow("amount") << int(Amount) << QVariant(12345.67) << "12.345,67";
        QTest::newRow("amount rounds") << int(Amount) << QVariant(0.005) << "0,01";
        QTest::newRow("amount negative") << int(Amount) << QVariant(-1234567.5) << "-1.234.567,50";
        QTest::newRow("amount zero") << int(Amount) << QVariant(0.0) << "0,00";
        // Rounded to two places this is zero, and the minus sign must go with the digits: "0,00",
        // not "-0,00".
        QTest::newRow("amount tiny negative") << int(Amount) << QVariant(-0.001) << "0,00";
        // The space before the euro sign is a no-break space (U+00A0); an ordinary space would
        // fail the comparison.
        QTest::newRow("currency") << int(Currency) << QVariant(12345.67)
                                  << QString::fromUtf8("12.345,67\u00a0€");
        QTest::newRow("count") << int(Count) << QVariant(qint64(200000)) << "200.000";
        QTest::newRow("count small") << int(Count) << QVariant(qint64(999)) << "999";
        QTest::newRow("count million") << int(Count) << QVariant(qint64(1000000)) << "1.000.000";
        QTest::newRow("yes") << int(YesNo) << QVariant(true) << "ja";
        QTest::newRow("no") << int(YesNo) << QVariant(false) << "nein";
        // Unlike an amount, a decimal gets no thousands separators and no padding zeros: 1234.5
        // gives "1234,5", not "1.234,50".
        QTest::newRow("decimal") << int(Decimal) << QVariant(1234.5) << "1234,5";
        QTest::newRow("decimal whole") << int(Decimal) << QVariant(3.0) << "3";
        // The sum is 0.30000000000000004 as a double; limiting it to 15 significant digits hides
        // that tail.
        QTest::newRow("decimal 15 digits") << int(Decimal) << QVariant(0.1 + 0.2) << "0,3";
    }
    void values() {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // This stays empty unless a case fills it, so a new Kind needs its own case here, and a
        // row expecting "" would not reveal a missing one.
        QString actual;
        switch (Kind(kind)) {
        case Date:
            actual = text::date(value.toDate());
            break;
        case Time:
            actual = text::time(value.toTime());
            break;
        case DateTime:
            actual = text::dateTime(value.toDateTime());
            break;
        case Amount:
            actual = text::amount(value.toDouble());
            break;
        case Currency:
            actual = text::currency(value.toDouble());
            break;
        case Count:
            actual = text::count(value.toLongLong());
            break;
        case YesNo:
            actual = text::yesNo(value.toBool());
            break;
        case Decimal:
            actual = text::decimal(value.toDouble());
            break;
        }
        QCOMPARE(actual, expected);
    }

    void numberPatterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "0.00" << 1234.5 << "1234,50";
        // Patterns use the comma for grouping and the point for decimals, while the output swaps
        // them. The part after the semicolon is for negative values.
        QTest::newRow("thousands") << ",0.00;-,0.00" << 1234567.891 << "1.234.567,89";
        // The negative section brings its own minus, so the result must carry exactly one.
        QTest::newRow("negative section") << ",0.00;-,0.00" << -1234.5 << "-1.234,50";
        QTest::newRow("hash thousands") << "#,##0.00" << 0.0 << "0,00";
        // A "#" place prints only a digit that is needed: 2.5 keeps one decimal, and 3.0 in the
        // next row loses the decimal comma too.
        QTest::newRow("optional decimals") << "0.##" << 2.5 << "2,5";
        QTest::newRow("optional none") << "0.##" << 3.0 << "3";
        QTest::newRow("no decimals rounds") << "0" << 2.6 << "3";
        QTest::newRow("literal suffix") << "0.00 h" << 7.25 << "7,25 h";
        QTest::newRow("negative zero") << "0.00" << -0.001 << "0,00";
        // A pattern without digit places comes back as plain text, and the value 5 appears
        // nowhere.
        QTest::newRow("no digits") << "leer" << 5.0 << "leer";
    }
    void numberPatterns() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(text::number(value, pattern), expected);
    }
};

QTEST_GUILESS_MAIN(TestValueText)
#include "test_valuetext.moc"
