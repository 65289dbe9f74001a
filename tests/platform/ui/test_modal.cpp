#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <QtTest>
#include <optional>

using namespace ui;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace modaltest {

// A small input window the way the program's windows are built: a name edit, OK refuses an
// empty name with a message and stays open, otherwise Tag 1 and accept.
class NameDlg : public Form {
    Q_OBJECT
public:
    explicit NameDlg(QWidget* parent = nullptr) : Form(parent) {
        setObjectName("TNeuerName1");
        auto* lay = new QVBoxLayout(this);
        EdName1 = new QLineEdit(this);
        EdName1->setObjectName("EdName1");
        LbDateien1 = new QListWidget(this);
        LbDateien1->setObjectName("LbDateien1");
        BtnOk1 = new QPushButton("&OK", this);
        BtnOk1->setObjectName("BtnOk1");
        BtnInner1 = new QPushButton("&Mehr...", this);
        BtnInner1->setObjectName("BtnInner1");
        lay->addWidget(EdName1);
        lay->addWidget(LbDateien1);
        lay->addWidget(BtnOk1);
        lay->addWidget(BtnInner1);
        connect(BtnOk1, &QPushButton::clicked, this, [this] {
            if (EdName1->text().isEmpty()) {
                MessageDlg("Ungültige Eingabe", MsgType::Error, mbOk);
                return;
            }
            Tag = 1;
            accept();
        });
        connect(BtnInner1, &QPushButton::clicked, this, [this] {
            NameDlg inner(this);
            inner.setObjectName("TInnerName1");
            if (execModal(&inner) == QDialog::Accepted) EdName1->setText(inner.EdName1->text());
        });
    }
    QLineEdit* EdName1;
    QListWidget* LbDateien1;
    QPushButton* BtnOk1;
    QPushButton* BtnInner1;

protected:
    // Fills the list when the window becomes active, as the program's windows do.
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && isActiveWindow() && LbDateien1->count() == 0)
            LbDateien1->addItems({"Kunden", "Lieferanten"});
        Form::changeEvent(e);
    }
};

// Without objectName: the script finds it by class name.
class PlainDlg : public QDialog {
    Q_OBJECT
};

} // namespace modaltest

using modaltest::NameDlg;

