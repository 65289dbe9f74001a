// The duplicate scan from start to end through its logic, as the scan window runs it (the file read on a
// worker connection while the window thread waits painting, then pass after pass on the window thread), on
// a generated file of realistic German addresses, about 8 % of them in groups of two to four (some
// differing only in letter case) and 5 % near misses that must not group, against GROUP BY on the same
// folded values HAVING COUNT(*) > 1 in plain sqlite3 with bvfold registered. Per case: both times, the
// ratio (target <= 3), both counts of distinct groups, the scan's memory, the growth against the same scan
// over 10,000 addresses (100 times the addresses at most 150 times the time), the longest the window thread
// could not react (PingFaden.h) and the peak memory.
//   bench_dubletten [addresses]   (default 100,000; the figures at 1,000,000)
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "core/schema/Catalogue.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "search/DublettenSuche.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace {

const char* kNachnamen[] = {
    "Müller",   "Schmidt",  "Schneider", "Fischer",    "Weber",   "Meyer",    "Wagner",     "Becker",
    "Schulz",   "Hoffmann", "Schäfer",   "Koch",       "Bauer",   "Richter",  "Klein",      "Wolf",
    "Schröder", "Neumann",  "Schwarz",   "Zimmermann", "Braun",   "Krüger",   "Hofmann",    "Hartmann",
    "Lange",    "Schmitt",  "Werner",    "Schmitz",    "Krause",  "Meier",    "Lehmann",    "Schmid",
    "Schulze",  "Maier",    "Köhler",    "Herrmann",   "König",   "Walter",   "Mayer",      "Huber",
    "Kaiser",   "Fuchs",    "Peters",    "Lang",       "Scholz",  "Möller",   "Weiß",       "Jung",
    "Hahn",     "Schubert", "Vogel",     "Friedrich",  "Keller",  "Günther",  "Frank",      "Berger",
    "Winkler",  "Roth",     "Beck",      "Lorenz",     "Baumann", "Franke",   "Albrecht",   "Schuster",
    "Simon",    "Ludwig",   "Böhm",      "Winter",     "Kraus",   "Martin",   "Schumacher", "Krämer",
    "Vogt",     "Stein",    "Jäger",     "Otto",       "Sommer",  "Groß",     "Seidel",     "Heinrich",
    "Brandt",   "Haas",     "Schreiber", "Graf",       "Schulte", "Dietrich", "Ziegler",    "Kuhn",
    "Kühn",     "Pohl",     "Engel",     "Horn",       "Busch",   "Bergmann", "Thomas",     "Voigt",
    "Sauer",    "Arnold",   "Wolff",     "Pfeiffer",   "Öztürk",  "Yılmaz",   "Nowak",      "Kowalski"};
const char* kVornamen[] = {
    "Anna",     "Bernd",     "Claudia", "Dieter", "Eva",     "Frank",  "Gisela", "Heinz",  "Ingrid",
    "Jürgen",   "Karin",     "Lukas",   "Monika", "Norbert", "Olga",   "Peter",  "Renate", "Stefan",
    "Tanja",    "Uwe",       "Vera",    "Werner", "Yvonne",  "Zoran",  "Özlem",  "Ümit",   "Sabine",
    "Thomas",   "Michael",   "Andrea",  "Julia",  "Markus",  "Sandra", "Tobias", "Katrin", "Florian",
    "Nicole",   "Sebastian", "Birgit",  "Jörg",   "Ute",     "Klaus",  "Petra",  "Ralf",   "Susanne",
    "Matthias", "Heike",     "Günter",  "Elke",   "Wolfgang"};
struct Ort {
    const char* name;
    int plz;
};
const Ort kOrte[] = {{"Berlin", 10115},
                     {"Hamburg", 20095},
                     {"München", 80331},
                     {"Köln", 50667},
                     {"Frankfurt am Main", 60311},
                     {"Stuttgart", 70173},
                     {"Düsseldorf", 40213},
                     {"Leipzig", 4109},
                     {"Dortmund", 44135},
                     {"Essen", 45127},
                     {"Bremen", 28195},
                     {"Dresden", 1067},
                     {"Hannover", 30159},
                     {"Nürnberg", 90402},
                     {"Duisburg", 47051},
                     {"Bochum", 44787},
                     {"Wuppertal", 42103},
                     {"Bielefeld", 33602},
                     {"Bonn", 53111},
                     {"Münster", 48143},
                     {"Augsburg", 86150},
                     {"Aachen", 52062},
                     {"Mainz", 55116},
                     {"Osnabrück", 49074},
                     {"Lübeck", 23552},
                     {"Erfurt", 99084},
                     {"Rostock", 18055},
                     {"Kassel", 34117},
                     {"Würzburg", 97070},
                     {"Ulm", 89073},
                     {"Göttingen", 37073},
                     {"Passau", 94032},
                     {"Konstanz", 78462},
                     {"Flensburg", 24937},
                     {"Görlitz", 2826},
                     {"Trier", 54290}};
const char* kBranchen[] = {"Bau",        "Elektro",   "Haustechnik",    "Malerbetrieb", "Steuerberatung",
                           "Immobilien", "Gartenbau", "Metallbau",      "Autohaus",     "Druckerei",
                           "Reisebüro",  "Spedition", "Bäckerei",       "Optik",        "Dachdeckerei",
                           "Tischlerei", "Sanitär",   "Versicherungen", "Software",     "Catering"};
const char* kFormen[] = {"GmbH", "GmbH & Co. KG", "KG", "OHG", "e.K.", "AG"};
const char* kStrassen[] = {"Hauptstraße", "Bahnhofstraße", "Gartenweg", "Schillerstraße", "Goethestraße",
                           "Lindenallee", "Kirchplatz",    "Am Markt",  "Bergstraße",     "Ringstraße"};

template <typename T, size_t N> constexpr int anzahl(T (&)[N]) {
    return int(N);
}
QString u(const char* s) {
    return QString::fromUtf8(s);
}

struct Adresse {
    QString firma, vorname, name, plz, ort, strasse;
};

// A near miss: one letter of the company changed, or its postcode one off.
Adresse knappDaneben(Adresse a, QRandomGenerator& rng) {
    switch (rng.bounded(3)) {
    case 0:
        a.firma += QLatin1Char('.');
        break;
    case 1:
        a.firma.replace(QStringLiteral("ü"), QStringLiteral("ue"))
            .replace(QStringLiteral("ä"), QStringLiteral("ae"));
        a.firma.insert(a.firma.size() / 2, QLatin1Char('-'));
        break;
    default:
        a.plz[4] = QChar('0' + (a.plz[4].digitValue() + 1) % 10);
        break;
    }
    a.name += rng.bounded(2) ? QStringLiteral("e") : QString();
    a.ort += rng.bounded(4) == 0 ? QStringLiteral(" (Nord)") : QString();
    return a;
}

// A member of a group: the same values, some written in other letter case.
Adresse kopie(Adresse a, QRandomGenerator& rng) {
    switch (rng.bounded(3)) {
    case 0:
        // Upper case where it is letter case alone (ß becomes SS, ı becomes I: those are other letters).
        if (a.firma.toUpper().toCaseFolded() != a.firma.toCaseFolded()) {
            a.firma = a.firma.toLower();
            break;
        }
        a.firma = a.firma.toUpper();
        a.name = a.name.toUpper();
        a.ort = a.ort.toUpper();
        break;
    case 1:
        a.firma = a.firma.toLower();
        a.vorname = a.vorname.toLower();
        break;
    default:
        break; // typed twice alike; the street may differ
    }
    a.strasse = a.strasse.replace(QStringLiteral("straße"), QStringLiteral("str."));
    return a;
}

// `n` addresses into the main table `datei` of `d`; answers the groups planted on Firma 1 + Plz.
int fuelle(db::Database& d, const QString& datei, int n) {
    schema::create(d, schema::adressDateiTables(datei).first());
    QRandomGenerator rng(24);
    QList<Adresse> alle;
    alle.reserve(n);
    const int naheZiel = n / 20;
    const int gruppenZiel = n * 8 / 100;
    int gruppen = 0, inGruppen = 0;
    QList<int> einzelne; // addresses without a twin: each gives at most one near miss
    for (int i = 0; alle.size() < n - naheZiel - gruppenZiel + inGruppen; ++i) {
        const Ort& o = kOrte[rng.bounded(anzahl(kOrte))];
        Adresse a;
        // Unique company names by construction: owner, partner and trade from the running number.
        const int k = i;
        a.firma = u(kNachnamen[k % anzahl(kNachnamen)]) + QStringLiteral(" & ") +
                  u(kNachnamen[(k / anzahl(kNachnamen)) % anzahl(kNachnamen)]);
        a.firma +=
            QLatin1Char(' ') +
            u(kBranchen[(k / (anzahl(kNachnamen) * anzahl(kNachnamen))) % anzahl(kBranchen)]) +
            QLatin1Char(' ') +
            u(kFormen[(k / (anzahl(kNachnamen) * anzahl(kNachnamen) * anzahl(kBranchen))) % anzahl(kFormen)]);
        a.vorname = u(kVornamen[rng.bounded(anzahl(kVornamen))]);
        a.name = u(kNachnamen[rng.bounded(anzahl(kNachnamen))]);
        a.plz = QStringLiteral("%1").arg(o.plz + rng.bounded(90), 5, 10, QChar('0'));
        a.ort = u(o.name);
        a.strasse = u(kStrassen[rng.bounded(anzahl(kStrassen))]) + QLatin1Char(' ') +
                    QString::number(1 + rng.bounded(120));
        alle << a;
        const bool einzeln = !(inGruppen < gruppenZiel && rng.bounded(100) < 5);
        if (einzeln) einzelne << int(alle.size() - 1);
        if (!einzeln) {
            const int weitere = 1 + rng.bounded(3);
            for (int w = 0; w < weitere; ++w)
                alle << kopie(a, rng);
            ++gruppen;
            inGruppen += weitere + 1;
        }
    }
    std::shuffle(einzelne.begin(), einzelne.end(), std::mt19937(3));
    for (int i = 0; alle.size() < n; ++i)
        alle << knappDaneben(alle[einzelne[i]], rng);
    std::shuffle(alle.begin(), alle.end(), std::mt19937(7));

    db::Database::Transaction t(d);
    for (qsizetype i = 0; i < alle.size(); ++i) {
        const Adresse& a = alle[i];
        d.exec(QStringLiteral(
                   "INSERT INTO %1 (Adr1Lfdnr, KdNr, Firma1, Anrede, Vorname, Name, Plz, Ort, Strasse, "
                   "Land, Bearbeiter) VALUES (?, ?, ?, 'Herr', ?, ?, ?, ?, ?, 'Deutschland', 'Eva')")
                   .arg(db::quoteName(datei)),
               {}, {i + 1, QString::number(10000 + i), a.firma, a.vorname, a.name, a.plz, a.ort, a.strasse});
    }
    t.commit();
    return gruppen;
}

struct Fall {
    const char* name;
    QStringList felder; // captions of the field choice
    QStringList spalten;
};

size_t heap() {
    return mallinfo2().uordblks;
}

struct Scan {
    double ms = 0;
    qint64 gruppen = 0;
    size_t speicher = 0;
    size_t heapZuwachs = 0;
    double stall = 0;
    double spitze = 0;
};

// The scan as the window runs it: read on a connection of its own in a worker, then pass after pass.
Scan scan(const QString& pfad, const QString& datei, const Fall& f, bench::PingFaden& ping) {
    dubletten::Auswahl a{};
    for (int i = 0; i < dubletten::kFelder; ++i)
        a[size_t(i)] = f.felder.contains(u(dubletten::felder()[size_t(i)].text));
    Scan r;
    malloc_trim(0);
    const size_t vorher = heap();
    QApplication::processEvents();
    bench::spitzeZuruecksetzen();
    ping.reset();
    QElapsedTimer t;
    t.start();
    dubletten::Suchlauf s(a);
    const db::WalkResult gelesen = db::onWorker(nullptr, [&](db::Progress* p) {
        db::Database d;
        d.setLocation(pfad);
        d.open(true);
        db::WalkResult w;
        w.cancelled = !s.lese(d, datei, {}, p);
        return w;
    });
    if (gelesen.cancelled) qFatal("cancelled");
    std::unordered_set<qint64> gesehen;
    QElapsedTimer takt;
    takt.start();
    while (s.weiter()) {
        gesehen.insert(s.gruppenKennung());
        // Passes back to back, as fast as no user clicks; the window answers between them now and then.
        if (takt.elapsed() >= 20) {
            QApplication::processEvents();
            takt.restart();
        }
    }
    r.ms = t.nsecsElapsed() / 1e6;
    r.stall = ping.groessteMs();
    r.spitze = bench::speicherMb("VmHWM:");
    r.gruppen = qint64(gesehen.size());
    r.speicher = s.speicher();
    const size_t nachher = heap();
    r.heapZuwachs = nachher > vorher ? nachher - vorher : 0;
    return r;
}

struct Roh {
    sqlite3* h = nullptr;
    explicit Roh(const QString& pfad) {
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        db::sql::registerExtensions(h);
    }
    ~Roh() { sqlite3_close(h); }
    // GROUP BY on the folded values, the same rule for an empty last field: (ms, groups).
    std::pair<double, qint64> gruppen(const QString& datei, const QStringList& spalten) {
        QStringList g;
        for (const QString& s : spalten)
            g << QStringLiteral("bvfold(coalesce(%1, ''))").arg(db::quoteName(s));
        const QString sql =
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 <> '' GROUP BY %3 "
                           "HAVING count(*) > 1)")
                .arg(db::quoteName(datei), g.last(), g.join(QStringLiteral(", ")));
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("sqlite3: %s", sqlite3_errmsg(h));
        sqlite3_step(st);
        const qint64 n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return {t.nsecsElapsed() / 1e6, n};
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("BVNDaten5.tdbd"));
    db::Database d(QStringLiteral("ADRESSE"));
    d.setLocation(pfad);
    d.open();
    QElapsedTimer t;
    t.start();
    const int geplant = fuelle(d, QStringLiteral("Kunden"), n);
    fuelle(d, QStringLiteral("Klein"), 10000);
    printf("addresses: %d (+ 10,000), groups planted on Firma 1 + Plz: %d (generated in %.1f s)\n", n,
           geplant, t.elapsed() / 1000.0);

    const Fall faelle[] = {{"Name", {"Name"}, {"Name"}},
                           {"Ort", {"Ort"}, {"Ort"}},
                           {"Vorname", {"Vorname"}, {"Vorname"}},
                           {"Firma1+Plz", {"Firma 1", "Plz"}, {"Firma1", "Plz"}}};
    Roh roh(pfad);
    bench::PingFaden ping;
    bench::Ziele ziele;
    bool gut = true;
    // 100 times the addresses cost at most 150 times the time.
    const double wachstumZiel = 1.5 * n / 10000.0;
    for (const Fall& f : faelle) {
        // Warm both once; then the best of three.
        scan(pfad, QStringLiteral("Kunden"), f, ping);
        roh.gruppen(QStringLiteral("Kunden"), f.spalten);
        Scan best;
        std::pair<double, qint64> bestRoh{1e18, 0};
        Scan klein;
        klein.ms = 1e18;
        double stall = 0, spitze = 0;
        double kleinRoh = 1e18; // the engine's own growth, to tell the scan's share from the reading's
        for (int i = 0; i < 3; ++i) {
            const Scan s = scan(pfad, QStringLiteral("Kunden"), f, ping);
            if (i == 0 || s.ms < best.ms) best = s;
            stall = std::max(stall, s.stall);
            spitze = std::max(spitze, s.spitze);
            const auto r = roh.gruppen(QStringLiteral("Kunden"), f.spalten);
            if (r.first < bestRoh.first) bestRoh = r;
            const Scan k = scan(pfad, QStringLiteral("Klein"), f, ping);
            if (k.ms < klein.ms) klein = k;
            kleinRoh = std::min(kleinRoh, roh.gruppen(QStringLiteral("Klein"), f.spalten).first);
        }
        const QString name = QString::fromUtf8(f.name);
        printf("%-10s scan %8.1f ms   sqlite3 GROUP BY %8.1f ms   groups %lld / %lld   memory %.2f MB (heap "
               "%.2f MB)   10,000: %.1f ms (x%.1f)   stall %.1f ms   VmHWM %.1f MB\n",
               f.name, best.ms, bestRoh.first, best.gruppen, bestRoh.second, best.speicher / 1048576.0,
               best.heapZuwachs / 1048576.0, klein.ms, best.ms / klein.ms, stall, spitze);
        printf("%-10s sqlite3 GROUP BY over 10,000: %.1f ms (x%.1f)\n", f.name, kleinRoh,
               bestRoh.first / kleinRoh);
        ziele.ratio(name, best.ms / bestRoh.first, bench::Ziele::kRatioAlle);
        ziele.figur("growth", name, best.ms / klein.ms, wachstumZiel);
        ziele.figur("memory", name, std::max(best.speicher, best.heapZuwachs) / 1048576.0, 16.0 * n / 100000,
                    " MB");
        ziele.stall(name, stall);
        ziele.rss(name, spitze);
        if (best.gruppen != bestRoh.second) {
            printf("  groups differ\n");
            gut = false;
        }
        if (qstrcmp(f.name, "Firma1+Plz") == 0 && best.gruppen != geplant) {
            printf("  near misses grouped or groups missed: %lld of %d planted\n", best.gruppen, geplant);
            gut = false;
        }
    }
    const int code = ziele.ende();
    return gut ? code : 1;
}
