// The layers of the source tree, checked on every include: a file includes headers of its own layer and
// the layers below (platform, core, the subsystem libraries, mainwindow, app); the main window includes
// no subsystem header; a subsystem uses another only where the table of declared uses says so; only the
// data layer reaches the SQL engine and its own internal headers. The build files list their sources: no
// GLOB, no EXISTS guards.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList kSubsysteme = {"masterdata", "addresses", "printing", "records",  "search",
                                 "calendar",   "fields",    "sync",     "exchange", "cleaner"};
const QStringList kOberordner = QStringList{"platform", "basis", "core", "mainwindow", "app"} + kSubsysteme;

struct Schicht {
    int rang = -1; // -1: not a file of ours
    QString name;
};

// Inside platform: value text, then the data layer, then the small services, then what builds on them.
int plattformRang(const QString& ordner) {
    if (ordner == QLatin1String("text")) return 0;
    if (ordner == QLatin1String("db")) return 1;
    if (QStringList{"ui", "shell", "mail", "archive"}.contains(ordner)) return 2;
    return 3; // grid, report, scheduler, exchange
}

// Layer of a path relative to the root: src/<folder>/… and tests/<folder>/… alike; bench/ is on top.
Schicht schichtVon(const QString& pfad) {
    QStringList teile = pfad.split(QLatin1Char('/'));
    if (teile.value(0) == QLatin1String("bench")) return {100, QStringLiteral("bench")};
    if (teile.value(0) != QLatin1String("src") && teile.value(0) != QLatin1String("tests")) return {};
    const bool test = teile.first() == QLatin1String("tests");
    teile.removeFirst();
    if (teile.size() < 2) return test ? Schicht{0, QStringLiteral("tests")} : Schicht{};
    const QString ordner = teile.first();
    if (ordner == QLatin1String("platform"))
        return {plattformRang(teile.value(1)), QStringLiteral("platform/") + teile.value(1)};
    // What both programs share sits between the platform and the core.
    if (ordner == QLatin1String("basis")) return {5, ordner};
    if (ordner == QLatin1String("core")) return {10, ordner};
    if (kSubsysteme.contains(ordner)) return {20, ordner};
    if (ordner == QLatin1String("mainwindow")) return {30, ordner};
    if (ordner == QLatin1String("app")) return {40, ordner};
    return {};
}

// The uses between subsystems, user → used, each one a use the system's own description names. A use
// not listed here is a fault: add its line (with the reason) only when the subsystem really needs the
// other's window or function, never to make the check pass.
struct Nutzung {
    const char* von;
    const char* nach;
};
const Nutzung kErklaerteNutzungen[] = {
    {"addresses", "masterdata"}, // the entry form's pick lists and postcode lookup
    {"records", "addresses"},    // the dependent-field runs walk the listed addresses' link numbers
    {"records", "printing"},     // the sales views and the list windows print through the print-run skeleton
    {"records", "masterdata"},   // the contact-person form's pick lists and postcode lookup
    {"exchange", "addresses"},   // copying an address file checks its target as the copy command does
    {"search", "addresses"},     // the duplicate scan deletes an address through the address delete
    {"search",
     "printing"}, // the result windows of the search over address files print through the print-run skeleton
    {"calendar", "records"},  // the appointment lists are list windows of the dependent-record lists' kind
    {"calendar", "printing"}, // the appointment lists print through the print-run skeleton
    {"sync", "addresses"}, // an address the synchronisation inserts draws its link number as a new one does
    {"sync", "search"},    // saved synchronisation settings are picked in the saved-filter picker
};

bool nutzungErklaert(const Schicht& von, const Schicht& nach) {
    if (von.rang != 20 || nach.rang != 20 || von.name == nach.name) return true;
    for (const Nutzung& n : kErklaerteNutzungen)
        if (von.name == QLatin1String(n.von) && nach.name == QLatin1String(n.nach)) return true;
    return false;
}

// Vennor is a program of its own: it sees the shared basis, the data layer and the dialogs, nothing
// of Belvana's core or windows.
bool vennorDarf(const Schicht& nach) {
    return QStringList{"cleaner", "basis", "platform/db", "platform/ui", "tests"}.contains(nach.name);
}

