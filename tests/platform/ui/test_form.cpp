#include "platform/ui/Form.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowSize.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

namespace {

// Notes, in order, its show steps and its first-show step.
class Protokollform : public ui::Form {
public:
    QStringList schritte;
    // The show the window system sends, e.g. after a minimise.
    void zeigeSpontan() {
        QShowEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);
        event(&e);
    }

protected:
    void FormShow() override { schritte << QStringLiteral("show"); }
    void FormActivate() override {
        schritte << (activated() ? QStringLiteral("activate") : QStringLiteral("?"));
    }
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT
private slots:
    // Esc closes a running window as a cancel, even with the focus in an edit; Tag stays as set.
    void escClosesAsCancel() {
        ui::Form form;
        auto* ed = new QLineEdit(&form);
        (new QVBoxLayout(&form))->addWidget(ed);
        form.Tag = 3;
        bool sawModal = false;
        QTimer::singleShot(0, [&] {
            sawModal = QApplication::activeModalWidget() == &form;
            QTest::keyClick(ed, Qt::Key_Escape);
            if (form.isVisible()) form.done(99);
        });
        QCOMPARE(ui::execModal(&form), int(QDialog::Rejected));
        QVERIFY(sawModal);
        QCOMPARE(form.Tag, 3);
    }

    // The first show fills the window once; every show the program makes (after a hide too) runs the
    // window's show step, the window system's show after a minimise runs neither.
    void formActivateOnceFormShowOnEveryProgramShow() {
        Protokollform form;
        QVERIFY(form.schritte.isEmpty());
        form.show();
        QCOMPARE(form.schritte, QStringList({"activate", "show"}));
        form.zeigeSpontan();
        QCOMPARE(form.schritte, QStringList({"activate", "show"}));
        form.hide();
        form.show();
        QCOMPARE(form.schritte, QStringList({"activate", "show", "show"}));
    }

    // A window the window system shows before the program does (never in practice) waits for the
    // program's show to fill it.
    void aSpontaneousShowDoesNotActivate() {
        Protokollform form;
        form.zeigeSpontan();
        QVERIFY(form.schritte.isEmpty());
        form.show();
        QCOMPARE(form.schritte, QStringList({"activate", "show"}));
    }

    // A window not yet shown is watched for its real frame once, however often it is fitted, also
    // when it has children of its own (a layout, fields).
    void fitToScreenWatchesTheFrameOnce() {
        QWidget w;
        (new QVBoxLayout(&w))->addWidget(new QLineEdit(&w));
        ui::fitToScreen(&w);
        ui::fitToScreen(&w);
        QCOMPARE(w.findChildren<QObject*>("__bvFrameWatch", Qt::FindDirectChildrenOnly).size(), 1);
    }
};

QTEST_MAIN(TestForm)
#include "test_form.moc"
