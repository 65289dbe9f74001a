// The allocator as the program sets it up for a long session.
#include "core/Anwendung.h"

#include <QThreadPool>
#include <QtTest>

#include <malloc.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The heaps glibc keeps, from its own report.
int heaps() {
    char* text = nullptr;
    size_t laenge = 0;
    FILE* f = open_memstream(&text, &laenge);
    malloc_info(0, f);
    fclose(f);
    const QByteArray xml(text, qsizetype(laenge));
    free(text);
    return int(xml.count("<heap nr="));
}

} // namespace

class TestSpeicherverwaltung : public QObject {
    Q_OBJECT

private slots:
    // The keys of a long list, freed and read again: both times in memory of their own, given
    // back at once when freed, not left in the heap for the rest of the session.
    void grosseListenGehenZurueck() {
        for (int runde = 0; runde < 3; ++runde) {
            const size_t vorher = mallinfo2().hblkhd;
            auto* schluessel = new std::vector<qint64>(600000, runde);
            const size_t mitListe = mallinfo2().hblkhd;
            delete schluessel;
            QVERIFY2(mitListe >= vorher + 600000 * 8,
                     qPrintable(QString("round %1: %2 -> %3").arg(runde).arg(vorher).arg(mitListe)));
            QVERIFY(mallinfo2().hblkhd < mitListe);
        }
    }

    // Sixteen workers at once (key readings, background writes) share the heaps: the process keeps
    // at most two, not one for each of them.
    void arbeiterTeilenSichDenSpeicher() {
        std::mutex m;
        std::condition_variable cv;
        int bereit = 0;
        bool los = false;
        std::vector<std::thread> arbeiter;
        for (int i = 0; i < 16; ++i)
            arbeiter.emplace_back([&] {
                std::vector<qint64> keys(20000, 1);
                std::unique_lock l(m);
                ++bereit;
                cv.notify_all();
                cv.wait(l, [&] { return los; });
            });
        {
            std::unique_lock l(m);
            cv.wait(l, [&] { return bereit == 16; });
            los = true;
        }
        const int n = heaps();
        cv.notify_all();
        for (std::thread& t : arbeiter)
            t.join();
        QVERIFY2(n <= 2, qPrintable(QString::number(n)));
    }
};

int main(int argc, char** argv) {
    Anwendung app(argc, argv);
    // What the start loads on threads of its own is loaded first: its memory is not the lists'.
    QThreadPool::globalInstance()->waitForDone();
    TestSpeicherverwaltung t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_speicherverwaltung.moc"
