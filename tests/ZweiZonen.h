#pragma once
// A test program's main that runs its test class twice: under Europe/Berlin, whose changes fall at night,
// and under America/Sao_Paulo, which skipped the hour after midnight (2018-11-04). The zone is set here,
// not on the machine; a case that checks one zone's change sets that zone itself with Zeitzone.
//
// ZWEI_ZONEN_MAIN(Klasse) replaces QTEST_MAIN, ZWEI_ZONEN_GUILESS_MAIN(Klasse) QTEST_GUILESS_MAIN.
// ZWEI_ZONEN_MAIN_NUR(Klasse, "f1", "f2", ...) runs only the named functions under the second zone when
// no function is chosen on the command line: for a slow program whose other cases hold no times.
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

#include "Zeitzone.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <vector>

namespace zweizonen {

struct Zone {
    const char* name;
    QDate tag;  // a day whose offset tells the zone apart
    int offset; // seconds east of UTC at noon of that day
};

inline const Zone* zonen() {
    static const Zone z[] = {{"Europe/Berlin", QDate(2026, 7, 1), 7200},
                             {"America/Sao_Paulo", QDate(2018, 11, 5), -7200}};
    return z;
}

// A zone for the rows of a data-driven case whose tags begin with one of the given words (the rows around
// that zone's clock changes); the other rows keep the zone of the run.
class ZoneFuerZeilen {
public:
    ZoneFuerZeilen(const QByteArray& zone, std::initializer_list<const char*> anfaenge) {
        const QByteArray tag(QTest::currentDataTag());
        for (const char* a : anfaenge)
            if (tag.startsWith(a)) {
                m_zone.emplace(zone);
                break;
            }
    }

private:
    std::optional<Zeitzone> m_zone;
};

// Sets the zone for the whole process and checks that Qt's local time and its system zone both follow it:
// Qt reads TZ anew on each conversion, but a stale answer would pass every case in the first zone twice.
inline bool setze(const Zone& z) {
    qputenv("TZ", z.name);
    tzset();
    const QDateTime mittag(z.tag, QTime(12, 0));
    const QByteArray system = QTimeZone::systemTimeZoneId();
    if (mittag.offsetFromUtc() == z.offset && system == z.name) return true;
    std::fprintf(stderr, "Zone %s not taken: offset %d on %s, system zone %s\n", z.name,
                 mittag.offsetFromUtc(), qPrintable(z.tag.toString(Qt::ISODate)), system.constData());
    return false;
}

// Runs a fresh test object per zone; the result counts the failures of both runs.
template <class Klasse>
int laufe(int argc, char** argv, std::initializer_list<const char*> nurImZweiten = {}) {
    int fehler = 0;
    for (int i = 0; i < 2; ++i) {
        const Zone& z = zonen()[i];
        std::printf("********* Zone: %s *********\n", z.name);
        std::fflush(stdout);
        if (!setze(z)) return 1;
        std::vector<char*> args(argv, argv + argc);
        if (i == 1 && argc == 1)
            for (const char* f : nurImZweiten)
                args.push_back(const_cast<char*>(f));
        Klasse tc;
        fehler += QTest::qExec(&tc, int(args.size()), args.data());
        std::fflush(stdout);
    }
    return fehler > 127 ? 127 : fehler;
}

} // namespace zweizonen

// Set up as QTEST_MAIN and QTEST_GUILESS_MAIN do.
#define ZWEI_ZONEN_MAIN_IMPL(Klasse, Setup, ...)                                                             \
    int main(int argc, char** argv) {                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<Klasse>();                                       \
        Setup;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH;                                                                          \
        return zweizonen::laufe<Klasse>(argc, argv, {__VA_ARGS__});                                          \
    }
#define ZWEI_ZONEN_MAIN(Klasse) ZWEI_ZONEN_MAIN_IMPL(Klasse, QTEST_MAIN_SETUP())
#define ZWEI_ZONEN_MAIN_NUR(Klasse, ...) ZWEI_ZONEN_MAIN_IMPL(Klasse, QTEST_MAIN_SETUP(), __VA_ARGS__)
#define ZWEI_ZONEN_GUILESS_MAIN(Klasse) ZWEI_ZONEN_MAIN_IMPL(Klasse, QTEST_QAPP_SETUP(QCoreApplication))
