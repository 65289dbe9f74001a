#include "platform/ui/Form.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowSize.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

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
