// What a screen reader holds of a grid: every cell it has read stays with it as an accessible object that
// follows its place in the model. A wide list read through by a reader must still close, open and quit.
#include "GridFixture.h"
#include "Kindprozess.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace grid;

namespace {

// As wide as the address list: more columns than Qt spaces the rows of a model's index hash apart.
constexpr int kSpalten = 68;
// A list of a few thousand addresses, as an office keeps it.
constexpr int kZeilen = 3002;

QList<Column> breiteSpalten() {
    const db::FieldDefs felder = GridFixture::addressFields();
    QList<Column> cols;
    for (int c = 0; c < kSpalten; ++c)
        cols << Column(felder.at(c % felder.size()).name);
    return cols;
}

void fuelle(db::Database& d, int zeilen) {
    d.exec("INSERT INTO Adressen (Firma1, Name, Vorname, Plz, Ort, LUmsatz) "
           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
           "SELECT 'Firma ' || x, 'Name ' || x, 'Vorname', '80331', 'München', x FROM c",
           {}, {zeilen});
}

// A screen reader listening: an update handler is installed, and the reader reads every cell of the
// view through its table interface (as it does reading the list through), holding on to each.
struct Leser {
    static inline int gehoert = 0;
    static void hoere(QAccessibleEvent*) { ++gehoert; }
    QAccessible::UpdateHandler vorher = QAccessible::installUpdateHandler(&Leser::hoere);
    ~Leser() { QAccessible::installUpdateHandler(vorher); }

    static int liesAlles(QAbstractItemView* v) {
        QAccessibleInterface* tabelle = QAccessible::queryAccessibleInterface(v);
        QAccessibleTableInterface* t = tabelle ? tabelle->tableInterface() : nullptr;
        if (!t) return -1;
        int gelesen = 0;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (QAccessibleInterface* zelle = t->cellAt(r, c)) {
                    zelle->text(QAccessible::Name);
                    ++gelesen;
                }
        return gelesen;
    }
};

// The child: the list shown in a grid, read through by a reader, opened again (as a header click does),
// read again, closed as the window's end closes it, and the process ends. Prints "beendet" last.
int leserUndEnde(const QString& datei) {
    db::Database d("LESERDB");
    d.setLocation(datei);
    d.open();
    Leser leser;
    db::Table t;
    t.setDatabaseName("LESERDB");
    t.setTableName("Adressen");
    t.setIndexName("Name");
    auto g = std::make_unique<DataGrid>();
    g->setColumns(breiteSpalten());
    g->setDataSet(&t);
    g->resize(900, 500);
    g->show();
    t.open();
    if (!QTest::qWaitFor([&] { return t.keysComplete() && g->model()->rowCount() == kZeilen; })) return 3;
    if (Leser::liesAlles(g->view()) != kZeilen * kSpalten) return 4;
    t.close();
    t.setIndexName("");
    t.open();
    if (!QTest::qWaitFor([&] { return t.keysComplete() && g->model()->rowCount() == kZeilen; })) return 5;
    if (Leser::liesAlles(g->view()) != kZeilen * kSpalten) return 6;
    t.close();
    g.reset();
    d.close();
    std::printf("beendet\n");
    return 0;
}

} // namespace

class TestGridLeser : public QObject {
    Q_OBJECT
    GridFixture fx;

private slots:
    void init() { fx.create(); }
    void cleanup() { fx.reset(); }

    // Every cell a reader holds is a persistent index in the model's hash: the cells of a wide list
    // must land apart there, or each one made or given up walks the others that share its place, and a
    // list of 3,002 rows read through took minutes to close.
    void zellenEinerBreitenListeLiegenAuseinander() {
        fuelle(*fx.d, kZeilen);
        db::Table t;
        t.setDatabaseName("GRIDDB");
        t.setTableName("Adressen");
        DataSetModel m;
        m.setColumns(breiteSpalten());
        m.setDataSet(&t);
        t.open();
        QTRY_COMPARE(m.rowCount(), kZeilen);
        QSet<size_t> werte, plaetze;
        const size_t maske = (size_t(1) << 18) - 1; // as many places as a hash of these cells has
        for (int r = 0; r < kZeilen; ++r)
            for (int c = 0; c < kSpalten; ++c) {
                const size_t h = qHash(m.index(r, c));
                werte.insert(h);
                plaetze.insert(h & maske);
            }
        const qsizetype zellen = qsizetype(kZeilen) * kSpalten;
        QCOMPARE(werte.size(), zellen);
        // Spread like chance (about 70 % of the cells on places of their own), not packed into a
        // quarter of the places.
        QVERIFY2(plaetze.size() > zellen / 2, qPrintable(QString::number(plaetze.size())));
        // The same cell is the same index however it is asked for.
        QCOMPARE(m.index(17, 40), m.index(17, 0).siblingAtColumn(40));
    }

    // "Ende" with a reader that has read the whole list through: the list closes and the process ends
    // (it stood in the removal of the rows for minutes). Its reading, a reopen and a second reading
    // come first. The wait is only a guard against a hang.
    void mitLeserEndetDasProgramm() {
        fuelle(*fx.d, kZeilen);
        const QString datei = fx.d->location();
        fx.d->close();
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--leser-ende", datei});
        const bool fertig = p.waitForFinished(180000);
        if (!fertig) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(fertig, "the process did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("beendet"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--leser-ende") == 0)
        return kindLauf([&] { return leserUndEnde(QString::fromLocal8Bit(argv[2])); });
    TestGridLeser t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_grid_leser.moc"
