#pragma once
// Plain sqlite3 on a connection of its own, with the dependent-table database attached as "neben": the
// baseline the all-rows benchmarks time the program's commands against.
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"

#include <QElapsedTimer>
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

// Each figure printed with its target, "ratio delete: 2.13 (target <= 3.00) ok", and at the end which
// were missed. The stall target is the window's on a quiet machine, 100 ms; with BV_UNTER_LAST set (a run
// under ../shared/tools/test-under-load.sh) 250 ms.
class Ziele {
public:
    static constexpr double kRatioListe = 2; // list actions against the same statement
    static constexpr double kRatioAlle = 3;  // commands over all listed rows
    static constexpr double kRssMb = 250;    // memory at a million addresses
    static double stallZiel() { return qEnvironmentVariableIsSet("BV_UNTER_LAST") ? 250 : 100; }

    void ratio(const QString& name, double wert, double ziel = kRatioAlle) {
        zeile("ratio", name, wert, QString(), ziel, "%.2f");
    }
    void stall(const QString& name, double ms) {
        zeile("stall", name, ms, QStringLiteral(" ms"), stallZiel(), "%.1f");
    }
    void rss(const QString& name, double mb, double ziel = kRssMb) {
        zeile("rss", name, mb, QStringLiteral(" MB"), ziel, "%.1f");
    }
    // Any other figure with an upper bound ("growth", "memory").
    void figur(const char* art, const QString& name, double wert, double ziel, const char* einheit = "") {
        zeile(art, name, wert, QString::fromUtf8(einheit), ziel, "%.2f");
    }
    // "targets met" or "TARGETS MISSED: <figures>"; answers the exit code (1 when one was missed).
    int ende() const {
        if (m_verfehlt.isEmpty())
            printf("targets met\n");
        else
            printf("TARGETS MISSED: %s\n", qPrintable(m_verfehlt.join(QStringLiteral(", "))));
        fflush(stdout);
        return m_verfehlt.isEmpty() ? 0 : 1;
    }

private:
    void zeile(const char* art, const QString& name, double wert, const QString& einheit, double ziel,
               const char* format) {
        const bool gut = wert <= ziel;
        const QString w = QString::asprintf(format, wert);
        const QString z = QString::asprintf(format, ziel);
        printf("%s %s: %s%s (target <= %s%s) %s\n", art, qPrintable(name), qPrintable(w), qPrintable(einheit),
               qPrintable(z), qPrintable(einheit), gut ? "ok" : "MISSED");
        fflush(stdout);
        if (!gut) m_verfehlt << QStringLiteral("%1 %2").arg(QLatin1String(art), name);
    }
    QStringList m_verfehlt;
};

} // namespace bench
