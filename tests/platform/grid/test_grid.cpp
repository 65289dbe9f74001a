#include "GridFixture.h"
#include "Streifen.h"
#include "platform/db/HoldReadings.h"
#include "platform/db/Query.h"
#include "platform/grid/CardView.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include "platform/grid/GridTexts.h"
#include "platform/grid/LayoutFile.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/StripStyle.h"
#include <QtWidgets/QtWidgets>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace grid;

namespace {
// Counts the paints of the widget it watches.
struct PaintCounter : QObject {
    int& n;
    explicit PaintCounter(int& count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

// Rows of nothing but their number: many of them, cheaply.
class Zeilen : public QAbstractTableModel {
public:
    int n = 0;
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : n; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& i, int role) const override {
        return role == Qt::DisplayRole ? QVariant(i.row()) : QVariant();
    }
    void neu(int zeilen) {
        beginResetModel();
        n = zeilen;
        endResetModel();
    }
    void kuerzen(int zeilen) {
        beginRemoveRows({}, zeilen, n - 1);
        n = zeilen;
        endRemoveRows();
    }
};
} // namespace

class TestGrid : public QObject {
    Q_OBJECT
    GridFixture fx;
    // What a wait for a worker's reading may take on a busy machine before the test calls it hung.
    static constexpr int kGeduld = 120000;

    std::unique_ptr<db::Table> openTable(const QString& index = "Name") {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName("GRIDDB");
        t->setTableName("Adressen");
        t->setIndexName(index);
        t->open();
        return t;
    }
    static QString cell(const DataGrid& g, int row, const QString& field) {
        return g.model()->index(row, g.columnOfField(field)).data().toString();
    }

private slots:
    void init() {
        fx.create();
        fx.addSamples();
    }
    void cleanup() { fx.reset(); }

    // Cells as users read them; the model passes Qt's model checks on a real cursor.
    void modelShowsGermanValues() {
        auto t = openTable();
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(t.get());
        QCOMPARE(g.model()->rowCount(), 5);
        QCOMPARE(g.model()->columnCount(), t->fieldCount());
        // Index "Name": German order puts Müller before O'Brien, Ö with O, Schröder, Weiß.
        QCOMPARE(cell(g, 0, "Name"), QString("Müller"));
        QCOMPARE(cell(g, 0, "GebDat"), QString("14.03.1961"));
        QCOMPARE(cell(g, 0, "LUmsatz"), QString("1234,5"));
        const int rowSchroeder = 3;
        QCOMPARE(cell(g, rowSchroeder, "Name"), QString("Schröder"));
        QCOMPARE(cell(g, rowSchroeder, "GebDat"), QString()); // never 30.12.1899
        const QModelIndex sperre = g.model()->index(rowSchroeder, g.columnOfField("Sperre"));
        QCOMPARE(sperre.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(sperre.data(Qt::DisplayRole).toString().isEmpty());
        QCOMPARE(g.model()->index(0, g.columnOfField("Sperre")).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        QVERIFY(!(g.model()->flags(sperre) & Qt::ItemIsEditable));
        const auto numAlign = g.model()
                                  ->index(0, g.columnOfField("LUmsatz"))
                                  .data(Qt::TextAlignmentRole)
                                  .value<Qt::Alignment>();
        QVERIFY(numAlign & Qt::AlignRight);
        QCOMPARE(g.model()->headerData(g.columnOfField("Ort"), Qt::Horizontal).toString(), QString("Ort"));

        // Columns given by the owner: captions, and a column without field shows nothing.
        QList<Column> cols;
        cols << Column{"Firma1", "Firma 1"} << Column{"Plz"} << Column{"", ""}
             << Column{"LUmsatz", "letzter Umsatz"};
        cols.last().format = ",0.00;-,0.00";
        g.setColumns(cols);
        QCOMPARE(g.model()->columnCount(), 4);
        QCOMPARE(g.model()->headerData(0, Qt::Horizontal).toString(), QString("Firma 1"));
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QString("Plz"));
        QCOMPARE(g.model()->index(0, 2).data().toString(), QString());
        QCOMPARE(cell(g, 0, "LUmsatz"), QString("1.234,50"));
        QCOMPARE(cell(g, 1, "LUmsatz"), QString("-12,25"));
        g.setColumnField(2, "Ort");
        QCOMPARE(g.model()->index(0, 2).data().toString(), QString("München"));
    }

    void currentRowFollowsCursorAndBack() {
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        g.resize(600, 300);
        g.show();
        QCOMPARE(g.currentRow(), 0);
        t->last();
        QCOMPARE(g.currentRow(), 4);
        QSignalSpy moved(&g, &DataGrid::currentRowChanged);
        g.view()->setCurrentIndex(g.model()->index(2, 1));
        QCOMPARE(t->recNo(), 3);
        QCOMPARE(t->fieldByName("Name").asString(), cell(g, 2, "Name"));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 2);
        // The navigator moves the cursor, the grid follows.
        g.setNavigatorVisible(true);
        g.navigator()->nextButton()->click();
        QCOMPARE(g.currentRow(), 3);
        QCOMPARE(g.navigator()->infoText(), QString("4 von 5"));
    }

    // Every navigator shows the style's icons, decoded once and shared.
    void navigatorsShareTheStylesIcons() {
        Navigator a, b;
        for (QToolButton* k : {a.firstButton(), a.priorButton(), a.nextButton(), a.lastButton()})
            QVERIFY(!k->icon().isNull());
        QCOMPARE(a.nextButton()->icon().cacheKey(), b.nextButton()->icon().cacheKey());
        QVERIFY(a.firstButton()->icon().cacheKey() != a.lastButton()->icon().cacheKey());
        QCOMPARE(a.nextButton()->icon().pixmap(16).toImage(),
                 a.style()->standardIcon(QStyle::SP_MediaSeekForward).pixmap(16).toImage());
    }

    // A list's tall scroll bar paints on the window's thread alone (the pool's only thread is held
    // meanwhile), with the pixels the style draws in one piece.
    void scrollBarPaintsWithoutOtherThreads() {
        ui::installStripStyle();
        QStandardItemModel model(5000, 2);
        GridView v;
        v.setModel(&model);
        v.resize(400, 700);
        v.show();
        QScrollBar* bar = v.verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        bar->setValue(bar->maximum() / 3);
        QImage inStreifen[2];
        QVERIFY2(streifen::ohnePool([&] {
                     inStreifen[0] = streifen::zeichne(bar, 1);
                     inStreifen[1] = streifen::zeichne(bar, 2);
                 }),
                 "the scroll bar waited for the thread pool");
        QImage ganz[2];
        streifen::ohneStreifen(
            [&] {
                ganz[0] = streifen::zeichne(bar, 1);
                ganz[1] = streifen::zeichne(bar, 2);
            },
            ui::installStripStyle);
        QCOMPARE(inStreifen[0], ganz[0]);
        QCOMPARE(inStreifen[1], ganz[1]);
    }

