#pragma once
// The address list form of the print benchmarks (8 address columns and "Sonstiges", "Seite" in the
// header), its run through the real engine with the rows the engine placed counted, and QPdfWriter
// drawing the same texts at the same places as the baseline.
#include "PingFaden.h"
#include "core/DM1.h"
#include "platform/report/Engine.h"
#include "platform/report/Job.h"
#include "platform/report/Project.h"
#include "platform/ui/Modal.h"
#include "printing/DruckLaeufe.h"
#include "printing/Druckauftrag.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>

#include <functional>

#include <sqlite3.h>

namespace bench {

struct ListenSpalte {
    const char* titel;
    const char* name;
    double breite;
};
inline const ListenSpalte kListenSpalten[] = {
    {"Kd.-Nr.", "Kundennr.", 14}, {"Firma", "Firma1", 30},   {"Vorname", "Vorname", 18},
    {"Name", "Nachname", 22},     {"Straße", "Strasse", 28}, {"PLZ", "Plz", 11},
    {"Ort", "Ort", 20},           {"Telefon", "Fon1", 22},   {"Sonstiges", "Sonstiges", 25}};
constexpr double kListeLinks = 10, kListeOben = 20, kListeHoehe = 265;

inline report::Project adressListe() {
    report::Project p = report::newProject(report::ProjectType::List);
    report::ReportObject kopf;
    kopf.text = QStringLiteral("Adressliste - Seite {Seite}");
    kopf.rect = QRectF(kListeLinks, 8, 190, 8);
    kopf.font.size = 12;
    p.objects.append(kopf);
    report::ReportObject t;
    t.kind = report::ObjectKind::Table;
    t.rect = QRectF(kListeLinks, kListeOben, 190, kListeHoehe);
    t.font.size = 8;
    t.headerFont.size = 8;
    for (const ListenSpalte& s : kListenSpalten)
        t.columns.append({QString::fromUtf8(s.titel), u'{' + QString::fromUtf8(s.name) + u'}', s.breite,
                          report::Align::Left});
    p.objects.append(t);
    return p;
}

// The engine, counting the table rows it placed on pages.
struct ZaehlEngine : report::Engine {
    static inline qint64 zeilen = 0;
    static inline int seiten = 0;
    int printFields() override {
        const int rc = report::Engine::printFields();
        if (rc == report::kOk) ++zeilen;
        return rc;
    }
    int printEnd(int n) override {
        const int rc = report::Engine::printEnd(n);
        seiten = pagesPrinted();
        return rc;
    }
};
// While it lives, every job is a counting engine.
struct Zaehlen {
    report::JobFactory vorher;
    Zaehlen() {
        ZaehlEngine::zeilen = 0;
        ZaehlEngine::seiten = 0;
        vorher = report::setJobFactory([](int) { return std::make_unique<ZaehlEngine>(); });
    }
    ~Zaehlen() { report::setJobFactory(vorher); }
};

// The address list run over the listed addresses (tblQAdresse1) with its companion tables, as the
// print centre starts it; `formulare` holds liste.lst.
inline printing::PrintRunResult listenLauf(QWidget* fenster, const QString& formulare, int wort) {
    printing::Druckumgebung u;
    u.fenster = fenster;
    u.umfang = [] { return 0; };
    u.formularOrdner = formulare;
    druckcenter::OeffneNebenTabellen(true);
    const printing::PrintRunResult r = printing::DruckAdressen(u, wort, 2, QStringLiteral("liste.lst"));
    druckcenter::OeffneNebenTabellen(false);
    return r;
}

inline bool listeSpeichern(const QString& formulare) {
    QDir().mkpath(formulare);
    return report::saveProject(adressListe(), QDir(formulare).filePath(QStringLiteral("liste.lst")), nullptr);
}

// A run of the list with the option word (print or preview).
using Lauf = std::function<printing::PrintRunResult(int wort)>;

// The list printed into `pdf`; milliseconds, -1 when it did not finish.
inline double listeDrucken(const Lauf& lauf, const QString& pdf) {
    ui::testing::DialogScript dialoge;
    dialoge.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(pdf);
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    QElapsedTimer t;
    t.start();
    if (lauf(report::kPrintToPrinter) != printing::PrintRunResult::Done) return -1;
    return t.nsecsElapsed() / 1e6;
}

// The list as preview, closed once every page is laid out.
struct Vorschau {
    double fensterMs = -1;    // the window shown
    QSize fenster;            // at this size
    QSize ersteSeite;         // the first page's picture, in pixels
    double ersteSeiteMs = -1; // its first page painted on the screen
    double alleSeitenMs = -1; // the last page laid out
    double zuMs = -1;         // the preview closed, the run returned
    QString seiten;           // the page label at the end
    double cpuFensterMs = -1; // CPU of the window's thread until the first page was painted
    double cpuProzessMs = -1; // CPU of all threads until then
};
inline Vorschau listeVorschau(const Lauf& lauf) {
    Vorschau v;
    ui::testing::DialogScript dialoge;
    dialoge.on(QStringLiteral("PrintOptionsDialog"),
               [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click(); });
    QElapsedTimer t;
    // The window's showing comes before any page is drawn; the page counts once its picture is painted.
    struct Erste : QObject {
        std::function<void(QWidget*)> gezeigt, gemalt;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("PreviewWindow") && gezeigt) {
                gezeigt(static_cast<QWidget*>(o));
                gezeigt = nullptr;
            }
            if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("PreviewCanvas") && gemalt &&
                !static_cast<QLabel*>(o)->pixmap().isNull()) {
                gemalt(static_cast<QWidget*>(o));
                gemalt = nullptr;
            }
            return false;
        }
    } filter;
    filter.gezeigt = [&](QWidget* w) {
        v.fensterMs = t.nsecsElapsed() / 1e6;
        v.fenster = w->size();
    };
    double cpuFenster = 0, cpuProzess = 0;
    // BV_VORSCHAU_NUR_ERSTE=1 closes the preview once its first page is painted (for profiles of the
    // first page: the later figures then count nothing).
    const bool nurErste = qEnvironmentVariableIntValue("BV_VORSCHAU_NUR_ERSTE") > 0;
    filter.gemalt = [&](QWidget* canvas) {
        v.ersteSeiteMs = t.nsecsElapsed() / 1e6;
        v.ersteSeite = static_cast<QLabel*>(canvas)->pixmap().size();
        v.cpuFensterMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuFenster;
        v.cpuProzessMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuProzess;
        if (nurErste)
            if (QWidget* f = QApplication::activeModalWidget())
                if (f->objectName() == QLatin1String("PreviewWindow"))
                    QMetaObject::invokeMethod(f, "reject", Qt::QueuedConnection);
    };
    qApp->installEventFilter(&filter);
    dialoge.on(QStringLiteral("PreviewWindow"), [&](QDialog* d) {
        v.alleSeitenMs = t.nsecsElapsed() / 1e6;
        if (QLabel* l = d->findChild<QLabel*>(QStringLiteral("LblSeiten1"))) v.seiten = l->text();
        d->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    cpuFenster = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    cpuProzess = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    t.start();
    lauf(report::kPrintToPreview);
    v.zuMs = t.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&filter);
    return v;
}

