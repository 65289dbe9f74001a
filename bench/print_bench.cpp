// The address print run through the real report engine into PDF, each against QPdfWriter drawing the
// same texts at the same places (target: ratio at most 2):
//   - 10,000 addresses (supplement rows for half, secondary addresses for a quarter): a list of 8
//     address columns and "Sonstiges" with "Seite" in its header, and a 3x8 label sheet with four
//     lines per label, each run three times alternating with its baseline, the median runs taken;
//     prints times, pages per second and the ratios;
//   - the same list over a large file (1,000,000 addresses by default): the whole PDF against
//     QPdfWriter drawing the whole PDF (rows read from sqlite3 in the list's order), every row checked
//     to be printed, and the list as preview: time to its first page, the peak memory and the memory
//     after the preview closed.
//   bench_print [rows of the large list]

#include "BenchData.h"
#include "BenchListe.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/Anwendung.h"
#include "core/CoreFixture.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/report/Job.h"
#include "platform/report/Project.h"
#include "platform/ui/Modal.h"
#include "printing/DruckLaeufe.h"
#include "printing/Modul.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr int kAdressen = 10000;
const QString kDatei = QStringLiteral("Kunden");

// Text area in millimetres, measured from the label's corner. The report form and the direct
// drawing both use it, so the lines wrap in the same width.
const QRectF kEtikettText(3, 3, 58, 28);

// One row in the order KdNr, Firma1, Vorname, Name, Strasse, Plz, Ort, Fon1, Notiz. The direct
// drawing picks its texts by these indexes.
struct Adresse {
    QString werte[9];
};

// Quotes a table name for SQL. Quotes inside the name are not doubled, so it is meant for the
// plain names used here.
QString q(const QString& n) {
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Realistic German addresses, the same for both ways of printing.
QVector<Adresse> fuellen() {
    using namespace bench;
    QVector<Adresse> alle;
    // The fixed seed gives the same addresses in every run. An additional draw in the loop would
    // shift all later values.
    QRandomGenerator rng(7);
    db::Database& a = *db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database& n = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    // One transaction per database, since the addresses and their companion rows are in different
    // files; without them each of the many inserts would commit by itself.
    db::Database::Transaction ta(a);
    db::Database::Transaction tn(n);
    for (int i = 1; i <= kAdressen; ++i) {
        const QString vor = QString::fromUtf8(kFirstNames[rng.bounded(int(count(kFirstNames)))]);
        const QString name = QString::fromUtf8(kLastNames[rng.bounded(int(count(kLastNames)))]);
        const QString ort = QString::fromUtf8(kTowns[rng.bounded(int(count(kTowns)))]);
        Adresse x;
        // Row 1 gets number 100001, a name ending in " GmbH", "Hauptstraße 2", the phone number
        // "031 100001" and a note; row 3 is the first one ending in " & Söhne KG".
        x.werte[0] = QString::number(100000 + i);
        x.werte[1] = name + (i % 3 ? QStringLiteral(" GmbH") : QStringLiteral(" & Söhne KG"));
        x.werte[2] = vor;
        x.werte[3] = name;
        x.werte[4] = QStringLiteral("Hauptstraße %1").arg(1 + i % 180);
        x.werte[5] = QString::number(10000 + rng.bounded(89999));
        // bounded() excludes its limit, so the result lies between 10000 and 99998 and has five
        // digits throughout.
        x.werte[6] = ort;
        x.werte[7] = QStringLiteral("0%1 %2").arg(30 + i % 60).arg(100000 + i);
        x.werte[8] = i % 2 ? QStringLiteral("Lieferung vormittags") : QString();
        a.exec(
            QStringLiteral("INSERT INTO %1 (KdNr, Firma1, Vorname, Name, Strasse, Plz, Ort, Fon1, Adr1Lfdnr) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q(kDatei)),
            {},
            {x.werte[0], x.werte[1], x.werte[2], x.werte[3], x.werte[4], x.werte[5], x.werte[6], x.werte[7],
             i});
        // Odd rows get a note, 5000 in all. Even rows have no row here and an empty string in
        // werte[8], so both ways of printing leave the same fields blank.
        if (i % 2)
            n.exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Notiz) VALUES (?, ?)").arg(q(kDatei + "zu")),
                   {}, {i, x.werte[8]});
        // Every fourth address, 2500 in all, gets a secondary address under the same Adr1Lfdnr.
        if (i % 4 == 0)
            n.exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Firma1, Ort) VALUES (?, ?, ?)")
                       .arg(q(kDatei + "Nn")),
                   {}, {i, QStringLiteral("Lager ") + ort, ort});
        alle << x;
    }
    tn.commit();
    ta.commit();
    return alle;
}

