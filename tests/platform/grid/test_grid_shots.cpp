// Renders the grid and a card view with German data, offscreen, for a look at what users see.
// The pictures go to $BV_SCREENSHOTS; without it the test runs and saves nothing.
#include "GridFixture.h"
#include "Screenshots.h"
#include "platform/grid/CardView.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include <QtWidgets/QtWidgets>

#include <QDir>
#include <QtTest>

using namespace grid;

// Each slot opens its own table on the fixture's sample addresses, hands it to a DataGrid and
// moves the table's record to choose what the widget shows. The second slot never shows the grid;
// it lends the grid's model to a CardView. Checks on row count and field text come before some of
// the pictures, so these slots also fail on wrong data.
class TestGridShots : public QObject {
    Q_OBJECT
    GridFixture fx;

private slots:
    // Runs before each test slot, so each starts from freshly created sample rows.
    void init() {
        fx.create();
        fx.addSamples();
    }
    void cleanup() { fx.reset(); }

    void gridWithFindPanelAndFooter() {
        db::Table t;
        t.setDatabaseName("GRIDDB");
        t.setTableName("Adressen");
        t.setIndexName("Name");
        t.open();
        // Declared after the table, so it is destroyed first and the table outlives the grid that
        // reads it.
        DataGrid g;
        g.setObjectName("DBGrid1");
        QList<Column> cols;
        cols << Column{"Firma1", "Firma 1"} << Column{"Name"} << Column{"Vorname"} << Column{"Plz"}
             << Column{"Ort"} << Column{"GebDat", "Geburtsdatum"} << Column{"Sperre"}
             << Column{"LUmsatz", "letzter Umsatz"};
        // The settings below address columns by position: 0 is Firma1, 5 is GebDat, 7 is LUmsatz.
        // Inserting or moving a column above means changing these numbers.
        cols[0].width = 180;
        cols[5].alignment = Qt::AlignHCenter;
        cols[7].format = ",0.00;-,0.00";
        cols[7].footer = SummaryKind::Sum;
        cols[7].footerFormat = ",0.00;-,0.00";
        g.setColumns(cols);
        g.setDataSet(&t);
        g.setFindPanelVisible(true);
        g.setFindInfoText("Text zur Suche mit Eingabetaste abschließen...");
        g.setFooterVisible(true);
        g.setNavigatorVisible(true);
        g.setSort("Name", Qt::AscendingOrder, false);
        g.resize(900, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        t.setRecNo(2);
        SCREENSHOT_CHECK(&g, "grid-list");

        // Case folds here too: Özdemir and Schröder match by name and Weiß by the town Köln, which
        // makes three rows.
        g.find("ö");
        QCOMPARE(g.model()->rowCount(), 3);
        SCREENSHOT_CHECK(&g, "grid-find");

        // No row matches, so the grid has only the empty text to show.
        g.find("keiner hier");
        g.setEmptyText("<...keine Daten vorhanden...>");
        SCREENSHOT_CHECK(&g, "grid-empty");
    }

    void cardView() {
        db::Table t;
        t.setDatabaseName("GRIDDB");
        t.setTableName("Adressen");
        t.setIndexName("Name");
        t.open();
        DataGrid g;
        g.setDataSet(&t);
        CardView card;
        card.setObjectName("Kartenansicht1");
        card.setCaption(" Kartenansicht 1");
        card.addGroup();
        const char* first[][3] = {{"DBAdvEdit1", "Firma 1", "Firma1"},
                                  {"DBAdvEdit6", "Plz", "Plz"},
                                  {"DBAdvEdit7", "Ort", "Ort"},
                                  {"DBAdvEdit15", "Vorname", "Vorname"},
                                  {"DBAdvEdit16", "Nachame", "Name"}};
        for (auto& f : first)
            card.addField(f[0], QString::fromUtf8(f[1]), f[2]);
        card.addGroup();
        card.addField("DBAdvEdit20", "Geburtsdatum", "GebDat");
        card.addField("DBAdvEdit43", "letzter Umsatz", "LUmsatz");
        card.addField("DBAdvEdit46", "Eigene 1", "");
        // The card reads through the grid's model, so the grid must outlive it; declaring the card
        // later ensures that.
        card.setModel(g.model());
        card.resize(760, 300);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Record numbers count from 1 in Name order: Müller, O'Brien, Özdemir, Schröder. Moving
        // the table alone must bring the card to the fourth.
        t.setRecNo(4);
        QCOMPARE(card.edit("DBAdvEdit16")->text(), QString("Schröder"));
        SCREENSHOT_CHECK(&card, "grid-card");
    }
};

QTEST_MAIN(TestGridShots)
#include "test_grid_shots.moc"
