#pragma once
// The targets of the benchmarks' figures. Each figure is printed with its target as
// "<kind> <name>: <value> (target ...)", "MISSED" behind one that misses it, and at the end the missed
// ones listed (schluss(); ende() as the program's exit code).
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace bench {

// The largest lag of the window's thread: 100 ms alone on the machine, 250 ms under load
// (BV_UNTER_LAST=1 when the benchmark runs beside ../shared/tools/test-under-load.sh's load).
inline double stallZiel() {
    return qEnvironmentVariableIsSet("BV_UNTER_LAST") ? 250 : 100;
}

class Ziele {
public:
    static constexpr double kRatioListe = 2;   // list actions against the same statement by key
    static constexpr double kRatioAlle = 3;    // commands over all listed rows
    static constexpr double kRatioIndex = 1.5; // a header click on a column with an index
    static constexpr double kRssMb = 250;      // memory at a million addresses
    static double stallZiel() { return bench::stallZiel(); }

    // A ratio to its baseline: at most `ziel`.
    void ratio(const QString& name, double wert, double ziel = kRatioListe) {
        zeile("ratio", name, QStringLiteral("%1").arg(wert, 0, 'f', 2), wert <= ziel,
              QStringLiteral("<= %1").arg(ziel));
    }
    // The largest ping-lag of an action, in ms.
    void stall(const QString& name, double ms, double ziel = stallZiel()) {
        zeile("stall", name, QStringLiteral("%1 ms").arg(ms, 0, 'f', 1), ms <= ziel,
              QStringLiteral("<= %1 ms").arg(ziel));
    }
    // Memory in MB, at most `ziel`.
    void rss(const QString& name, double mb, double ziel = 250) {
        zeile("rss", name, QStringLiteral("%1 MB").arg(mb, 0, 'f', 1), mb <= ziel,
              QStringLiteral("<= %1 MB").arg(ziel));
    }
    // Memory in MB that is to stay within `spanne` of `bezug`.
    void rssNahe(const QString& name, double mb, double bezug, double spanne) {
        zeile("rss", name, QStringLiteral("%1 MB").arg(mb, 0, 'f', 1), qAbs(mb - bezug) <= spanne,
              QStringLiteral("within %1 MB of %2 MB").arg(spanne).arg(bezug, 0, 'f', 1));
    }
    // A time in ms, at most `ziel`.
    void zeit(const QString& name, double ms, double ziel) {
        zeile("time", name, QStringLiteral("%1 ms").arg(ms, 0, 'f', 1), ms <= ziel,
              QStringLiteral("<= %1 ms").arg(ziel));
    }
    // Any other figure with an upper bound ("growth", "memory").
    void figur(const char* art, const QString& name, double wert, double ziel, const char* einheit = "") {
        const QString e = QString::fromUtf8(einheit);
        zeile(art, name, QStringLiteral("%1%2").arg(wert, 0, 'f', 2).arg(e), wert <= ziel,
              QStringLiteral("<= %1%2").arg(ziel, 0, 'f', 2).arg(e));
    }
    // A check that failed beside the figures (rows that differ from the baseline's).
    void verfehle(const QString& was) { m_verfehlt << was; }
    // Prints which targets were missed; true when none was.
    bool schluss() const {
        if (m_verfehlt.isEmpty())
            std::printf("targets met\n");
        else
            std::printf("TARGETS MISSED: %s\n", qPrintable(m_verfehlt.join(QStringLiteral(", "))));
        std::fflush(stdout);
        return m_verfehlt.isEmpty();
    }
    // As schluss(), as an exit code: 1 when a target was missed.
    int ende() const { return schluss() ? 0 : 1; }

private:
    void zeile(const char* art, const QString& name, const QString& wert, bool gut, const QString& ziel) {
        std::printf("%s %s: %s (target %s)%s\n", art, qPrintable(name), qPrintable(wert), qPrintable(ziel),
                    gut ? "" : "  MISSED");
        std::fflush(stdout);
        if (!gut) m_verfehlt << QStringLiteral("%1 %2").arg(QLatin1String(art), name);
    }
    QStringList m_verfehlt;
};

} // namespace bench
