// The main address list on a large address file: the list statements of the program (opening the
// list, letter bar "M", flag view "gesperrte Adressen", sorting by Ort) run through its own list
// code (statement building, keyset query, grid model reading the first screen) against plain sqlite3
// doing the same work (COUNT(*) and the first 50 rows of the same SELECT) with the same collation.
#include "BenchData.h"
#include "mainwindow/ListenSql.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/grid/DataSetModel.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Fall {
    const char* name;
    liste::Anweisung anweisung; // the view's statement
    QString spalte;             // the grid's column sort, empty for none
};

// The statement as the list runs it, with values written in for sqlite3's prepared statement.
QString ausgefuehrt(const Fall& f) {
    return f.spalte.isEmpty() ? f.anweisung.sql
                              : liste::mitSpaltenSortierung(f.anweisung.sql, f.spalte, false);
}

// Through the program: the list query opened as the main window opens it, the first screen read by the grid
// model.
double unsere(const Fall& f, int& anzahl, qint64& speicher) {
    QElapsedTimer t;
    t.start();
    db::Query q;
    q.setDatabaseName(QStringLiteral("ADRESSE"));
    q.setRequestLive(true);
    q.setSql(ausgefuehrt(f));
    for (auto it = f.anweisung.parameter.begin(); it != f.anweisung.parameter.end(); ++it)
        q.bindValue(it.key(), it.value());
    grid::DataSetModel model;
    model.setDataSet(&q);
    q.open();
    q.first();
    anzahl = q.recordCount();
    qint64 zeichen = 0;
    for (int r = 0; r < qMin(50, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            zeichen += model.data(model.index(r, c)).toString().size();
    const double ms = t.nsecsElapsed() / 1e6;
    speicher = q.memoryHeld();
    Q_UNUSED(zeichen);
    return ms;
}

double sqlite(sqlite3* h, const Fall& f, int& anzahl) {
    QElapsedTimer t;
    t.start();
    auto binde = [&](sqlite3_stmt* st) {
        for (auto it = f.anweisung.parameter.begin(); it != f.anweisung.parameter.end(); ++it) {
            const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
            if (i <= 0) continue;
            if (it.value().typeId() == QMetaType::Int)
                sqlite3_bind_int(st, i, it.value().toInt());
            else
                sqlite3_bind_text(st, i, it.value().toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
    };
    const QString zaehlen =
        QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(db::splitOrderBy(f.anweisung.sql).base);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, zaehlen.toUtf8().constData(), -1, &st, nullptr);
    binde(st);
    sqlite3_step(st);
    anzahl = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h, ausgefuehrt(f).toUtf8().constData(), -1, &st, nullptr);
    binde(st);
    qint64 zeichen = 0;
    for (int r = 0; r < 50 && sqlite3_step(st) == SQLITE_ROW; ++r)
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* s = sqlite3_column_text(st, c);
            zeichen += s ? QString::fromUtf8(reinterpret_cast<const char*>(s)).size() : 0;
        }
    sqlite3_finalize(st);
    Q_UNUSED(zeichen);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString path = QDir::temp().filePath(QStringLiteral("belvana-bench-%1.tdbd").arg(rows));
    const QString file = QStringLiteral("Adressen");
    bench::ensureAddressFile(path, file, rows);

    db::Database d(QStringLiteral("ADRESSE"));
    d.setLocation(path);
    d.open();
    // Every fiftieth address is locked.
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE Sperre = 1").arg(file)).toInt() == 0)
        d.exec(QStringLiteral("UPDATE \"%1\" SET Sperre = (Lfdnr % 50 = 0)").arg(file));

    const liste::Anmeldung ohne;
    const QList<Fall> faelle = {
        {"open", liste::plainListe(file, ohne), QString()},
        {"letter M", liste::buchstabe(file, QStringLiteral("Name"), QStringLiteral("M"), ohne),
         QStringLiteral("Name")},
        {"gesperrte Adressen", liste::kennzeichen(file, QStringLiteral("Sperre"), true, ohne), QString()},
        {"sort Ort", liste::sortiert(liste::plainListe(file, ohne), file, QStringLiteral("Ort"), false, ohne),
         QString()},
    };

    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    db::sql::registerExtensions(h);

    printf("rows: %d\n", rows);
    qint64 speicherMax = 0;
    for (const Fall& f : faelle) {
        QList<double> a, b;
        int n1 = 0, n2 = 0;
        for (int round = 0; round < 5; ++round) {
            qint64 speicher = 0;
            a << unsere(f, n1, speicher);
            b << sqlite(h, f, n2);
            speicherMax = qMax(speicherMax, speicher);
        }
        if (n1 != n2) qFatal("%s: %d rows against %d", f.name, n1, n2);
        const double x = median(a), y = median(b);
        printf("%-20s %8d rows  list %9.2f ms  sqlite3 %9.2f ms\n", f.name, n1, x, y);
        printf("ratio %s: %.2f\n", f.name, x / y);
    }
    sqlite3_close(h);
    printf("list memory: %.2f MB\n", speicherMax / 1048576.0);
    return 0;
}
