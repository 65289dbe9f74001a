// Exporting a table: every format read back over one table of values; a cancel leaves no file and an
// older one untouched.
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Datenbanken.h"
#include "exchange/DatenExport.h"
#include "exchange/DatenImport.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"

#include <QProcess>
#include <QtTest>

namespace {

// The order matters: it fixes the columns of the export and the positions read back by the
// comparison query.
const QStringList kSpalten{"Name", "Ort", "Umsatz", "KdLfdnr", "GebDat", "LTKontakt", "SBrief"};

// Opens the databases and fills "kunden" with two rows chosen to be awkward. The first has a
// semicolon, quotes and a line break inside values; the second has markup characters, a negative
// amount below one and several NULLs. The pointer refers to a database owned by the fixture, so it
// is valid only as long as this struct lives.
struct Umgebung {
    CoreFixture f;
    db::Database* adressen = nullptr;
    Umgebung() {
        f.openAll();
        CreateAdressDatei(QStringLiteral("kunden"));
        adressen = &f.dbs->TdbDatabase5;
        adressen->exec(R"(INSERT INTO kunden (Name, Ort, Umsatz, KdLfdnr, GebDat, LTKontakt, SBrief)
                          VALUES ('Müller; "Sohn"', 'Zeile1
Zeile2', 1234.5, 1234, '2024-12-31', '14:30:00', 1),
                                 ('<b>Meier</b>', NULL, -0.5, NULL, NULL, NULL, 0))");
    }
    QString lies(const QString& pfad) {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
};

// True while this process holds a file whose name contains `name` open (exported or a temporary).
bool offen(const QString& name) {
    // Linux lists each open descriptor of the process as a link to its file. The link of a file
    // deleted while open still carries the old name, so a forgotten temporary is found too.
    // Without /proc the list is empty and the answer is false.
    for (const QFileInfo& fd :
         QDir("/proc/self/fd")
             .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().contains(name)) return true;
    return false;
}

// Reports a cancel from the very first query, so an export stops at its earliest chance.
class AbbruchSofort : public db::Progress {
public:
    void step(qint64, qint64) override {}
    bool cancelled() override { return true; }
};

} // namespace

// The tests call the export functions directly, without dialogs. The first compares contents
// format by format, the other two check that a stopped or refused export leaves the folder as it
// was.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void formateZurueckgelesen() {
        Umgebung u;
        const QString csv = u.f.path("a.csv");
        auto r = austausch::exportieren(*u.adressen, "kunden", kSpalten, csv, exchange::ExportFormat::Csv,
                                        nullptr);
        QCOMPARE(r.rows, 2);
        // Values with a separator, a quote or a line break are quoted and inner quotes doubled.
        // The line break inside a value stays \n while records end in \r\n. Numbers and dates take
        // the German form, 1234.5 becoming 1.234,50, and NULL becomes an empty field.
        QCOMPARE(
            u.lies(csv),
            QString("\uFEFFName;Ort;Umsatz;KdLfdnr;GebDat;LTKontakt;SBrief\r\n"
                    "\"Müller; \"\"Sohn\"\"\";\"Zeile1\nZeile2\";1.234,50;1.234;31.12.2024;14:30;true\r\n"
                    "<b>Meier</b>;;-0,50;;;;false\r\n"));
        // The file reads back through the import into a second file, value for value.
        CreateAdressDatei("zurueck");
        austausch::ImportQuelle q{csv, {}};
        const auto e = austausch::importieren(*u.adressen, "zurueck", q, kSpalten, nullptr);
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        // NULL is written out as a word so that it cannot pass for an empty text, and ordering by
        // rowid compares the rows in the order they were inserted.
        auto zeilen = [&](const QString& t) {
            QStringList aus;
            db::RowStream s(*u.adressen,
                            "SELECT " + kSpalten.join(',') + " FROM \"" + t + "\" ORDER BY rowid");
            while (s.next()) {
                QStringList z;
                for (int i = 0; i < kSpalten.size(); ++i)
                    z << (s.isNull(i) ? "NULL" : s.asString(i));
                aus << z.join('|');
            }
            return aus;
        };
        QCOMPARE(zeilen("zurueck"), zeilen("kunden"));

        const QString txt = u.f.path("a.txt");
        austausch::exportieren(*u.adressen, "kunden", {"Name", "Umsatz", "SBrief"}, txt,
                               exchange::ExportFormat::Text, nullptr);
        const QStringList linien = u.lies(txt).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(linien.size(), 3);
        // The text format pads to fixed widths and does not quote. The name has 14 characters and
        // gets 46 blanks on the right to fill 60; the amount has 8 and gets 12 on the left to fill
        // 20; the boolean fills 6.
        QCOMPARE(linien[1], QString("Müller; \"Sohn\"").leftJustified(60) + " " +
                                QString("1.234,50").rightJustified(20) + " true  ");

        const QString html = u.f.path("a.html");
        austausch::exportieren(*u.adressen, "kunden", kSpalten, html, exchange::ExportFormat::Html, nullptr);
        // Markup in values is escaped, while a line break in a value turns into a real <br> tag;
        // numbers are aligned to the right.
        QVERIFY(u.lies(html).contains("<td>&lt;b&gt;Meier&lt;/b&gt;</td>"));
        QVERIFY(u.lies(html).contains("<td>Zeile1<br>Zeile2</td>"));
        QVERIFY(u.lies(html).contains("<td align=\"right\">1.234,50</td>"));