    // A write through another cursor grows the list by merging: no reset, the current record and the
    // selection stay.
    void refreshMergesRows() {
        auto t = openTable("");
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(t.get());
        g.resize(600, 300);
        g.show();
        t->setRecNo(2);
        const qint64 key = t->currentKey();
        g.view()->selectionModel()->select(g.model()->index(1, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(g.model(), &QAbstractItemModel::rowsInserted);

        auto other = openTable("");
        other->append();
        other->fieldByName("Name").setAsString("Zander");
        other->post();
        QCOMPARE(g.model()->rowCount(), 6);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(t->currentKey(), key);
        QCOMPARE(g.currentRow(), 1);
        QVERIFY(g.view()->selectionModel()->isRowSelected(1, QModelIndex()));
        QCOMPARE(cell(g, 5, "Name"), QString("Zander"));

        // Changing a shown value repaints it; deleting shrinks by merging.
        other->setRecNo(1);
        other->edit();
        other->fieldByName("Ort").setAsString("Garmisch-Partenkirchen");
        other->post();
        QCOMPARE(cell(g, 0, "Ort"), QString("Garmisch-Partenkirchen"));
        other->last();
        other->del();
        QCOMPARE(g.model()->rowCount(), 5);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(t->currentKey(), key);
        QCOMPARE(g.currentRow(), 1);

        // Reopening the same cursor keeps the columns the user arranged.
        g.setColumnVisible("Plz", false);
        g.view()->horizontalHeader()->moveSection(
            g.view()->horizontalHeader()->visualIndex(g.columnOfField("Ort")), 0);
        t->close();
        QCOMPARE(g.model()->rowCount(), 0);
        t->open();
        QCOMPARE(g.model()->rowCount(), 5);
        QVERIFY(!g.isColumnVisible("Plz"));
        QCOMPARE(g.fieldNamesInViewOrder().first(), QString("Ort"));
        QCOMPARE(g.currentRow(), 0);
    }

    // A row added in the middle of a sorted list: the rows below it show other records now, and the model
    // says so (a screen reader that knew a row by its place would name the record that stood there).
    void rowInTheMiddleChangesTheLayout() {
        auto t = openTable("Name");
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(t.get());
        g.show();
        QSignalSpy layouts(g.model(), &QAbstractItemModel::layoutChanged);
        auto other = openTable("");
        other->append();
        other->fieldByName("Name").setAsString("Adler");
        other->post();
        QCOMPARE(g.model()->rowCount(), 6);
        QCOMPARE(cell(g, 0, "Name"), QString("Adler"));
        QCOMPARE(layouts.count(), 1);
    }

    // Tab reaches the find panel where it stands: above the rows before them, below after them.
    void findPanelInTheTabOrderWhereItStands() {
        auto t = openTable();
        QWidget fenster;
        auto* lay = new QVBoxLayout(&fenster);
        auto* davor = new QLineEdit;
        lay->addWidget(davor);
        auto* g = new DataGrid;
        lay->addWidget(g);
        auto* danach = new QLineEdit;
        lay->addWidget(danach);
        g->setDataSet(t.get());
        g->setFindPanelVisible(true);
        g->view()->setTabKeyNavigation(false); // as the program's windows let Tab leave a grid
        fenster.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        const auto folge = [&] {
            QStringList namen;
            davor->setFocus();
            for (int i = 0; i < 6; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                namen << QApplication::focusWidget()->objectName();
            }
            return namen;
        };
        const QStringList panel{"FindPanelClose", "FindPanelEdit", "FindPanelFind", "FindPanelClear"};
        g->setFindPanelPosition(DataGrid::FindPanelPosition::Top);
        QCOMPARE(folge(), panel + QStringList({"GridView", ""}));
        g->setFindPanelPosition(DataGrid::FindPanelPosition::Bottom);
        QCOMPARE(folge(), QStringList("GridView") + panel + QStringList(""));
        g->setFindPanelPosition(DataGrid::FindPanelPosition::Top);
        QCOMPARE(folge(), panel + QStringList({"GridView", ""}));
    }

    void headerClickAsksOwnerToSort() {
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        g.show();
        QSignalSpy sort(&g, &DataGrid::sortRequested);
        QHeaderView* h = g.view()->horizontalHeader();
        const int ort = g.columnOfField("Ort");
        emit h->sectionClicked(ort);
        QCOMPARE(sort.count(), 1);
        QCOMPARE(sort.at(0).at(0).toString(), QString("Ort"));
        QCOMPARE(sort.at(0).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);
        QCOMPARE(g.sortField(), QString("Ort"));
        QCOMPARE(h->sortIndicatorSection(), ort);
        emit h->sectionClicked(ort);
        QCOMPARE(sort.at(1).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
        QCOMPARE(g.sortOrder(), Qt::DescendingOrder);
        emit h->sectionClicked(g.columnOfField("Plz"));
        QCOMPARE(g.sortField(), QString("Plz"));
        QCOMPARE(g.sortOrder(), Qt::AscendingOrder);
        g.clearSorting();
        QCOMPARE(sort.count(), 4);
        QVERIFY(sort.at(3).at(0).toString().isEmpty());
        QCOMPARE(h->sortIndicatorSection(), -1);
        QVERIFY(g.sortField().isEmpty());

        // Shift+click adds a key; the first sorted column in column order is not the first key.
        g.resize(1400, 300);
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const auto klick = [&](const char* feld, Qt::KeyboardModifiers mod) {
            const int c = g.columnOfField(feld);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, mod,
                              QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
        };
        const QString zweite = h->logicalIndex(0) == g.columnOfField("Plz") ? "Name" : "Plz";
        klick("Ort", Qt::NoModifier);
        klick(qPrintable(zweite), Qt::ShiftModifier);
        QCOMPARE(g.sortKeys().size(), 2);
        QCOMPARE(g.sortField(), QString("Ort"));
        QCOMPARE(g.sortKeys().at(1).field, zweite);
        const QString erste = g.columnOfField("Ort") < g.columnOfField(zweite) ? QString("Ort") : zweite;
        QCOMPARE(g.firstSortedField(), erste);
        klick("Ort", Qt::NoModifier); // a plain click sorts by that column alone
        QCOMPARE(g.sortKeys().size(), 1);
    }

    // The column menu speaks German; "Spalte entfernen" hides the column and tells the owner.
    void columnMenu() {
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        g.resize(900, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QHeaderView* h = g.view()->horizontalHeader();
        const int ort = g.columnOfField("Ort");
        QSignalSpy hidden(&g, &DataGrid::columnVisibilityChanged);
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(m);
            for (QAction* a : m->actions())
                seen << a->text();
            for (QAction* a : m->actions())
                if (a->text() == texts::RemoveColumn) a->trigger();
            m->close();
        });
        emit h->customContextMenuRequested(QPoint(h->sectionViewportPosition(ort) + 5, 5));
        QVERIFY(seen.contains(texts::SortAscending));
        QVERIFY(seen.contains(texts::SortDescending));
        QVERIFY(seen.contains(texts::Alignment));
        QVERIFY(!g.isColumnVisible("Ort"));
        QCOMPARE(hidden.count(), 1);
        QCOMPARE(hidden.at(0).at(0).toString(), QString("Ort"));
        QCOMPARE(hidden.at(0).at(1).toBool(), false);
    }

    void sortedStatement_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "SELECT * FROM Adressen"
                               << "SELECT * FROM Adressen\nORDER BY \"Ort\" ASC";
        QTest::newRow("own order stays second")
            << "SELECT * FROM Adressen WHERE Name LIKE 'M%' ORDER BY Name DESC"
            << "SELECT * FROM Adressen WHERE Name LIKE 'M%'\nORDER BY \"Ort\" ASC, Name DESC";
        QTest::newRow("order by in a literal is text")
            << "SELECT * FROM Adressen WHERE Notiz = 'order by x'"
            << "SELECT * FROM Adressen WHERE Notiz = 'order by x'\nORDER BY \"Ort\" ASC";
        QTest::newRow("two lines") << "SELECT * FROM Adressen\nORDER BY Plz;"
                                   << "SELECT * FROM Adressen\nORDER BY \"Ort\" ASC, Plz";
    }
    void sortedStatement() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(DataGrid::sortedStatement(sql, "Ort", Qt::AscendingOrder), expected);
    }

