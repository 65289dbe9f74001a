#pragma once
// Plain sqlite3 on a connection of its own, with the dependent-table database attached as "neben": the
// baseline the all-rows benchmarks time the program's commands against.
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <sys/resource.h>

namespace bench {

// CPU time of the process so far (every thread, user and system), in milliseconds: on a machine busy with
// other work the wall times swing with the disk, this does not.
inline double cpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// Runs this benchmark once for each order of the list, each in a process of its own (`programm` with the
// rows and "key" or "vorname"), its output passed on. Answers 0 when every run met its targets.
inline int jedeReihenfolge(const char* programm, int zeilen) {
    int code = 0;
    for (const char* folge : {"key", "vorname"}) {
        fflush(stdout);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QString::fromLocal8Bit(programm), {QString::number(zeilen), QLatin1String(folge)});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) code = 1;
    }
    return code;
}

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
        const double cpu = cpuMs();
        QElapsedTimer t;
        t.start();
        for (const QString& s : sqls) {
            char* fehler = nullptr;
            if (sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
                qFatal("sqlite3: %s\n%s", fehler, qPrintable(s));
        }
        letzteCpuMs = cpuMs() - cpu;
        return t.nsecsElapsed() / 1e6;
    }
    double letzteCpuMs = 0; // CPU time of the last lauf()
};

} // namespace bench