// The label form: one text object with four lines, in the area and the font size that
// direktEtiketten() uses too.
report::Project etiketten() {
    report::Project p = report::newProject(report::ProjectType::Label);
    report::ReportObject o;
    o.text = QStringLiteral("{Firma1}\n{Vorname-Name}\n{Strasse}\n{Plz} {Ort}");
    o.rect = kEtikettText;
    o.font.size = 9;
    p.objects.append(o);
    return p;
}

// An A4 PDF without margins, open for painting as soon as it is constructed. The painter is
// declared after the writer, so it is destroyed first and ends the document while the writer still
// exists.
struct Schreiber {
    QPdfWriter w;
    QPainter p;
    // Dots per millimetre, about 23.6 at 600 dpi; it has to change together with the resolution
    // set below.
    double dpmm = 600 / 25.4;
    explicit Schreiber(const QString& pdf) : w(pdf) {
        w.setResolution(600);
        // Page size and margins are set before painting begins, so that they hold for the first
        // page already.
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        p.begin(&w);
    }
    QRectF mm(double x, double y, double b, double h) const {
        return QRectF(x * dpmm, y * dpmm, b * dpmm, h * dpmm);
    }
};

// Draws the label texts with a bare QPainter and returns the number of pages. The file is finished
// when the local writer goes out of scope, thus still within the time the caller measures.
int direktEtiketten(const QString& pdf, const QVector<Adresse>& alle) {
    Schreiber s(pdf);
    const report::LabelSheet b;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9);
    s.p.setFont(f);
    const int jeBogen = b.columns * b.rows;
    int seiten = 0;
    for (int i = 0; i < alle.size(); ++i) {
        const int platz = i % jeBogen;
        // The page counter is touched only at the first label of a sheet. Label 0 raises it to 1
        // without a new page, as the writer already has one. With 24 labels per sheet, label 24
        // starts page 2 and 10000 labels need 417 pages.
        if (platz == 0 && seiten++) s.w.newPage();
        // Labels run row by row: with three columns, place 4 is column 1 in row 1. The sheet's
        // margin and pitch give the label's corner, to which the text offset is added.
        const double x = b.left + (platz % b.columns) * b.pitchX + kEtikettText.x();
        const double y = b.top + (platz / b.columns) * b.pitchY + kEtikettText.y();
        const Adresse& a = alle[i];
        s.p.drawText(s.mm(x, y, kEtikettText.width(), kEtikettText.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     a.werte[1] + u'\n' + a.werte[2] + u' ' + a.werte[3] + u'\n' + a.werte[4] + u'\n' +
                         a.werte[5] + u' ' + a.werte[6]);
    }
    return seiten;
}

