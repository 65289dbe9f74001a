// Where the views put things, without painting: columns per resource, lanes of overlapping events,
// bars of the month with "+n", hits on blocks and their edges, snapping to the scale.
#include "ZweiZonen.h"
#include "platform/scheduler/Geometry.h"

#include <QtTest>

using namespace scheduler;

namespace {
Clock at(const QDate& d, int h, int m = 0) {
    return toClock(d, QTime(h, m));
}
const QDate kDayOne(2025, 4, 15); // a Tuesday

QList<Resource> fourResources() {
    return {{1, "Allgemein", 0}, {2, "Raum 1", 0x80FF80}, {3, "Raum 2", 0}, {7, "Auto", 0}};
}

GeometryParams params(ViewKind kind, bool grouped = true) {
    GeometryParams p;
    p.kind = kind;
    p.date = kDayOne;
    p.resources = fourResources();
    p.grouped = grouped;
    p.size = QSize(1000, 700);
    p.scale = 30;
    p.slotHeight = 20;
    p.lineHeight = 18;
    p.rulerWidth = 60;
    p.scrollY = 8 * 2 * 20; // 08:00 at the top
    return p;
}

QList<QRect> rectsOf(const Geometry& g, int occurrence) {
    QList<QRect> out;
    for (const Block& b : g.blocks())
        if (b.occurrence == occurrence) out << b.rect;
    return out;
}
} // namespace

class TestGeometry : public QObject {
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void columnsPerResource();
    void lanesShareTheColumn();
    void pieceAcrossMidnight();
    void allDayBand();
    void hitsAndEdges();
    void snapping_data();
    void snapping();
    void monthBarsAndMore();
    void crowdedShowsWhatFits_data();
    void crowdedShowsWhatFits();
    void yearBusyDays();
};

void TestGeometry::ranges_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::newRow("day") << int(ViewKind::Day) << kDayOne << 1;
    QTest::newRow("week from Monday") << int(ViewKind::Week) << QDate(2025, 4, 14) << 7;
    QTest::newRow("month in six weeks") << int(ViewKind::Month) << QDate(2025, 3, 31) << 42;
    QTest::newRow("year") << int(ViewKind::Year) << QDate(2025, 1, 1) << 365;
}

void TestGeometry::ranges() {
    QFETCH(int, kind);
    QFETCH(QDate, first);
    QFETCH(int, days);
    QCOMPARE(Geometry::firstDay(ViewKind(kind), kDayOne), first);
    QCOMPARE(Geometry::dayCount(ViewKind(kind), kDayOne), days);
}

void TestGeometry::columnsPerResource() {
    Geometry g;
    g.setParams(params(ViewKind::Week));
    g.layout({});
    QCOMPARE(g.columns().size(), 28); // seven days split into four resources
    QCOMPARE(g.columns()[5].day, QDate(2025, 4, 15));
    QCOMPARE(g.columns()[5].resource, 2);
    // The columns fill the width after the ruler without gaps.
    QCOMPARE(g.columns().first().x, 60);
    for (int i = 1; i < g.columns().size(); ++i)
        QCOMPARE(g.columns()[i].x, g.columns()[i - 1].x + g.columns()[i - 1].width);
    QCOMPARE(g.columns().last().x + g.columns().last().width, 1000);

    g.setParams(params(ViewKind::Week, false)); // "Gruppe ohne"
    g.layout({});
    QCOMPARE(g.columns().size(), 7);
    QCOMPARE(g.columns()[0].resource, 0);
}

// Three events overlapping in one column take a third each; a later one alone the whole width.
void TestGeometry::lanesShareTheColumn() {
    Geometry g;
    g.setParams(params(ViewKind::Day));
    const QList<Occurrence> occ = {
        {0, at(kDayOne, 9), at(kDayOne, 11), false, 2},      {1, at(kDayOne, 10), at(kDayOne, 12), false, 2},
        {2, at(kDayOne, 10, 30), at(kDayOne, 11), false, 2}, {3, at(kDayOne, 13), at(kDayOne, 14), false, 2},
        {4, at(kDayOne, 9), at(kDayOne, 10), false, 3},
    };
    g.layout(occ);
    const Column col = g.columns()[1];
    QCOMPARE(col.resource, 2);
    const QRect a = rectsOf(g, 0).value(0), b = rectsOf(g, 1).value(0), c = rectsOf(g, 2).value(0),
                d = rectsOf(g, 3).value(0), e = rectsOf(g, 4).value(0);
    QVERIFY(a.right() < b.left());
    QVERIFY(b.right() < c.left());
    QVERIFY(qAbs(a.width() - b.width()) <= 1 && qAbs(b.width() - c.width()) <= 1);
    QVERIFY(a.width() < col.width / 3);
    QVERIFY(d.width() > col.width - 10);
    QVERIFY(col.x <= a.left() && c.right() < col.x + col.width);
    // Times give the vertical place: 09:00 is two slots below the top at 08:00.
    QCOMPARE(a.top(), g.gridRect().top() + 2 * 20);
    QCOMPARE(a.height(), 4 * 20 - 1);
    // Another resource's event lies in its own column.
    QCOMPARE(g.columnAt(e.center().x()), 2);
}

