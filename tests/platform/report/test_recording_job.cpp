// The recording job keeps a long print compactly (texts side by side, equal contents and repeated
// arguments once): what a test reads back must be exactly what the run handed over.
#include "platform/report/RecordingJob.h"

#include <QtTest>

using namespace report;
using namespace report::testing;

namespace {

struct Aufnahme {
    std::shared_ptr<JobRecord> rec = std::make_shared<JobRecord>();
    std::unique_ptr<RecordingJob> job;
    explicit Aufnahme(const JobScript& script = {}) : job(std::make_unique<RecordingJob>(script, rec)) {}
};

// A text of `n` characters that differs from its neighbours of other lengths and seeds.
QString muster(int n, int seed) {
    QString s(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        s[i] = QChar(char16_t(u'a' + (i * 7 + seed) % 26 + (i % 97 == 0 ? 0xC0 : 0)));
    return s;
}

} // namespace

class TestRecordingJob : public QObject {
    Q_OBJECT
private slots:
    void textsOfEveryLengthComeBackAsGiven();
    void equalContentsInARowStayEachRowsOwn();
    void repeatedArgumentsAndNamesReadAsGiven();
    void namesDefinedInChangingOrderKeepTheirPlaces();
};

void TestRecordingJob::textsOfEveryLengthComeBackAsGiven() {
    // Lengths around a block's end and beyond a block, many rows so that blocks fill up.
    Aufnahme a;
    a.job->defineFieldStart();
    QList<QString> gegeben;
    const int laengen[] = {0, 1, 2, 11, 32763, 32764, 32765, 32766, 32767, 32768, 70000, 3, 0, 250};
    for (int zeile = 0; zeile < 600; ++zeile) {
        const int n = laengen[zeile % int(std::size(laengen))] + (zeile % 5 == 0 ? 0 : zeile % 3);
        const QString wert = muster(n, zeile);
        gegeben << wert;
        a.job->defineField(QStringLiteral("Text"), wert);
        a.job->defineField(QStringLiteral("Nr"), QString::number(zeile));
        QCOMPARE(a.job->printFields(), kOk);
    }
    QCOMPARE(qsizetype(a.rec->printed.size()), gegeben.size());
    for (int zeile = 0; zeile < gegeben.size(); ++zeile) {
        const UsedValues& v = a.rec->printed[size_t(zeile)].values;
        QCOMPARE(v.value(QStringLiteral("Text")), gegeben[zeile]);
        QCOMPARE(v.value(QStringLiteral("Nr")), QString::number(zeile));
    }
    // The log reads the same texts; a test built before the later calls still sees them all.
    const QStringList& calls = a.rec->calls.texts();
    QCOMPARE(calls.first(), QStringLiteral("defineFieldStart()"));
    QCOMPARE(calls.at(1 + 3 * 599), QStringLiteral("defineField(Text, %1)").arg(gegeben[599]));
    QCOMPARE(calls.at(1 + 3 * 4), QStringLiteral("defineField(Text, %1)").arg(gegeben[4]));
    QCOMPARE(calls.at(3 + 3 * 4), QStringLiteral("printFields(0)"));
    QCOMPARE(a.rec->count(QStringLiteral("defineField")), 1200);
}

void TestRecordingJob::equalContentsInARowStayEachRowsOwn() {
    struct Fall {
        const char* name;
        QStringList werte; // one a row, for variable "Art" and field "Art"
    };
    const Fall faelle[] = {
        {"all equal", {"Besuch", "Besuch", "Besuch"}},
        {"back to an earlier", {"Besuch", "Anruf", "Besuch", "Besuch"}},
        {"prefix and longer", {"Be", "Besuch", "Besuchs", "Besuch", "Be"}},
        {"empty between", {"", "x", "", "", "x"}},
        {"case differs", {"eva", "Eva", "EVA", "Eva"}},
    };
    for (const Fall& f : faelle) {
        Aufnahme a;
        a.job->defineVariableStart();
        a.job->defineFieldStart();
        for (const QString& w : f.werte) {
            // A fresh text object every row, as values read from a row are.
            a.job->defineVariable(QStringLiteral("Art"), QString(w.constData(), w.size()));
            a.job->defineFieldExt(QStringLiteral("Art"), QString(w.constData(), w.size()), 0, 0);
            a.job->print();
            a.job->printFields();
        }
        QCOMPARE(a.rec->printed.size(), size_t(2 * f.werte.size()));
        for (int i = 0; i < f.werte.size(); ++i) {
            const PrintedItem& satz = a.rec->printed[size_t(2 * i)];
            const PrintedItem& zeile = a.rec->printed[size_t(2 * i + 1)];
            QVERIFY2(!satz.row && zeile.row, f.name);
            QVERIFY2(satz.values.value(QStringLiteral("Art")) == f.werte[i], f.name);
            QVERIFY2(zeile.values.value(QStringLiteral("Art")) == f.werte[i], f.name);
            QVERIFY2(a.rec->calls.contains(QStringLiteral("defineFieldExt(Art, %1, 0, 0)").arg(f.werte[i])),
                     f.name);
        }
        QVERIFY2(a.rec->calls.filter(QStringLiteral("defineVariable(Art")).size() == f.werte.size(), f.name);
    }
}

void TestRecordingJob::repeatedArgumentsAndNamesReadAsGiven() {
    Aufnahme a;
    const QString fest = QStringLiteral("Druck auf Testdrucker LPT1");
    QStringList erwartet;
    for (int i = 0; i < 300; ++i) {
        // The same text object every row, then fresh texts of other contents, numbers in and out of
        // the small range.
        const QString text = i < 150 ? fest : QStringLiteral("Zeile %1").arg(i);
        const int prozent = i % 2 ? i / 3 : 5000 + i;
        a.job->printSetBoxText(text, prozent);
        erwartet << QStringLiteral("printSetBoxText(%1, %2)").arg(text).arg(prozent);
        // A name made afresh each time, of changing text.
        const QString name = QStringLiteral("N%1").arg(i % 7);
        a.job->defineVariable(name, name + QStringLiteral("!"));
        erwartet << QStringLiteral("defineVariable(%1, %1!)").arg(name);
    }
    a.job->printEnd(3);
    erwartet << QStringLiteral("printEnd(3)");
    QCOMPARE(a.rec->calls.texts(), erwartet);
    QCOMPARE(a.rec->count(QStringLiteral("printSetBoxText")), 300);
    QCOMPARE(a.rec->calls.nameAt(a.rec->calls.size() - 1), QStringLiteral("printEnd"));
    // A whole call given as text reads back as given.
    a.rec->calls += QStringLiteral("open(1)");
    QCOMPARE(a.rec->calls.last(), QStringLiteral("open(1)"));
    QCOMPARE(a.rec->calls.nameAt(a.rec->calls.size() - 1), QStringLiteral("open"));
}

void TestRecordingJob::namesDefinedInChangingOrderKeepTheirPlaces() {
    // A catalogue of many names, then rows that define a few of them: the same few, another order,
    // one left out, a new name in the middle of the run.
    Aufnahme a;
    a.job->defineFieldStart();
    for (int i = 0; i < 40; ++i)
        a.job->defineField(QStringLiteral("K%1").arg(i), QString());
    const QList<QStringList> reihen = {
        {"K30", "K2", "K17"},        {"K30", "K2", "K17"},        {"K17", "K30", "K2"}, {"K30", "K17"},
        {"K30", "Neu", "K2", "K17"}, {"K30", "Neu", "K2", "K17"}, {"K2", "K2", "K30"},
    };
    for (int r = 0; r < reihen.size(); ++r) {
        for (const QString& n : reihen[r])
            a.job->defineField(n, n + QStringLiteral("=%1").arg(r));
        a.job->printFields();
    }
    const int neu = 4; // the row that defined "Neu" first
    for (int r = 0; r < reihen.size(); ++r) {
        const UsedValues& v = a.rec->printed[size_t(r)].values;
        for (const char* n : {"K30", "K2", "K17", "Neu"}) {
            const QString name = QLatin1String(n);
            // Defined in this row, or kept from the last row that defined it.
            int zuletzt = -1;
            for (int z = 0; z <= r; ++z)
                if (reihen[z].contains(name)) zuletzt = z;
            if (name == QLatin1String("Neu") && r < neu) {
                QVERIFY(!v.contains(name));
                continue;
            }
            QCOMPARE(v.value(name), name + QStringLiteral("=%1").arg(zuletzt));
        }
        QCOMPARE(v.value(QStringLiteral("K5")), QString());
    }
    QCOMPARE(a.rec->fields.size(), 41);
    QCOMPARE(a.rec->fields.entries().last().name, QStringLiteral("Neu"));
}

QTEST_GUILESS_MAIN(TestRecordingJob)
#include "test_recording_job.moc"