// QPdfWriter drawing the list: `zeile` fills the nine texts of the next row and returns false after
// the last. Returns the pages written.
inline int listeDirekt(const QString& pdf, int zeilenJeSeite, const std::function<bool(QString*)>& zeile) {
    QPdfWriter w(pdf);
    w.setResolution(600);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    const double dpmm = 600 / 25.4;
    const auto mm = [&](double x, double y, double b, double h) {
        return QRectF(x * dpmm, y * dpmm, b * dpmm, h * dpmm);
    };
    QFont kopf(QStringLiteral("DejaVu Sans"));
    kopf.setPointSizeF(12);
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPointSizeF(8);
    QFont fett = text;
    fett.setBold(true);
    const double h = QFontMetricsF(text, &w).lineSpacing() / dpmm;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
    QString werte[9];
    bool weiter = zeile(werte);
    int seiten = 0;
    while (weiter) {
        if (seiten++) w.newPage();
        p.setFont(kopf);
        p.drawText(mm(kListeLinks, 8, 190, 8), flags, QStringLiteral("Adressliste - Seite %1").arg(seiten));
        p.setFont(fett);
        double x = kListeLinks;
        for (const ListenSpalte& sp : kListenSpalten) {
            p.drawText(mm(x + 1, kListeOben, sp.breite - 2, h), flags, QString::fromUtf8(sp.titel));
            x += sp.breite;
        }
        p.setFont(text);
        double y = kListeOben + 1 + h;
        for (int i = 0; i < zeilenJeSeite && weiter; ++i) {
            double cx = kListeLinks;
            for (int c = 0; c < 9; ++c) {
                p.drawText(mm(cx + 1, y, kListenSpalten[c].breite - 2, h), flags, werte[c]);
                cx += kListenSpalten[c].breite;
            }
            y += h;
            p.drawLine(QPointF(kListeLinks * dpmm, y * dpmm), QPointF((kListeLinks + 190) * dpmm, y * dpmm));
            weiter = zeile(werte);
        }
    }
    return seiten;
}