    // With a query the grid can order the rows itself and stays on the record.
    void autoSortQueryKeepsRecord() {
        db::Query q;
        q.setDatabaseName("GRIDDB");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Adressen WHERE Sperre = 0");
        q.open();
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(&q);
        g.setAutoSortQuery(true);
        g.show();
        QVERIFY(q.locate("Name", "Weiß"));
        g.setSort("Ort", Qt::DescendingOrder);
        QStringList orte;
        for (int r = 0; r < g.model()->rowCount(); ++r)
            orte << cell(g, r, "Ort");
        QCOMPARE(orte, QStringList({"Stuttgart", "München", "Köln"}));
        QCOMPARE(q.fieldByName("Name").asString(), QString("Weiß"));
        QCOMPARE(g.currentRow(), 2);
        g.clearSorting();
        QCOMPARE(q.sql(), QString("SELECT * FROM Adressen WHERE Sperre = 0"));
    }

    // A window that shows a stored sort before its query opens (a layout loaded first), or opens its
    // query anew with a plain statement, gets the rows in the order the arrow shows.
    void autoSortQueryFollowsTheArrowWhenGivenAQuery() {
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setAutoSortQuery(true);
        g.setSort("Ort", Qt::DescendingOrder);
        db::Query q;
        q.setDatabaseName("GRIDDB");
        for (int mal = 0; mal < 2; ++mal) {
            q.close();
            q.setSql("SELECT * FROM Adressen WHERE Sperre = 0");
            q.open();
            g.setDataSet(&q);
            QStringList orte;
            for (int r = 0; r < g.model()->rowCount(); ++r)
                orte << cell(g, r, "Ort");
            QCOMPARE(orte, QStringList({"Stuttgart", "München", "Köln"}));
            QCOMPARE(g.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        }
        g.clearSorting();
        QCOMPARE(q.sql(), QString("SELECT * FROM Adressen WHERE Sperre = 0"));
    }

    // A list whose keys are still being read is not said to be empty; read to its end without a row,
    // and reopened on a list that has rows, it is said so and not so again.
    void emptyTextOnlyOnceReadToTheEnd() {
        const qint64 schwelle = db::DataSet::backgroundKeyThreshold();
        db::DataSet::setBackgroundKeyThreshold(0);
        auto zurueck = qScopeGuard([&] { db::DataSet::setBackgroundKeyThreshold(schwelle); });
        db::Query q;
        q.setDatabaseName("GRIDDB");
        DataGrid g;
        g.setEmptyText("keine Adressen");
        g.setDataSet(&q);
        g.show();
        for (const QString& name : {QString("Niemand"), QString("Weiß")}) {
            q.close();
            q.setSql("SELECT * FROM Adressen WHERE Name = '" + name + "' ORDER BY Name");
            int waehrend = 0;
            bool leerGesagt = true;
            db::keys::HoldReadings halten;
            QTimer::singleShot(0, this, [&] {
                ++waehrend;
                leerGesagt = g.view()->showsEmptyText();
                halten.release();
            });
            q.open();
            QCOMPARE(waehrend, 1);
            QVERIFY(!leerGesagt);
            QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), kGeduld);
            QCOMPARE(g.view()->showsEmptyText(), name == "Niemand");
        }
        q.close();
        QVERIFY(g.view()->showsEmptyText());
    }

    void findPanelNarrowsRows() {
        auto t = openTable();
        t->setFilter("Sperre = 0");
        t->setFiltered(true);
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(t.get());
        g.setFindPanelVisible(true);
        g.show();
        QCOMPARE(g.model()->rowCount(), 3);
        QSignalSpy asked(&g, &DataGrid::findRequested);

        // Case folds for all letters; only visible text columns count.
        g.find("MÜNCHEN");
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QString("MÜNCHEN"));
        QCOMPARE(g.model()->rowCount(), 1);
        QCOMPARE(cell(g, 0, "Name"), QString("Müller"));
        g.setColumnVisible("Ort", false);
        g.find("münchen");
        QCOMPARE(g.model()->rowCount(), 0);
        g.setColumnVisible("Ort", true);
        // The owner's own filter stays in force under the find: O'Brien is locked.
        g.find("o'b");
        QCOMPARE(g.model()->rowCount(), 0);
        t->setRecNo(3);
        g.find("ö");
        QCOMPARE(g.model()->rowCount(), 2); // Schröder is locked; Özdemir and Köln remain
        // The narrowed list stands on its first row, and only that row is selected.
        QCOMPARE(g.currentRow(), 0);
        QCOMPARE(g.view()->selectionModel()->selectedRows().size(), 1);
        QVERIFY(g.view()->selectionModel()->isRowSelected(0, QModelIndex()));
        g.find(QString());
        QCOMPARE(g.model()->rowCount(), 3);
        QCOMPARE(t->filter(), QString("Sperre = 0"));
        QVERIFY(t->filtered());

