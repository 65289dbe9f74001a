/*
 * Checks the message dialogs in two ways. While a MessageScript is in scope no box opens: calls
 * are answered from its queue, or with the default button's answer, and recorded for the test to
 * compare. Without a script a real box runs and blocks the caller, so closeNextBox has to be
 * called first; it queues a step that notes the box's look and then closes it. The tests compare
 * those notes and the returned result code with the expected values.
 */
#include "Screenshots.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace ui;
using ui::testing::MessageScript;

namespace {

// Strips the mnemonic marker so that "&OK" compares equal to "OK". It works on a copy of the text,
// and the button keeps its shortcut.
QString plainCaption(const QAbstractButton* b) {
    return b->text().remove(QLatin1Char('&'));
}

// What a real box looked like while it was open.
struct Seen {
    // Stays false when no message box was the active modal widget. Tests that open a real box
    // check it, since the other fields would then hold only their defaults.
    bool found = false;
    QString title;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // BitmapCursor stands for "no override cursor was set".
    Qt::CursorShape cursor = Qt::BitmapCursor;
};

// Inspects the next message box once it is up and closes it by the given key or button caption.
// Never asserts inside, so a wrong box cannot leave the test hanging.
void closeNextBox(Seen* seen, const QString& press) {
    // The zero timer fires once an event loop runs, which is the box's own loop inside MessageDlg.
    // The caller's Seen must live until then, as only its pointer is captured; the key name is
    // copied.
    QTimer::singleShot(0, [seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen->found = true;
        seen->title = box->windowTitle();
        seen->icon = box->icon();
        seen->format = box->textFormat();
        seen->text = box->text();
        // Read while the box is open, because the cursor may differ again once it has closed.
        if (const QCursor* c = QGuiApplication::overrideCursor()) seen->cursor = c->shape();
        // left to right is the order the user reads
        QList<QPushButton*> shown = box->findChildren<QPushButton*>();
        // findChildren follows the object tree, not the screen, so the buttons are sorted by their
        // x position before the captions are noted.
        std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (QPushButton* b : shown)
            seen->buttons << plainCaption(b);
        if (box->defaultButton()) seen->defaultButton = plainCaption(box->defaultButton());
        SCREENSHOT_CHECK(box, "msg-" + seen->title);
        if (press == "Esc") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (press == "Enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            // A caption that matches no button clicks nothing, and the check below then closes the
            // box.
            for (QPushButton* b : shown)
                if (plainCaption(b) == press) b->click();
        }
        if (box->isVisible()) // the press did not close it
            box->done(-1);
    });
}

} // namespace