bool darfEinbinden(const Schicht& von, const Schicht& nach) {
    if (nach.rang > von.rang) return false;
    if (von.name == QLatin1String("cleaner")) return vennorDarf(nach);
    // The main window opens other subsystems' windows through the window registry only.
    if (von.name == QLatin1String("mainwindow") && nach.rang == 20) return false;
    return true;
}

// Only the data layer, its own tests and the benchmarks (which measure it against plain SQLite) talk
// to the engine.
bool darfEngine(const QString& pfad) {
    return pfad.startsWith(QLatin1String("src/platform/db/")) ||
           pfad.startsWith(QLatin1String("tests/platform/db/")) || pfad.startsWith(QLatin1String("bench/"));
}

bool istEngineHeader(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(QtSql(/.*)?|QSql[A-Za-z]*|sqlite3(ext)?\\.h)$"));
    return re.match(name).hasMatch();
}

// Path (relative to the root) of an included header of ours, empty when it is not one.
QString aufloesen(const QDir& wurzel, const QString& datei, const QString& name) {
    if (kOberordner.contains(name.section(QLatin1Char('/'), 0, 0))) return QStringLiteral("src/") + name;
    const QString nebenan = QDir::cleanPath(QFileInfo(datei).path() + QLatin1Char('/') + name);
    if (QFileInfo::exists(wurzel.filePath(nebenan))) return nebenan;
    if (datei.startsWith(QLatin1String("tests/")) && QFileInfo::exists(wurzel.filePath("tests/" + name)))
        return QStringLiteral("tests/") + name;
    return {};
}

QStringList includeFehler(const QDir& wurzel, const QString& datei) {
    QFile f(wurzel.filePath(datei));
    if (!f.open(QIODevice::ReadOnly)) return {datei + QStringLiteral(": nicht lesbar")};
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    const Schicht von = schichtVon(datei);
    QStringList fehler;
    int nr = 0;
    for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        ++nr;
        const auto m = include.match(zeile);
        if (!m.hasMatch()) continue;
        const QString name = m.captured(1);
        const QString ort = QStringLiteral("%1:%2: %3").arg(datei).arg(nr).arg(name);
        if (istEngineHeader(name) && !darfEngine(datei)) {
            fehler << ort + QStringLiteral(" (the SQL engine belongs to platform/db)");
            continue;
        }
        const QString ziel = aufloesen(wurzel, datei, name);
        if (ziel.isEmpty()) continue;
        if (ziel.contains(QLatin1String("platform/db/internal/")) && !darfEngine(datei)) {
            fehler << ort + QStringLiteral(" (internal to platform/db)");
            continue;
        }
        const Schicht nach = schichtVon(ziel);
        if (von.rang < 0 || nach.rang < 0) continue;
        if (!darfEinbinden(von, nach))
            fehler << ort + QStringLiteral(" (%1 may not include %2)").arg(von.name, nach.name);
        else if (!nutzungErklaert(von, nach))
            fehler << ort + QStringLiteral(" (%1 may not use %2: the use is not in kErklaerteNutzungen of "
                                           "tests/test_schichten.cpp)")
                                .arg(von.name, nach.name);
    }
    return fehler;
}

