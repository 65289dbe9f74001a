// Memory over a session: the real main window on a generated address file driven through a loop of
// mixed actions (open, scroll, header sorts, find bar, letter bar, views, the entry form with a save,
// other registered windows, a list preview, close and reopen). Prints VmRSS, the heap in use and the
// live widgets after every loop; a session that keeps nothing stays flat after the first loops.
// Targets: after the warm-up (BV_WARMUP loops, default 3) every loop ends within 10 MB of the memory the
// warm-up ended with, no loop holds more than 250 MB, and the window's thread answers within the
// stall target (the largest lag of a thread posting to it every 5 ms, per loop).
//   bench_speicher [rows] [loops] [cache folder]
// BV_MINUTEN=60 runs loops until that many minutes have passed (the loops argument is then the most).
// The figures of a loop are taken once the program is at rest after the close (no key reading running,
// nothing waiting to be freed, no preview page being drawn); what it held at the close is printed
// beside them. BV_SOFORT=1 ends with _exit after the loops, so that heaptrack counts what is held.
#include "BenchData.h"
#include "BenchFenster.h"
#include "BenchListe.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "addresses/Feldzuordnung.h"
#include "app/Registrierung.h"
#include "core/AdressDatei.h"
#include "core/Anwendung.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/Job.h"
#include "platform/report/Project.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/DruckLaeufe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QThreadPool>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

// Every QObject alive, through Qt's object hooks, to name the classes whose instances pile up.
extern "C++" Q_CORE_EXPORT quintptr qtHookData[];