class TestMessageDlg : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The display name set here is the title that
    // realShowMessageIsPlain expects, and a fixed style keeps the boxes independent of the
    // desktop's own.
    void initTestCase() {
        QApplication::setApplicationDisplayName("Kalvors Belvana");
        QApplication::setStyle("Fusion");
    }

    // Three messages meet two queued answers: the question takes mrNo, the plain message takes
    // mrCancel, and the error finds the queue empty and gets mrOk from its only button.
    void scriptRecordsTextsTypesAndAnswers() {
        MessageScript script;
        script.answer(mrNo).answer(mrCancel);

        QCOMPARE(MessageDlg("Datei x wirklich löschen?", MsgType::Confirmation, mbOk | mbNo), int(mrNo));
        ShowMessage("...fertig..."); // takes the next queued answer too
        QCOMPARE(MessageDlg("Ungültige Eingabe", MsgType::Error, mbOk), int(mrOk)); // queue empty: default

        QCOMPARE(script.texts(),
                 QStringList({"Datei x wirklich löschen?", "...fertig...", "Ungültige Eingabe"}));
        // The comparison above has fixed the number of records at three, so the indexes below are
        // in range.
        const auto& shown = script.shown();
        QCOMPARE(shown[0].type, MsgType::Confirmation);
        QCOMPARE(shown[0].buttons, mbOk | mbNo);
        QCOMPARE(shown[0].plain, false);
        QCOMPARE(shown[1].plain, true);
        QCOMPARE(shown[1].buttons, int(mbOk));
        // A queued answer is passed on as it is, even if the message has no such button: mrCancel
        // here, although only OK was offered.
        QCOMPARE(shown[1].answer, int(mrCancel));
        QCOMPARE(shown[2].type, MsgType::Error);
        QCOMPARE(shown[2].answer, int(mrOk));
        QCOMPARE(script.pendingAnswers(), 0);

        // Queues an answer that nobody takes, so that clear() has to empty the queue as well as
        // the records.
        script.answer(mrYes);
        script.clear();
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(script.pendingAnswers(), 0);
    }

    void defaultAnswerIsDefaultButton_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok+no") << (mbOk | mbNo) << int(mrOk);
        QTest::newRow("ok+cancel") << (mbOk | mbCancel) << int(mrOk);
        QTest::newRow("yes+no") << (mbYes | mbNo) << int(mrYes);
        QTest::newRow("yes+no+cancel") << (mbYes | mbNo | mbCancel) << int(mrYes);
        // With neither OK nor Yes in the set, No comes before Cancel and becomes the default.
        QTest::newRow("no+cancel") << (mbNo | mbCancel) << int(mrNo);
        QTest::newRow("abort+retry+ignore") << (mbAbort | mbRetry | mbIgnore) << int(mrAbort);
        QTest::newRow("retry+cancel") << (mbRetry | mbCancel) << int(mrRetry);
        QTest::newRow("cancel") << int(mbCancel) << int(mrCancel);
        // Help is passed over as a default; Close is taken although it is named second.
        QTest::newRow("help+close") << (mbHelp | mbClose) << int(mrClose);
        // An empty set still yields an answer, mrOk.
        QTest::newRow("no buttons") << 0 << int(mrOk);
    }
    // Nothing is queued, so the script has to fall back on the default button, and the returned
    // code shows which one that is.
    void defaultAnswerIsDefaultButton() {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        MessageScript script;
        QCOMPARE(MessageDlg("x", MsgType::Confirmation, buttons), answer);
    }

    // A destructive question names "Nein" as its default: Enter and Esc both answer No, and the
    // seam records the default and answers with it when nothing is queued.
    void destructiveQuestionDefaultsToNo() {
        {
            // The inner block ends the script's life. The calls after it open real boxes, which
            // closeNextBox needs.
            MessageScript script;
            QCOMPARE(MessageDlg("leeren?", MsgType::Confirmation, mbOk | mbNo, mbNo), int(mrNo));
            QCOMPARE(MessageDlg("frage", MsgType::Confirmation, mbOk | mbNo), int(mrOk));
            QCOMPARE(MessageDlg("fremd", MsgType::Confirmation, mbOk | mbCancel, mbNo), int(mrOk));
            // Records hold button flags (mbNo), while the calls return result codes (mrNo); the
            // two sets of values are compared separately.
            QCOMPARE(script.shown()[0].defaultButton, int(mbNo));
            QCOMPARE(script.shown()[1].defaultButton, int(mbOk));
            QCOMPARE(script.shown()[2].defaultButton, int(mbOk)); // not in the set: the first one
        }
        // Enter goes through the default button and Esc through the button that serves as the way
        // out. With this set both must end at "Nein", while the button order stays OK, Nein.
        for (const QString press : {"Enter", "Esc"}) {
            Seen seen;
            closeNextBox(&seen, press);
            const int r =
                MessageDlg("..alle Datensätze entfernen?..", MsgType::Confirmation, mbOk | mbNo, mbNo);
            QVERIFY(seen.found);
            QCOMPARE(seen.buttons, QStringList({"OK", "Nein"}));
            QCOMPARE(seen.defaultButton, QString("Nein"));
            QCOMPARE(r, int(mrNo));
        }
        // The counter-check: the same buttons without a named default let Enter answer OK.
        Seen seen;
        closeNextBox(&seen, "Enter");
        QCOMPARE(MessageDlg("weiter?", MsgType::Confirmation, mbOk | mbNo), int(mrOk));
    }

    // Tabs that lead a line are not drawn: such a message starts at the left edge like every other one.
    // The seam keeps the text as the command gave it; tabs inside a line stay.
    void leadingTabsAreNotDrawn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closing notice") << "\t\t...fertig...\n\nes wurden 4 Kontakte gelöscht"
                                        << "...fertig...\n\nes wurden 4 Kontakte gelöscht";
        // The tabs go at the start of each line, not just of the whole text: three before the
        // first line and one before "Datei" disappear.
        QTest::newRow("every line") << "\t\t\t...Datensicherung beendet...\n\tDatei: a.zip"
                                    << "...Datensicherung beendet...\nDatei: a.zip";
        QTest::newRow("inside a line") << "Name\tOrt"
                                       << "Name\tOrt";
        // A text made only of tabs ends up empty, and the box must still open and close normally.
        QTest::newRow("only tabs") << "\t\t"
                                   << "";
    }
    void leadingTabsAreNotDrawn() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        {
            // Each row runs twice: here with a script, which must record the tabs unchanged, and
            // below with a real box, which must show the text without them.
            MessageScript script;
            MessageDlg(text, MsgType::Information, mbOk);
            QCOMPARE(script.texts(), QStringList{text});
        }
        Seen seen;
        closeNextBox(&seen, "OK");
        MessageDlg(text, MsgType::Information, mbOk);
        QVERIFY(seen.found);
        QCOMPARE(seen.text, shown);
    }

    // The innermost script receives the message. Once it is gone the outer one takes over again,
    // and its record holds only "außen", not the message answered inside.
    void scriptsNest() {
        MessageScript outer;
        {
            MessageScript inner;
            inner.answer(mrNo);
            QCOMPARE(MessageDlg("innen", MsgType::Confirmation, mbYes | mbNo), int(mrNo));
            QCOMPARE(inner.texts(), QStringList{"innen"});
        }
        MessageDlg("außen", MsgType::Information, mbOk);
        QCOMPARE(outer.texts(), QStringList{"außen"});
    }

    // A real box, offscreen: German caption, icon by type, buttons in order, default and Esc.
    void realBox_data() {
        // The enums travel as int, which the test data handles without registering a type; the
        // test casts the message type back.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");

        // With a single button Esc counts as pressing it, so the result is mrOk and not mrCancel.
        QTest::newRow("information") << int(MsgType::Information) << int(mbOk) << "Information"
                                     << int(QMessageBox::Information) << QStringList{"OK"} << "Esc"
                                     << int(mrOk);
        QTest::newRow("error") << int(MsgType::Error) << int(mbOk) << "Fehler" << int(QMessageBox::Critical)
                               << QStringList{"OK"} << "OK" << int(mrOk);
        QTest::newRow("warning ok/cancel, esc")
            << int(MsgType::Warning) << (mbOk | mbCancel) << "Warnung" << int(QMessageBox::Warning)
            << QStringList{"OK", "Abbrechen"} << "Esc" << int(mrCancel);
        // Without a Cancel button Esc answers No, never OK.
        QTest::newRow("confirm ok/no, esc")
            << int(MsgType::Confirmation) << (mbOk | mbNo) << "Bestätigung" << int(QMessageBox::Question)
            << QStringList{"OK", "Nein"} << "Esc" << int(mrNo);
        // The flags are combined in reverse on purpose: the box sets the order of the buttons
        // itself, and "Ja" still comes first and is the default.
        QTest::newRow("confirm yes/no/cancel, no")
            << int(MsgType::Confirmation) << (mbCancel | mbNo | mbYes) << "Bestätigung"
            << int(QMessageBox::Question) << QStringList{"Ja", "Nein", "Abbrechen"} << "Nein" << int(mrNo);
        // Help is placed last, behind Close, wherever it stands in the flags.
        QTest::newRow("all the rest")
            << int(MsgType::Warning) << (mbYesToAll | mbNoToAll | mbAll | mbHelp | mbClose) << "Warnung"
            << int(QMessageBox::Warning)
            << QStringList{"Ja, alle", "Nein, alle", "Alle", "Schließen", "Hilfe"} << "Nein, alle"
            << int(mrNoToAll);
        // Abort carries the caption "Abbrechen", the same as Cancel in the rows above, so a
        // caption identifies a button only within its own set.
        QTest::newRow("abort/retry/ignore")
            << int(MsgType::Error) << (mbAbort | mbRetry | mbIgnore) << "Fehler" << int(QMessageBox::Critical)
            << QStringList{"Abbrechen", "Wiederholen", "Ignorieren"} << "Ignorieren" << int(mrIgnore);
    }
    void realBox() {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QStringList, captions);
        QFETCH(QString, press);
        QFETCH(int, result);

        Seen seen;
        closeNextBox(&seen, press);
        // The markup in the text is deliberate: the box must show the tags as typed, so that data
        // containing "<" is not read as formatting.
        const int r = MessageDlg("Der Datensatz <b>Müller</b> wird gelöscht.", MsgType(type), buttons);
        QVERIFY(seen.found);
        QCOMPARE(seen.title, title);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, captions);
        // No row names a default, so it has to be the leftmost button every time.
        QCOMPARE(seen.defaultButton, captions.first());
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.text, QString("Der Datensatz <b>Müller</b> wird gelöscht."));
        QCOMPARE(r, result);
    }

    void escDoesNothingWithoutAWayOut() {
        Seen seen;
        closeNextBox(&seen, "Esc"); // the box stays, the helper then closes it with -1
        // None of these three buttons serves as a way out, so Esc leaves the box open. The helper
        // ends it with -1, which matches no button, and the caller gets mrCancel.
        QCOMPARE(MessageDlg("x", MsgType::Error, mbAbort | mbRetry | mbIgnore), int(mrCancel));
        QVERIFY(seen.found);
    }

    // A plain message has no type, so it shows no icon and takes the application's display name as
    // its title.
    void realShowMessageIsPlain() {
        Seen seen;
        closeNextBox(&seen, "OK");
        ShowMessage("...nichts gefunden...");
        QVERIFY(seen.found);
        QCOMPARE(seen.title, QString("Kalvors Belvana"));
        QCOMPARE(int(seen.icon), int(QMessageBox::NoIcon));
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(seen.text, QString("...nichts gefunden..."));
    }

    // The guard is set before the box opens. The arrow must hold only while the box is up;
    // afterwards the guard's wait cursor has to be back, as the guard is still alive.
    void boxOverWaitCursorShowsArrow() {
        HourglassGuard wait;
        Seen seen;
        closeNextBox(&seen, "OK");
        MessageDlg("Fehler beim Öffnen", MsgType::Error, mbOk);
        QCOMPARE(seen.cursor, Qt::ArrowCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
};

QTEST_MAIN(TestMessageDlg)
#include "test_messagedlg.moc"
