// Two workstations on one data folder (two processes, each with its main window) at a million
// addresses: both start at one moment; then workstation B saves an address every 200 ms and reads it back
// into its cards while workstation A sorts the list by header clicks, replaces a text in a field of all
// listed addresses, and deletes all listed addresses. Printed: B's longest stall (a thread pinging B's
// window), B's failed saves, and A's time beside B against A alone.
//   bench_zweiplatz [addresses]
#include "BenchFenster.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "addresses/Adressbefehle.h"
#include "core/AdressDatei.h"
#include "core/Anwendung.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "fields/Feldlauf.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// The filling process creates the file under this name and both workstations open it by the same
// name.
const QString kDatei = QStringLiteral("Kunden");

void fuelle(TSeite01& w, int n) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    CreateAdressDatei(kDatei);
    db::Database::Transaction ta(adr);
    // The factors scatter the sorted columns against the order of insertion: Ort is 4991 for i =
    // 161 but 19 for i = 162. Every Firma1 ends in "GmbH", so the replacement finds something in
    // each row.
    adr.exec(
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) "
                       "INSERT INTO %2 (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, Strasse, KdNr, Fon1, "
                       "Erfasst, Geaendert) SELECT i, 'Firma ' || i || ' GmbH', 'Name ' || (i % 997), "
                       "'Vorname ' || ((i * 7919) % 99991), '5' || (i % 9999), 'Ort ' || ((i * 31) % 5003), "
                       "'Lindenstraße ' || (i % 200), 'K-' || i, '040 ' || i, '2020-01-01', '2024-06-01' "
                       "FROM z")
            .arg(n)
            .arg(db::quoteName(kDatei)));
    ta.commit();
}

void schreibe(const QString& zeile) {
    // Standard output is a pipe here and therefore buffered in blocks; without the flush the line
    // would stay in this process while the parent waits for it.
    std::printf("%s\n", qPrintable(zeile));
    std::fflush(stdout);
}

