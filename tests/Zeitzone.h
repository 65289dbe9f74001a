#pragma once
// A time zone for the length of a scope, set inside the test; the earlier one comes back after it.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class Zeitzone {
public:
    explicit Zeitzone(const QByteArray& zone)
        : m_vorher(qgetenv("TZ")), m_hatteZone(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~Zeitzone() {
        if (m_hatteZone)
            qputenv("TZ", m_vorher);
        else
            qunsetenv("TZ");
        tzset();
    }
    Zeitzone(const Zeitzone&) = delete;
    Zeitzone& operator=(const Zeitzone&) = delete;

private:
    QByteArray m_vorher;
    bool m_hatteZone;
};
