/*
 * Runs the print-job helpers against scripted dialogs and message boxes and checks what they
 * return, show and delete. The opening test first uses recording jobs, whose open can be made to
 * fail, and then the engine that serves once the recorder has gone out of scope. The form-kind
 * test operates the dialog from a callback while the call under test is still running. The delete
 * test fills a fresh temporary folder for each row and compares what is left. Both data-driven
 * tests get their rows from the slot with the same name plus _data, which Qt Test calls first.
 */
#include "Screenshots.h"
#include "core/report/GetLLForm1.h"
#include "core/report/LLJob.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using report::testing::RecordingJobs;

class TestLLJob : public QObject {
    Q_OBJECT
private slots:
    void openAndExtensions();
    void chooseKind_data();
    void chooseKind();
    void deleteProject_data();
    void deleteProject();
};

void TestLLJob::openAndExtensions() {
    ui::testing::MessageScript msgs;
    {
        RecordingJobs jobs;
        int job = 0;
        QVERIFY(OpenLLJob(job, -1));
        QVERIFY(job > 0);
        report::closeJob(job);
        QVERIFY(jobs.last().closed);
        QVERIFY(msgs.shown().isEmpty());

        // A failing open must write -1 into the caller's variable, show exactly one error message
        // and leave no job counted as open.
        jobs.script().failOpen = true;
        QVERIFY(!OpenLLJob(job, -1));
        QCOMPARE(job, -1);
        QCOMPARE(msgs.texts(), QStringList{"Druckauftrag kann nicht initialisiert werden!"});
        QCOMPARE(msgs.shown()[0].type, ui::MsgType::Error);
        QCOMPARE(report::openJobCount(), 0);
    }
    // The real engine opens without a message too.
    int job = 0;
    QVERIFY(OpenLLJob(job, -1));
    QVERIFY(report::job(job));
    report::closeJob(job);
}

void TestLLJob::chooseKind_data() {
    // A digit in action is the index of the radio button to check, and it differs from the result:
    // button 1 returns 3 with *.crd, button 2 returns 2 with *.lst, and the untouched form returns
    // 1 with *.lbl.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("filter");
    QTest::newRow("untouched OK") << "ok" << 1 << "*.lbl";
    QTest::newRow("index card") << "1" << 3 << "*.crd";
    QTest::newRow("list") << "2" << 2 << "*.lst";
    QTest::newRow("cancel button") << "cancel" << -1 << "";
    QTest::newRow("close box") << "close" << -1 << "";
    QTest::newRow("Esc") << "esc" << -1 << "";
}

void TestLLJob::chooseKind() {
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QString, filter);
    ui::testing::DialogScript dialogs;
    int tag = 0;
    // The handler has to be registered before ChooseLLFormularart is called, because the form
    // appears and is finished within that call.
    dialogs.on(QStringLiteral("GetLLForm1"), [&](QDialog* d) {
        auto* f = static_cast<TGetLLForm1*>(d);
        QCOMPARE(f->windowTitle(), QStringLiteral("Formularart"));
        SCREENSHOT_CHECK(f, QStringLiteral("getllform1"));
        if (action == "cancel") {
            f->BtnAbr1->click();
        } else if (action == "close") {
            f->close();
        } else if (action == "esc") {
            QTest::keyClick(f->focusWidget() ? f->focusWidget() : f, Qt::Key_Escape);
            QVERIFY(!f->isVisible()); // Esc itself closed it
        } else {
            if (action != "ok")
                f->RadioGroup1->findChildren<QRadioButton*>()[action.toInt()]->setChecked(true);
            f->BtnOk1->click();
        }
        tag = f->Tag;
    });
    // The preset text shows that the call overwrites the filter even when the form is abandoned,
    // where the result must be an empty string.
    QString out = QStringLiteral("alt");
    QCOMPARE(ChooseLLFormularart(out), result);
    QCOMPARE(out, filter);
    const QStringList items = {"ok", "1", "2"};
    // The position in items equals the button index, so the index card row expects tag 1 although
    // its result is 3. An abandoned form leaves -1.
    QCOMPARE(tag, result < 0 ? -1 : int(items.indexOf(action)));
    QVERIFY(!GetLLForm1);
}

void TestLLJob::deleteProject_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");      // relative to the folder
    QTest::addColumn<QStringList>("files"); // present before
    QTest::addColumn<QStringList>("left");  // present after
    QTest::addColumn<QString>("message");   // "" none; the path in it relative
    QTest::newRow("list with companions")
        << 2 << "a.lst" << QStringList{"a.lst", "a.lsp", "a.lsv", "b.lst"} << QStringList{"b.lst"} << "";
    // The dot in the folder name must not count as the start of an extension. Cutting at the first
    // dot would turn for.me/etikett.lbl into for, so for.lbl lies there as a bystander that has to
    // survive.
    QTest::newRow("dotted folder") << 1 << "for.me/etikett.lbl"
                                   << QStringList{"for.me/etikett.lbl", "for.me/etikett.lbp",
                                                  "for.me/etikett.lbv", "for.lbl"}
                                   << QStringList{"for.lbl"} << "";
    QTest::newRow("dotted folder, no extension")
        << 3 << "for.me/karte" << QStringList{"for.me/karte.crd", "for.me/karte.crp", "for.crd"}
        << QStringList{"for.crd"} << "";
    // Only the part after the last dot is exchanged: kunde.2024.crd takes kunde.2024.crv with it,
    // while kunde.crd and kunde.crv stay.
    QTest::newRow("dotted name") << 3 << "kunde.2024.crd"
                                 << QStringList{"kunde.2024.crd", "kunde.2024.crv", "kunde.crd", "kunde.crv"}
                                 << QStringList{"kunde.crd", "kunde.crv"} << "";
    QTest::newRow("missing companions") << 2 << "x.lst" << QStringList{"x.lst"} << QStringList{} << "";
    // Without the project file the companions stay untouched and the error names the full path.
    QTest::newRow("missing project") << 2 << "y.lst" << QStringList{"y.lsp", "y.lsv"}
                                     << QStringList{"y.lsp", "y.lsv"} << "Datei <%1/y.lst> nicht gefunden!";
    QTest::newRow("unknown type") << 4 << "z.lst" << QStringList{"z.lst"} << QStringList{"z.lst"}
                                  << "Datei <> nicht gefunden!";
    QTest::newRow("empty name") << 2 << ".lst" << QStringList{".lst", ".lsp"} << QStringList{} << "";
}

void TestLLJob::deleteProject() {
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(QStringList, files);
    QFETCH(QStringList, left);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QDir d(dir.path());
    for (const QString& f : files) {
        // QFile creates no folders, so for.me must exist before the file in it is opened.
        d.mkpath(QFileInfo(f).path());
        QFile file(d.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ui::testing::MessageScript msgs;
    DeleteLLProjekt(type, d.filePath(path));
    QStringList present;
    // The survivors are collected in the order of files, so left has to list them in that order
    // too.
    for (const QString& f : files)
        if (QFile::exists(d.filePath(f))) present += f;
    QCOMPARE(present, left);
    if (message.isEmpty()) {
        QVERIFY(msgs.shown().isEmpty());
    } else {
        // The temporary folder is known only at run time, so it is filled in here. A text without
        // %1 skips arg, which would print a warning about the missing placeholder.
        QCOMPARE(msgs.texts(), QStringList{message.contains("%1") ? message.arg(dir.path()) : message});
        QCOMPARE(msgs.shown()[0].type, ui::MsgType::Error);
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestLLJob t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_lljob.moc"