// One workstation: its window on the folder, told what to do line by line on its input.
//   bench_zweiplatz --platz <folder> <launch time, ms since the epoch>
int platz(int argc, char** argv) {
    // Both workstations get the same moment from the parent, so "bereit" counts the start of the
    // process as well as opening the window and loading the list.
    const qint64 gestartet = QString::fromLocal8Bit(argv[3]).toLongLong();
    Anwendung app(argc, argv);
    bench::PingFaden ping;
    // The ping rests until "speichern" resets it. Only B is sent that command, so neither the
    // start nor A's own work enters the stall figure.
    ping.ruhe();
    ui::testing::MessageScript meldungen; // messages are collected (the questions answered yes)
    auto w = bench::startFenster(QString::fromLocal8Bit(argv[2]), false);
    registriereAdressbefehle(Befehlsregister::instanz());
    w->OpenAdressDatei(kDatei);
    w->EnableMenues();
    bench::warteAufListe(*w);
    schreibe(QStringLiteral("bereit %1").arg(QDateTime::currentMSecsSinceEpoch() - gestartet));

    db::DataSet& liste = DM1->tblQAdresse1;
    // B's saves: addresses A never deletes, one every 200 ms, read back into the cards.
    QTimer speichern;
    speichern.setInterval(200);
    int gespeichert = 0, fehlgeschlagen = 0;
    double laengste = 0;
    QStringList fehler;
    bool imSpeichern = false;
    const std::function<void()> speichereEine = [&] {
        // A save waiting for A's lock serves the window, this timer included: the next one starts once it
        // has returned, as a user's would.
        if (imSpeichern) return;
        imSpeichern = true;
        // Clears the flag on every way out, also for an exception the catch below does not take;
        // otherwise no later save would start.
        const auto fertig = qScopeGuard([&] { imSpeichern = false; });
        QElapsedTimer t;
        t.start();
        // Keys 1, 5, 9 up to 19997, then 1 again: always remainder 1 by 4, while A deletes
        // remainders 0 and 2. The count moves on only after a success, so a failed save tries the
        // same key again. The full round needs at least 19,997 addresses.
        const qint64 key = 1 + 4 * qint64(gespeichert % 5000);
        try {
            // Thrown as a db::Error so that a missing address counts as a failed save like a lock
            // or write error does.
            if (!liste.findKey(key)) throw db::Error(QStringLiteral("Adresse %1 nicht gefunden").arg(key));
            db::EditGuard g(liste);
            liste.fieldByName(QStringLiteral("Strasse"))
                .setAsString(QStringLiteral("Weg %1").arg(gespeichert));
            g.post();
            w->aktualisiereKarten();
            ++gespeichert;
        } catch (const db::Error& e) {
            ++fehlgeschlagen;
            fehler << e.message();
        }
        // Stands after the catch, so the time a failed save spent waiting counts too.
        laengste = qMax(laengste, t.nsecsElapsed() / 1e6);
    };
    QObject::connect(&speichern, &QTimer::timeout, speichereEine);

    const auto zeit = [](const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e6;
    };
    QSocketNotifier eingabe(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray puffer;
    QObject::connect(&eingabe, &QSocketNotifier::activated, [&] {
        char b[256];
        // Read straight from the descriptor: a buffering reader could take in several lines at
        // once, and the notifier would not fire for those it still held.
        const ssize_t n = ::read(STDIN_FILENO, b, sizeof b);
        // 0 means the parent has closed its end, which is how a workstation is told to finish. A
        // closed pipe stays readable, so the notifier is switched off or it would keep firing.
        if (n <= 0) {
            eingabe.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        puffer.append(b, n);
        // A read may end in the middle of a line or bring several. "sort" stays in the buffer
        // until "ieren" and its line end arrive; complete lines are worked off one after another.
        for (qsizetype nl; (nl = puffer.indexOf('\n')) >= 0;) {
            const QStringList befehl = QString::fromUtf8(puffer.left(nl)).split(u' ');
            // Removed before the command runs, so that the line is not carried out twice should
            // this handler be entered again while the command serves events.
            puffer.remove(0, nl + 1);
            const QString was = befehl.value(0);
            if (was == QLatin1String("speichern")) {
                gespeichert = fehlgeschlagen = 0;
                laengste = 0;
                fehler.clear();
                ping.reset();
                speichern.start();
                // The first save starts as soon as the event loop is back, not after 200 ms, so
                // that even a short run of A meets at least an attempt.
                QTimer::singleShot(0, &speichern, speichereEine);
            } else if (was == QLatin1String("halt")) {
                speichern.stop();
                // Stall, saves, failures and longest save, in the order the parent takes them
                // apart, for example "b 35.2 48 0 12.7". Error texts go to stderr and stay out of
                // this exchange.
                schreibe(QStringLiteral("b %1 %2 %3 %4")
                             .arg(ping.groessteMs(), 0, 'f', 1)
                             .arg(gespeichert)
                             .arg(fehlgeschlagen)
                             .arg(laengste, 0, 'f', 1));
                for (const QString& f : std::as_const(fehler))
                    std::fprintf(stderr, "B: %s\n", qPrintable(f));
                ping.ruhe();
            } else if (was == QLatin1String("sortieren")) {
                const double ms = zeit([&] {
                    for (const auto& [spalte, folge] : {std::pair{"Ort", Qt::AscendingOrder},
                                                        {"Vorname", Qt::DescendingOrder},
                                                        {"Strasse", Qt::AscendingOrder},
                                                        {"Name", Qt::AscendingOrder}}) {
                        w->DBGrid1->setSort(QString::fromLatin1(spalte), folge);
                        // Each sort has to be finished before the next begins, so the figure is
                        // the sum of four complete sorts.
                        bench::warteAufListe(*w);
                    }
                });
                schreibe(QStringLiteral("a %1").arg(ms, 0, 'f', 1));
            } else if (was == QLatin1String("ersetzen")) {
                feldlauf::Ersetzen e;
                e.spalte = QStringLiteral("Firma1");
                e.suche = befehl.value(1);
                e.neu = befehl.value(2);
                // The search word is only a part of the field, as in "Firma 12 GmbH", so the match
                // must not ask for the whole content.
                e.komplett = false;
                e.ohneFragen = [] { return true; };
                // The keys of the listed addresses are collected inside the timed call, so their
                // cost is part of the figure.
                const double ms = zeit([&] { feldlauf::ersetzen(liste, liste.keySnapshot(), e, nullptr); });
                schreibe(QStringLiteral("a %1").arg(ms, 0, 'f', 1));
            } else if (was == QLatin1String("loeschen")) {
                // The list narrowed to a quarter first (not timed): each run deletes another quarter.
                db::Query& q = DM1->tblQAdresse1;
                q.close();
                // "loeschen 0" lists 4, 8, 12 and "loeschen 2" lists 2, 6, 10: at a million
                // addresses 250,000 each, so both runs delete equally many. The space in "% 4"
                // keeps arg() from taking it for a placeholder.
                q.setSql(QStringLiteral("SELECT * FROM %1 WHERE Lfdnr % 4 = %2")
                             .arg(db::quoteName(kDatei), befehl.value(1)));
                q.open();
                bench::warteAufListe(*w);
                const qint64 gelistet = q.recordCount();
                meldungen.answer(ui::mrOk);
                const double ms = zeit([&] {
                    w->befehle().fuehreAus(QStringLiteral("allesichtbarenHauptadressenlschen1"));
                    bench::warteAufListe(*w);
                });
                // Counted in the table itself, not in the list, which shows only what it last
                // loaded.
                const qint64 uebrig =
                    w->datenbanken()
                        .TdbDatabase5
                        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Lfdnr % 4 = %2")
                                    .arg(db::quoteName(kDatei), befehl.value(1)))
                        .toLongLong();
                // An empty list would give a very short time for no work, so it is reported as
                // well.
                if (gelistet == 0 || uebrig != 0)
                    std::fprintf(stderr, "A: delete left %lld of %lld listed\n", uebrig, gelistet);
                q.close();
                // The full list is back before the answer goes out, but outside the measured time;
                // the next command again finds all remaining addresses.
                q.setSql(QStringLiteral("SELECT * FROM %1").arg(db::quoteName(kDatei)));
                q.open();
                bench::warteAufListe(*w);
                schreibe(QStringLiteral("a %1").arg(ms, 0, 'f', 1));
            }
        }
    });
    const int code = QCoreApplication::exec();
    if (!meldungen.texts().isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(meldungen.texts().join(QStringLiteral(" | "))));
    w->FormClose();
    return code;
}

// The folder filled once by a window of its own.
//   bench_zweiplatz --fuellen <folder> <addresses>
int fuellen(int argc, char** argv) {
    Anwendung app(argc, argv);
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(QString::fromLocal8Bit(argv[2]), false);
    fuelle(*w, atoi(argv[3]));
    w->FormClose();
    return 0;
}

// The parent's end of the line exchange with one workstation. Each command is answered by one
// line, except "speichern", which has no answer: waiting for one would run into the timeout.
struct Platz {
    QProcess p;
    // The next line it prints beginning with `art`; its words after that.
    QStringList warte(const char* art) {
        for (;;) {
            // The parent runs no event loop, so the output arrives only through this waiting call.
            // Ten minutes without output, or a process that has ended, stops the whole run.
            while (!p.canReadLine())
                if (!p.waitForReadyRead(600000)) qFatal("a workstation does not answer");
            const QString z = QString::fromUtf8(p.readLine()).trimmed();
            // The space belongs to the comparison, so "a" does not match "allein 5". Lines of
            // another kind are dropped; "a 812.5" gives the list "812.5".
            if (z.startsWith(QLatin1String(art) + u' ')) return z.split(u' ').mid(1);
        }
    }
    void sage(const QString& befehl) {
        p.write((befehl + u'\n').toUtf8());
        // Without an event loop the command would otherwise stay in QProcess's own buffer.
        p.waitForBytesWritten(60000);
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program starts itself in these roles. They are split off before the QCoreApplication
    // below, because a process may have only one application object and these build their own.
    if (argc == 4 && qstrcmp(argv[1], "--platz") == 0) return platz(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--fuellen") == 0) return fuellen(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner;
    bench::Ziele ziele;
    QElapsedTimer t;
    t.start();
    // Waits for the filling process to end, so its window and databases are closed before the
    // workstations open the folder.
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--fuellen"), ordner.path(), QString::number(n)}) != 0)
        qFatal("the folder was not filled");
    std::printf("addresses: %d (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    // The limits are written out here and passed again to the checks at the end of the loop; both
    // places have to agree.
    std::printf("targets: every stall of B <= 250 ms, no failed save, A beside B within %.1fx of A alone\n",
                1.5);

    Platz a, b;
    const QString jetzt = QString::number(QDateTime::currentMSecsSinceEpoch());
    for (Platz* p : {&a, &b}) {
        p->p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->p.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--platz"), ordner.path(), jetzt});
    }
    const double startA = a.warte("bereit").value(0).toDouble();
    const double startB = b.warte("bereit").value(0).toDouble();
    std::printf("start at one moment: A %.0f ms, B %.0f ms\n", startA, startB);

    // Two commands per case, because the first run changes the data: after "GmbH" has become "AG",
    // only the way back finds as many rows again, and a deleted quarter cannot be deleted twice.
    struct Fall {
        QString name, allein, nebenB;
    };
    const Fall faelle[] = {
        {QStringLiteral("sort by header clicks"), QStringLiteral("sortieren"), QStringLiteral("sortieren")},
        {QStringLiteral("field replace"), QStringLiteral("ersetzen GmbH AG"),
         QStringLiteral("ersetzen AG GmbH")},
        {QStringLiteral("delete all listed"), QStringLiteral("loeschen 0"), QStringLiteral("loeschen 2")},
    };
    for (const Fall& f : faelle) {
        a.sage(f.allein);
        const double allein = a.warte("a").value(0).toDouble();
        b.sage(QStringLiteral("speichern"));
        a.sage(f.nebenB);
        const double neben = a.warte("a").value(0).toDouble();
        // Sent only after A has answered, so B has been saving during the whole of A's run.
        b.sage(QStringLiteral("halt"));
        const QStringList bw = b.warte("b");
        std::printf("%-24s A alone %9.1f ms  A beside B %9.1f ms  B: stall %7.1f ms, %s saves, %s failed, "
                    "longest save %s ms\n",
                    qPrintable(f.name), allein, neben, bw.value(0).toDouble(), qPrintable(bw.value(1)),
                    qPrintable(bw.value(2)), qPrintable(bw.value(3)));
        std::fflush(stdout);
        ziele.stall(QStringLiteral("B while A runs ") + f.name, bw.value(0).toDouble(), 250);
        ziele.figur("failed", QStringLiteral("saves of B while A runs ") + f.name, bw.value(2).toDouble(), 0);
        ziele.ratio(QStringLiteral("A ") + f.name + QStringLiteral(" beside B / alone"), neben / allein, 1.5);
    }
    for (Platz* p : {&a, &b}) {
        // Closing the pipe ends the workstation's event loop, and it closes its window itself; it
        // is killed only if that takes more than two minutes.
        p->p.closeWriteChannel();
        if (!p->p.waitForFinished(120000)) p->p.kill();
    }
    return ziele.ende();
}