void TestGeometry::pieceAcrossMidnight() {
    Geometry g;
    g.setParams(params(ViewKind::Week, false));
    g.layout({{0, at(kDayOne, 22), at(kDayOne.addDays(1), 2), false, 1}});
    const QList<Block>& bs = g.blocks();
    QCOMPARE(bs.size(), 2);
    QCOMPARE(g.columnAt(bs[0].rect.center().x()), 1);
    QCOMPARE(g.columnAt(bs[1].rect.center().x()), 2);
    QVERIFY(!bs[0].cutStart && bs[0].cutEnd);
    QVERIFY(bs[1].cutStart && !bs[1].cutEnd);
}

void TestGeometry::allDayBand() {
    Geometry g;
    g.setParams(params(ViewKind::Week, false));
    // An all-day event over three days and one of 26 hours go to the band, in two lines.
    g.layout({{0, toClock(kDayOne), toClock(kDayOne.addDays(3)), true, 1},
              {1, at(kDayOne, 12), at(kDayOne.addDays(1), 14), false, 1}});
    QCOMPARE(g.blocks().size(), 2);
    for (const Block& b : g.blocks())
        QVERIFY(b.bar && g.bandRect().contains(b.rect));
    const QRect three = rectsOf(g, 0).value(0);
    QCOMPARE(three.left(), g.columns()[1].x + 2);
    QCOMPARE(three.right(), g.columns()[3].x + g.columns()[3].width - 3);
    QVERIFY(rectsOf(g, 1).value(0).top() > three.top());
    // Grouped by resource the days of one resource are not neighbours: one piece a day.
    g.setParams(params(ViewKind::Week));
    g.layout({{0, toClock(kDayOne), toClock(kDayOne.addDays(3)), true, 3}});
    QCOMPARE(g.blocks().size(), 3);
    QVERIFY(!g.blocks()[0].cutStart && g.blocks()[0].cutEnd);
    QVERIFY(g.blocks()[2].cutStart && !g.blocks()[2].cutEnd);
}

void TestGeometry::hitsAndEdges() {
    Geometry g;
    g.setParams(params(ViewKind::Day));
    g.layout({{0, at(kDayOne, 9), at(kDayOne, 11), false, 3}});
    const QRect r = g.blocks()[0].rect;
    struct Case {
        QPoint p;
        HitPart part;
        Edge edge;
    };
    const Case cases[] = {
        {r.center(), HitPart::Block, Edge::None},
        {QPoint(r.center().x(), r.top() + 1), HitPart::Block, Edge::Start},
        {QPoint(r.center().x(), r.bottom() - 1), HitPart::Block, Edge::Finish},
        {QPoint(r.center().x(), r.bottom() + 25), HitPart::Cell, Edge::None},
        {QPoint(10, r.center().y()), HitPart::Ruler, Edge::None},
        {QPoint(r.center().x(), 3), HitPart::Header, Edge::None},
        {QPoint(r.center().x(), g.bandRect().center().y()), HitPart::AllDay, Edge::None},
    };
    for (const Case& c : cases) {
        const Hit h = g.hitTest(c.p);
        QCOMPARE(int(h.part), int(c.part));
        QCOMPARE(int(h.edge), int(c.edge));
    }
    // The slot under a point: 11:30 in the column of resource 3.
    const Hit h = g.hitTest(g.pointAt(kDayOne, QTime(11, 30), 3));
    QCOMPARE(h.part, HitPart::Cell);
    QCOMPARE(h.resource, 3);
    QCOMPARE(clockTime(h.time), QTime(11, 30));
    // Without blocks the slot beneath a block.
    const Hit under = g.hitTest(r.center() + QPoint(0, 5), false);
    QCOMPARE(under.part, HitPart::Cell);
    QCOMPARE(clockTime(under.time), QTime(10, 0));
}

void TestGeometry::snapping_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QTime>("snapped");
    QTest::newRow("5: down") << 5 << QTime(9, 2) << QTime(9, 0);
    QTest::newRow("5: up") << 5 << QTime(9, 3) << QTime(9, 5);
    QTest::newRow("15") << 15 << QTime(9, 23) << QTime(9, 30);
    QTest::newRow("60") << 60 << QTime(9, 29) << QTime(9, 0);
    QTest::newRow("6") << 6 << QTime(9, 10) << QTime(9, 12);
}