class TestModal : public QObject {
    Q_OBJECT
private slots:
    void handlerFillsAndConfirms() {
        DialogScript script;
        int listedOnEntry = -1;
        script.on("TNeuerName1", [&](QDialog* d) {
            listedOnEntry = d->findChild<QListWidget*>("LbDateien1")->count();
            d->findChild<QLineEdit*>("EdName1")->setText("Müller");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        NameDlg dlg;
        QCOMPARE(execModal(&dlg), int(QDialog::Accepted));
        QCOMPARE(dlg.EdName1->text(), QString("Müller"));
        QCOMPARE(dlg.Tag, 1);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(listedOnEntry, 2); // activation ran before the handler
        QCOMPARE(script.opened(), QStringList{"TNeuerName1"});
        QVERIFY(script.unhandled().isEmpty());
        QCOMPARE(script.pendingHandlers(), 0);
    }

    void unhandledIsRejectedAndRecorded() {
        DialogScript script;
        NameDlg dlg;
        dlg.Tag = 7; // mode in; untouched by a rejection
        QTest::ignoreMessage(QtWarningMsg, "DialogScript: no handler for dialog \"TNeuerName1\"; rejected");
        QCOMPARE(execModal(&dlg), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.Tag, 7);
        QCOMPARE(script.opened(), QStringList{"TNeuerName1"});
        QCOMPARE(script.unhandled(), QStringList{"TNeuerName1"});
    }

    // The handler's click is refused with a message; the dialog stays open and the runner then
    // closes it as Esc would.
    void refusedInputEndsRejectedWithMessageRecorded() {
        MessageScript messages;
        DialogScript script;
        script.on("TNeuerName1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
        NameDlg dlg;
        QCOMPARE(execModal(&dlg), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.Tag, 0);
        QCOMPARE(messages.texts(), QStringList{"Ungültige Eingabe"});
        QCOMPARE(messages.shown().first().type, MsgType::Error);
    }

    void handlersQueueFifoPerNameAndMatchClassNames() {
        DialogScript script;
        script.on("TNeuerName1", [](QDialog* d) { d->accept(); })
            .on("TNeuerName1", [](QDialog* d) { d->reject(); })
            .on("PlainDlg", [](QDialog* d) { d->done(5); })
            .on("modaltest::PlainDlg", [](QDialog* d) { d->done(6); });
        NameDlg a;
        modaltest::PlainDlg p;
        QCOMPARE(execModal(&a), 1);
        QCOMPARE(execModal(&a), 0);
        QCOMPARE(execModal(&p), 6); // the full class name is looked up before the short one
        QCOMPARE(execModal(&p), 5);
        QCOMPARE(script.opened(),
                 QStringList({"TNeuerName1", "TNeuerName1", "modaltest::PlainDlg", "modaltest::PlainDlg"}));
    }

    void nestedDialogsRunInsideTheHandler() {
        DialogScript script;
        script.on("TNeuerName1", [](QDialog* d) {
            d->findChild<QPushButton*>("BtnInner1")->click();
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        script.on("TInnerName1", [](QDialog* d) {
            d->findChild<QLineEdit*>("EdName1")->setText("aus dem inneren Fenster");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        NameDlg dlg;
        QCOMPARE(execModal(&dlg), 1);
        QCOMPARE(dlg.EdName1->text(), QString("aus dem inneren Fenster"));
        QCOMPARE(script.opened(), QStringList({"TNeuerName1", "TInnerName1"}));
    }

    // Without a script the dialog really runs its own event loop.
    void realRunReturnsResult() {
        NameDlg dlg;
        QTimer::singleShot(0, [&] {
            if (QApplication::activeModalWidget() == &dlg) {
                dlg.EdName1->setText("Schmidt");
                dlg.BtnOk1->click();
            } else {
                dlg.reject();
            }
        });
        QCOMPARE(execModal(&dlg), 1);
        QCOMPARE(dlg.Tag, 1);
    }

    // When a child window closes (a dialog run for real or by the script, a message box), the control that
    // opened it has the keyboard again: its window active, the control focused and announced.
    void focusReturnsToTheOpener_data() {
        QTest::addColumn<QString>("child");
        QTest::newRow("dialog") << "dialog";
        QTest::newRow("scripted dialog") << "script";
        QTest::newRow("message box") << "message";
    }
    void focusReturnsToTheOpener() {
        QFETCH(QString, child);
        static int fokusNachher = 0;
        NameDlg owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        // The child takes the keyboard; the events from its closing on are looked at.
        const auto closeChild = [] {
            QWidget* m = QApplication::activeModalWidget();
            fokusNachher = 0;
            if (auto* d = qobject_cast<QDialog*>(m)) d->done(0);
        };
        std::optional<DialogScript> script;
        if (child == "script")
            script.emplace().on("TInnerName1", [&](QDialog* d) {
                d->findChild<QLineEdit*>("EdName1")->setFocus();
                closeChild();
            });
        QObject::disconnect(owner.BtnInner1, &QPushButton::clicked, nullptr, nullptr);
        connect(owner.BtnInner1, &QPushButton::clicked, &owner, [&] {
            if (child != "script") QTimer::singleShot(50, closeChild);
            if (child == "message") {
                MessageDlg("Gespeichert", MsgType::Information, mbOk);
            } else {
                NameDlg inner(&owner);
                inner.setObjectName("TInnerName1");
                execModal(&inner);
            }
        });
        owner.BtnInner1->setFocus();
        // The focus events the opener gets once the child is closing bring its caret, its focus frame and
        // the screen reader's announcement.
        struct Zaehler : QObject {
            int* n;
            explicit Zaehler(int* z) : n(z) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::FocusIn) ++*n;
                return false;
            }
        } zaehler(&fokusNachher);
        owner.BtnInner1->installEventFilter(&zaehler);
        QTest::keyClick(owner.BtnInner1, Qt::Key_Space);
        QTRY_VERIFY(owner.isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), owner.BtnInner1);
        QTRY_VERIFY(fokusNachher > 0);
        owner.BtnInner1->removeEventFilter(&zaehler);
    }
};

QTEST_MAIN(TestModal)
#include "test_modal.moc"
