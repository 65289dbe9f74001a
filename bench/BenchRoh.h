#pragma once
// Plain sqlite3 on a connection of its own, with the dependent-table database attached as "neben": the
// baseline the all-rows benchmarks time the program's commands against.
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace bench {

struct Roh {
    sqlite3* h = nullptr;
    Roh(const QString& adressen, const QString& neben) {
        sqlite3_open_v2(adressen.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::sql::registerExtensions(h);
        lauf({QStringLiteral("ATTACH '%1' AS neben").arg(neben)});
    }
    ~Roh() { sqlite3_close(h); }
    Roh(const Roh&) = delete;
    Roh& operator=(const Roh&) = delete;
    // Runs the statements one after another; answers the milliseconds they took.
    double lauf(const QStringList& sqls) {
        QElapsedTimer t;
        t.start();
        for (const QString& s : sqls) {
            char* fehler = nullptr;
            if (sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
                qFatal("sqlite3: %s\n%s", fehler, qPrintable(s));
        }
        return t.nsecsElapsed() / 1e6;
    }
};

} // namespace bench