        // A quote typed by the user is text, not SQL.
        t->setFiltered(false);
        g.find("O'Brien");
        QCOMPARE(g.model()->rowCount(), 1);
        QCOMPARE(g.findPanel()->text(), QString("O'Brien"));
        g.findPanel()->clearButton()->click();
        QCOMPARE(g.model()->rowCount(), 5);

        // Owner-only find: the signal, no filter.
        g.setDefaultFind(false);
        g.find("Köln");
        QCOMPARE(asked.last().at(0).toString(), QString("Köln"));
        QCOMPARE(g.model()->rowCount(), 5);
    }

    // On a long list the worker reads the find's hits: the grid grows as they come, a newer text
    // cancels the running search, the hits are reported once; umlauts fold, an empty result is empty.
    void findOnLongList_data() {
        QTest::addColumn<QStringList>("texte"); // typed one after the other without waiting
        QTest::addColumn<int>("treffer");
        QTest::addColumn<QString>("name"); // of every hit
        QTest::newRow("Umlaut groß") << QStringList{"SCHRÖDER"} << 400 << "Schröder";
        QTest::newRow("Umlaut im Ort") << QStringList{"münchen"} << 400 << "Müller";
        QTest::newRow("ß") << QStringList{"WEIß"} << 400 << "Weiß";
        QTest::newRow("Platzhalter") << QStringList{"o*b"} << 400 << "O'Brien";
        QTest::newRow("neuer Text bricht ab") << QStringList{"o", "Özdem"} << 400 << "Özdemir";
        QTest::newRow("nichts") << QStringList{"Zander"} << 0 << "";
    }
    void findOnLongList() {
        QFETCH(QStringList, texte);
        QFETCH(int, treffer);
        QFETCH(QString, name);
        fx.d->exec("INSERT INTO Adressen (Firma1, Name, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz) "
                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 399) "
                   "SELECT Firma1, Name, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz FROM Adressen, c");
        const qint64 schwelle = db::DataSet::backgroundKeyThreshold();
        db::DataSet::setBackgroundKeyThreshold(0);
        auto zurueck = qScopeGuard([&] { db::DataSet::setBackgroundKeyThreshold(schwelle); });
        auto t = openTable();
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(t.get());
        g.setFindPanelVisible(true);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(t->keysComplete(), kGeduld);
        QCOMPARE(g.model()->rowCount(), 2000);
        QSignalSpy hits(&g, &DataGrid::findHits);
        for (const QString& s : std::as_const(texte))
            g.find(s);
        QVERIFY(!t->keysComplete());
        // The report comes once the last key is there: the waits below end with the work, their time
        // only guards against a hang.
        QTRY_COMPARE_WITH_TIMEOUT(hits.count(), 1, kGeduld);
        QCOMPARE(hits.at(0).at(0).toString(), texte.last());
        QCOMPARE(hits.at(0).at(1).toInt(), treffer);
        QCOMPARE(g.model()->rowCount(), treffer);
        for (int r = 0; r < treffer; r += 37)
            QCOMPARE(cell(g, r, "Name"), name);
        QCOMPARE(t->recordCount(), treffer);
        g.find(QString());
        QTRY_COMPARE_WITH_TIMEOUT(hits.count(), 2, kGeduld);
        QCOMPARE(hits.last().at(0).toString(), QString());
        QCOMPARE(hits.last().at(1).toInt(), 2000);
        QCOMPARE(g.model()->rowCount(), 2000);
    }

    // The row header holds room for the longest list it showed; a list far shorter (or none, the file
    // closed) gets a fresh header, set up as the old one, and its rows stay where they were shown.
    void rowHeaderGivesRoomBack_data() {
        QTest::addColumn<int>("vorher");
        QTest::addColumn<int>("nachher");
        QTest::addColumn<bool>("neuGelesen"); // a reset, or rows removed at the end
        QTest::addColumn<bool>("ersetzt");
        QTest::newRow("Datei geschlossen") << 100000 << 0 << true << true;
        QTest::newRow("eingeengt") << 100000 << 1000 << false << true;
        QTest::newRow("neu gelesen, kurz") << 100000 << 1000 << true << true;
        QTest::newRow("ein Drittel bleibt") << 100000 << 33000 << false << false;
        QTest::newRow("kurze Liste") << 20000 << 0 << true << false;
    }
    void rowHeaderGivesRoomBack() {
        QFETCH(int, vorher);
        QFETCH(int, nachher);
        QFETCH(bool, neuGelesen);
        QFETCH(bool, ersetzt);
        const int verzoegerung = GridView::setRowHeaderFitDelay(0);
        const auto zurueck = qScopeGuard([&] { GridView::setRowHeaderFitDelay(verzoegerung); });
        Zeilen m;
        GridView v;
        v.setModel(&m);
        v.resize(400, 300);
        v.verticalHeader()->setDefaultSectionSize(25);
        v.show();
        m.neu(vorher);
        QApplication::processEvents();
        const int aktuell = qMax(0, nachher / 2);
        if (nachher > 0) {
            v.setCurrentIndex(m.index(aktuell, 1));
            v.scrollTo(m.index(aktuell, 1), QAbstractItemView::PositionAtTop);
        }
        QPointer<QHeaderView> alt = v.verticalHeader();
        if (neuGelesen)
            m.neu(nachher);
        else
            m.kuerzen(nachher);
        QApplication::processEvents();
        QCOMPARE(alt.isNull(), ersetzt);
        QHeaderView* h = v.verticalHeader();
        QCOMPARE(h->count(), nachher);
        QVERIFY(h->isHidden());
        QCOMPARE(h->defaultSectionSize(), 25);
        QCOMPARE(h->sectionResizeMode(0), QHeaderView::Fixed);
        if (nachher > 0 && !neuGelesen) {
            // The current row stays current and on the top of the view.
            QCOMPARE(v.currentIndex().row(), aktuell);
            QCOMPARE(v.rowAt(1), aktuell);
            QCOMPARE(v.rowViewportPosition(aktuell + 3), 3 * 25);
        }
        // The new header takes the next list as the old one did.
        m.neu(vorher);
        QCOMPARE(v.verticalHeader()->count(), vorher);
        v.scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(v.rowAt(v.viewport()->height() - 1), vorher - 1);
    }

    // A sort or a list read anew passes through few rows on its way back to all: the header keeps its
    // room meanwhile, rather than taking a million rows' room in fresh memory again.
    void rowHeaderKeptThroughASort() {
        const int verzoegerung = GridView::setRowHeaderFitDelay(60000);
        const auto zurueck = qScopeGuard([&] { GridView::setRowHeaderFitDelay(verzoegerung); });
        Zeilen m;
        GridView v;
        v.setModel(&m);
        v.show();
        m.neu(100000);
        QApplication::processEvents();
        QPointer<QHeaderView> alt = v.verticalHeader();
        m.neu(0);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QVERIFY(!alt.isNull());
        m.neu(100000);
        QCOMPARE(v.verticalHeader(), alt.data());
        QCOMPARE(alt->count(), 100000);
    }

    // Keys that arrive in a lump (the window busy while the worker read them) reach the view in parts:
    // the list ends complete, standing on the current row with only that row selected; a cursor
    // beyond the first part is reached at once.
    void keysInALumpReachTheViewInParts_data() {
        QTest::addColumn<bool>("aufLetzter");
        QTest::newRow("erste Zeile") << false;
        QTest::newRow("letzte Zeile") << true;
    }
    void keysInALumpReachTheViewInParts() {
        QFETCH(bool, aufLetzter);
        fx.d->exec("INSERT INTO Adressen (Firma1, Name, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz) "
                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 399) "
                   "SELECT Firma1, Name, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz FROM Adressen, c");
        const qint64 schwelle = db::DataSet::backgroundKeyThreshold();
        const int teil = DataSetModel::rowsPerTurn();
        db::DataSet::setBackgroundKeyThreshold(0);
        DataSetModel::setRowsPerTurn(300);
        auto zurueck = qScopeGuard([&] {
            db::DataSet::setBackgroundKeyThreshold(schwelle);
            DataSetModel::setRowsPerTurn(teil);
        });
        db::Table t;
        t.setDatabaseName("GRIDDB");
        t.setTableName("Adressen");
        t.setIndexName("Name");
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(&t);
        g.show();
        {
            db::keys::HoldReadings halten(true);
            t.open();
            QVERIFY(!t.keysComplete());
        }
        // The rest is read while this thread turns no event loop.
        QElapsedTimer w;
        w.start();
        while (db::DataSet::workerReadings().running > 0 && w.elapsed() < 30000)
            QThread::msleep(5);
        QSignalSpy eingefuegt(g.model(), &QAbstractItemModel::rowsInserted);
        if (aufLetzter) t.last();
        QTRY_COMPARE(g.model()->rowCount(), 2000);
        QVERIFY(t.keysComplete());
        const int zeile = aufLetzter ? 1999 : 0;
        QCOMPARE(t.recNo(), zeile + 1);
        QCOMPARE(g.currentRow(), zeile);
        QCOMPARE(g.view()->selectionModel()->selectedRows().size(), 1);
        QVERIFY(g.view()->selectionModel()->isRowSelected(zeile, QModelIndex()));
        QCOMPARE(cell(g, zeile, "Name"), t.fieldByName("Name").asString());
        if (!aufLetzter) {
            QVERIFY(eingefuegt.count() > 1);
            for (const QList<QVariant>& e : std::as_const(eingefuegt))
                QVERIFY(e.at(2).toInt() - e.at(1).toInt() + 1 <= 300);
        }
    }

    // A long list closed and opened again in one turn (a header click) keeps its rows in the views while
    // its keys arrive: none are taken out and put back, the rows end in the new order with the current
    // row kept. Closed for good, it gives its rows up at the next turn.
    void longListKeepsItsRowsThroughAReopen() {
        fx.d->exec("INSERT INTO Adressen (Firma1, Name, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz) "
                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 11999) "
                   "SELECT Firma1, Name || x, Vorname, Plz, Ort, GebDat, Sperre, LUmsatz FROM Adressen, c");
        const qint64 schwelle = db::DataSet::backgroundKeyThreshold();
        db::DataSet::setBackgroundKeyThreshold(0);
        auto zurueck = qScopeGuard([&] { db::DataSet::setBackgroundKeyThreshold(schwelle); });
        db::Query q;
        q.setDatabaseName("GRIDDB");
        q.setSql("SELECT * FROM Adressen ORDER BY Name");
        DataGrid g;
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setDataSet(&q);
        g.show();
        q.open();
        QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), kGeduld);
        QCOMPARE(g.model()->rowCount(), 60000);
        QSignalSpy weg(g.model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy neu(g.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy zaehlt(g.model(), &QAbstractItemModel::rowsAboutToBeRemoved);
        {
            // The reading starts only once open() waits for its first keys turning the event loop (as on
            // a busy machine), and then stops after its first screen.
            db::keys::HoldReadings vorDemLesen;
            std::optional<db::keys::HoldReadings> nachDemErstenSchirm;
            q.close();
            QMetaObject::invokeMethod(
                &g, [&] { nachDemErstenSchirm.emplace(true); }, Qt::QueuedConnection);
            q.setSql("SELECT * FROM Adressen ORDER BY Name DESC");
            q.open();
            QVERIFY(nachDemErstenSchirm.has_value());
            QCOMPARE(g.model()->rowCount(), 60000);
            QCOMPARE(weg.count() + neu.count() + zaehlt.count(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), kGeduld);
        QTRY_COMPARE(cell(g, 0, "Name"), q.fieldByName("Name").asString());
        QCOMPARE(g.model()->rowCount(), 60000);
        QCOMPARE(weg.count() + neu.count() + zaehlt.count(), 0);
        QCOMPARE(g.currentRow(), 0);
        q.last();
        QCOMPARE(cell(g, g.currentRow(), "Name"), q.fieldByName("Name").asString());

        q.close();
        QCOMPARE(g.model()->rowCount(), 60000); // until the next turn
        QTRY_COMPARE(g.model()->rowCount(), 0);
    }

    void findPanelOptions() {
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        g.resize(600, 300);
        g.setFindPanelVisible(true);
        g.show();
        FindPanel* p = g.findPanel();
        QCOMPARE(p->findButton()->text(), texts::FindButton);
        QCOMPARE(p->clearButton()->text(), texts::ClearButton);
        QVERIFY(p->isVisible());
        QVERIFY(p->y() < g.view()->y());
        g.setFindPanelPosition(DataGrid::FindPanelPosition::Bottom);
        QTRY_VERIFY(p->y() > g.view()->y());
        g.setFindButtonsVisible(false);
        QVERIFY(!p->findButton()->isVisible() && !p->clearButton()->isVisible() &&
                !p->closeButton()->isVisible());
        g.setFindButtonsVisible(true);
        QVERIFY(p->findButton()->isVisible() && p->clearButton()->isVisible() &&
                p->closeButton()->isVisible());

        // Typing searches only after the delay, once.
        QSignalSpy asked(&g, &DataGrid::findRequested);
        g.setFindAutoSearch(true, 50);
        QTest::keyClicks(p->edit(), "Hamb");
        QCOMPARE(asked.count(), 0);
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QString("Hamb"));
        QCOMPARE(g.model()->rowCount(), 1);
        // Without automatic search: Enter searches.
        g.setFindAutoSearch(false);
        QTest::keyClicks(p->edit(), "u");
        QTest::qWait(100);
        QCOMPARE(asked.count(), 1);
        QTest::keyClick(p->edit(), Qt::Key_Return);
        QCOMPARE(asked.count(), 2);

        // Grid mode: no find panel, its narrowing is lifted, the cursor reads pages of the buffer count.
        g.setGridModeBufferCount(40);
        g.setGridMode(true);
        QVERIFY(!p->isVisible());
        QCOMPARE(g.model()->rowCount(), 5);
        g.setGridMode(false);
        QVERIFY(p->isVisible());
        // The close button hides the panel and lifts the narrowing.
        g.find("Köln");
        p->closeButton()->click();
        QVERIFY(!p->isVisible());
        QCOMPARE(g.model()->rowCount(), 5);
    }

    // Rows added below the last row on the screen (a long list arriving in parts) lay the view out
    // anew, its scroll bar grows, but the rows shown are not painted again; rows added where they
    // show are painted.
    void rowsBelowTheScreenPaintNothing() {
        QStandardItemModel m(0, 2);
        GridView v;
        v.setModel(&m);
        v.resize(300, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        int paints = 0;
        PaintCounter counter(paints);
        v.viewport()->installEventFilter(&counter);
        const auto add = [&](int at, int n) {
            m.insertRows(at, n);
            for (int r = at; r < at + n; ++r)
                m.setData(m.index(r, 0), QStringLiteral("Zeile %1").arg(r));
        };
        QScrollBar* bar = v.verticalScrollBar();
        add(0, 3); // fewer rows than the screen holds: they show
        QTRY_VERIFY(paints > 0);
        paints = 0;
        add(3, 50); // the screen fills
        QTRY_VERIFY(paints > 0);
        QTRY_VERIFY(bar->maximum() > 0);
        for (int teil = 0; teil < 3; ++teil) {
            QTest::qWait(20);
            paints = 0;
            const int range = bar->maximum();
            add(m.rowCount(), 1000);
            QTRY_VERIFY(bar->maximum() > range);
            QTest::qWait(20);
            QCOMPARE(paints, 0);
        }
        QCOMPARE(v.rowAt(0), 0);
        paints = 0;
        add(1, 1); // a row among those shown
        QTRY_VERIFY(paints > 0);
    }

    // Switching grid mode or the find panel on a tab page paints the window once: the view's new
    // height, its scroll bars and the layouts above are settled before the window paints, and nothing
    // is left to paint after it, also when the window is then drawn by hand (render).
    void panelSwitchPaintsOnce() {
        auto t = openTable();
        QTabWidget tabs; // a tab page's layout request repaints the whole tab widget
        auto* g = new DataGrid;
        tabs.addTab(g, "Liste");
        g->setDataSet(t.get());
        g->setFindPanelVisible(true);
        tabs.resize(250, 160); // a few of the five rows and not all columns in view
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QScrollBar* bar = g->view()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && g->view()->horizontalScrollBar()->isVisible());
        int paints = 0;
        PaintCounter counter(paints);
        bar->installEventFilter(&counter);
        QImage bild(tabs.size(), QImage::Format_ARGB32_Premultiplied);
        const std::function<void()> switches[] = {
            [&] { g->setGridMode(true); }, [&] { g->setGridMode(false); },
            [&] { g->setFindPanelVisible(false); }, [&] { g->setFindPanelVisible(true); }};
        for (const auto& umschalten : switches) {
            const int range = bar->maximum();
            umschalten();
            QApplication::processEvents(); // the window paints
            tabs.render(&bild);
            QVERIFY(bar->maximum() != range); // the view's height changed
            paints = 0;
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QCOMPARE(paints, 0);
        }
        QCOMPARE(g->findPanel()->isVisible(), true);
    }

    // Layouts go by field name: a grid with its columns in another order gets the stored arrangement.
    // A layout restored before the grid has its data (a start without an open file) stays when
    // the data comes, and when another data set follows.
    void layoutRestoredBeforeTheData() {
        auto t = openTable();
        const QString path = DataGrid::layoutPath(fx.dir->path(), "Frueh");
        QList<Column> cols;
        for (const char* f : {"Firma1", "Name", "Plz", "Ort", "Notiz"})
            cols << Column{f};
        {
            DataGrid g;
            g.setColumns(cols);
            g.setDataSet(t.get());
            QHeaderView* h = g.view()->horizontalHeader();
            h->moveSection(h->visualIndex(g.columnOfField("Ort")), 0);
            g.setColumnWidth("Name", 177);
            g.setColumnVisible("Notiz", false);
            QVERIFY(g.saveLayout(path));
        }
        DataGrid g2;
        g2.setColumns(cols);
        QVERIFY(g2.restoreLayout(path, loNone));
        auto t2 = openTable();
        for (db::DataSet* ds : {static_cast<db::DataSet*>(t.get()), static_cast<db::DataSet*>(t2.get())}) {
            g2.setDataSet(ds);
            QCOMPARE(g2.fieldNamesInViewOrder().first(), QString("Ort"));
            QCOMPARE(g2.columnWidth("Name"), 177);
            QVERIFY(!g2.isColumnVisible("Notiz"));
        }
    }

    void layoutStoredAndRestored() {
        auto t = openTable();
        const QString path = DataGrid::layoutPath(fx.dir->path(), "Adressen");
        QCOMPARE(path, fx.dir->path() + "/grd/Adressen.grd");
        {
            DataGrid g;
            g.setDataSet(t.get());
            QHeaderView* h = g.view()->horizontalHeader();
            h->moveSection(h->visualIndex(g.columnOfField("Ort")), 0);
            g.setColumnWidth("Name", 177);
            g.setColumnVisible("Notiz", false);
            g.setSort("Plz", Qt::DescendingOrder, false);
            g.setFooterSummary("LUmsatz", SummaryKind::Sum, "0.00", "Summe");
            g.find("x");
            QVERIFY(g.saveLayout(path));
            QSettings s(path, QSettings::IniFormat);
            QVERIFY(!s.contains("Layout/FindText")); // stored without filter and summary settings
            QVERIFY(g.saveLayout(path, loFilterAndSummary));
        }
        QVERIFY(QFile::exists(path));

        DataGrid g2;
        QList<Column> cols;
        for (const char* f : {"Notiz", "Name", "Plz", "Lfdnr", "Firma1"})
            cols << Column{f};
        g2.setColumns(cols);
        g2.setDataSet(t.get());
        QSignalSpy sort(&g2, &DataGrid::sortRequested);
        QVERIFY(g2.restoreLayout(path, loFilterAndSummary | loCreateMissingColumns));
        const QStringList order = g2.fieldNamesInViewOrder();
        QCOMPARE(order.first(), QString("Ort")); // created, since the file names it
        QCOMPARE(order.size(), t->fieldCount());
        QCOMPARE(g2.columnWidth("Name"), 177);
        QVERIFY(!g2.isColumnVisible("Notiz"));
        QVERIFY(g2.isColumnVisible("Ort"));
        QCOMPARE(g2.sortField(), QString("Plz"));
        QCOMPARE(g2.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(sort.count(), 1); // the owner orders the data as the indicator says
        g2.setFooterVisible(true);
        QCOMPARE(g2.footerText("LUmsatz"), QString("Summe 47001,14"));

        // Without creating missing columns the grid keeps its own set.
        DataGrid g3;
        g3.setColumns(cols);
        g3.setDataSet(t.get());
        QVERIFY(g3.restoreLayout(path, loNone));
        QCOMPARE(g3.columnCount(), 5);
        QCOMPARE(g3.fieldNamesInViewOrder(), QStringList({"Lfdnr", "Firma1", "Name", "Plz", "Notiz"}));
        QVERIFY(!g3.isColumnVisible("Notiz"));
        QVERIFY(g3.footerText("LUmsatz").isEmpty());
        // A missing file changes nothing.
        QVERIFY(!g3.restoreLayout(fx.dir->filePath("grd/fehlt.grd")));
    }

    // Layouts handed to the writer thread (as the window's end hands them): read back as they will be
    // written while they wait, whole on disk once the writes are finished; a write of the caller's own
    // after them is the one that stays. A damaged file is replaced.
    void layoutWrittenBeside() {
        const QString path = DataGrid::layoutPath(fx.dir->path(), "Nebenher");
        Layout a;
        a.sortField = "Plz";
        a.sortOrder = Qt::DescendingOrder;
        for (int i = 0; i < 60; ++i)
            a.columns << LayoutColumn{QString("Feld%1").arg(i), i, 40 + i, i % 3 != 0};
        Layout b = a;
        b.columns[0].width = 140;
        b.findText = "Köln";
        {
            LayoutWritesBeside nebenher;
            QVERIFY(writeLayout(path, a));
            QCOMPARE(readLayout(path), a);
            QVERIFY(writeLayout(path, b));
            QCOMPARE(readLayout(path), b);
        }
        finishLayoutWrites();
        QCOMPARE(readLayout(path), b);
        {
            QSettings s(path, QSettings::IniFormat);
            QCOMPARE(s.value("Columns/size").toInt(), 60);
            QCOMPARE(s.value("Columns/1/Width").toInt(), 140);
        }
        QVERIFY(!QFile::exists(path + ".neu"));

        for (int runde = 0; runde < 20; ++runde) {
            {
                LayoutWritesBeside nebenher;
                QVERIFY(writeLayout(path, runde % 2 ? a : b));
            }
            QVERIFY(writeLayout(path, runde % 2 ? b : a));
            finishLayoutWrites();
            QCOMPARE(readLayout(path), (runde % 2 ? b : a));
        }

        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("\x00\xff\xfe garbage \n[[[\n=\n", 19));
        }
        {
            LayoutWritesBeside nebenher;
            QVERIFY(writeLayout(path, a));
        }
        finishLayoutWrites();
        QCOMPARE(readLayout(path), a);
    }

    // A damaged layout file neither holds up the grid nor changes its columns.
    void damagedLayout_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("huge count, no entries") << QByteArray("[Columns]\nsize=20000000\n");
        QTest::newRow("huge count, one entry")
            << QByteArray("[Columns]\nsize=20000000\n20000000\\Field=Ort\n20000000\\Index=0\n");
        QTest::newRow("negative count") << QByteArray("[Columns]\nsize=-5\n1\\Field=Ort\n");
        QTest::newRow("not an ini file") << QByteArray("\x00\xff\xfe garbage \n[[[\n=\n", 19);
        QTest::newRow("empty") << QByteArray();
    }
    void damagedLayout() {
        QFETCH(QByteArray, content);
        auto t = openTable();
        const QString path = fx.dir->filePath("grd/kaputt.grd");
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        DataGrid g;
        g.setDataSet(t.get());
        const QStringList before = g.fieldNamesInViewOrder();
        QElapsedTimer timer;
        timer.start();
        g.restoreLayout(path);
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(g.columnCount(), t->fieldCount());
        if (!content.contains("Ort")) QCOMPARE(g.fieldNamesInViewOrder(), before);
    }

    // A huge count with the real entries of a layout: the entries are read.
    void damagedCountKeepsEntries() {
        auto t = openTable();
        const QString path = DataGrid::layoutPath(fx.dir->path(), "Adressen");
        {
            DataGrid g;
            g.setDataSet(t.get());
            QHeaderView* h = g.view()->horizontalHeader();
            h->moveSection(h->visualIndex(g.columnOfField("Ort")), 0);
            g.setColumnWidth("Name", 177);
            QVERIFY(g.saveLayout(path));
        }
        {
            QSettings s(path, QSettings::IniFormat);
            s.setValue("Columns/size", 20000000);
        }
        DataGrid g;
        g.setDataSet(t.get());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(g.restoreLayout(path));
        QVERIFY(timer.elapsed() < 500);
        QCOMPARE(g.fieldNamesInViewOrder().first(), QString("Ort"));
        QCOMPARE(g.columnWidth("Name"), 177);
    }

    void footerSums() {
        auto t = openTable();
        DataGrid g;
        QList<Column> cols{Column{"Name"}, Column{"LUmsatz"}, Column{"Lfdnr"}};
        cols[1].footer = SummaryKind::Sum;
        cols[1].footerFormat = ",0.00;-,0.00";
        cols[1].footerText = "Summe";
        cols[2].footer = SummaryKind::Count;
        cols[2].footerFormat = "0";
        g.setColumns(cols);
        g.setDataSet(t.get());
        g.setFooterVisible(true);
        g.show();
        QCOMPARE(g.footerText("LUmsatz"), QString("Summe 47.001,14"));
        QCOMPARE(g.footerText("Lfdnr"), QString("5"));
        QVERIFY(g.footerText("Name").isEmpty());
        t->setRecNo(1);
        t->edit();
        t->fieldByName("LUmsatz").setAsFloat(0);
        t->post();
        QCOMPARE(g.footerText("LUmsatz"), QString("Summe 45.766,64"));
    }

    void listKeysBecomeSignals() {
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        g.show();
        QSignalSpy ins(&g, &DataGrid::insertRequested), del(&g, &DataGrid::deleteRequested),
            take(&g, &DataGrid::rowActivated), print(&g, &DataGrid::printRequested),
            prev(&g, &DataGrid::previewRequested);
        t->setRecNo(3);
        QTest::keyClick(g.view(), Qt::Key_Insert);
        QTest::keyClick(g.view(), Qt::Key_Delete);
        QTest::keyClick(g.view(), Qt::Key_Space);
        QTest::keyClick(g.view(), Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(g.view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ins.count(), 1);
        QCOMPARE(del.count(), 1);
        QCOMPARE(take.count(), 1);
        QCOMPARE(take.at(0).at(0).toInt(), 2);
        QCOMPARE(print.count(), 1);
        QCOMPARE(prev.count(), 1);
        emit g.view()->doubleClicked(g.model()->index(4, 0));
        QCOMPARE(take.count(), 2);
        QCOMPARE(take.at(1).at(0).toInt(), 4);
        // The find panel's edit keeps Ctrl+V for pasting.
        g.setFindPanelVisible(true);
        QTest::keyClick(g.findPanel()->edit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(prev.count(), 1);
    }

    void cardViewShowsCurrentRecord() {
        auto t = openTable();
        DataGrid g;
        g.setDataSet(t.get());
        CardView card;
        card.setCaption("Kartenansicht 1");
        card.addGroup();
        card.addField("DBAdvEdit1", "Firma 1", "Firma1");
        card.addField("DBAdvEdit20", "Geburtsdatum", "GebDat");
        card.addGroup();
        card.addField("DBAdvEdit43", "letzter Umsatz", "LUmsatz");
        card.addField("DBAdvEdit46", "Eigene 1", "");
        card.setModel(g.model());
        card.show();
        auto* firma = card.findChild<QLineEdit*>("DBAdvEdit1");
        QVERIFY(firma && firma->isReadOnly());
        QCOMPARE(firma->text(), QString("Bäckerei Müller GmbH"));
        QCOMPARE(card.edit("DBAdvEdit20")->text(), QString("14.03.1961"));
        QCOMPARE(card.edit("DBAdvEdit43")->text(), QString("1234,5"));
        QCOMPARE(card.edit("DBAdvEdit46")->text(), QString());
        QCOMPARE(card.navigator()->infoText(), QString("1 von 5"));
        QVERIFY(!card.navigator()->priorButton()->isEnabled());
        card.navigator()->lastButton()->click();
        QCOMPARE(card.navigator()->infoText(), QString("5 von 5"));
        QCOMPARE(firma->text(), QString("Weiß Elektrotechnik"));
        QCOMPARE(g.currentRow(), 4); // the grid on the same cursor follows
        QVERIFY(!card.navigator()->nextButton()->isEnabled());
        g.view()->setCurrentIndex(g.model()->index(3, 0));
        QCOMPARE(firma->text(), QString("Schröder & Söhne KG"));
        QCOMPARE(card.edit("DBAdvEdit20")->text(), QString());

        // Own field names: the edit takes another field and label; visibility follows by exact field name.
        card.setFieldName("DBAdvEdit46", "Ort");
        card.setFieldLabel("DBAdvEdit46", "Stadt");
        QCOMPARE(card.edit("DBAdvEdit46")->text(), QString("Hamburg"));
        QCOMPARE(card.label("DBAdvEdit46")->text(), QString("Stadt"));
        card.setFieldVisibility("ort", false);
        QVERIFY(card.edit("DBAdvEdit46")->isVisible());
        card.setFieldVisibility("Ort", false);
        QVERIFY(!card.edit("DBAdvEdit46")->isVisible() && !card.label("DBAdvEdit46")->isVisible());
        t->close();
        QCOMPARE(firma->text(), QString());
        QCOMPARE(card.navigator()->infoText(), QString());
    }

    // A large file opens at the cost of its count; scrolling to the end reads the shown rows only.
    void largeTableStaysLazy() {
        // GRID_BIG_ROWS lets a run try a larger file (1,000,000) by hand.
        const int big = qEnvironmentVariableIsSet("GRID_BIG_ROWS")
                            ? qEnvironmentVariableIntValue("GRID_BIG_ROWS")
                            : 100000;
        fx.d->exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Adressen (Firma1, Name, Ort, LUmsatz) "
                           "SELECT 'Firma ' || i, 'Name ' || printf('%07d', i), 'Ort', i * 1.5 FROM n")
                       .arg(big));
        db::Query q;
        q.setDatabaseName("GRIDDB");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Adressen");
        QElapsedTimer timer;
        timer.start();
        q.open();
        const qint64 cursorMs = timer.elapsed();
        DataGrid g;
        g.setDataSet(&q);
        g.resize(800, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.grab();
        const qint64 openMs = timer.elapsed();
        qInfo("open and first screen of %d rows: %lld ms (cursor %lld ms)", big + 5, openMs, cursorMs);
        QCOMPARE(g.model()->rowCount(), big + 5);
        QVERIFY2(openMs < 3000, qPrintable(QString("open took %1 ms").arg(openMs)));
        const qint64 afterOpen = q.memoryHeld();

        g.view()->scrollToBottom();
        g.grab();
        q.last();
        QCOMPARE(g.currentRow(), big + 4);
        QCOMPARE(cell(g, big + 4, "Name"), QString("Name %1").arg(big, 7, 10, QChar('0')));
        // Rows in memory: a few pages, not 100,000 rows (each row is counted at ~10 fields * 48 bytes),
        // beside the 8 bytes a row of the key list.
        const qint64 held = q.memoryHeld() - qint64(big + 5) * 8;
        QVERIFY2(held < 1000 * 10 * 48,
                 qPrintable(QString("held %1 bytes after %2").arg(held).arg(afterOpen)));
        QVERIFY2(g.model()->rowsRead() < 500, qPrintable(QString::number(g.model()->rowsRead())));
        // The model keeps Qt's rules on a large cursor too (checked last: the tester walks every index).
        QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
};

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
