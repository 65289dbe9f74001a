// Opening a large address file's list through the data layer against plain sqlite3 doing the same work.
#include "BenchData.h"
#include "platform/db/Query.h"
#include "platform/db/internal/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Works on a copy of the list, so sorting leaves the caller's round order alone. With five rounds
// the index is 5 / 2 = 2, the third smallest time. The list must not be empty.
static double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString path = QDir::temp().filePath(QStringLiteral("belvana-bench-%1.tdbd").arg(rows));
    const QString file = QStringLiteral("Adressen");
    bench::ensureAddressFile(path, file, rows);

    QList<double> ours, plain;
    qint64 memory = 0;
    for (int round = 0; round < 5; ++round) {
        {
            // Database and query live only in this block, so every round opens the file anew, and
            // the query is destroyed before the database it reads.
            db::Database d(QStringLiteral("ADRESSE"));
            d.setLocation(path);
            d.open();
            // The clock starts after the file is open, in both halves alike, so only the statement
            // work is compared.
            QElapsedTimer t;
            t.start();
            db::Query q;
            q.setDatabaseName(QStringLiteral("ADRESSE"));
            q.setRequestLive(true);
            q.setSql(QStringLiteral("SELECT * FROM \"%1\" ORDER BY Lfdnr").arg(file));
            q.open();
            const int n = q.recordCount();
            qint64 chars = 0;
            int read = 0;
            // Reads at most 50 rows. The check below insists on exactly 50, so the row count
            // argument has to be at least 50.
            for (q.first(); !q.eof() && read < 50; q.next(), ++read)
                for (int f = 0; f < q.fieldCount(); ++f)
                    chars += q.field(f).asString().size();
            ours << t.nsecsElapsed() / 1e6;
            // Taken after the time is noted; the value printed at the end is that of the last
            // round.
            memory = q.memoryHeld();
            if (n != rows || read != 50) qFatal("wrong count %d", n);
            Q_UNUSED(chars);
        }
        {
            sqlite3* h = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
            db::sql::registerExtensions(h);
            QElapsedTimer t;
            t.start();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h,
                               QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(file).toUtf8().constData(),
                               -1, &st, nullptr);
            sqlite3_step(st);
            const int n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            sqlite3_prepare_v2(
                h, QStringLiteral("SELECT * FROM \"%1\" ORDER BY Lfdnr").arg(file).toUtf8().constData(), -1,
                &st, nullptr);
            qint64 bytes = 0;
            for (int r = 0; r < 50 && sqlite3_step(st) == SQLITE_ROW; ++r)
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // NULL columns come back as a null pointer and count as length 0. Other values
                    // are turned into a QString so that the baseline pays for the UTF-8 decoding
                    // too.
                    const unsigned char* s = sqlite3_column_text(st, c);
                    bytes += s ? QString::fromUtf8(reinterpret_cast<const char*>(s)).size() : 0;
                }
            sqlite3_finalize(st);
            plain << t.nsecsElapsed() / 1e6;
            sqlite3_close(h);
            if (n != rows) qFatal("wrong count");
        }
    }
    const double a = median(ours), b = median(plain);
    printf("rows: %d\n", rows);
    printf("data layer: open + count + first 50 rows: %.2f ms\n", a);
    printf("sqlite3:    COUNT(*) + first 50 rows:      %.2f ms\n", b);
    // Above 1 the data layer is the slower one: 6 ms against 4 ms prints 1.50.
    printf("ratio: %.2f\n", a / b);
    printf("cursor memory: %.2f MB\n", memory / 1048576.0);
    return 0;
}
