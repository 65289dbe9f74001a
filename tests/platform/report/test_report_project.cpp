/*
 * Checks report forms without any window: names in braces are found and replaced, a saved project
 * loads back equal, and bad files are refused with a reason. Qt Test runs a test slot once for
 * each row that the `_data` slot of the same name adds. Tests that touch the disk work in a
 * QTemporaryDir of their own, so no state passes between them and their order does not matter.
 * Refusals are judged by the German message text, so rewording a message breaks the matching rows.
 */
#include "platform/report/Project.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace report;

class TestReportProject : public QObject {
    Q_OBJECT
private slots:
    void namesInBraces_data();
    void namesInBraces();
    void roundTrip();
    void badFiles_data();
    void badFiles();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void usedNamesComeFromTheFile();
    void companionsSitBesideTheProject();
};

void TestReportProject::namesInBraces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("plain") << "Kunde" << QStringList{} << "Kunde";
    // Dots, blanks and parentheses belong to the name; only the closing brace ends it.
    QTest::newRow("dots and blanks") << "{Kundennr.}: {Fon (ge.)}" << QStringList{"Kundennr.", "Fon (ge.)"}
                                     << "<Kundennr.>: <Fon (ge.)>";
    QTest::newRow("hyphen") << "{Vorname-Name}!" << QStringList{"Vorname-Name"} << "<Vorname-Name>!";
    // Doubled braces stand for literal ones: `{{x}}` becomes `{x}` and x is not reported as a
    // name, while `{Ort}` beside it still is.
    QTest::newRow("escaped braces") << "{{x}} {Ort}" << QStringList{"Ort"} << "{x} <Ort>";
    // A brace that is never closed is ordinary text: no name, no error, and the text comes out
    // unchanged.
    QTest::newRow("unclosed") << "a {Ort" << QStringList{} << "a {Ort";
}

void TestReportProject::namesInBraces() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, expanded);
    QCOMPARE(namesInText(text), names);
    // The callback wraps a name in angle brackets, so a replaced name can be told from braces that
    // were kept as text.
    QCOMPARE(expandText(text, [](const QString& n) { return u'<' + n + u'>'; }), expanded);
}

void TestReportProject::roundTrip() {
    Project p = newProject(ProjectType::Label);
    p.label.columns = 2;
    p.label.offsetX = 1.5;
    ReportObject t;
    t.text = QStringLiteral("{Firma1}\n{Plz} {Ort}");
    t.font.bold = true;
    t.align = Align::Center;
    t.rect = QRectF(2, 3, 50, 20);
    p.objects.append(t);
    ReportObject b;
    b.kind = ObjectKind::Barcode;
    b.text = QStringLiteral("{Barcode_EAN13}");
    b.rect = QRectF(2, 24, 40, 8);
    p.objects.append(b);
    QTemporaryDir dir;
    // The extra dot checks that only the last suffix is swapped for the companion file: `a.b.lbl`
    // gives `a.b.lbp`, not `a.lbp`.
    const QString path = dir.filePath(QStringLiteral("a.b.lbl"));
    QString error;
    QVERIFY2(saveProject(p, path, &error), qPrintable(error));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a.b.lbp"))));
    const auto back = loadProject(path, ProjectType::Label, &error);
    // The macro leaves the test when nothing was loaded, so the dereference below is not reached
    // with an empty result.
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(*back, p);
}

void TestReportProject::badFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // The length is passed because the content starts with a zero byte, which would otherwise end
    // the array at once.
    QTest::newRow("not json") << QByteArray("\x00\x01binary", 8) << "kein Formular dieses Programms";
    QTest::newRow("foreign json") << QByteArray(R"({"hello":1})") << "kein Formular dieses Programms";
    // The format name is right here, so the reason differs from that for a foreign file.
    QTest::newRow("newer version") << QByteArray(R"({"format":"belvana-report","version":99,"type":"list"})")
                                   << "unbekanntes Dateiformat";
    // The file is valid in itself but is loaded as a list; the message must name both the kind
    // found and the kind expected.
    QTest::newRow("wrong kind") << QByteArray(R"({"format":"belvana-report","version":1,"type":"card"})")
                                << "Art Karteikarte, erwartet wurde Liste";
    // One object of unknown kind refuses the whole form instead of being dropped from it.
    QTest::newRow("bad object") << QByteArray(R"({"format":"belvana-report","version":1,"type":"list",
      "objects":[{"kind":"script","x":1}]})")
                                << "unbekanntes Objekt";
    // Text where a number belongs is an error too, not replaced by a default.
    QTest::newRow("bad number") << QByteArray(R"({"format":"belvana-report","version":1,"type":"list",
      "page":{"width":"breit"}})")
                                << "keine Zahl";
}

