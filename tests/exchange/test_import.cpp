// Importing files into the main table of an address file: the readers' forms, mapping, values in the
// program's forms, faults named by line and column with nothing written, cancel, and random input.
#include "Dateibaum.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Datenbanken.h"
#include "core/FremdeDefinition.h"
#include "exchange/DatenImport.h"
#include "platform/archive/Archive.h"
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/exchange/Export.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <sys/stat.h>
#include <thread>

namespace {

using dateibaum::schreibe;

// The rows of the table as "a|b|c" over the given fields, in the order written.
QStringList zeilen(db::Database& d, const QString& tabelle, const QString& felder) {
    QStringList aus;
    db::RowStream s(d, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(felder, tabelle));
    const int n = int(felder.count(QLatin1Char(',')) + 1);
    while (s.next()) {
        QStringList z;
        for (int i = 0; i < n; ++i)
            z << (s.isNull(i) ? QStringLiteral("NULL") : s.asString(i));
        aus << z.join(QLatin1Char('|'));
    }
    return aus;
}

struct Umgebung {
    CoreFixture f;
    db::Database* adressen = nullptr;
    static austausch::ImportLauf stapelVon(int n) {
        austausch::ImportLauf l;
        l.stapel = n;
        return l;
    }
    Umgebung() {
        f.openAll();
        CreateAdressDatei(QStringLiteral("kunden"));
        adressen = &f.dbs->TdbDatabase5;
    }
    austausch::ImportErgebnis importiere(const QByteArray& inhalt, exchange::TextFormat format = {},
                                         db::Progress* p = nullptr,
                                         austausch::ImportLauf lauf = stapelVon(2000)) {
        const QString pfad = f.path(QStringLiteral("import.csv"));
        QFile::remove(pfad);
        QFile file(pfad);
        file.open(QIODevice::WriteOnly);
        file.write(inhalt);
        file.close();
        austausch::ImportQuelle q{pfad, format};
        // A file whose header cannot be read is refused by the import itself.
        QStringList zuordnung{QStringLiteral("Name")};
        try {
            auto quelle = austausch::oeffneQuelle(q);
            zuordnung = austausch::zuordnen(quelle->header(), format.headerRow,
                                            austausch::importFelder(*adressen, QStringLiteral("kunden")));
        } catch (const exchange::ReadError&) {
        }
        return austausch::importieren(*adressen, QStringLiteral("kunden"), q, zuordnung, p, lauf);
    }
    qint64 anzahl() { return adressen->rowCount(QStringLiteral("kunden")); }
};

// The entries of a small workbook as spreadsheet programs write it: shared texts, a date style, a gap in
// the rows. Each may be replaced to damage it.
QMap<QString, QByteArray> arbeitsmappe() {
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="Adressen" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml",
         "<sst><si><t>Name</t></si><si><t>GebDat</t></si><si><r><t>Mül</t></r><r><t>ler</t></r></si>"
         "<si><t>Umsatz</t></si><si><t>SBrief</t></si></sst>"},
        {"xl/styles.xml", R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>
              <cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData>
              <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>3</v></c><c r="D1" t="s"><v>4</v></c></row>
              <row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" s="1"><v>45657</v></c><c r="C2"><v>1234.5</v></c><c r="D2" t="b"><v>1</v></c></row>
              <row r="4"><c r="A4" t="inlineStr"><is><t>Meier</t></is></c><c r="D4" t="b"><v>0</v></c></row>
              </sheetData></worksheet>)"},
    };
}

// Packs the entries into an xlsx file at `pfad`.
void packe(const QMap<QString, QByteArray>& eintraege, const QString& pfad) {
    QTemporaryDir d;
    for (auto it = eintraege.begin(); it != eintraege.end(); ++it) {
        QDir(d.path()).mkpath(QFileInfo(it.key()).path());
        schreibe(d.filePath(it.key()), it.value());
    }
    QFile::remove(pfad);
    archive::writeFolder(d.path(), pfad);
}

