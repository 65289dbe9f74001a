/*
 * Sends real key presses to shown windows and checks where the focus lands and which buttons fire
 * when Enter may act as "next field". Most cases run on one dialog that holds a control of each
 * kind and counts its clicks and searches, so a test can tell an Enter that moved the focus from
 * one that pressed a button or reached the default button. Data tables supply the start control,
 * the expected focus and the expected clicks. The Enter setting outlives a single dialog, so it is
 * switched off again after every case.
 */
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDateEdit>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A small dialog: tab order is the order of creation.
struct Dlg : ui::Form {
    // The layout reparents each added widget to the dialog, which then owns it and finds it by
    // object name. Creation order matters: the focus expected after Enter is simply the next
    // control created here.
    Dlg() {
        auto* lay = new QVBoxLayout(this);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(name);
            lay->addWidget(w);
            return w;
        };
        add(new QLineEdit, "EdName1");
        add(new QSpinBox, "SpAnzahl1");
        add(new QPlainTextEdit, "MemBemerkung1");
        add(new QLineEdit, "EdOrt1");
        auto* pick = static_cast<QToolButton*>(add(new QToolButton, "BtnOrt1"));
        pick->setText("...");
        ui::sideButton(pick, "Ort wählen");
        auto* help = ui::button("&Hilfe", "BtnHilfe1", this); // auto-default off
        lay->addWidget(help);
        // The only push button here that keeps auto-default, so the dialog treats it as its
        // default button. An Enter that no control takes therefore shows up in okClicks.
        auto* ok = static_cast<QPushButton*>(add(new QPushButton("&OK"), "BtnOk1"));
        auto* list = static_cast<QListWidget*>(add(new QListWidget, "LbDateien1"));
        list->addItems({"a", "b"});
        list->setCurrentRow(0);
        auto* search = static_cast<QLineEdit*>(add(new QLineEdit, "EdSuche1"));
        // The marked edit keeps its Enter: returnPressed fires, and the key then goes on to the
        // default button. The table row for EdSuche1 thus expects one search and one OK click.
        ui::keepEnter(search);
        add(new QLineEdit, "EdLetzte1");
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        connect(pick, &QToolButton::clicked, this, [this] { ++otherClicks; });
        connect(help, &QPushButton::clicked, this, [this] { ++otherClicks; });
        connect(search, &QLineEdit::returnPressed, this, [this] { ++searches; });
    }
    int okClicks = 0;
    int otherClicks = 0; // "..." and "Hilfe"
    int searches = 0;
};

// The focus is on the named control or on its inner part (a spin box's edit).
bool focusIn(QWidget* window, const QString& name) {
    // Asks the window, not the application, so the answer is the window's own focus child. With no
    // focus child the result is false.
    QWidget* now = window->focusWidget();
    QWidget* expected = window->findChild<QWidget*>(name);
    return now && (now == expected || now->parentWidget() == expected);
}

} // namespace

