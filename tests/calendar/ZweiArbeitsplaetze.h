#pragma once
// Two workstations at the same moment: each on a connection of its own to one file, both starting
// their work together.
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QThread>

#include <array>
#include <functional>
#include <latch>
#include <memory>

// Runs `arbeit(i, connection)` for i = 0 and 1 on two threads; answers the engine's message of each
// (empty when it went through), or "hängt" when a thread did not end within a minute.
inline std::array<QString, 2> zweiArbeitsplaetze(const QString& datei,
                                                 const std::function<void(int, db::Database&)>& arbeit) {
    std::array<QString, 2> fehler;
    std::latch los(2);
    auto lauf = [&](int i) {
        bool bereit = false;
        try {
            db::Database d;
            d.setLocation(datei);
            d.open(true);
            bereit = true;
            los.arrive_and_wait();
            arbeit(i, d);
        } catch (const db::Error& e) {
            fehler[i] = e.message();
            if (!bereit) los.count_down();
        }
    };
    std::unique_ptr<QThread> t1(QThread::create(lauf, 0)), t2(QThread::create(lauf, 1));
    t1->start();
    t2->start();
    if (!t1->wait(60000)) fehler[0] = QStringLiteral("hängt");
    if (!t2->wait(60000)) fehler[1] = QStringLiteral("hängt");
    return fehler;
}