namespace {

QSet<QObject*>& lebende() {
    static QSet<QObject*> s;
    return s;
}
void angelegt(QObject* o) {
    lebende().insert(o);
}
void entfernt(QObject* o) {
    lebende().remove(o);
}
QMap<QString, int> klassen() {
    QMap<QString, int> m;
    for (QObject* o : lebende())
        ++m[QString::fromLatin1(o->metaObject()->className())];
    return m;
}

const QString kDatei = QStringLiteral("Kunden");

double heapMb() {
    const struct mallinfo2 mi = mallinfo2();
    return double(mi.uordblks + mi.hblkhd) / 1048576.0;
}

// Work of the program that goes on beside the window after a file is closed.
struct Beschaeftigt {
    int lesungen = 0;  // key readings still running (stopped ones included, until they have ended)
    int freigaben = 0; // lists handed to the freeing thread
    int seiten = 0;    // threads of the application's pools at work (the preview's painter)
    bool laeuft() const { return lesungen + freigaben + seiten > 0; }
};
Beschaeftigt beschaeftigt() {
    Beschaeftigt b;
    b.lesungen = db::DataSet::workerReadings().running;
    b.freigaben = db::DataSet::listsBeingFreed();
    for (QThreadPool* p : qApp->findChildren<QThreadPool*>())
        b.seiten += p->activeThreadCount();
    return b;
}

int objekteUnter(QObject* o) {
    int n = 1;
    for (QObject* k : o->children())
        n += objekteUnter(k);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    const int runden = argc > 2 ? atoi(argv[2]) : 20;
    const QString cache = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                   : QDir::temp().filePath(QStringLiteral("belvana-speicher-%1").arg(n));
    if (qEnvironmentVariableIsSet("BV_OBJEKTE")) {
        qtHookData[3] = reinterpret_cast<quintptr>(&angelegt);
        qtHookData[4] = reinterpret_cast<quintptr>(&entfernt);
    }
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    QMap<QString, int> vorher;
    ui::testing::MessageScript meldungen;
    ui::testing::DialogScript dialoge; // windows without a handler are shown and closed
    registriereAlleFenster(Fensterregister::instanz());
    bench::PingFaden ping;
    auto w = bench::startFenster(cache, false);
    if (!w->datenbanken().TdbDatabase5.tableExists(kDatei)) CreateAdressDatei(kDatei);
    bench::ensureAddressFile(w->datenbanken().TdbDatabase5.location(), kDatei, n);
    const QString formulare = QDir(cache).filePath(QStringLiteral("formulare"));
    QDir().mkpath(formulare);
    bench::listeSpeichern(formulare);

    QString nameEdit;
    for (const adressfelder::Paar& p : adressfelder::hauptzeile())
        if (p.spalte == QLatin1String("Name")) nameEdit = p.control;
    const char* fenster[] = {"TDruckCenter1",   "TNewDCForm1",      "TGetGebMonat1", "TGetMonth1",
                             "TKontaktDrWahl1", "TNewPlOrt1",       "TVorgabeNeu1",  "TAdrNebenAdr1",
                             "TNDokument1",     "THolCopyAdrDatei1"};
    // BV_NUR=scroll,sort,... runs only these actions besides opening and closing the file.
    const QStringList nur = qEnvironmentVariable("BV_NUR").split(u',', Qt::SkipEmptyParts);
    auto mit = [&](const char* was) { return nur.isEmpty() || nur.contains(QLatin1String(was)); };
    const bool ohneVorschau = !mit("vorschau");
    const bool ohneFenster = !mit("fenster");

    printf("rows: %d, loops: %d\n", n, runden);
    printf("loop  seconds   VmRSS MB  heap in use MB  widgets  objects  stall ms\n");
    const int aufwaermen = qBound(
        1, qEnvironmentVariableIsSet("BV_WARMUP") ? qEnvironmentVariableIntValue("BV_WARMUP") : 3, runden);
    QList<double> rss, spitzen, stalls;
    QElapsedTimer gesamt;
    gesamt.start();
    const qint64 minuten = qEnvironmentVariableIntValue("BV_MINUTEN");
    const int hoechstens = minuten > 0 && argc <= 2 ? 1000000 : runden;
    for (int r = 1; r <= hoechstens; ++r) {
        if (minuten > 0 && r > aufwaermen && gesamt.elapsed() >= minuten * 60000) break;
        bench::spitzeZuruecksetzen();
        ping.reset();
        w->OpenAdressDatei(kDatei);
        bench::warteAufListe(*w);
        grid::GridView* v = w->DBGrid1->view();
        if (mit("scroll")) {
            v->scrollToBottom();
            QApplication::processEvents();
            v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum() / 2);
            QApplication::processEvents();
            v->scrollToTop();
        }
        if (mit("sort"))
            for (const char* spalte : {"Vorname", "Plz", "Name"}) {
                w->DBGrid1->setSort(QLatin1String(spalte), Qt::AscendingOrder);
                bench::warteAufListe(*w);
                v->scrollToBottom();
                QApplication::processEvents();
            }
        if (mit("find")) {
            for (const QString& suche : {QStringLiteral("Weber"), QStringLiteral("Mül%1").arg(r),
                                         QStringLiteral("Straße %1").arg(r % 200)}) {
                w->DBGrid1->find(suche);
                bench::warteAufListe(*w);
            }
            w->DBGrid1->find(QString());
            bench::warteAufListe(*w);
        }
        if (mit("letter"))
            for (const char* b : {"M", "S"}) {
                w->findChild<QToolButton*>(QStringLiteral("Btn") + QLatin1String(b) + QStringLiteral("1"))
                    ->click();
                bench::warteAufListe(*w);
            }
        if (mit("views"))
            for (const char* ansicht : {"allemarkierten3", "allenichtmarkierten4", "Button1"}) {
                if (QAction* a = w->action(QLatin1String(ansicht))) a->trigger();
                bench::warteAufListe(*w);
            }
        // The entry form: a new address saved, then the current one changed.
        if (mit("entry")) {
            dialoge.on(QStringLiteral("NeueAdresse1"), [&](QDialog* d) {
                adressfelder::insFormular(d, {{nameEdit, QStringLiteral("Zander %1").arg(r)}});
                d->findChild<QPushButton*>(QStringLiteral("BitBtnSpn1"))->click();
            });
            w->befehle().fuehreAus(QStringLiteral("neueHauptadresse1"));
            bench::warteAufListe(*w);
            dialoge.on(QStringLiteral("NeueAdresse1"), [&](QDialog* d) {
                d->findChild<QPushButton*>(QStringLiteral("BitBtnSpn1"))->click();
            });
            w->befehle().fuehreAus(QStringLiteral("MBAdrChange1"));
            bench::warteAufListe(*w);
        }
        Fensterregister::Aufruf aufruf;
        aufruf.owner = w.get();
        aufruf.datei = kDatei;
        if (!ohneFenster)
            for (const char* k : fenster)
                if (qEnvironmentVariableIsEmpty("BV_FENSTER") ||
                    qEnvironmentVariable("BV_FENSTER").split(u',').contains(QLatin1String(k)))
                    Fensterregister::instanz().zeige(QLatin1String(k), aufruf);
        // A short list previewed and closed.
        if (!ohneVorschau) {
            w->DBGrid1->find(QStringLiteral("Weber"));
            bench::warteAufListe(*w);
            dialoge.on(QStringLiteral("PrintOptionsDialog"),
                       [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click(); });
            dialoge.on(QStringLiteral("PreviewWindow"), [](QDialog* d) {
                d->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
            });
            printing::Druckumgebung u;
            u.fenster = w.get();
            u.formularOrdner = formulare;
            u.umfang = [] { return 0; };
            printing::DruckAdressen(u, report::kPrintToPreview, 2, QStringLiteral("liste.lst"));
            w->DBGrid1->find(QString());
            bench::warteAufListe(*w);
        }
        if (r == 1) {
            printf("listed %d rows; windows: %s\n",
                   w->DBGrid1->dataSet() ? w->DBGrid1->dataSet()->recordCount() : -1,
                   qPrintable(dialoge.opened().join(u' ')));
            printf("messages: %s\n", qPrintable(meldungen.texts().join(u'|').left(2000)));
        }
        w->CloseAdressDatei();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What the program still does after the close holds memory it is about to give back: key readings
        // that were stopped, lists handed to the freeing thread, a preview page still being drawn. The
        // figures are taken once it is done (what it held at once is printed beside them).
        const double heapSofort = heapMb();
        const Beschaeftigt sofort = beschaeftigt();
        QElapsedTimer ruhe;
        ruhe.start();
        while (beschaeftigt().laeuft() && ruhe.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        const qint64 ruheMs = ruhe.elapsed();
        int objekte = objekteUnter(qApp);
        for (QWidget* t : QApplication::topLevelWidgets())
            if (!t->parent()) objekte += objekteUnter(t);
        if (qEnvironmentVariableIsSet("BV_TRIM")) malloc_trim(0);
        int anweisungen = 0;
        QStringList cacheKb;
        Datenbanken& d = w->datenbanken();
        for (db::Database* x : {&d.TdbDatabase1, &d.TdbDatabase2, &d.TdbDatabase3, &d.TdbDatabase4,
                                &d.TdbDatabase5, &d.TdbDatabase25, &d.TdbDatabase6}) {
            if (!x->handle()) continue;
            for (sqlite3_stmt* st = sqlite3_next_stmt(x->handle(), nullptr); st;
                 st = sqlite3_next_stmt(x->handle(), st))
                ++anweisungen;
            int cur = 0, hi = 0;
            sqlite3_db_status(x->handle(), SQLITE_DBSTATUS_CACHE_USED, &cur, &hi, 0);
            int sm = 0;
            sqlite3_db_status(x->handle(), SQLITE_DBSTATUS_STMT_USED, &sm, &hi, 0);
            cacheKb << QStringLiteral("%1/%2").arg(cur / 1024).arg(sm / 1024);
        }
        // The program keeps no statistics of the engine's allocations (sqlite3_memory_used() is 0): its
        // memory shows per connection, in the cache and statements.
        printf("      sqlite statements %d, cache/stmt kB %s\n", anweisungen, qPrintable(cacheKb.join(u' ')));
        printf("      at the close: heap in use %.1f MB, key readings %d, lists being freed %d, pages being "
               "drawn %d; at rest after %lld ms\n",
               heapSofort, sofort.lesungen, sofort.freigaben, sofort.seiten, ruheMs);
        rss << bench::speicherMb("VmRSS:");
        spitzen << bench::speicherMb("VmHWM:");
        stalls << ping.groessteMs();
        printf("%4d  %7.1f  %9.1f  %14.1f  %7d  %7d  %8.1f\n", r, gesamt.elapsed() / 1000.0, rss.last(),
               heapMb(), int(QApplication::allWidgets().size()), objekte, stalls.last());
        fflush(stdout);
        meldungen.clear();
        if (qEnvironmentVariableIsSet("BV_OBJEKTE")) {
            const QMap<QString, int> jetzt = klassen();
            QStringList mehr;
            for (auto it = jetzt.begin(); it != jetzt.end(); ++it)
                if (it.value() > vorher.value(it.key()))
                    mehr << QStringLiteral("%1 +%2").arg(it.key()).arg(it.value() - vorher.value(it.key()));
            printf("      objects %lld, more: %s\n", qint64(lebende().size()), qPrintable(mehr.join(u' ')));
            vorher = jetzt;
        }
    }
    // BV_SOFORT: ends without tearing anything down, so that a heap profiler counts all that is held.
    if (qEnvironmentVariableIsSet("BV_SOFORT")) {
        fflush(stdout);
        _exit(0);
    }
    bench::Ziele ziele;
    const double bezug = rss.value(aufwaermen - 1);
    double weiteste = bezug;
    for (int i = aufwaermen; i < rss.size(); ++i)
        if (qAbs(rss[i] - bezug) > qAbs(weiteste - bezug)) weiteste = rss[i];
    if (rss.size() > aufwaermen)
        ziele.rssNahe(QStringLiteral("loops after the warm-up (farthest)"), weiteste, bezug, 10);
    ziele.rss(QStringLiteral("peak of the session"), *std::max_element(spitzen.cbegin(), spitzen.cend()));
    ziele.stall(QStringLiteral("largest in a loop"), *std::max_element(stalls.cbegin(), stalls.cend()));
    ziele.schluss();
    if (!dialoge.unhandled().isEmpty())
        printf("windows closed unhandled: %s\n", qPrintable(dialoge.unhandled().mid(0, 30).join(u' ')));
    w->FormClose();
    w.reset();
    return 0;
}