void TestGeometry::snapping() {
    QFETCH(int, scale);
    QFETCH(QTime, time);
    QFETCH(QTime, snapped);
    Geometry g;
    GeometryParams p = params(ViewKind::Day);
    p.scale = scale;
    g.setParams(p);
    QCOMPARE(clockTime(g.snap(toClock(kDayOne, time))), snapped);
}

// Bars lie in the cells of their days; a day with more bars than lines says "+n".
void TestGeometry::monthBarsAndMore() {
    Geometry g;
    GeometryParams p = params(ViewKind::Month);
    g.setParams(p);
    QList<Occurrence> occ;
    for (int i = 0; i < 12; ++i)
        occ << Occurrence{i, at(kDayOne, 8 + i), at(kDayOne, 9 + i), false, 2};
    occ << Occurrence{12, toClock(QDate(2025, 4, 12)), toClock(QDate(2025, 4, 17)), true, 7}; // Sat to Wed
    g.layout(occ);
    QCOMPARE(g.cells().size(), 4 * 42);
    const DayCell* cell = nullptr;
    for (const DayCell& c : g.cells())
        if (c.day == kDayOne && c.resource == 2) cell = &c;
    QVERIFY(cell);
    const int capacity = (cell->rect.height() - p.lineHeight - 2) / p.lineHeight;
    QVERIFY(capacity >= 1 && capacity < 12);
    int shown = 0;
    for (const Block& b : g.blocks())
        if (b.occurrence < 12) {
            QVERIFY(cell->rect.contains(b.rect));
            QCOMPARE(b.rect.height(), p.lineHeight - 2);
            ++shown;
        }
    QCOMPARE(shown, capacity);
    QCOMPARE(g.mores().size(), 1);
    QCOMPARE(g.mores()[0].day, kDayOne);
    QCOMPARE(g.mores()[0].resource, 2);
    QCOMPARE(g.mores()[0].hidden, 12 - capacity);
    QCOMPARE(g.hitTest(g.mores()[0].rect.center()).part, HitPart::More);
    // The bar over the weekend breaks at the week's end: two pieces, in resource 7's month.
    const QList<QRect> bar = rectsOf(g, 12);
    QCOMPARE(bar.size(), 2);
    QVERIFY(bar[0].left() >= g.groupHeaderRect(3).left());
    QVERIFY(bar[1].top() > bar[0].top());
    // Merged ("Gruppe ohne"): one month, no names.
    p.grouped = false;
    g.setParams(p);
    g.layout(occ);
    QCOMPARE(g.cells().size(), 42);
    QCOMPARE(g.mores().size(), 1);
}

void TestGeometry::yearBusyDays() {
    Geometry g;
    g.setParams(params(ViewKind::Year));
    QBitArray busy(365);
    busy.setBit(QDate(2025, 1, 1).daysTo(kDayOne));
    g.setBusyDays(busy);
    g.layout({});
    QCOMPARE(g.cells().size(), 365);
    QVERIFY(g.busy(kDayOne));
    QVERIFY(!g.busy(kDayOne.addDays(1)));
    const Hit h = g.hitTest(g.pointAtDay(kDayOne, 0));
    QCOMPARE(h.day, kDayOne);
}

// A crowded range lays out only the blocks that fit (none narrower than a visible lane); every other
// occurrence counts in a "+n" of its day.
void TestGeometry::crowdedShowsWhatFits_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("day") << int(ViewKind::Day);
    QTest::newRow("week") << int(ViewKind::Week);
    QTest::newRow("month") << int(ViewKind::Month);
}

void TestGeometry::crowdedShowsWhatFits() {
    QFETCH(int, kind);
    Geometry g;
    g.setParams(params(ViewKind(kind)));
    // A hundred overlapping appointments a day for each of the four resources.
    QList<Occurrence> occ;
    for (QDate d = g.first(); d <= g.last(); d = d.addDays(1))
        for (const Resource& r : fourResources())
            for (int i = 0; i < 100; ++i)
                occ << Occurrence{int(occ.size()), at(d, 9, i % 60), at(d, 11), false, r.id};
    g.layout(occ);
    int hidden = 0;
    for (const More& m : g.mores())
        hidden += m.hidden;
    QCOMPARE(int(g.blocks().size()) + hidden, int(occ.size()));
    QVERIFY2(g.blocks().size() < occ.size() / 2, qPrintable(QString::number(g.blocks().size())));
    for (const Block& b : g.blocks()) {
        QVERIFY(b.bar || b.rect.width() >= kMinLaneWidth - 1);
        if (g.isTimeGrid()) {
            const Column& c = g.columns()[g.columnAt(b.rect.left())];
            QCOMPARE(c.resource, occ[b.occurrence].resource);
            QVERIFY(b.rect.right() < c.x + c.width);
        }
    }
}

ZWEI_ZONEN_GUILESS_MAIN(TestGeometry)
#include "test_geometry.moc"
