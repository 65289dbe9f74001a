// The address print run over 10,000 addresses (supplement rows for half, secondary addresses for a
// quarter) through the real report engine into PDF: a list of 8 address columns and "Sonstiges" with
// "Seite" in its header, and a 3x8 label sheet with four lines per label. Each against QPdfWriter drawing
// the same texts at the same places; prints times, pages per second and the ratios (target: at most 2).
// Then the list as preview: time to its first page and memory.

#include "BenchData.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/report/Job.h"
#include "platform/report/Project.h"
#include "platform/ui/Modal.h"
#include "printing/DruckLaeufe.h"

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

#include <cstdio>

namespace {

constexpr int kAdressen = 10000;
const QString kDatei = QStringLiteral("Kunden");

struct Spalte {
    const char* titel;
    const char* name;
    double breite;
};
const Spalte kSpalten[] = {
    {"Kd.-Nr.", "Kundennr.", 14}, {"Firma", "Firma1", 30},   {"Vorname", "Vorname", 18},
    {"Name", "Nachname", 22},     {"Straße", "Strasse", 28}, {"PLZ", "Plz", 11},
    {"Ort", "Ort", 20},           {"Telefon", "Fon1", 22},   {"Sonstiges", "Sonstiges", 25}};
constexpr double kLinks = 10, kTabelleOben = 20, kTabelleHoehe = 265;
const QRectF kEtikettText(3, 3, 58, 28);

struct Adresse {
    QString werte[9];
};

QString q(const QString& n) {
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Realistic German addresses, the same for both ways of printing.
QVector<Adresse> fuellen() {
    using namespace bench;
    QVector<Adresse> alle;
    QRandomGenerator rng(7);
    db::Database& a = *db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database& n = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    db::Database::Transaction ta(a);
    db::Database::Transaction tn(n);
    for (int i = 1; i <= kAdressen; ++i) {
        const QString vor = QString::fromUtf8(kFirstNames[rng.bounded(int(count(kFirstNames)))]);
        const QString name = QString::fromUtf8(kLastNames[rng.bounded(int(count(kLastNames)))]);
        const QString ort = QString::fromUtf8(kTowns[rng.bounded(int(count(kTowns)))]);
        Adresse x;
        x.werte[0] = QString::number(100000 + i);
        x.werte[1] = name + (i % 3 ? QStringLiteral(" GmbH") : QStringLiteral(" & Söhne KG"));
        x.werte[2] = vor;
        x.werte[3] = name;
        x.werte[4] = QStringLiteral("Hauptstraße %1").arg(1 + i % 180);
        x.werte[5] = QString::number(10000 + rng.bounded(89999));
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
        if (i % 2)
            n.exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Notiz) VALUES (?, ?)").arg(q(kDatei + "zu")),
                   {}, {i, x.werte[8]});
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

report::Project liste() {
    report::Project p = report::newProject(report::ProjectType::List);
    report::ReportObject kopf;
    kopf.text = QStringLiteral("Adressliste - Seite {Seite}");
    kopf.rect = QRectF(kLinks, 8, 190, 8);
    kopf.font.size = 12;
    p.objects.append(kopf);
    report::ReportObject t;
    t.kind = report::ObjectKind::Table;
    t.rect = QRectF(kLinks, kTabelleOben, 190, kTabelleHoehe);
    t.font.size = 8;
    t.headerFont.size = 8;
    for (const Spalte& s : kSpalten)
        t.columns.append({QString::fromUtf8(s.titel), u'{' + QString::fromUtf8(s.name) + u'}', s.breite,
                          report::Align::Left});
    p.objects.append(t);
    return p;
}

report::Project etiketten() {
    report::Project p = report::newProject(report::ProjectType::Label);
    report::ReportObject o;
    o.text = QStringLiteral("{Firma1}\n{Vorname-Name}\n{Strasse}\n{Plz} {Ort}");
    o.rect = kEtikettText;
    o.font.size = 9;
    p.objects.append(o);
    return p;
}

int seitenVon(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& z : out.split(u'\n'))
        if (z.startsWith(QLatin1String("Pages:"))) return z.mid(6).trimmed().toInt();
    return 0;
}

struct Schreiber {
    QPdfWriter w;
    QPainter p;
    double dpmm = 600 / 25.4;
    explicit Schreiber(const QString& pdf) : w(pdf) {
        w.setResolution(600);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        p.begin(&w);
    }
    QRectF mm(double x, double y, double b, double h) const {
        return QRectF(x * dpmm, y * dpmm, b * dpmm, h * dpmm);
    }
};

int direktListe(const QString& pdf, const QVector<Adresse>& alle, int zeilenJeSeite) {
    Schreiber s(pdf);
    QFont kopf(QStringLiteral("DejaVu Sans"));
    kopf.setPointSizeF(12);
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPointSizeF(8);
    QFont fett = text;
    fett.setBold(true);
    const double h = QFontMetricsF(text, &s.w).lineSpacing() / s.dpmm;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
    int seiten = 0;
    for (int r = 0; r < alle.size(); r += zeilenJeSeite) {
        if (seiten++) s.w.newPage();
        s.p.setFont(kopf);
        s.p.drawText(s.mm(kLinks, 8, 190, 8), flags, QStringLiteral("Adressliste - Seite %1").arg(seiten));
        s.p.setFont(fett);
        double x = kLinks;
        for (const Spalte& sp : kSpalten) {
            s.p.drawText(s.mm(x + 1, kTabelleOben, sp.breite - 2, h), flags, QString::fromUtf8(sp.titel));
            x += sp.breite;
        }
        s.p.setFont(text);
        double y = kTabelleOben + 1 + h;
        for (int i = r; i < std::min(int(alle.size()), r + zeilenJeSeite); ++i) {
            double cx = kLinks;
            for (int c = 0; c < 9; ++c) {
                s.p.drawText(s.mm(cx + 1, y, kSpalten[c].breite - 2, h), flags, alle[i].werte[c]);
                cx += kSpalten[c].breite;
            }
            y += h;
            s.p.drawLine(QPointF(kLinks * s.dpmm, y * s.dpmm), QPointF((kLinks + 190) * s.dpmm, y * s.dpmm));
        }
    }
    return seiten;
}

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
        if (platz == 0 && seiten++) s.w.newPage();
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
    if (printing::DruckAdressen(u, report::kPrintToPrinter, typ, datei) != printing::PrintRunResult::Done)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

long kilobytes(const char* feld) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith(feld)) return z.mid(int(qstrlen(feld))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The list as preview: seconds until the window shows its first page, until the last page is laid out,
// and the memory at its peak and after the preview closed.
void vorschau(CoreFixture& f) {
    ui::testing::DialogScript dialoge;
    dialoge.on(QStringLiteral("PrintOptionsDialog"),
               [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click(); });
    QElapsedTimer t;
    double erste = -1, letzte = -1;
    QString seiten;
    struct Erste : QObject {
        std::function<void()> gezeigt;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("PreviewWindow") && gezeigt) {
                gezeigt();
                gezeigt = nullptr;
            }
            return false;
        }
    } filter;
    filter.gezeigt = [&] { erste = t.nsecsElapsed() / 1e9; };
    qApp->installEventFilter(&filter);
    dialoge.on(QStringLiteral("PreviewWindow"), [&](QDialog* d) {
        letzte = t.nsecsElapsed() / 1e9;
        seiten = d->findChild<QLabel*>(QStringLiteral("LblSeiten1"))->text();
        d->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    printing::Druckumgebung u;
    u.formularOrdner = f.path(QStringLiteral("formulare"));
    const long vorher = kilobytes("VmRSS:");
    t.start();
    printing::DruckAdressen(u, report::kPrintToPreview, 2, QStringLiteral("liste.lst"));
    const double zu = t.nsecsElapsed() / 1e9;
    std::printf(
        "list preview: first page shown after %.3f s, all pages (%s) after %.3f s, closed after %.3f s\n",
        erste, qPrintable(seiten), letzte, zu);
    std::printf("  memory: %ld kB before, %ld kB peak, %ld kB after closing\n", vorher, kilobytes("VmHWM:"),
                kilobytes("VmRSS:"));
}

void bericht(const char* was, int seitenLauf, double lauf, int seitenDirekt, double direkt) {
    std::printf("%s\n", was);
    std::printf("  print run: %4d pages in %.3f s = %.1f pages/s\n", seitenLauf, lauf, seitenLauf / lauf);
    std::printf("  QPdfWriter: %4d pages in %.3f s = %.1f pages/s\n", seitenDirekt, direkt,
                seitenDirekt / direkt);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CoreFixture f;
    f.openAll();
    CreateAdressDatei(kDatei);
    const QVector<Adresse> alle = fuellen();
    DM1->tblQAdresse1.setDatabaseName(QStringLiteral("ADRESSE"));
    DM1->tblQAdresse1.setRequestLive(true);
    DM1->tblQAdresse1.setSql(QStringLiteral("SELECT * FROM %1").arg(q(kDatei)));
    DM1->tblQAdresse1.open();
    const std::pair<db::Table*, const char*> begleiter[] = {{&DM1->tblNebenAdr2, "Nn"},
                                                            {&DM1->tblDoku2, "do"},
                                                            {&DM1->tblKontakt2, "ko"},
                                                            {&DM1->tblAdresse2, "zu"}};
    for (auto [t, endung] : begleiter) {
        t->setDatabaseName(QStringLiteral("NEBENDAT"));
        t->setTableName(kDatei + QLatin1String(endung));
        t->open();
    }
    QDir().mkpath(f.path(QStringLiteral("formulare")));
    if (!report::saveProject(liste(), f.path(QStringLiteral("formulare/liste.lst")), nullptr) ||
        !report::saveProject(etiketten(), f.path(QStringLiteral("formulare/etiketten.lbl")), nullptr))
        return 1;

    const QString pdfListe = f.path(QStringLiteral("liste.pdf"));
    const double lListe = drucken(f, 2, QStringLiteral("liste.lst"), pdfListe);
    const int sListe = seitenVon(pdfListe);
    const QString pdfEtiketten = f.path(QStringLiteral("etiketten.pdf"));
    const double lEtiketten = drucken(f, 1, QStringLiteral("etiketten.lbl"), pdfEtiketten);
    const int sEtiketten = seitenVon(pdfEtiketten);
    if (lListe < 0 || lEtiketten < 0 || sListe <= 0 || sEtiketten <= 0) return 1;

    QElapsedTimer t;
    t.start();
    const int dListe =
        direktListe(f.path(QStringLiteral("direkt-liste.pdf")), alle, (kAdressen + sListe - 1) / sListe);
    const double zListe = t.nsecsElapsed() / 1e9;
    t.restart();
    const int dEtiketten = direktEtiketten(f.path(QStringLiteral("direkt-etiketten.pdf")), alle);
    const double zEtiketten = t.nsecsElapsed() / 1e9;

    std::printf("address print run, %d addresses\n", kAdressen);
    bericht("list, 8 address columns and Sonstiges", sListe, lListe, dListe, zListe);
    bericht("labels, 3x8 sheet, four lines", sEtiketten, lEtiketten, dEtiketten, zEtiketten);
    std::printf("ratio list: %.2f\n", (lListe / sListe) / (zListe / dListe));
    std::printf("ratio labels: %.2f\n", (lEtiketten / sEtiketten) / (zEtiketten / dEtiketten));
    vorschau(f);
    return 0;
}