void TestReportProject::badFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lst"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out the buffered bytes; loadProject opens the file by its path and could
    // otherwise find it empty.
    f.close();
    QString error;
    QVERIFY(!loadProject(path, ProjectType::List, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Das Formular <%1> kann nicht gelesen werden.").arg(path)),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Same error string as before: the missing file must replace the old message with its own.
    QVERIFY(!loadProject(dir.filePath(QStringLiteral("fehlt.lst")), ProjectType::List, &error));
    QVERIFY(error.contains(QStringLiteral("nicht vorhanden")));
}

// What else may sit in a shared forms folder under a form's name: it is refused at once with a
// message naming it, never waited for (a pipe) or read without end (a device).
void TestReportProject::onlyRegularFilesAreRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pipe") << "pipe"
                          << "keine gewöhnliche Datei";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "keine gewöhnliche Datei";
    QTest::newRow("folder") << "folder"
                            << "keine gewöhnliche Datei";
    QTest::newRow("larger than the limit") << "large"
                                           << "größer als 32 MB";
    // The target counts, not the link: this one loads, while the link to a device is refused. An
    // empty reason marks the row that must succeed.
    QTest::newRow("link to a form") << "link"
                                    << "";
}

void TestReportProject::onlyRegularFilesAreRead() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lst"));
    if (kind == "pipe") {
        // Nothing ever opens the writing end, so a plain blocking open for reading would hang the
        // test here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "large") {
        // Sparse: the size is real, the disk is not used.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit is enough to be refused.
        QVERIFY(f.resize(kMaxProjectBytes + 1));
    } else if (kind == "link") {
        QString error;
        QVERIFY(saveProject(newProject(ProjectType::List), dir.filePath(QStringLiteral("echt.lst")), &error));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("echt.lst")), path));
    }
    QString error;
    const auto p = loadProject(path, ProjectType::List, &error);
    if (reason.isEmpty()) {
        QVERIFY2(p, qPrintable(error));
        return;
    }
    QVERIFY(!p);
    QVERIFY2(error.startsWith(QStringLiteral("Das Formular <%1> kann nicht gelesen werden.").arg(path)),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Names in a text object count as variables, names in table columns as fields. Both lists keep the
// order of appearance, and `{Plz} {Ort}` in one column gives two entries. The project is built in
// memory; no file is read.
void TestReportProject::usedNamesComeFromTheFile() {
    Project p = newProject(ProjectType::List);
    ReportObject head;
    head.text = QStringLiteral("Liste {vonDatum} - {bisDatum}, Seite {Seite}");
    p.objects.append(head);
    ReportObject table;
    table.kind = ObjectKind::Table;
    // The title "Ort" has no braces and adds no name; only the `{Ort}` in the second string does.
    table.columns = {{QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 60, Align::Left},
                     {QStringLiteral("Ort"), QStringLiteral("{Plz} {Ort}"), 60, Align::Left}};
    p.objects.append(table);
    QCOMPARE(p.variableNames(), (QStringList{"vonDatum", "bisDatum", "Seite"}));
    QCOMPARE(p.fieldNames(), (QStringList{"Firma1", "Plz", "Ort"}));
}

void TestReportProject::companionsSitBesideTheProject() {
    // The dots in the folder and in the base name must survive. The last argument picks the
    // companion: 1 gives `.lsv` for a list, 0 gives `.crp` for a card.
    QCOMPARE(companionPath(QStringLiteral("/f.d/x.y.lst"), ProjectType::List, 1),
             QStringLiteral("/f.d/x.y.lsv"));
    QCOMPARE(companionPath(QStringLiteral("/f/karte.crd"), ProjectType::Card, 0),
             QStringLiteral("/f/karte.crp"));
}

// Starts with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestReportProject)
#include "test_report_project.moc"