QStringList bauFehler(const QDir& wurzel, const QString& datei) {
    QFile f(wurzel.filePath(datei));
    if (!f.open(QIODevice::ReadOnly)) return {datei + QStringLiteral(": nicht lesbar")};
    static const QRegularExpression verboten(QStringLiteral("\\bfile\\s*\\(\\s*GLOB|\\bEXISTS\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList fehler;
    int nr = 0;
    for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        ++nr;
        if (verboten.match(zeile.section(QLatin1Char('#'), 0, 0)).hasMatch())
            fehler
                << QStringLiteral("%1:%2: sources are listed, never searched or guarded").arg(datei).arg(nr);
    }
    return fehler;
}

// A source that no build file names is never compiled: each one is listed in the CMakeLists.txt of its
// folder or of the nearest folder above it that has one; a test file by its topic.
QStringList nichtGelistet(const QDir& wurzel, const QString& datei) {
    QString ordner = QFileInfo(datei).path();
    while (!QFileInfo::exists(wurzel.filePath(ordner + QStringLiteral("/CMakeLists.txt"))) &&
           ordner.contains('/'))
        ordner = ordner.section(QLatin1Char('/'), 0, -2);
    QFile f(wurzel.filePath(ordner + QStringLiteral("/CMakeLists.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {datei + QStringLiteral(": no CMakeLists.txt above it")};
    const QString bau = QString::fromUtf8(f.readAll());
    const QString name = QFileInfo(datei).fileName();
    bool gelistet = false;
    if (datei.startsWith(QLatin1String("tests/"))) {
        if (!name.startsWith(QLatin1String("test_")) || !name.endsWith(QLatin1String(".cpp"))) return {};
        const QString thema = QRegularExpression::escape(name.mid(5).chopped(4));
        gelistet = QRegularExpression(QStringLiteral("\\b(test_)?%1\\b").arg(thema)).match(bau).hasMatch();
    } else {
        gelistet = bau.contains(QDir(wurzel.filePath(ordner)).relativeFilePath(wurzel.filePath(datei)));
    }
    if (gelistet) return {};
    return {datei + QStringLiteral(": not listed in %1/CMakeLists.txt").arg(ordner)};
}

// Every fault of the tree below the root.
QStringList verstoesse(const QString& wurzelPfad) {
    const QDir wurzel(wurzelPfad);
    QStringList fehler;
    if (QFileInfo(wurzel.filePath("CMakeLists.txt")).isFile()) fehler << bauFehler(wurzel, "CMakeLists.txt");
    for (const char* oben : {"src", "tests", "bench"}) {
        QDirIterator it(wurzel.filePath(oben), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = wurzel.relativeFilePath(it.next());
            const QString suffix = QFileInfo(datei).suffix();
            if (QFileInfo(datei).fileName() == QLatin1String("CMakeLists.txt") ||
                suffix == QLatin1String("cmake"))
                fehler << bauFehler(wurzel, datei);
            else if (QStringList{"h", "hpp", "cpp", "c"}.contains(suffix))
                fehler << includeFehler(wurzel, datei) << nichtGelistet(wurzel, datei);
        }
    }
    return fehler;
}

// ---- the main window's members -------------------------------------------------------------------

// TSeite01 keeps the window: list, cards, tabs, bars, status. These are its member definitions; a
// command's logic goes into a handler of its subsystem, never into a new member.
// clang-format off
const QStringList kSeite01Mitglieder = {
    "Anmelden", "AnregungenFragen1Click", "ApplyAnsichtOptionen", "ApplyFeldnamen",
    "ApplyListenOptionen", "ApplyMenueHaken", "ApplyTabRechte", "BeendenHook",
    "BestellPreisliste1Click", "BindKartenansicht", "Buchstabenleiste1Click",
    "Buchstabenleistezeigen1Click", "BuildGeburtstagsliste", "BuildUmsatzEinzeln",
    "BuildUmsatzGesamt", "BuildUmsatzNachDatum", "BuildUmsatzNachText", "Button1Click",
    "CheckAnmeldungBeimStart", "CheckDateiVorhanden", "ChooseGeburtsmonat", "ClearEigeneFelder",
    "CloseAdressDatei", "CloseFeldnamenTabellen", "CreateDatenmodul1", "CreateFeldnamenEintrag",
    "DivMenBearbeiter1Click", "Dokumentdaten1Click", "EnableAdressBefehle", "EnableAnmeldeBefehle",
    "EnableDateiBefehle", "EnableMenues", "Ende1Click", "FSuchLeiste1Click",
    "FilterBuchstabe", "FilterDatumsbereich", "FilterKennzeichen", "FindGeburtstage",
    "FindSortierteSpalte", "FormActivate", "FormClose", "FrageProgrammEnde",
    "Geburtstagsliste1Click", "Handbuch1Click", "Handbuch2Click", "HandleErstStart",
    "HasZugriffsrecht", "HilfefrDesigner1Click", "HintergrundfarbeListendarstellung1Click",
    "Information1Click", "Kontaktdaten1Click", "MDBeAb1Click", "MDBeAn1Click",
    "MDLeeren1Click", "MDPrint1Click", "MDSchliess1Click", "MDSetPfad1Click",
    "MDZugriffsrechte1Click", "MarkBuchstabe", "Neu1Click", "NeustartNachWartung",
    "OeffneDateiMitAnsicht", "OpenAdressDatei", "OpenAdressDateienDatenbank", "OpenAdressDatenbank",
    "OpenArbeitsTabellen", "OpenDetailTabellen", "OpenFeldnamenTabellen", "OpenLokaleDatenbank",
    "OpenNebenDatenbank", "OpenSteuerDatenbank", "PMSuchleiste1Click",
    "RefreshEinstellungen", "RefreshSeite", "ReloadListe", "ReopenDateiOhneTreffer",
    "ResetAnmeldung", "ResetListenStatus", "RestoreDetailLayouts",
    "RestoreFensterZustand", "RestoreListenLayout", "RunBuchstabenFilter", "RunKennzeichenAbfrage",
    "RunListenAbfrage", "RunSQLEingabe", "SWSuchAWertVg1Click",
    "SWSuchBWertVg1Click", "SWTerEr1Click", "SWZDLeiste1Click", "SWZeigBearb1Click",
    "SaveDetailLayouts", "SaveLetzteDatei", "SaveListenLayout", "SchliesseSofort",
    "SchliesseTabellenFuerWartung", "SetArbeitsVerzeichnis", "SetSuchleiste", "SetupPfade",
    "ShowAlleSpalten", "ShowBearbeiterFeld", "ShowTagesUebersichtBeimStart", "SortListe",
    "SortListeAufsteigend", "SortSuchergebnis", "Sortierungzurcksetzen1Click", "SpBtnBeArbAn1Click",
    "SpeedButton18Click", "SpeedButton1Click", "Stammdaten1Click", "StartProgramm",
    "SyncKartenfeldSichtbarkeit", "SyncKartenfelderMitSpalten", "TSeite01",
    "Umsatzdaten1Click", "Wiedervorlagedaten1Click", "action", "agesbersichtseinstellung1Click",
    "aktualisiereKarten", "beendeProgramm", "bindeListe", "buildBefehle", "buildBuchstabenleiste",
    "buildDetailTabs", "buildFenster", "buildKartenansicht", "buildListenBefehle", "closeEvent",
    "dm1Bereit", "einstellung",
    "ffnen1Click", "fuehreListeAus", "kartenEdit",
    "kartenFeld", "kartenLabel", "listenParameter", "listenSortierungGeklickt", "listenSql",
    "nachHausetelefonieren1Click", "planeKartenAktualisierung", "richteAnwendungEin",
    "richteDetailModelleEin", "setCaption", "setDetailTabSichtbar", "setListenModellLeer",
    "setzeStamm2Schalter", "shellOpen", "showEvent", "sortiere",
    "updateStatus", "~TSeite01"
};
// clang-format on

// Every definition of a TSeite01 member below the root that is not in the list, with its place.
QStringList neueSeite01Mitglieder(const QString& wurzelPfad) {
    const QDir wurzel(wurzelPfad);
    static const QRegularExpression definition(QStringLiteral("\\bTSeite01::(~?\\w+)\\s*\\("));
    QStringList fehler;
    QDirIterator it(wurzel.filePath("src"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = wurzel.relativeFilePath(it.next());
        QFile f(wurzel.filePath(datei));
        if (!f.open(QIODevice::ReadOnly)) continue;
        int nr = 0;
        for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            ++nr;
            if (zeile.trimmed().startsWith(QLatin1String("//"))) continue;
            auto treffer = definition.globalMatch(zeile);
            while (treffer.hasNext()) {
                const QString name = treffer.next().captured(1);
                if (kSeite01Mitglieder.contains(name)) continue;
                fehler << QStringLiteral(
                              "%1:%2: TSeite01::%3 is a new member of the main window: a command's logic "
                              "goes into a plain function of its subsystem with a handler that "
                              "registriere<Folder>() puts into the handler register (Befehlsregister), "
                              "its row into mainwindow/befehle/")
                              .arg(datei)
                              .arg(nr)
                              .arg(name);
            }
        }
    }
    return fehler;
}

void schreibe(const QDir& wurzel, const QString& datei, const QString& inhalt) {
    QDir().mkpath(QFileInfo(wurzel.filePath(datei)).path());
    QFile f(wurzel.filePath(datei));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt.toUtf8());
}

} // namespace

class TestSchichten : public QObject {
    Q_OBJECT

private slots:
    // A small tree with one header in each layer, and one file that includes something.
    void fixture_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("inhalt");
        QTest::addColumn<bool>("fehler");
        // clang-format off
        QTest::newRow("core below mainwindow")     << "src/mainwindow/A.cpp" << "#include \"core/Globfunk1.h\"" << false;
        QTest::newRow("core includes mainwindow")  << "src/core/A.cpp" << "#include \"mainwindow/Seite01.h\"" << true;
        QTest::newRow("relative path upwards")     << "src/core/A.cpp" << "#include \"../mainwindow/Seite01.h\"" << true;
        QTest::newRow("same folder")               << "src/core/A.cpp" << "#include \"Globfunk1.h\"" << false;
        QTest::newRow("db includes core")          << "src/platform/db/A.cpp" << "#include \"core/Globfunk1.h\"" << true;
        QTest::newRow("db includes ui")            << "src/platform/db/A.cpp" << "#include \"platform/ui/MessageDlg.h\"" << true;
        QTest::newRow("ui includes grid")          << "src/platform/ui/A.cpp" << "#include \"platform/grid/DataGrid.h\"" << true;
        QTest::newRow("grid includes db and text") << "src/platform/grid/A.cpp" << "#include \"platform/db/DataSet.h\"\n#include \"platform/text/ValueText.h\"" << false;
        QTest::newRow("text includes db")          << "src/platform/text/A.cpp" << "#include \"platform/db/DataSet.h\"" << true;
        QTest::newRow("subsystem on the file replace") << "src/exchange/A.cpp" << "#include \"platform/archive/FileReplace.h\"" << false;
        QTest::newRow("file replace includes core") << "src/platform/archive/A.cpp" << "#include \"core/Globfunk1.h\"" << true;
        QTest::newRow("archive includes grid")     << "src/platform/archive/A.cpp" << "#include \"platform/grid/DataGrid.h\"" << true;
        QTest::newRow("subsystem includes mainwindow") << "src/printing/A.cpp" << "#include \"mainwindow/Seite01.h\"" << true;
        QTest::newRow("mainwindow includes subsystem") << "src/mainwindow/A.cpp" << "#include \"printing/PrintRun.h\"" << true;
        QTest::newRow("app includes all")          << "src/app/A.cpp" << "#include \"mainwindow/Seite01.h\"\n#include \"printing/PrintRun.h\"" << false;
        QTest::newRow("test of core includes mainwindow") << "tests/core/test_a.cpp" << "#include \"mainwindow/Seite01.h\"" << true;
        QTest::newRow("test helper of the tests")  << "tests/core/test_a.cpp" << "#include \"Hilfe.h\"" << false;
        QTest::newRow("QtSql in core")             << "src/core/A.cpp" << "#include <QSqlQuery>" << true;
        QTest::newRow("QtSql module in grid")      << "src/platform/grid/A.cpp" << "#include <QtSql/QSqlError>" << true;
        QTest::newRow("sqlite3 in a core test")    << "tests/core/test_a.cpp" << "#include <sqlite3.h>" << true;
        QTest::newRow("db internal in mainwindow") << "src/mainwindow/A.cpp" << "#include \"platform/db/internal/Sqlite.h\"" << true;
        QTest::newRow("db internal in db")         << "src/platform/db/A.cpp" << "#include \"internal/Sqlite.h\"\n#include <QSqlDatabase>\n#include <sqlite3.h>" << false;
        QTest::newRow("include in a comment")      << "src/core/A.cpp" << "// #include \"mainwindow/Seite01.h\"" << false;
        QTest::newRow("source not listed")        << "src/core/Neu.cpp" << "int x;" << true;
        QTest::newRow("test not listed")          << "tests/core/test_neu.cpp" << "int x;" << true;
        QTest::newRow("file GLOB")                 << "src/core/CMakeLists.txt" << "file(GLOB S *.cpp) # Globfunk1.h" << true;
        QTest::newRow("EXISTS guard")              << "tests/CMakeLists.txt" << "if(EXISTS ${D}/x)\nendif()" << true;
        QTest::newRow("basis includes db")         << "src/basis/A.cpp" << "#include \"platform/db/DataSet.h\"" << false;
        QTest::newRow("basis includes core")       << "src/basis/A.cpp" << "#include \"core/Globfunk1.h\"" << true;
        QTest::newRow("core includes basis")       << "src/core/A.cpp" << "#include \"basis/Installation.h\"" << false;
        QTest::newRow("vennor on basis, db and ui") << "src/cleaner/A.cpp" << "#include \"basis/Installation.h\"\n#include \"platform/db/DataSet.h\"\n#include \"platform/ui/MessageDlg.h\"" << false;
        QTest::newRow("vennor includes core")      << "src/cleaner/A.cpp" << "#include \"core/Globfunk1.h\"" << true;
        QTest::newRow("vennor includes grid")      << "src/cleaner/A.cpp" << "#include \"platform/grid/DataGrid.h\"" << true;
        QTest::newRow("test of vennor includes core") << "tests/cleaner/test_a.cpp" << "#include \"core/Globfunk1.h\"" << true;
        QTest::newRow("explicit list")             << "src/core/CMakeLists.txt" << "bv_library(bv_core SOURCES A.cpp Globfunk1.h) # no GLOB here" << false;
        // clang-format on
    }
    void fixture() {
        QFETCH(QString, datei);
        QFETCH(QString, inhalt);
        QFETCH(bool, fehler);
        QTemporaryDir tmp;
        const QDir wurzel(tmp.path());
        for (const char* h : {"src/platform/text/ValueText.h", "src/platform/db/DataSet.h",
                              "src/platform/db/internal/Sqlite.h", "src/platform/ui/MessageDlg.h",
                              "src/platform/grid/DataGrid.h", "src/platform/archive/FileReplace.h",
                              "src/core/Globfunk1.h", "src/printing/PrintRun.h", "src/mainwindow/Seite01.h",
                              "src/basis/Installation.h", "tests/Hilfe.h"})
            schreibe(wurzel, h, "#pragma once\n");
        // Every header is listed by its folder; the file under test as well, unless it is not to be.
        QString bau;
        for (const char* h :
             {"src/platform/text/ValueText.h", "src/platform/db/DataSet.h",
              "src/platform/db/internal/Sqlite.h", "src/platform/ui/MessageDlg.h",
              "src/platform/grid/DataGrid.h", "src/platform/archive/FileReplace.h", "src/core/Globfunk1.h",
              "src/printing/PrintRun.h", "src/mainwindow/Seite01.h", "src/basis/Installation.h",
              "src/basis/A.cpp", "src/cleaner/A.cpp", "src/addresses/A.cpp", "src/app/A.cpp"})
            bau += QString::fromUtf8(h).mid(4) + ' ';
        schreibe(wurzel, "src/CMakeLists.txt",
                 "# " + bau +
                     "platform/db/A.cpp platform/ui/A.cpp platform/grid/A.cpp platform/archive/A.cpp "
                     "platform/text/A.cpp core/A.cpp printing/A.cpp mainwindow/A.cpp exchange/A.cpp\n");
        schreibe(wurzel, "tests/CMakeLists.txt", "bv_test(test_a)\n");
        QVERIFY2(verstoesse(tmp.path()).isEmpty(), qPrintable(verstoesse(tmp.path()).join('\n')));
        schreibe(wurzel, datei, inhalt + "\n");
        const QStringList gefunden = verstoesse(tmp.path());
        QVERIFY2(gefunden.isEmpty() != fehler, qPrintable(gefunden.join('\n')));
        // The fault is reported at the file that has it.
        for (const QString& f : gefunden)
            QVERIFY2(f.startsWith(datei + ':'), qPrintable(f));
    }

    // Vennor links the shared basis, the data layer and the dialogs, no other library of ours.
    void vennorBindet() {
        QFile f(QStringLiteral(BV_SOURCE_DIR) + QStringLiteral("/src/cleaner/CMakeLists.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        static const QRegularExpression bibliothek(
            QStringLiteral("\\bbv_\\w+\\b(?!\\s*\\()")); // not bv_library(
        QStringList fremd;
        auto treffer = bibliothek.globalMatch(QString::fromUtf8(f.readAll()));
        while (treffer.hasNext()) {
            const QString name = treffer.next().captured(0);
            if (!QStringList{"bv_vennor", "bv_basis", "bv_db", "bv_ui"}.contains(name)) fremd << name;
        }
        QVERIFY2(fremd.isEmpty(), qPrintable(fremd.join(' ')));
    }

    // The main window's member list is fixed: a member added anywhere fails, naming its place.
    void seite01Mitglieder() {
        QVERIFY2(neueSeite01Mitglieder(QStringLiteral(BV_SOURCE_DIR)).isEmpty(),
                 qPrintable(neueSeite01Mitglieder(QStringLiteral(BV_SOURCE_DIR)).join('\n')));
        QTemporaryDir tmp;
        const QDir wurzel(tmp.path());
        schreibe(wurzel, "src/mainwindow/Seite01Liste.cpp",
                 "void TSeite01::RefreshSeite() {}\n// TSeite01::Erwaehnt() in a comment\n");
        QVERIFY(neueSeite01Mitglieder(tmp.path()).isEmpty());
        schreibe(wurzel, "src/mainwindow/Seite01Neu.cpp", "int x;\nvoid TSeite01::KundenExport1Click() {}\n");
        const QStringList fehler = neueSeite01Mitglieder(tmp.path());
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler.first().startsWith("src/mainwindow/Seite01Neu.cpp:2: TSeite01::KundenExport1Click"),
                 qPrintable(fehler.first()));
        QVERIFY(fehler.first().contains("Befehlsregister"));
    }

    // Uses between subsystems: only those of the table of declared uses, in sources and tests alike.
    void erklaerteNutzungen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("inhalt");
        QTest::addColumn<bool>("fehler");
        // clang-format off
        QTest::newRow("declared use")              << "src/addresses/A.cpp" << "#include \"masterdata/PlOrt1.h\"" << false;
        QTest::newRow("declared use, other way")   << "src/masterdata/A.cpp" << "#include \"addresses/Lfdnr.h\"" << true;
        QTest::newRow("undeclared use")            << "src/addresses/A.cpp" << "#include \"printing/PrintRun.h\"" << true;
        QTest::newRow("relative path to another")  << "src/addresses/A.cpp" << "#include \"../printing/PrintRun.h\"" << true;
        QTest::newRow("own subsystem")             << "src/printing/A.cpp" << "#include \"PrintRun.h\"" << false;
        QTest::newRow("test of a subsystem")       << "tests/addresses/test_a.cpp" << "#include \"printing/PrintRun.h\"" << true;
        QTest::newRow("test of a declared use")    << "tests/records/test_a.cpp" << "#include \"masterdata/PlOrt1.h\"" << false;
        QTest::newRow("masterdata uses no records") << "tests/masterdata/test_a.cpp" << "#include \"records/NDokument1.h\"" << true;
        QTest::newRow("app uses every subsystem")  << "src/app/A.cpp" << "#include \"printing/PrintRun.h\"\n#include \"records/NDokument1.h\"" << false;
        QTest::newRow("subsystem uses core")       << "src/records/A.cpp" << "#include \"core/Globfunk1.h\"" << false;
        // clang-format on
    }
    void erklaerteNutzungen() {
        QFETCH(QString, datei);
        QFETCH(QString, inhalt);
        QFETCH(bool, fehler);
        QTemporaryDir tmp;
        const QDir wurzel(tmp.path());
        const QStringList koepfe{"src/core/Globfunk1.h", "src/masterdata/PlOrt1.h", "src/addresses/Lfdnr.h",
                                 "src/printing/PrintRun.h", "src/records/NDokument1.h"};
        QString bau;
        for (const QString& h : koepfe) {
            schreibe(wurzel, h, "#pragma once\n");
            bau += h.mid(4) + ' ';
        }
        for (const char* a : {"addresses", "masterdata", "printing", "records", "app"})
            bau += QString::fromLatin1(a) + QStringLiteral("/A.cpp ");
        schreibe(wurzel, "src/CMakeLists.txt", "# " + bau + "\n");
        schreibe(wurzel, "tests/CMakeLists.txt", "bv_test(test_a)\n");
        QVERIFY2(verstoesse(tmp.path()).isEmpty(), qPrintable(verstoesse(tmp.path()).join('\n')));
        schreibe(wurzel, datei, inhalt + "\n");
        const QStringList gefunden = verstoesse(tmp.path());
        QVERIFY2(gefunden.isEmpty() != fehler, qPrintable(gefunden.join('\n')));
        for (const QString& f : gefunden) {
            QVERIFY2(f.startsWith(datei + ':'), qPrintable(f));
            // The message names the table to look at.
            QVERIFY2(f.contains(QLatin1String("kErklaerteNutzungen")), qPrintable(f));
        }
    }

    void baum() {
        const QStringList gefunden = verstoesse(QStringLiteral(BV_SOURCE_DIR));
        QVERIFY2(gefunden.isEmpty(), qPrintable(gefunden.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestSchichten)
#include "test_schichten.moc"