class TestEnterKey : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and every data row. Without it a row that switches the setting on
    // would leak into markedDialogMovesOn, which requires it to be off.
    void cleanup() { ui::setEnterMovesNext(false); }

    void enterInDialog_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<int>("okClicks"); // Enter that is not taken reaches the dialog's default button

        QTest::newRow("line edit moves on") << true << "EdName1"
                                            << "SpAnzahl1" << 0;
        QTest::newRow("spin box moves on") << true << "SpAnzahl1"
                                           << "MemBemerkung1" << 0;
        QTest::newRow("multi-line edit keeps it") << true << "MemBemerkung1"
                                                  << "MemBemerkung1" << 0;
        QTest::newRow("push button keeps it") << true << "BtnOk1"
                                              << "BtnOk1" << 1;
        // The zero only says that OK was not pressed. The press on the button itself is checked
        // through otherClicks in the test body.
        QTest::newRow("side button presses") << true << "BtnOrt1"
                                             << "BtnOrt1" << 0;
        QTest::newRow("side button presses, setting off") << false << "BtnOrt1"
                                                          << "BtnOrt1" << 0;
        // A plain push button without auto-default would let Enter through to OK. Here the button
        // has to press itself, even with the setting off.
        QTest::newRow("button without auto-default presses") << false << "BtnHilfe1"
                                                             << "BtnHilfe1" << 0;
        QTest::newRow("list keeps it") << true << "LbDateien1"
                                       << "LbDateien1" << 1;
        QTest::newRow("marked edit keeps it") << true << "EdSuche1"
                                              << "EdSuche1" << 1;
        // EdLetzte1 is created last, so the next control in the tab order is the first one,
        // EdName1.
        QTest::newRow("last control wraps") << true << "EdLetzte1"
                                            << "EdName1" << 0;
        QTest::newRow("off: line edit stays") << false << "EdName1"
                                              << "EdName1" << 1;
    }
    void enterInDialog() {
        QFETCH(bool, on);
        QFETCH(QString, from);
        QFETCH(QString, focusAfter);
        QFETCH(int, okClicks);
        ui::setEnterMovesNext(on);
        QCOMPARE(ui::enterMovesNext(), on);

        Dlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* start = dlg.findChild<QWidget*>(from);
        start->setFocus(Qt::OtherFocusReason);
        // A compound control may hand the focus to an inner widget, so the key goes to whatever
        // really has it. The check below accepts the control itself or a direct child of it.
        QWidget* target = dlg.focusWidget();
        QVERIFY(target == start || target->parentWidget() == start);

        QTest::keyClick(target, Qt::Key_Return);
        // On failure the message names the control that got the focus instead, or "-" when none
        // has it.
        QVERIFY2(focusIn(&dlg, focusAfter),
                 qPrintable(dlg.focusWidget() ? dlg.focusWidget()->objectName() : "-"));

        // The places that keep Enter got it.
        if (from == "MemBemerkung1")
            QCOMPARE(dlg.findChild<QPlainTextEdit*>(from)->toPlainText(), QString("\n"));
        QCOMPARE(dlg.okClicks, okClicks);
        // Only the two side buttons count here, so the expected value follows from the start
        // control: 1 for BtnOrt1 and BtnHilfe1, 0 for every other row.
        QCOMPARE(dlg.otherClicks, from.startsWith("BtnOrt") || from == "BtnHilfe1" ? 1 : 0);
        QCOMPARE(dlg.searches, from == "EdSuche1" ? 1 : 0);
    }

    // The keypad key arrives with a modifier of its own, so a rule of "no modifiers at all" would
    // wrongly refuse it. Ctrl+Enter must leave the focus where it is.
    void keypadEnterMovesOnModifiedEnterDoesNot() {
        ui::setEnterMovesNext(true);
        Dlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* name = dlg.findChild<QLineEdit*>("EdName1");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(focusIn(&dlg, "SpAnzahl1"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dlg.focusWidget(), name);
    }

    // A marked dialog moves on with the setting off: field by field (a date field as a whole), a button
    // presses unless it is marked itself.
    void markedDialogMovesOn_data() {
        QTest::addColumn<bool>("markButton");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<int>("okClicks");
        QTest::newRow("line edit") << false << "EdName1"
                                   << "DeDatum1" << 0;
        // A date edit has day, month and year sections. One Enter has to leave all of them and
        // land on BtnOk1, not on the month.
        QTest::newRow("date field as a whole") << false << "DeDatum1"
                                               << "BtnOk1" << 0;
        QTest::newRow("button presses") << false << "BtnOk1"
                                        << "BtnOk1" << 1;
        // The marked button is also the last control, so Enter wraps to EdName1 and the click
        // count stays 0.
        QTest::newRow("marked button moves on") << true << "BtnOk1"
                                                << "EdName1" << 0;
    }
    void markedDialogMovesOn() {
        QFETCH(bool, markButton);
        QFETCH(QString, from);
        QFETCH(QString, focusAfter);
        QFETCH(int, okClicks);
        ui::Form dlg;
        auto* lay = new QVBoxLayout(&dlg);
        auto* name = new QLineEdit;
        name->setObjectName("EdName1");
        auto* datum = new QDateEdit(QDate(2026, 3, 7));
        datum->setObjectName("DeDatum1");
        datum->setDisplayFormat("dd.MM.yyyy");
        auto* ok = new QPushButton("&OK");
        ok->setObjectName("BtnOk1");
        int clicks = 0;
        connect(ok, &QPushButton::clicked, &dlg, [&] { ++clicks; });
        // The casts give the braced list a single element type; with mixed pointer types the loop
        // would not compile.
        for (QWidget* w :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(datum), static_cast<QWidget*>(ok)})
            lay->addWidget(w);
        ui::enterAlwaysMovesNext(&dlg);
        if (markButton) ui::enterAlwaysMovesNext(ok);
        // Proves that the moves below come from the mark on the dialog and not from the general
        // setting.
        QVERIFY(!ui::enterMovesNext());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* start = dlg.findChild<QWidget*>(from);
        start->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        QVERIFY2(focusIn(&dlg, focusAfter),
                 qPrintable(dlg.focusWidget() ? dlg.focusWidget()->objectName() : "-"));
        QCOMPARE(clicks, okClicks);
    }

    // A button of a plain window (the main window's bars) presses on Enter too.
    void enterPressesButtonOutsideDialogs() {
        // A plain widget has no default button, so a press can only come from the tool button
        // itself.
        QWidget window;
        ui::enterPressesButtons();
        auto* lay = new QVBoxLayout(&window);
        auto* b = new QToolButton(&window);
        b->setFocusPolicy(Qt::TabFocus);
        lay->addWidget(b);
        QSignalSpy clicks(b, &QToolButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        // The spy keeps its first click, so a count still at 1 means that the disabled button
        // ignored the second Enter.
        b->setEnabled(false);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
    }

    // Only dialogs of the program: a plain window and Qt's own input dialog keep their Enter.
    void otherWindowsKeepEnter() {
        ui::setEnterMovesNext(true);

        QWidget window;
        auto* a = new QLineEdit(&window);
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(a);
        // The second edit gives Enter somewhere to go; with a single field, staying put would
        // prove nothing.
        lay->addWidget(new QLineEdit(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(window.focusWidget(), a);

        QInputDialog input;
        input.setTextValue("x");
        input.show();
        QVERIFY(QTest::qWaitForWindowActive(&input));
        auto* edit = input.findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // A dialog's result starts as Rejected, so Accepted can only come from the key press.
        QCOMPARE(input.result(), int(QDialog::Accepted)); // Enter confirmed it
    }
};

QTEST_MAIN(TestEnterKey)
#include "test_enterkey.moc"