// pdfinfo's page count of a PDF, 0 when it cannot tell.
inline int pdfSeiten(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(120000);
    for (const QString& z : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (z.startsWith(QLatin1String("Pages:"))) return z.mid(6).trimmed().toInt();
    return 0;
}

// pdftotext's text of one page.
inline QString pdfSeitenText(const QString& pdf, int seite) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(seite), QStringLiteral("-l"),
                                          QString::number(seite), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A print of the list: the rows and pages the engine placed, the PDF's pages (pdfinfo) and whether
// the last row stands on its last page.
struct Gedruckt {
    double ms = -1; // -1: the run did not finish
    qint64 zeilen = 0;
    int seitenEngine = 0;
    int seitenPdf = 0;
    bool letzteDa = false;
    bool vollstaendig(qint64 gelistet) const {
        return ms >= 0 && zeilen == gelistet && letzteDa && seitenPdf == seitenEngine;
    }
};
// The list printed into `pdf`, the rows and pages the engine placed counted.
inline Gedruckt listeDruckenGezaehlt(const Lauf& lauf, const QString& pdf) {
    Gedruckt g;
    Zaehlen zaehlen;
    g.ms = listeDrucken(lauf, pdf);
    g.zeilen = ZaehlEngine::zeilen;
    g.seitenEngine = ZaehlEngine::seiten;
    return g;
}
// The printed file's pages and its last row looked up, then the file removed: the benchmark's own
// work, which waits for pdftotext and frees a file of many megabytes, so it is measured apart from the
// print.
inline void pruefeGedruckt(Gedruckt& g, const QString& pdf, const QString& letzte) {
    g.seitenPdf = pdfSeiten(pdf);
    const QString text = g.seitenPdf > 0 ? pdfSeitenText(pdf, g.seitenPdf) : QString();
    g.letzteDa = text.contains(letzte);
    // What the last page shows instead, for the one who looks into it.
    if (!g.letzteDa) fprintf(stderr, "last page of %s:\n%s\n", qPrintable(pdf), qPrintable(text));
    QFile::remove(pdf);
}

// QPdfWriter drawing the list from the nine text columns of `st` (stepped to its end) into a file
// that is removed afterwards. Milliseconds; the pages written in `seiten`.
inline double listeDirektAus(sqlite3_stmt* st, const QString& pdf, int zeilenJeSeite, int* seiten = nullptr) {
    QElapsedTimer t;
    t.start();
    const int n = listeDirekt(pdf, zeilenJeSeite, [st](QString* werte) {
        if (sqlite3_step(st) != SQLITE_ROW) return false;
        for (int c = 0; c < 9; ++c)
            werte[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        return true;
    });
    const double ms = t.nsecsElapsed() / 1e6;
    if (seiten) *seiten = n;
    QFile::remove(pdf);
    return ms;
}

} // namespace bench
