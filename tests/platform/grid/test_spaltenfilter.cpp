// The grid's column filters: typed or chosen in a column's drop-down, they narrow the data set itself
// (count, key snapshot) on top of the owner's own filter, which comes back when the grid lets go.
#include "GridFixture.h"

#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace grid;

namespace {

QStringList namenVon(db::DataSet& ds) {
    QStringList l;
    for (ds.first(); !ds.eof(); ds.next())
        l << ds.fieldByName("Name").asString();
    ds.first();
    return l;
}

void tippe(DataGrid& g, const QString& feld, const QString& text) {
    QComboBox* b = g.columnFilterBar()->box(feld);
    QVERIFY(b);
    b->lineEdit()->selectAll();
    QTest::keyClick(b->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(b->lineEdit(), text);
    QTest::keyClick(b->lineEdit(), Qt::Key_Return);
}

} // namespace

class TestSpaltenfilter : public QObject {
    Q_OBJECT
    GridFixture fx;

    std::unique_ptr<db::Table> openTable() {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName("GRIDDB");
        t->setTableName("Adressen");
        t->setIndexName("Name");
        t->open();
        return t;
    }

private slots:
    void init() {
        fx.create();
        fx.addSamples();
    }
    void cleanup() { fx.reset(); }

    // What a typed text lets through, by the column's type.
    void typed_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("namen");
        QTest::newRow("text, case folded") << "Ort"
                                           << "KOELN" << QStringList{};
        QTest::newRow("text, exact") << "Ort"
                                     << "hamburg" << QStringList{"Schröder"};
        QTest::newRow("text, wildcard") << "Firma1"
                                        << "*GmbH" << QStringList{"Müller"};
        QTest::newRow("date") << "GebDat"
                              << "14.03.1961" << QStringList{"Müller"};
        QTest::newRow("date, short year") << "GebDat"
                                          << "1.12.75" << QStringList{"Weiß"};
        QTest::newRow("no value") << "GebDat"
                                  << "(Leerzeichen)" << QStringList{"Schröder"};
        QTest::newRow("mark set") << "Sperre"
                                  << "ja" << QStringList{"O'Brien", "Schröder"};
        QTest::newRow("mark not set") << "Sperre"
                                      << "nein" << QStringList{"Müller", "Özdemir", "Weiß"};
        QTest::newRow("amount") << "LUmsatz"
                                << "99,99" << QStringList{"Schröder"};
        QTest::newRow("quote in the value") << "Name"
                                            << "O'Brien" << QStringList{"O'Brien"};
        QTest::newRow("empty lifts") << "Ort"
                                     << "" << QStringList{"Müller", "O'Brien", "Özdemir", "Schröder", "Weiß"};
    }
    void typed() {
        QFETCH(QString, feld);
        QFETCH(QString, text);
        QFETCH(QStringList, namen);
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        g.setColumnFiltersVisible(true);
        tippe(g, feld, text);
        QCOMPARE(namenVon(*t), namen);
        QCOMPARE(t->recordCount(), int(namen.size()));
        QCOMPARE(g.listedKeys().size(), size_t(namen.size()));
    }

    // Two columns together, on top of the owner's filter; the owner's filter alone once the grid lets go.
    void ownersFilterKept() {
        auto t = openTable();
        t->setFilter("Plz <> '10115'");
        t->setFiltered(true);
        DataGrid g;
        g.setDataSet(t.get());
        g.setColumnFiltersVisible(true);
        QSignalSpy geaendert(&g, &DataGrid::columnFiltersChanged);
        tippe(g, "Sperre", "nein");
        QCOMPARE(namenVon(*t), QStringList({"Müller", "Özdemir", "Weiß"}));
        tippe(g, "Ort", "stuttgart");
        QCOMPARE(namenVon(*t), QStringList{"Özdemir"});
        QCOMPARE(geaendert.size(), 2);
        g.setDataSet(nullptr);
        QCOMPARE(t->filter(), QString("Plz <> '10115'"));
        QCOMPARE(namenVon(*t), QStringList({"Müller", "Özdemir", "Schröder", "Weiß"}));
        // Shown again, the grid's filters hold again.
        g.setDataSet(t.get());
        QCOMPARE(namenVon(*t), QStringList{"Özdemir"});
        // Case folds for every letter.
        QVERIFY(g.setColumnFilter("Ort", QString("KÖLN")));
        QCOMPARE(namenVon(*t), QStringList{"Weiß"});
        g.clearColumnFilters();
        QCOMPARE(namenVon(*t).size(), 4);
    }

    // The drop-down offers the column's values of the query's rows, shown as the grid shows them; a
    // chosen one filters, "(Alle Daten zeigen)" lifts it; a reopened query keeps the filter.
    void dropDownOfAQuery() {
        db::Query q;
        q.setDatabaseName("GRIDDB");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Adressen WHERE Ort <> 'Berlin' ORDER BY Name");
        q.open();
        DataGrid g;
        g.setDataSet(&q);
        g.setColumnFiltersVisible(true);
        QCOMPARE(g.columnFilterBar()->offeredTexts("Sperre"),
                 QStringList({"(Alle Daten zeigen)", "nein", "ja"}));
        QCOMPARE(
            g.columnFilterBar()->offeredTexts("GebDat"),
            QStringList({"(Alle Daten zeigen)", "14.03.1961", "01.12.1975", "30.07.1988", "(Leerzeichen)"}));
        QComboBox* b = g.columnFilterBar()->box("GebDat");
        b->showPopup();
        b->hidePopup();
        b->setCurrentIndex(2);
        emit b->activated(2);
        QCOMPARE(namenVon(q), QStringList{"Weiß"});
        q.close();
        q.open();
        QCOMPARE(namenVon(q), QStringList{"Weiß"});
        b->showPopup();
        b->hidePopup();
        b->setCurrentIndex(0);
        emit b->activated(0);
        QCOMPARE(namenVon(q).size(), 4);
    }
};

QTEST_MAIN(TestSpaltenfilter)
#include "test_spaltenfilter.moc"
