/*
 * While a ShellRecorder exists, opens and starts land in its lists instead of reaching the system,
 * so the tests read back what was asked for and choose the reported result. Only the last test
 * creates no recorder and starts a real process.
 */
#include "platform/shell/Shell.h"

#include <QtTest>

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void recordsInsteadOfOpening() {
        shell::testing::ShellRecorder rec;
        QVERIFY(shell::openUrl(QUrl("https://example.org/a b")));
        QVERIFY(shell::openFile("/tmp/Handbuch.pdf"));
        QVERIFY(shell::startProgram("/usr/bin/waehlhilfe", {"a b", "; rm -rf /"}));
        QCOMPARE(rec.urls().size(), 2);
        QCOMPARE(rec.urls().at(0).toString(QUrl::FullyEncoded), QString("https://example.org/a%20b"));
        // A file goes into the same list as web addresses, as a local file URL.
        QCOMPARE(rec.urls().at(1), QUrl::fromLocalFile("/tmp/Handbuch.pdf"));
        QCOMPARE(rec.started().size(), 1);
        QCOMPARE(rec.started().at(0).program, QString("/usr/bin/waehlhilfe"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rec.started().at(0).arguments, (QStringList{"a b", "; rm -rf /"}));

        rec.setResult(false);
        QVERIFY(!shell::openUrl(QUrl("mailto:a@b.de")));
        // A call that reports failure is still recorded, so the list grows from 2 to 3.
        QCOMPARE(rec.urls().size(), 3);
    }

    void refusesEmptyInput() {
        shell::testing::ShellRecorder rec;
        QVERIFY(!shell::openUrl(QUrl()));
        QVERIFY(!shell::openUrl(QUrl("relative/path")));
        QVERIFY(!shell::openFile(QString()));
        QVERIFY(!shell::startProgram("  "));
        QVERIFY(rec.urls().isEmpty());
        QVERIFY(rec.started().isEmpty());
    }

    void nests() {
        shell::testing::ShellRecorder outer;
        {
            shell::testing::ShellRecorder inner;
            shell::openUrl(QUrl("tel:+4930123"));
            QCOMPARE(inner.urls().size(), 1);
        }
        // Only the innermost recorder sees a call, and its destruction makes the outer one current
        // again.
        QVERIFY(outer.urls().isEmpty());
        QCOMPARE(shell::testing::ShellRecorder::current(), &outer);
    }

    void startsRealProgramWithoutShell() {
        // A real start: the arguments reach the program as they are, no shell expands them.
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        QVERIFY(shell::startProgram("/usr/bin/touch", {out}));
        QTRY_VERIFY(QFile::exists(out));
        QVERIFY(!shell::startProgram(dir.filePath("gibt-es-nicht")));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