// A workbook whose sheet unpacks to about `megabytes` MB from a small file: a header row of shared
// texts, then rows of inline texts. At row `schlecht` (0: none) a cell refers to a text the workbook
// lacks.
QString grosseArbeitsmappe(const QString& ordner, int megabytes, int schlecht = 0) {
    QTemporaryDir d;
    auto teil = [&](const QString& name, const QByteArray& inhalt) {
        QDir(d.path()).mkpath(QFileInfo(name).path());
        QFile f(d.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
    };
    const auto m = arbeitsmappe();
    for (const char* name :
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"})
        teil(name, m.value(name));
    teil("xl/sharedStrings.xml", "<sst><si><t>Name</t></si><si><t>Ort</t></si></sst>");
    QDir(d.path()).mkpath("xl/worksheets");
    QFile blatt(d.filePath("xl/worksheets/sheet1.xml"));
    blatt.open(QIODevice::WriteOnly);
    blatt.write(
        R"(<worksheet><dimension ref="A1:B9"/><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)");
    QByteArray puffer;
    for (qint64 r = 2; blatt.size() + puffer.size() < qint64(megabytes) * 1024 * 1024; ++r) {
        const QByteArray n = QByteArray::number(r);
        puffer += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Name " + n +
                  "</t></is></c>" +
                  (r == schlecht ? "<c r=\"B" + n + "\" t=\"s\"><v>7</v></c>"
                                 : "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>Köln</t></is></c>") +
                  "</row>";
        if (puffer.size() > (1 << 20)) {
            blatt.write(puffer);
            puffer.clear();
        }
    }
    blatt.write(puffer + "</sheetData></worksheet>");
    blatt.close();
    const QString pfad = QDir(ordner).filePath("gross.xlsx");
    QFile::remove(pfad);
    archive::writeFolder(d.path(), pfad);
    return pfad;
}

// The process's peak memory in MB since the last reset.
double spitzeMb() {
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmHWM:")) return z.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    return 0;
}
bool spitzeZuruecksetzen() {
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
double jetztMb() {
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmRSS:")) return z.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    return 0;
}

// Cancels at its first question.
class SofortAbbrechen : public db::Progress {
public:
    void step(qint64, qint64) override {}
    bool cancelled() override { return true; }
};

// Cancels once the writing has reached `ab` rows.
class AbbruchBeim : public db::Progress {
public:
    AbbruchBeim(qint64 ab, qint64 gesamt) : m_ab(ab), m_gesamt(gesamt) {}
    void step(qint64 done, qint64 total) override {
        if (total == m_gesamt) m_done = done;
    }
    bool cancelled() override { return m_done >= m_ab; }

private:
    qint64 m_ab, m_gesamt, m_done = -1;
};

// Cancels at its `frage`-th question once the writing has begun (its first report of `gesamt` rows).
class AbbruchBeiFrage : public db::Progress {
public:
    AbbruchBeiFrage(int frage, qint64 gesamt) : m_frage(frage), m_gesamt(gesamt) {}
    void step(qint64, qint64 total) override {
        if (total == m_gesamt) m_schreibt = true;
    }
    bool cancelled() override { return m_schreibt && ++m_gefragt >= m_frage; }

private:
    int m_frage, m_gefragt = 0;
    qint64 m_gesamt;
    bool m_schreibt = false;
};

} // namespace

class TestImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void dateien_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<char>("trenner");
        QTest::addColumn<int>("kodierung");
        QTest::addColumn<bool>("kopf");
        QTest::addColumn<QString>("felder");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<qint64>("gekuerzt");
        const int utf8 = int(exchange::Encoding::Utf8), cp1252 = int(exchange::Encoding::Windows1252);
        QTest::newRow("semikolon, Kopf in anderer Schreibung")
            << QByteArray("name;ORT\r\nMüller;Köln\r\nMeier;Bonn\r\n") << ';' << utf8 << true << "Name, Ort"
            << QStringList{"Müller|Köln", "Meier|Bonn"} << qint64(0);
        QTest::newRow("Komma, Tab") << QByteArray("Name\tOrt\nA,B\tC\n") << '\t' << utf8 << true
                                    << "Name, Ort" << QStringList{"A,B|C"} << qint64(0);
        QTest::newRow("Anführung mit ; und Zeilenumbruch")
            << QByteArray("Name;Ort\n\"Meier; Co\";\"Zeile1\nZeile2 \"\"x\"\"\"\n") << ';' << utf8 << true
            << "Name, Ort" << QStringList{"Meier; Co|Zeile1\nZeile2 \"x\""} << qint64(0);
        QTest::newRow("BOM vor Windows-1252-Wahl")
            << QByteArray("\xEF\xBB\xBFName;Ort\nÄrger;Öhringen\n") << ';' << cp1252 << true << "Name, Ort"
            << QStringList{"Ärger|Öhringen"} << qint64(0);
        QTest::newRow("Windows-1252") << QByteArray("Name;Ort\n\xC4rger \x80;M\xFCnchen\n") << ';' << cp1252
                                      << true << "Name, Ort" << QStringList{"Ärger €|München"} << qint64(0);
        // Without a header the columns fill the fields in the table's order: Erfasst, Geaendert, Bearbeiter.
        QTest::newRow("nach Position")
            << QByteArray("31.12.2024;1.2.2025;Anna\n") << ';' << utf8 << false
            << "Erfasst, Geaendert, Bearbeiter" << QStringList{"2024-12-31|2025-02-01|Anna"} << qint64(0);
        QTest::newRow("Null, Zahl, Datum, Zeit, Wahrheitswert")
            << QByteArray("Umsatz;GebDat;LTKontakt;SBrief;Name\n1.234,50;31.12.2024;14:30;True;Null\n"
                          "-7;Null;9:05:10;False;x\n")
            << ';' << utf8 << true << "Umsatz, GebDat, LTKontakt, SBrief, Name"
            << QStringList{"1234.5|2024-12-31|14:30:00|1|NULL", "-7.0|NULL|09:05:10|0|x"} << qint64(0);
        QTest::newRow("zu langer Text wird gekürzt und gezählt")
            << QByteArray("Plz;Ort\n123456789;A\n12345;B\n") << ';' << utf8 << true << "Plz, Ort"
            << QStringList{"12345678|A", "12345|B"} << qint64(1);
        // Link numbers of the file are no target: the numbering gives each address its own.
        QTest::newRow("Adr1Lfdnr und Lfdnr bleiben frei")
            << QByteArray("Lfdnr;Adr1Lfdnr;Name\n77;5;A\n") << ';' << utf8 << true << "Lfdnr, Adr1Lfdnr, Name"
            << QStringList{"1|NULL|A"} << qint64(0);
    }
    void dateien() {
        QFETCH(QByteArray, inhalt);
        QFETCH(char, trenner);
        QFETCH(int, kodierung);
        QFETCH(bool, kopf);
        QFETCH(QString, felder);
        QFETCH(QStringList, erwartet);
        QFETCH(qint64, gekuerzt);
        Umgebung u;
        exchange::TextFormat format;
        format.delimiter = trenner;
        format.encoding = exchange::Encoding(kodierung);
        format.headerRow = kopf;
        const auto e = u.importiere(inhalt, format);
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(e.importiert, qint64(erwartet.size()));
        QCOMPARE(e.gekuerzt, gekuerzt);
        QCOMPARE(zeilen(*u.adressen, "kunden", felder), erwartet);
        if (gekuerzt) QVERIFY(austausch::abschlussText(e).contains("gekürzt"));
    }

    void zeilenVorDemKopfUeberspringen() {
        Umgebung u;
        exchange::TextFormat format;
        format.skipRows = 2;
        const auto e = u.importiere("Export vom 1.1.\n\nName;Ort\nA;B\n", format);
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(zeilen(*u.adressen, "kunden", "Name, Ort"), QStringList{"A|B"});
    }

    void fehlerNennenZeileUndSpalte_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("wert");
        const QByteArray kopf = "Name;Umsatz;GebDat\n";
        QTest::newRow("Punkt als Dezimalzeichen") << kopf + "A;1;1.1.2020\nB;1234.5;1.1.2020\n"
                                                  << "Zeile 3, Spalte 2"
                                                  << "1234.5";
        QTest::newRow("Datum") << kopf + "A;1;31.02.2024\n"
                               << "Zeile 2, Spalte 3"
                               << "31.02.2024";
        QTest::newRow("offenes Anführungszeichen") << kopf + "A;1;1.1.2020\n\"B;2;1.1.2020\n"
                                                   << "Zeile 3, Spalte 1"
                                                   << "Anführungszeichen";
        QTest::newRow("Zeichen nach dem Anführungszeichen") << kopf + "\"A\"x;1;1.1.2020\n"
                                                            << "Zeile 2, Spalte 1"
                                                            << "Anführungszeichen";
        QTest::newRow("ungültiges UTF-8") << kopf + "A;1;1.1.2020\n\xC3\x28;2;1.1.2020\n"
                                          << "Zeile 3, Spalte 1"
                                          << "UTF-8";
        // Each half of "ü" in a field of its own: the row as a whole would be valid UTF-8.
        QTest::newRow("UTF-8 über die Feldgrenze") << kopf + "A;1;1.1.2020\n\xC3;\xBC;1.1.2020\n"
                                                   << "Zeile 3, Spalte 1"
                                                   << "UTF-8";
        QTest::newRow("Feldanzahl") << kopf + "A;1;1.1.2020\nB;2\n"
                                    << "Zeile 3:"
                                    << "2 Felder";
        QTest::newRow("Nullzeichen") << kopf + "A;1;1.1.2020\nB" + QByteArray(1, '\0') + "x;2;1.1.2020\n"
                                     << "Zeile 3, Spalte 1"
                                     << "Nullzeichen";
    }
    void fehlerNennenZeileUndSpalte() {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, ort);
        QFETCH(QString, wert);
        Umgebung u;
        const auto e = u.importiere(inhalt);
        QVERIFY(e.fehler.contains(ort));
        QVERIFY2(e.fehler.contains(wert), qPrintable(e.fehler));
        QCOMPARE(e.importiert, 0);
        QCOMPARE(u.anzahl(), 0);
        QVERIFY(austausch::abschlussText(e).endsWith("Es wurde nichts importiert."));
    }

    // Dates are read by the date field's rule; a clock time the change to summer time skips is
    // refused (the import names line and column) instead of being stored as no value.
    void datumUndZeitpunktLesen() {
        const QByteArray zone = qgetenv("TZ");
        const bool hatteZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const auto zurueck = qScopeGuard([&] {
            if (hatteZone)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        });
        const austausch::Zielfeld datum{"GebDat", "Geburtstag", db::FieldType::Date, 0};
        const austausch::Zielfeld zeitpunkt{"Geaendert", "geändert am", db::FieldType::DateTime, 0};
        const QList<std::tuple<QString, austausch::Zielfeld, QVariant>> faelle = {
            {"29.2.00", datum, QDate(2000, 2, 29)},
            {"010226", datum, QDate(2026, 2, 1)},
            {"31.4.2026", datum, QVariant()},
            {"29.03.2026 03:30", zeitpunkt, QDateTime(QDate(2026, 3, 29), QTime(3, 30))},
            {"29.3.26 01:59", zeitpunkt, QDateTime(QDate(2026, 3, 29), QTime(1, 59))},
            {"29.03.2026 02:30", zeitpunkt, QVariant()},
        };
        for (const auto& [text, feld, erwartet] : faelle) {
            QVariant wert;
            QString fehler;
            const bool gelesen = austausch::wertLesen(text, feld, wert, &fehler);
            QVERIFY2(gelesen == erwartet.isValid(), qPrintable(text + ": " + fehler));
            if (gelesen) QVERIFY2(wert == erwartet, qPrintable(text));
        }
        QVariant wert;
        QString fehler;
        QVERIFY(!austausch::wertLesen("29.03.2026 02:30", zeitpunkt, wert, &fehler));
        QVERIFY2(fehler.contains("29.03.2026") && fehler.contains("Sommerzeit"), qPrintable(fehler));
    }

    // A cancel keeps the batches written; the message says how many of how many.
    void abbrechenBehaeltFertigeStapel() {
        Umgebung u;
        QByteArray inhalt = "Name;Ort\n";
        for (int i = 0; i < 5000; ++i)
            inhalt += "N" + QByteArray::number(i) + ";Ort\n";
        AbbruchBeim abbruch(2000, 5000);
        // On the caller's thread the cancel meets the very next batch.
        const auto e = u.importiere(inhalt, {}, &abbruch, {.stapel = 1000, .imHintergrund = false});
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.importiert, 2000);
        QCOMPARE(u.anzahl(), 2000);
        QCOMPARE(austausch::abschlussText(e), "Abgebrochen: 2000 von 5000 Zeilen wurden importiert.");
    }

    // A cancel ends the batch it meets: the rows written so far are committed and counted, the rest of
    // the file is left, however long the batch would have run.
    void abbrechenMittenImStapel() {
        Umgebung u;
        QByteArray inhalt = "Name;Ort\n";
        for (int i = 0; i < 20000; ++i)
            inhalt += "N" + QByteArray::number(i) + ";Ort\n";
        AbbruchBeiFrage abbruch(3, 20000);
        const auto e = u.importiere(inhalt, {}, &abbruch, {.stapel = 20000, .imHintergrund = false});
        QVERIFY(e.abgebrochen);
        QVERIFY2(e.importiert > 0 && e.importiert < 20000, qPrintable(QString::number(e.importiert)));
        QCOMPARE(u.anzahl(), e.importiert);
        const QStringList namen = zeilen(*u.adressen, "kunden", "Name");
        QCOMPARE(namen.first(), "N0");
        QCOMPARE(namen.last(), "N" + QString::number(e.importiert - 1));
        QCOMPARE(austausch::abschlussText(e),
                 QStringLiteral("Abgebrochen: %1 von 20000 Zeilen wurden importiert.").arg(e.importiert));
    }

    // A batch that fails is undone alone; the batches before it stay.
    void fehlerImStapelNimmtNurDiesenZurueck() {
        Umgebung u;
        QByteArray inhalt = "Name\n";
        for (int i = 0; i < 2500; ++i)
            inhalt += "N" + QByteArray::number(i) + "\n";
        u.adressen->exec(R"(CREATE TRIGGER stopp BEFORE INSERT ON kunden WHEN NEW.Name = 'N2100'
                            BEGIN SELECT RAISE(ABORT, 'kaputt'); END)");
        const auto e = u.importiere(inhalt, {}, nullptr, {.stapel = 1000});
        QCOMPARE(e.importiert, 2000);
        QCOMPARE(u.anzahl(), 2000);
        QVERIFY(e.details.contains("kaputt"));
        QVERIFY(austausch::abschlussText(e).endsWith("Abgebrochen: 2000 von 2500 Zeilen wurden importiert."));
    }

    // Random input never crashes: either a German message and the table unchanged, or rows imported.
    void zufaelligeDateien() {
        Umgebung u;
        QRandomGenerator rnd(4711);
        const QByteArray gut = "Name;Ort;Umsatz\nMüller;Köln;1,5\n";
        for (int fall = 0; fall < 120; ++fall) {
            QByteArray b;
            switch (fall % 6) {
            case 0: // random bytes
                b.resize(rnd.bounded(1, 4000));
                for (char& c : b)
                    c = char(rnd.bounded(256));
                break;
            case 1: // broken quotes
                b = gut;
                for (int i = 0; i < 5; ++i)
                    b.insert(rnd.bounded(int(b.size())), '"');
                break;
            case 2: // another encoding than chosen
                b = QByteArray("Name;Ort\nM\xFCller;K\xF6ln\n");
                break;
            case 3: // NUL bytes
                b = gut;
                b[rnd.bounded(int(b.size()))] = '\0';
                break;
            case 4: // random cuts and repeats of a good file
                b = gut.repeated(rnd.bounded(1, 50));
                b.truncate(rnd.bounded(int(b.size())));
                break;
            case 5: // single bytes changed
                b = gut.repeated(10);
                for (int i = 0; i < 8; ++i)
                    b[rnd.bounded(int(b.size()))] = char(rnd.bounded(256));
                break;
            }
            const qint64 vorher = u.anzahl();
            const auto e = u.importiere(b);
            if (!e.fehler.isEmpty()) {
                QVERIFY2(e.fehler.contains("Zeile") || e.fehler.contains("Datei") ||
                             e.fehler.contains("Spalte"),
                         qPrintable(e.fehler));
                QCOMPARE(u.anzahl(), vorher);
            } else {
                QCOMPARE(u.anzahl(), vorher + e.importiert);
            }
        }
        // A 10 MB line: one field far beyond every text field, and an unclosed quote over it.
        QByteArray lang = "Name;Ort\n" + QByteArray(10 * 1024 * 1024, 'x') + ";B\n";
        auto e = u.importiere(lang);
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(e.gekuerzt, 1);
        const qint64 vorher = u.anzahl();
        e = u.importiere("Name;Ort\n\"" + QByteArray(10 * 1024 * 1024, 'x') + ";B\n");
        QVERIFY(e.fehler.contains("Zeile 2, Spalte 1"));
        QCOMPARE(u.anzahl(), vorher);
    }

    // A workbook as spreadsheet programs write it: shared texts, a date style, a gap in the rows.
    void xlsxBlatt() {
        Umgebung u;
        const QString pfad = u.f.path("adressen.xlsx");
        packe(arbeitsmappe(), pfad);
        austausch::ImportQuelle q{pfad, {}};
        auto quelle = austausch::oeffneQuelle(q);
        QCOMPARE(quelle->header(), (QStringList{"Name", "GebDat", "Umsatz", "SBrief"}));
        const auto zuordnung =
            austausch::zuordnen(quelle->header(), true, austausch::importFelder(*u.adressen, "kunden"));
        auto e = austausch::importieren(*u.adressen, "kunden", q, zuordnung, nullptr);
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(zeilen(*u.adressen, "kunden", "Name, GebDat, Umsatz, SBrief"),
                 (QStringList{"Müller|2024-12-31|1234.5|1", "Meier|NULL|NULL|0"}));

        // Damaged: cut in half, or a zip header before random bytes.
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        const QByteArray ganz = f.readAll();
        f.close();
        QRandomGenerator rnd(99);
        QByteArray zufall("PK\x03\x04", 4);
        for (int i = 0; i < 3000; ++i)
            zufall += char(rnd.bounded(256));
        for (const QByteArray& kaputt : {ganz.left(ganz.size() / 2), zufall}) {
            QFile::remove(pfad);
            schreibe(pfad, kaputt);
            e = austausch::importieren(*u.adressen, "kunden", q, zuordnung, nullptr);
            QVERIFY2(e.fehler.contains("keine lesbare xlsx-Arbeitsmappe"), qPrintable(e.fehler));
            QCOMPARE(u.anzahl(), 2);
        }
    }

    // Damage inside the workbook's parts, where the zip is sound: references out of range, odd row and
    // style numbers, numbers no date can hold, cut or mangled XML. Every outcome is a German message
    // with the table unchanged, or rows imported; never a crash (run under the sanitizer build).
    void beschaedigteArbeitsmappen() {
        Umgebung u;
        const QString pfad = u.f.path("kaputt.xlsx");
        const QStringList zuordnung{"Name", "GebDat", "Umsatz", "SBrief"};
        const QString blatt = "xl/worksheets/sheet1.xml";
        QList<QMap<QString, QByteArray>> faelle;
        auto mitBlatt = [&](const QByteArray& zeilen) {
            auto m = arbeitsmappe();
            m[blatt] = "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"
                       "<c t=\"s\"><v>3</v></c></row>" +
                       zeilen + "</sheetData></worksheet>";
            faelle << m;
        };
        for (const char* zelle :
             {R"(<c r="XFE2"><v>1</v></c>)", R"(<c r="ZZZZ2"><v>1</v></c>)", R"(<c r="2"><v>1</v></c>)",
              R"(<c t="s"><v>-1</v></c>)", R"(<c t="s"><v>99</v></c>)", R"(<c t="s"><v>x</v></c>)",
              R"(<c t="s"/>)", R"(<c s="-1"><v>1</v></c>)", R"(<c s="99999"><v>1</v></c>)"})
            mitBlatt(QByteArray("<row r=\"2\">") + zelle + "</row>");
        for (const char* zahl : {"1e308", "-1e308", "nan", "inf", "2958465.99999999", "0.9999999999", "-0.5"})
            mitBlatt(QByteArray("<row r=\"2\"><c t=\"s\"><v>2</v></c><c s=\"1\"><v>") + zahl +
                     "</v></c></row>");
        for (const char* zeile : {"<row r=\"0\"><c><v>1</v></c></row>", "<row r=\"-7\"><c><v>1</v></c></row>",
                                  "<row r=\"99999999999999999999\"><c><v>1</v></c></row>", "<c><v>1</v></c>",
                                  "<row><row><c><v>1</v></c></row></row>", "<row r=\"2\"><c><is><t>offen"})
            mitBlatt(zeile);
        auto m = arbeitsmappe();
        m["xl/_rels/workbook.xml.rels"] =
            R"(<Relationships><Relationship Id="rId1" Target="/../../etc/passwd"/></Relationships>)";
        faelle << m;
        m = arbeitsmappe();
        m.remove("xl/workbook.xml");
        faelle << m;
        // Random bytes changed in, or cut off, each part in turn.
        QRandomGenerator rnd(2024);
        const auto gut = arbeitsmappe();
        for (int fall = 0; fall < 60; ++fall) {
            m = gut;
            const QString teil = gut.keys().at(fall % gut.size());
            QByteArray& b = m[teil];
            if (fall % 3 == 0)
                b.truncate(rnd.bounded(int(b.size())));
            else
                for (int i = 0; i < 4; ++i)
                    b[rnd.bounded(int(b.size()))] = char(rnd.bounded(256));
            faelle << m;
        }
        int gelesen = 0;
        for (const auto& fall : faelle) {
            packe(fall, pfad);
            const qint64 vorher = u.anzahl();
            const auto e = austausch::importieren(*u.adressen, "kunden", {pfad, {}}, zuordnung, nullptr);
            if (e.fehler.isEmpty()) {
                ++gelesen;
                QCOMPARE(u.anzahl(), vorher + e.importiert);
                continue;
            }
            QVERIFY2(e.fehler.contains("xlsx-Arbeitsmappe") || e.fehler.contains("Zeile"),
                     qPrintable(e.fehler));
            QCOMPARE(u.anzahl(), vorher);
        }
        QVERIFY(gelesen > 0 && gelesen < faelle.size());
    }

    // Headers name fields as users know them: the list's names or the column names, in any letter case,
    // with blanks, "-" and "." left out and German letters written out; a header left over takes the first
    // of a numbered pair; own columns under the names users gave them.
    void zuordnungNachNamen_data() {
        QTest::addColumn<QStringList>("kopf");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("everyday headers") << QStringList{"Firma", "eMail", "Strasse", "PLZ", "ort"}
                                          << QStringList{"Firma1", "EMail1", "Strasse", "Plz", "Ort"};
        QTest::newRow("the list's names")
            << QStringList{"Firma 1", "E-Mail 2", "Straße", "Kundennr.", "Postfach-Plz"}
            << QStringList{"Firma1", "EMail2", "Strasse", "KdNr", "PlzP"};
        QTest::newRow("column names")
            << QStringList{"FIRMA2", "email1", "Geaendert"} << QStringList{"Firma2", "EMail1", "Geaendert"};
        QTest::newRow("umlauts written out") << QStringList{"geaendert am", "GÜLTIG BIS", "Zahlungsbedingung"}
                                             << QStringList{"Geaendert", "GueltigBis", "Zahlungsbed"};
        QTest::newRow("pair taken already")
            << QStringList{"Firma 1", "Firma", "Fon"} << QStringList{"Firma1", "", "Fon1"};
        QTest::newRow("own columns") << QStringList{"kunden wunsch", "Eigene4"}
                                     << QStringList{"Kundenwunsch", "Eigene4"};
        QTest::newRow("unknown header") << QStringList{"Name", "xyz"} << QStringList{"Name", ""};
    }
    void zuordnungNachNamen() {
        QFETCH(QStringList, kopf);
        QFETCH(QStringList, erwartet);
        Umgebung u;
        u.adressen->renameField("kunden", "Eigene3", "Kundenwunsch");
        const auto felder = austausch::importFelder(*u.adressen, "kunden");
        QCOMPARE(austausch::zuordnen(kopf, true, felder), erwartet);
    }

    // The wizard offers the fields under the names of the list; own columns under their own.
    void feldtitelWieInDerListe() {
        Umgebung u;
        u.adressen->renameField("kunden", "Eigene3", "Kundenwunsch");
        QHash<QString, QString> titel;
        for (const auto& f : austausch::importFelder(*u.adressen, "kunden"))
            titel.insert(f.name, f.titel);
        QCOMPARE(titel.value("Firma1"), "Firma 1");
        QCOMPARE(titel.value("EMail1"), "eMail 1");
        QCOMPARE(titel.value("Strasse"), "Straße");
        QCOMPARE(titel.value("KdNr"), "Kundennr.");
        QCOMPARE(titel.value("Geaendert"), "geändert am");
        QCOMPARE(titel.value("Kundenwunsch"), "Kundenwunsch");
        QVERIFY(!titel.contains("Lfdnr") && !titel.contains("Adr1Lfdnr"));
    }

    // With "Kundennummer bei Neuanlage automatisch vorgeben" on, rows without a customer number draw the
    // next free one of the shared counter, passing over numbers the file holds (also with blanks around
    // them); numbers the file brings are kept, stored as every writer stores them.
    void kundennummernWieBeiNeuerAdresse() {
        Umgebung u;
        db::Database& stamm = u.f.dbs->TdbDatabase3;
        stamm.exec("UPDATE a1stamm1 SET IKdNr = 100");
        u.adressen->exec("INSERT INTO kunden (Name, KdNr) VALUES ('alt', '101'), ('alt2', ' 103')");
        const austausch::ImportLauf lauf{.kundennummern = true, .stammDatei = stamm.location()};
        auto e = u.importiere("Name;KdNr\nA;\nB; K-9 \nC;\nD; \n", {}, nullptr, lauf);
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(e.nummeriert, 3);
        QVERIFY(austausch::abschlussText(e).contains("3 Adressen haben eine neue Kundennummer erhalten."));
        e = u.importiere("Name\nE\n", {}, nullptr, lauf);
        QCOMPARE(e.nummeriert, 1);
        e = u.importiere("Name\nF\n", {}, nullptr, {});
        QCOMPARE(e.nummeriert, 0);
        QCOMPARE(zeilen(*u.adressen, "kunden", "Name, KdNr").mid(2),
                 (QStringList{"A|100", "B|K-9", "C|102", "D|104", "E|105", "F|NULL"}));
        QCOMPARE(stamm.scalar("SELECT IKdNr FROM a1stamm1").toLongLong(), 106);
    }

    // A default another tool put on a column of the address table fills none of the imported rows and
    // makes none of them large.
    void vorgabenDerDateiGeltenNicht_data() {
        QTest::addColumn<QString>("zusatz");
        QTest::newRow("text") << "DEFAULT 'h6@fremd.test'";
        QTest::newRow("40 MB") << "DEFAULT (zeroblob(40000000))";
    }
    void vorgabenDerDateiGeltenNicht() {
        QFETCH(QString, zusatz);
        Umgebung u;
        QVERIFY(fremd::spalteErgaenzen(u.adressen->location(), "kunden", "EMail1", zusatz));
        const auto e = u.importiere("Name;Vorname;Ort\nAdler;Anna;Bonn\nBerg;Bernd;Köln\n");
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(zeilen(*u.adressen, "kunden", "Name, Vorname, Ort, EMail1"),
                 (QStringList{"Adler|Anna|Bonn|NULL", "Berg|Bernd|Köln|NULL"}));
        QVERIFY(u.adressen->scalar("PRAGMA page_count").toLongLong() < 1000);
    }

    // Two workstations importing at once never draw the same number: each batch reads and moves the
    // counter under its write lock.
    void zweiArbeitsplaetzeZiehenVerschiedeneNummern() {
        Umgebung u;
        db::Database& stamm = u.f.dbs->TdbDatabase3;
        stamm.exec("UPDATE a1stamm1 SET IKdNr = 1");
        QStringList pfade;
        for (const char* name : {"a.csv", "b.csv"}) {
            QByteArray inhalt = "Name\n";
            for (int i = 0; i < 3000; ++i)
                inhalt += QByteArray(name, 1) + QByteArray::number(i) + "\n";
            pfade << u.f.path(name);
            schreibe(pfade.last(), inhalt);
        }
        const QString adressen = u.adressen->location();
        const QString stammDatei = stamm.location();
        std::array<QString, 2> fehler;
        std::vector<std::thread> arbeitsplaetze;
        for (int i = 0; i < 2; ++i)
            arbeitsplaetze.emplace_back([&, i] {
                db::Database d;
                d.setLocation(adressen);
                d.open(true);
                const auto e = austausch::importieren(
                    d, "kunden", {pfade[i], {}}, {"Name"}, nullptr,
                    {.stapel = 100, .imHintergrund = false, .kundennummern = true, .stammDatei = stammDatei});
                fehler[i] =
                    e.fehler.isEmpty() && e.nummeriert == 3000 ? QString() : e.fehler + "|" + e.details;
                d.close();
            });
        for (auto& t : arbeitsplaetze)
            t.join();
        QVERIFY2(fehler[0].isEmpty() && fehler[1].isEmpty(), qPrintable(fehler[0] + fehler[1]));
        QCOMPARE(u.adressen->scalar("SELECT COUNT(DISTINCT KdNr) FROM kunden").toLongLong(), 6000);
        QCOMPARE(u.adressen->scalar("SELECT MAX(CAST(KdNr AS INTEGER)) FROM kunden").toLongLong(), 6000);
        QCOMPARE(stamm.scalar("SELECT IKdNr FROM a1stamm1").toLongLong(), 6001);
    }

    // A workbook of a few hundred kilobytes whose sheet unpacks to 100 MB: the sheet is read as a
    // stream, so opening it and reading its rows keeps memory far below the sheet's size; a bad cell
    // stops the reading where it stands; a cancel stops the import with nothing written.
    void grossesBlattMitBegrenztemSpeicher() {
        Umgebung u;
        const QString pfad = grosseArbeitsmappe(u.f.path("."), 100, 20);
        QVERIFY(QFileInfo(pfad).size() < 10 * 1024 * 1024); // a tenth of the sheet at most
        if (!spitzeZuruecksetzen()) QSKIP("the peak memory cannot be reset here");
        const double vorher = jetztMb();
        {
            auto q = austausch::oeffneQuelle({pfad, {}});
            QCOMPARE(q->header(), (QStringList{"Name", "Ort"}));
            QStringList zeile;
            QVERIFY(q->next(zeile));
            QCOMPARE(zeile, (QStringList{"Name 2", "Köln"}));
            // Row 20 refers to a text the workbook lacks: the reading stops there, near the start.
            try {
                while (q->next(zeile)) {
                }
                QFAIL("no error");
            } catch (const exchange::ReadError& e) {
                QCOMPARE(e.line, 20);
                QCOMPARE(e.column, 2);
            }
            QVERIFY(q->position() < q->size() / 10);
        }
        // The whole sheet read through, row by row.
        const QString heil = grosseArbeitsmappe(u.f.path("."), 100);
        spitzeZuruecksetzen();
        {
            auto q = austausch::oeffneQuelle({heil, {}});
            QStringList zeile;
            qint64 n = 0;
            while (q->next(zeile))
                ++n;
            QVERIFY(n > 500000);
        }
        QVERIFY2(spitzeMb() - vorher < 40, qPrintable(QString::number(spitzeMb() - vorher)));
        // The import checks the whole file before it writes: a cancel meanwhile leaves the table as it was.
        SofortAbbrechen abbruch;
        const auto e = austausch::importieren(*u.adressen, "kunden", {heil, {}}, {"Name", "Ort"}, &abbruch);
        QVERIFY(e.abgebrochen);
        QCOMPARE(u.anzahl(), 0);
        QCOMPARE(austausch::abschlussText(e), "Abgebrochen: Es wurde nichts importiert.");
    }

    // What a user is told names the file in German and says what to do; the library's or the system's
    // own words go into the details only.
    void meldungenAufDeutsch_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("text");
        QTest::newRow("folder") << "ordner"
                                << "ist ein Ordner, keine Datei";
        QTest::newRow("missing") << "fehlt"
                                 << "gibt es nicht (mehr)";
        QTest::newRow("tags do not match") << "tags"
                                           << "keine lesbare xlsx-Arbeitsmappe";
        QTest::newRow("entity expansion") << "entity"
                                          << "keine lesbare xlsx-Arbeitsmappe";
    }
    void meldungenAufDeutsch() {
        QFETCH(QString, fall);
        QFETCH(QString, text);
        Umgebung u;
        QString pfad = u.f.path("datei.xlsx");
        if (fall == "ordner") {
            pfad = u.f.path("ein-ordner");
            QDir().mkpath(pfad);
        } else if (fall == "fehlt") {
            pfad = u.f.path("fehlt.csv");
        } else if (fall == "pipe") {
            pfad = u.f.path("pipe.csv");
            QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
        } else {
            auto m = arbeitsmappe();
            m["xl/worksheets/sheet1.xml"] =
                fall == "tags"
                    ? QByteArray("<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c></rowX>"
                                 "</sheetData></worksheet>")
                    : QByteArray("<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                 "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                 "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>&c;</t>"
                                 "</is></c></row></sheetData></worksheet>");
            packe(m, pfad);
        }
        const auto e = austausch::importieren(*u.adressen, "kunden", {pfad, {}}, {"Name"}, nullptr);
        QVERIFY2(e.fehler.contains(text), qPrintable(e.fehler));
        QVERIFY2(e.fehler.contains(QFileInfo(pfad).fileName()), qPrintable(e.fehler));
        for (const char* englisch :
             {"directory", "No such file", "mismatch", "Entity", "expansion", "Opening"})
            QVERIFY2(!e.fehler.contains(englisch, Qt::CaseInsensitive), qPrintable(e.fehler));
        if (fall == "tags" || fall == "entity") QVERIFY2(!e.details.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(u.anzahl(), 0);
    }

    // A row wider than anyone could map (a wrong delimiter, a crafted header) is refused with the file
    // and the count, before its fields are kept: a 2 MB header of a million columns keeps memory small.
    // A row exactly as wide as the limit is read.
    void zuVieleSpalten_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("spalten");
        QTest::addColumn<bool>("kopf");
        QTest::addColumn<QString>("anzahl"); // as the message gives it; empty: read
        QTest::newRow("Kopfzeile, eine Million") << "csv" << 1000001 << true << "1.000.001";
        QTest::newRow("ohne Kopfzeile, erste Zeile") << "csv" << 1001 << false << "1.001";
        QTest::newRow("genau die Grenze") << "csv" << exchange::kMaxImportColumns << true << "";
        QTest::newRow("Arbeitsmappe, ganzes Blatt breit") << "xlsx" << 16384 << true << "16.384";
    }
    void zuVieleSpalten() {
        QFETCH(QString, art);
        QFETCH(int, spalten);
        QFETCH(bool, kopf);
        QFETCH(QString, anzahl);
        Umgebung u;
        const QString pfad = u.f.path("breit." + art);
        if (art == "csv") {
            QByteArray zeile;
            zeile.reserve(spalten * 2);
            for (int i = 0; i < spalten; ++i)
                zeile += i ? ";a" : "a";
            schreibe(pfad, zeile + "\n" + zeile + "\n");
        } else {
            auto m = arbeitsmappe();
            QByteArray zellen;
            for (int i = 0; i < spalten; ++i)
                zellen += "<c t=\"inlineStr\"><is><t>a</t></is></c>";
            m["xl/worksheets/sheet1.xml"] =
                "<worksheet><sheetData><row r=\"1\">" + zellen + "</row></sheetData></worksheet>";
            packe(m, pfad);
        }
        exchange::TextFormat format;
        format.headerRow = kopf;
        const bool spitze = spitzeZuruecksetzen();
        const double vorher = jetztMb();
        try {
            const QStringList k = exchange::openFile(pfad, format)->header();
            QVERIFY2(anzahl.isEmpty(), "not refused");
            QCOMPARE(k.size(), spalten);
        } catch (const exchange::ReadError& e) {
            QVERIFY2(!anzahl.isEmpty(), qPrintable(e.text()));
            QVERIFY2(e.text().contains(anzahl), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QFileInfo(pfad).fileName()), qPrintable(e.text()));
        }
        if (spitze && spalten > 100000)
            QVERIFY2(spitzeMb() - vorher < 40, qPrintable(QString::number(spitzeMb() - vorher)));
    }

    // Empty header names at the end (as spreadsheets save a header) name no column, in a CSV file as in an
    // xlsx sheet: a header of 1,000 names and 24 empty ones is read as 1,000 columns, and a value under
    // one of the empty names is a fault of its row.
    void leereKopfnamenAmEnde_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("wertRechts");
        QTest::newRow("CSV") << "csv" << false;
        QTest::newRow("CSV, Wert rechts") << "csv" << true;
        QTest::newRow("Arbeitsmappe") << "xlsx" << false;
        QTest::newRow("Arbeitsmappe, Wert rechts") << "xlsx" << true;
    }
    void leereKopfnamenAmEnde() {
        QFETCH(QString, art);
        QFETCH(bool, wertRechts);
        const int namen = exchange::kMaxImportColumns, leer = 24;
        Umgebung u;
        const QString pfad = u.f.path("kopf." + art);
        // The data row: a value under every name, and under the 10th empty one when asked.
        const auto wert = [&](int i) -> QByteArray {
            if (i < namen) return QByteArray::number(i);
            return wertRechts && i == namen + 9 ? "x" : "";
        };
        if (art == "csv") {
            QByteArray kopf, zeile;
            for (int i = 0; i < namen + leer; ++i) {
                kopf += (i ? ";" : "") + (i < namen ? "N" + QByteArray::number(i) : QByteArray());
                zeile += (i ? ";" : "") + wert(i);
            }
            schreibe(pfad, kopf + "\n" + zeile + "\n");
        } else {
            QByteArray kopf, zeile;
            for (int i = 0; i < namen + leer; ++i) {
                kopf += "<c t=\"inlineStr\"><is><t>" +
                        (i < namen ? "N" + QByteArray::number(i) : QByteArray()) + "</t></is></c>";
                zeile += "<c t=\"inlineStr\"><is><t>" + wert(i) + "</t></is></c>";
            }
            auto m = arbeitsmappe();
            m["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row r=\"1\">" + kopf +
                                            "</row><row r=\"2\">" + zeile + "</row></sheetData></worksheet>";
            packe(m, pfad);
        }
        exchange::TextFormat format;
        format.headerRow = true;
        const auto quelle = exchange::openFile(pfad, format);
        const QStringList k = quelle->header();
        QCOMPARE(k.size(), namen);
        QCOMPARE(k.last(), QString("N%1").arg(namen - 1));
        QStringList felder;
        try {
            QVERIFY(quelle->next(felder));
            QVERIFY2(!wertRechts, "not refused");
            QCOMPARE(felder.size(), namen);
            QCOMPARE(felder.last(), QString::number(namen - 1));
        } catch (const exchange::ReadError& e) {
            QVERIFY2(wertRechts, qPrintable(e.text()));
            QVERIFY2(e.text().contains("rechts der letzten Spalte der Kopfzeile"), qPrintable(e.text()));
        }
    }

    void kodierungRaten() {
        QCOMPARE(exchange::guessEncoding("Name;Ort\nM\xC3\xBCller"), exchange::Encoding::Utf8);
        QCOMPARE(exchange::guessEncoding("Name;Ort\nM\xFCller"), exchange::Encoding::Windows1252);
        QCOMPARE(exchange::guessEncoding("\xEF\xBB\xBFName"), exchange::Encoding::Utf8);
    }
};

QTEST_MAIN(TestImport)
#include "test_import.moc"