// One print of the run into `pdf`; seconds.
double drucken(CoreFixture& f, int typ, const QString& datei, const QString& pdf) {
    // The script has to be in place before the run starts, because it answers the options dialog
    // that would otherwise wait for a user. The children are looked up by object name, and
    // findChild returns null for a name the dialog does not have.
    ui::testing::DialogScript dialoge;
    dialoge.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(pdf);
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    printing::Druckumgebung u;
    u.formularOrdner = f.path(QStringLiteral("formulare"));
    QElapsedTimer t;
    t.start();
    // Any result but Done gives -1, which main checks before it uses the time.
    if (printing::DruckAdressen(u, report::kPrintToPrinter, typ, datei) != printing::PrintRunResult::Done)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

// CPU time (user, system) and minor faults of the process since the last call, for the two halves.
struct Cpu {
    double user = 0, sys = 0;
    long faults = 0;
};
// Returns the difference to the previous call and keeps the new reading in a static variable. A
// measurement therefore takes two calls: one before the work, whose result is dropped, and one
// after it. The first call of all counts from the start of the process.
Cpu cpuSeit() {
    static rusage vorher{};
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    Cpu c{s(r.ru_utime) - s(vorher.ru_utime), s(r.ru_stime) - s(vorher.ru_stime),
          r.ru_minflt - vorher.ru_minflt};
    vorher = r;
    return c;
}
void cpuBericht(const char* was, const Cpu& c) {
    std::printf("  cpu %s: user %.3f s, sys %.3f s, minor faults %ld\n", was, c.user, c.sys, c.faults);
}

// Both times are in seconds and must not be zero; grosseListe() converts its milliseconds before
// the call.
void bericht(const char* was, int seitenLauf, double lauf, int seitenDirekt, double direkt) {
    std::printf("%s\n", was);
    std::printf("  print run: %4d pages in %.3f s = %.1f pages/s\n", seitenLauf, lauf, seitenLauf / lauf);
    std::printf("  QPdfWriter: %4d pages in %.3f s = %.1f pages/s\n", seitenDirekt, direkt,
                seitenDirekt / direkt);
}

// The list over a large file: the whole PDF against QPdfWriter, every row checked, then the preview.
void grosseListe(CoreFixture& f, int n, bench::Ziele& ziele) {
    const QString datei = QStringLiteral("Grossliste");
    CreateAdressDatei(datei);
    db::Database& a = *db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database& nd = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
            .arg(n);
    QElapsedTimer t;
    t.start();
    {
        db::Database::Transaction ta(a);
        db::Database::Transaction tn(nd);
        // arg() with two strings fills only the two lowest place markers, %1 and %2, so the %05d
        // meant for SQL's printf stays as it is; a third argument would land there. Row 1 gets Plz
        // 17919.
        a.exec(
            QStringLiteral("INSERT INTO %1 (KdNr, Firma1, Vorname, Name, Strasse, Plz, Ort, Fon1, Adr1Lfdnr) "
                           "%2SELECT 100000 + i, 'Schäfer KG ' || (i % 997), 'Jürgen', 'Müller-' || "
                           "(i % 991), 'Hauptstraße ' || (1 + i % 180), printf('%05d', 10000 + (i * 7919) % "
                           "89999), 'Düsseldorf', '0211 ' || (100000 + i), i FROM z")
                .arg(q(datei), z));
        // Only odd rows get a note, as in the small file, so the join further down finds none for
        // the other half.
        nd.exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Notiz) %2SELECT i, 'Lieferung vormittags' FROM z "
                               "WHERE i % 2 = 1")
                    .arg(q(datei + QStringLiteral("zu")), z));
        tn.commit();
        ta.commit();
    }
    std::printf("large list: %d addresses generated in %.1f s\n", n, t.elapsed() / 1000.0);
    db::Query& liste = DM1->tblQAdresse1;
    // The shared query is closed, pointed at the large file and opened again; from here on it no
    // longer lists the small one.
    liste.close();
    liste.setSql(QStringLiteral("SELECT * FROM %1").arg(q(datei)));
    liste.open();
    // The query goes on collecting its keys while events are processed. Waiting for the end makes
    // the record count below the full number of rows, against which the printed rows are checked.
    while (!liste.keysComplete())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::pair<db::Table*, const char*> begleiter[] = {{&DM1->tblNebenAdr2, "Nn"},
                                                            {&druckModul().tblDoku2, "do"},
                                                            {&druckModul().tblKontakt2, "ko"},
                                                            {&DM1->tblAdresse2, "zu"}};
    // Only the table names change, to Grosslistezu and the like. The database name is still the
    // one main() has set, so this has to run after main's own loop.
    for (auto [tab, endung] : begleiter) {
        tab->close();
        tab->setTableName(datei + QLatin1String(endung));
        tab->open();
    }
    const int gelistet = liste.recordCount();
    // The mode is a parameter, so that the same run serves for the PDF and later for the preview.
    const bench::Lauf lauf = [&](int wort) {
        printing::Druckumgebung u;
        u.formularOrdner = f.path(QStringLiteral("formulare"));
        return printing::DruckAdressen(u, wort, 2, QStringLiteral("liste.lst"));
    };
    bench::PingFaden ping;

    // The whole PDF, its rows counted as the engine placed them and its last row looked up.
    const QString pdf = f.path(QStringLiteral("gross.pdf"));
    bench::spitzeZuruecksetzen();
    ping.reset();
    // KdNr of the last row, 1100000 for a million addresses; finding it in the PDF shows that the
    // end of the list was printed.
    const QString letzte = QString::number(100000 + n);
    bench::Gedruckt g = bench::listeDruckenGezaehlt(lauf, pdf);
    // Both figures are read before the PDF is examined, so that the examination does not count
    // towards them.
    const double stallDruck = ping.groessteMs();
    const double spitzeDruck = bench::speicherMb("VmHWM:");
    bench::pruefeGedruckt(g, pdf, letzte);
    // Without a finished print there is no page count to divide by and nothing to compare, so the
    // large list ends here without figures.
    if (g.ms < 0 || g.seitenPdf <= 0) {
        std::printf("large list: the print did not finish\n");
        return;
    }

    // QPdfWriter drawing the same texts, the rows read in the list's order.
    sqlite3* h = nullptr;
    sqlite3_open_v2(a.location().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    db::sql::registerExtensions(h);
    // The notes are in another file, which must be attached before the statement below can name
    // it.
    sqlite3_exec(h, QStringLiteral("ATTACH '%1' AS neben").arg(nd.location()).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // The nine columns come in the order of Adresse::werte. The left join keeps addresses without
    // a note, which have NULL in the last column.
    sqlite3_prepare_v2(
        h,
        QStringLiteral("SELECT k.KdNr, k.Firma1, k.Vorname, k.Name, k.Strasse, k.Plz, k.Ort, k.Fon1, "
                       "z.Notiz FROM %1 k LEFT JOIN neben.%2 z ON z.Adr1Lfdnr = k.Adr1Lfdnr ORDER BY "
                       "k.rowid")
            .arg(q(datei), q(datei + QStringLiteral("zu")))
            .toUtf8()
            .constData(),
        -1, &st, nullptr);
    int direkt = 0;
    // Rows per page, rounded up, so that the baseline spreads its rows over about as many pages as
    // the program did: 1000000 rows on 30000 pages give 34 per page.
    const double zDirekt = bench::listeDirektAus(st, f.path(QStringLiteral("gross-direkt.pdf")),
                                                 int((g.zeilen + g.seitenPdf - 1) / g.seitenPdf), &direkt);
    sqlite3_finalize(st);
    sqlite3_close(h);

    // The preview: its first page, the peak while it lays out every page, the memory after it closed.
    const double vorher = bench::speicherMb("VmRSS:");
    bench::spitzeZuruecksetzen();
    ping.reset();
    const bench::Vorschau v = bench::listeVorschau(lauf);
    const double stallVorschau = ping.groessteMs();
    const double spitzeVorschau = bench::speicherMb("VmHWM:");
    // Lets the events still pending after the close run before the remaining memory is read.
    QApplication::processEvents();
    const double nachher = bench::speicherMb("VmRSS:");

    std::printf("large list, %d addresses\n", n);
    bericht("  list into PDF", g.seitenPdf, g.ms / 1000, direkt, zDirekt / 1000);
    std::printf("  printed rows: %lld of %d listed, %d pages (engine %d), last row %s %s\n", g.zeilen,
                gelistet, g.seitenPdf, g.seitenEngine, qPrintable(letzte),
                g.letzteDa ? "present" : "MISSING");
    if (!g.vollstaendig(gelistet)) std::printf("  NOT ALL ROWS PRINTED\n");
    std::printf(
        "  preview: window shown after %.3f s, first page painted after %.3f s, all pages (%s) after %.3f s, "
        "closed after %.3f s\n",
        v.fensterMs / 1000, v.ersteSeiteMs / 1000, qPrintable(v.seiten), v.alleSeitenMs / 1000,
        v.zuMs / 1000);
    std::printf("  preview memory: VmRSS %.1f MB before, peak %.1f MB, %.1f MB after closing\n", vorher,
                spitzeVorschau, nachher);
    ziele.ratio(QStringLiteral("large list print"), g.ms / zDirekt);
    ziele.stall(QStringLiteral("large list print"), stallDruck);
    ziele.rss(QStringLiteral("large list print"), spitzeDruck);
    std::printf("first page large list preview: %.1f ms\n", v.ersteSeiteMs);
    ziele.stall(QStringLiteral("large list preview"), stallVorschau);
    ziele.rss(QStringLiteral("large list preview"), spitzeVorschau);
    // Back within 5 MB of the start: less than at the start is memory given back, not a miss.
    ziele.rss(QStringLiteral("large list preview after close"), nachher, vorher + 5);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin on construction. A
    // platform set from outside is kept; otherwise the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Anwendung app(argc, argv); // as the program: its allocator set-up included
    // An argument of 0, or one that is no number, leaves out the large list.
    const int gross = argc > 1 ? atoi(argv[1]) : 1000000;
    CoreFixture f;
    f.openAll();
    CreateAdressDatei(kDatei);
    // Fills the tables before the shared query opens, and keeps the same rows in memory for the
    // direct drawing.
    const QVector<Adresse> alle = fuellen();
    DM1->tblQAdresse1.setDatabaseName(QStringLiteral("ADRESSE"));
    DM1->tblQAdresse1.setRequestLive(true);
    DM1->tblQAdresse1.setSql(QStringLiteral("SELECT * FROM %1").arg(q(kDatei)));
    DM1->tblQAdresse1.open();
    const std::pair<db::Table*, const char*> begleiter[] = {{&DM1->tblNebenAdr2, "Nn"},
                                                            {&druckModul().tblDoku2, "do"},
                                                            {&druckModul().tblKontakt2, "ko"},
                                                            {&DM1->tblAdresse2, "zu"}};
    // Points the shared companion tables at those of the small file, such as Kundenzu and
    // KundenNn, which fuellen() has just written.
    for (auto [t, endung] : begleiter) {
        t->setDatabaseName(QStringLiteral("NEBENDAT"));
        t->setTableName(kDatei + QLatin1String(endung));
        t->open();
    }
    QDir().mkpath(f.path(QStringLiteral("formulare")));
    // Saved into the folder that drucken() names as its form folder, under the file names passed
    // to it below; the folder is created first.
    if (!report::saveProject(bench::adressListe(), f.path(QStringLiteral("formulare/liste.lst")), nullptr) ||
        !report::saveProject(etiketten(), f.path(QStringLiteral("formulare/etiketten.lbl")), nullptr))
        return 1;

    // Three rounds of program and baseline, the median run of each taken: a run of one or two seconds
    // swings by a third with the machine, and the first round also loads the fonts and the forms.
    struct Lauf {
        double s = 0;
        int seiten = 0;
        Cpu cpu;
    };
    // The arrays starting with l hold the program's runs, those starting with z the direct
    // drawing.
    std::array<Lauf, 3> lListe, lEtiketten, zListe, zEtiketten;
    QElapsedTimer t;
    for (size_t runde = 0; runde < 3; ++runde) {
        const QString pdfListe = f.path(QStringLiteral("liste.pdf"));
        // Drops the processor time used so far, so that the call after the print returns the share
        // of the print alone.
        cpuSeit();
        lListe[runde].s = drucken(f, 2, QStringLiteral("liste.lst"), pdfListe);
        lListe[runde].cpu = cpuSeit();
        // Pages are counted after time and processor time are taken, so reading the PDF back costs
        // the run nothing.
        lListe[runde].seiten = bench::pdfSeiten(pdfListe);
        const QString pdfEtiketten = f.path(QStringLiteral("etiketten.pdf"));
        lEtiketten[runde].s = drucken(f, 1, QStringLiteral("etiketten.lbl"), pdfEtiketten);
        lEtiketten[runde].seiten = bench::pdfSeiten(pdfEtiketten);
        // Page counts are divisors further on, and a failed print has a time of -1; either case
        // ends the program with exit code 1.
        if (lListe[runde].s < 0 || lEtiketten[runde].s < 0 || lListe[runde].seiten <= 0 ||
            lEtiketten[runde].seiten <= 0)
            return 1;

        cpuSeit();
        t.start();
        int naechste = 0;
        const int sListe = lListe[runde].seiten;
        // Takes its rows per page from the program's page count, rounded up: 250 pages for 10000
        // addresses make 40. The callback hands out one address per call and returns false once
        // all are drawn.
        zListe[runde].seiten = bench::listeDirekt(f.path(QStringLiteral("direkt-liste.pdf")),
                                                  (kAdressen + sListe - 1) / sListe, [&](QString* werte) {
                                                      if (naechste >= alle.size()) return false;
                                                      for (int c = 0; c < 9; ++c)
                                                          werte[c] = alle[naechste].werte[c];
                                                      ++naechste;
                                                      return true;
                                                  });
        zListe[runde].s = t.nsecsElapsed() / 1e9;
        zListe[runde].cpu = cpuSeit();
        t.restart();
        zEtiketten[runde].seiten = direktEtiketten(f.path(QStringLiteral("direkt-etiketten.pdf")), alle);
        zEtiketten[runde].s = t.nsecsElapsed() / 1e9;
    }
    // Sorts a copy by time and returns the whole middle run, so that its pages and processor time
    // belong to the time shown. The arrays keep their round order for the lines listing all three
    // runs.
    const auto median = [](std::array<Lauf, 3> l) {
        std::sort(l.begin(), l.end(), [](const Lauf& a, const Lauf& b) { return a.s < b.s; });
        return l[1];
    };
    const auto runs = [](const char* was, const std::array<Lauf, 3>& l) {
        std::printf("  %s runs: %.3f, %.3f, %.3f s\n", was, l[0].s, l[1].s, l[2].s);
    };

    const Lauf ml = median(lListe), me = median(lEtiketten), zl = median(zListe), ze = median(zEtiketten);
    std::printf("address print run, %d addresses (the median of three runs each)\n", kAdressen);
    bericht("list, 8 address columns and Sonstiges", ml.seiten, ml.s, zl.seiten, zl.s);
    runs("print run", lListe);
    runs("QPdfWriter", zListe);
    cpuBericht("list print run", ml.cpu);
    cpuBericht("list QPdfWriter", zl.cpu);
    bericht("labels, 3x8 sheet, four lines", me.seiten, me.s, ze.seiten, ze.s);
    runs("print run", lEtiketten);
    runs("QPdfWriter", zEtiketten);
    bench::Ziele ziele;
    // Compares seconds per page, as the two ways may need different numbers of pages: 2 s for 250
    // pages against 1 s for 200 is 8 ms against 5 ms, a ratio of 1.6.
    ziele.ratio(QStringLiteral("list"), (ml.s / ml.seiten) / (zl.s / zl.seiten));
    ziele.ratio(QStringLiteral("labels"), (me.s / me.seiten) / (ze.s / ze.seiten));
    // Comes after all rounds of the small file, because it turns the shared query and companion
    // tables to the large one and does not turn them back.
    if (gross > 0) grosseListe(f, gross, ziele);
    ziele.schluss();
    return 0;
}