        const QString sqlite = u.f.path("a.sqlite");
        austausch::exportieren(*u.adressen, "kunden", kSpalten, sqlite, exchange::ExportFormat::Sqlite,
                               nullptr);
        // The export must have closed its own connection before the file is opened again as a
        // database.
        QVERIFY(!offen("a.sqlite"));
        db::Database aus;
        aus.setLocation(sqlite);
        aus.open(true);
        QCOMPARE(aus.tableNames(), QStringList{"EXPORT_TABLE"});
        // Unlike the text formats, this one keeps the stored values: a plain number and an ISO
        // date.
        QCOMPARE(aus.scalar("SELECT Umsatz FROM EXPORT_TABLE ORDER BY rowid LIMIT 1").toDouble(), 1234.5);
        QCOMPARE(aus.scalar("SELECT GebDat FROM EXPORT_TABLE ORDER BY rowid LIMIT 1").toString(),
                 "2024-12-31");
        QCOMPARE(aus.rowCount("EXPORT_TABLE"), 2);
        aus.close();

        const QString xlsx = u.f.path("a.xlsx");
        r = austausch::exportieren(*u.adressen, "kunden", kSpalten, xlsx, exchange::ExportFormat::Xlsx,
                                   nullptr);
        QCOMPARE(r.rows, 2);
        QProcess unzip;
        // The option -p writes both parts one after the other to standard output, so a single
        // string covers the sheet and the workbook.
        unzip.start("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml", "xl/workbook.xml"});
        // The skip leaves the function, so all checks below run only where unzip works.
        if (!unzip.waitForFinished() || unzip.exitCode() != 0) QSKIP("unzip is missing");
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY(xml.contains("name=\"Sheet 1\""));
        // &P and &N are the spreadsheet codes for page number and page count; within XML their
        // ampersands must be escaped.
        QVERIFY(xml.contains("Page &amp;P of &amp;N"));
        QVERIFY(xml.contains("<v>1234.5</v>"));    // a number cell
        // The serial counts days from 30.12.1899, which makes 31.12.2024 day 45657.
        QVERIFY(xml.contains("<v>45657</v>"));     // 31.12.2024 as a date serial
        QVERIFY(xml.contains("t=\"b\"><v>1</v>")); // a boolean cell
        QVERIFY(xml.contains("Zeile1\nZeile2"));
        // No hidden temporary named after the target may remain beside it. The earlier exports
        // share the base name "a", so this covers them as well.
        QVERIFY(QDir(u.f.path(".")).entryList({".a.*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

    void abbruchLaesstAlteDateiStehen_data() {
        QTest::addColumn<int>("format");
        // The format travels as an int, which QFETCH can read without a metatype declaration, and
        // is cast back in the test.
        for (auto f :
             {exchange::ExportFormat::Csv, exchange::ExportFormat::Text, exchange::ExportFormat::Html,
              exchange::ExportFormat::Xlsx, exchange::ExportFormat::Sqlite})
            QTest::newRow(qPrintable(exchange::suffixOf(f))) << int(f);
    }
    void abbruchLaesstAlteDateiStehen() {
        QFETCH(int, format);
        Umgebung u;
        const QString pfad = u.f.path("alt.dat");
        const QString neu = u.f.path("neu.dat");
        {
            // The inner scope closes the file, so its bytes are on disk before the export starts
            // and the check for open handles does not find this one.
            QFile f(pfad);
            f.open(QIODevice::WriteOnly);
            f.write("alt");
        }
        AbbruchSofort abbruch;
        // The first path already holds a file and the second does not, so one run covers both
        // promises for each format.
        for (const QString& p : {pfad, neu}) {
            const auto r = austausch::exportieren(*u.adressen, "kunden", {}, p,
                                                  exchange::ExportFormat(format), &abbruch);
            QVERIFY(r.cancelled);
            // The match is by part of the name, so a temporary whose name contains that of the
            // target counts as well.
            QVERIFY(!offen(QFileInfo(p).fileName()));
        }
        QCOMPARE(u.lies(pfad), "alt");
        QVERIFY(!QFile::exists(neu));
        // Hidden files are included, so a leftover temporary would make the list longer than the
        // one old file.
        QCOMPARE(QDir(u.f.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"alt.dat"});
    }

    void zuVieleZeilenFuerEinBlatt() {
        class Viele : public exchange::ExportRows {
        public:
            // One row more than a sheet can take below its header: 1,048,576 lines minus one leave
            // 1,048,575. next() delivers nothing, so the refusal has to come from the announced
            // count alone.
            qint64 count() const override { return exchange::kXlsxMaxDataRows + 1; }
            bool next(QVariantList&) override { return false; }
        } viele;
        QTemporaryDir d;
        try {
            exchange::writeExport(d.filePath("x.xlsx"), exchange::ExportFormat::Xlsx, {{"A"}}, viele,
                                  nullptr);
            QFAIL("no error");
        } catch (const exchange::ExportError& e) {
            QVERIFY(e.message.contains("höchstens 1.048.575 Zeilen"));
        }
        // The error must leave neither the target nor a hidden temporary in the folder.
        QVERIFY(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
