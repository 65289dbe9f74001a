/*
 * Runs the date, calendar and folder pickers with scripted input and checks what they hand back. A
 * handler is registered with DialogScript under the object name of a dialog; it runs while the
 * dialog is open, fills the fields and closes it by button or key. Afterwards the tests look at
 * the modal result, at Tag and at the globals EinzelDatum, DatumVon and DatumBis. These globals
 * outlive a test, so each test that relies on an old value sets it first. The remaining tests
 * cover the key filter IsDatumTaste and the buttons in the calendar popup.
 */
#include "Screenshots.h"
#include "core/DatumHolen1.h"
#include "core/GetDatum1.h"
#include "core/GetKalDat1.h"
#include "core/GetShellPfad1.h"
#include "core/Shared.h"
#include "core/StatDat1.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pickers.h"
#include <QtWidgets/QtWidgets>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The date pickers, filled and confirmed as a person would, through the dialog seam.
// Each picker is saved as it looks when open, when screenshots are wanted.
class TestPickers : public QObject {
    Q_OBJECT

    static void foto(QDialog* d) { SCREENSHOT_CHECK(d, d->objectName()); }
    // Also finds the ui::DateField edits of StatDat1, since the lookup accepts derived classes.
    static QDateEdit* feld(QDialog* d, const char* name) { return d->findChild<QDateEdit*>(name); }
    static void klick(QDialog* d, const char* name) { d->findChild<QPushButton*>(name)->click(); }
    // Taken once when the test object is built, so all comparisons with today use the same day.
    const QDate heute = QDate::currentDate();

private slots:
    void datumHolen() {
        TDatumHolen1 dlg;
        QCOMPARE(dlg.windowTitle(), QString("Datum holen"));
        // A value that is neither today nor the date entered below, so both a prefilled field and
        // a changed result can be told apart from it.
        EinzelDatum = QDate(2000, 1, 1);
        {
            ui::testing::DialogScript script;
            script.on("DatumHolen1", [&](QDialog* d) {
                foto(d);
                // While the dialog is open Tag already says cancelled; OK turns it into 1. Closing
                // it in another way therefore needs no code of its own.
                QCOMPARE(dlg.Tag, -1);
                QCOMPARE(feld(d, "DateEdit1")->date(), heute);
                QCOMPARE(d->focusWidget(), feld(d, "DateEdit1"));
                feld(d, "DateEdit1")->setDate(QDate(2024, 12, 24));
                klick(d, "BtnOk1");
            });
            QCOMPARE(ui::execModal(&dlg), int(QDialog::Accepted));
        }
        QCOMPARE(dlg.Tag, 1);
        QCOMPARE(EinzelDatum, QDate(2024, 12, 24));

        // Esc and "Abbruch": Tag -1, EinzelDatum unchanged.
        for (bool esc : {true, false}) {
            ui::testing::DialogScript script;
            script.on("DatumHolen1", [&](QDialog* d) {
                feld(d, "DateEdit1")->setDate(QDate(2030, 1, 1));
                if (esc)
                    QTest::keyClick(feld(d, "DateEdit1"), Qt::Key_Escape);
                else
                    klick(d, "BtnAbr1");
            });
            QCOMPARE(ui::execModal(&dlg), int(QDialog::Rejected));
            // The dialog object is reused and last ended with Tag 1, so -1 shows that the value is
            // set anew on each run.
            QCOMPARE(dlg.Tag, -1);
            QCOMPARE(EinzelDatum, QDate(2024, 12, 24));
        }
    }

    // Three rows for each of the two range dialogs: ends swapped, in order and equal. Swapped
    // input from 31.12.2024 to 1.1.2024 must come back as 1.1.2024 to 31.12.2024.
    void zeitraum_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QDate>("vonErwartet");
        QTest::addColumn<QDate>("bisErwartet");
        for (const char* name : {"GetDatum1", "StatDat1"}) {
            QTest::addRow("%s vertauscht", name) << name << QDate(2024, 12, 31) << QDate(2024, 1, 1)
                                                 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
            QTest::addRow("%s geordnet", name)
                << name << QDate(2023, 2, 1) << QDate(2023, 3, 1) << QDate(2023, 2, 1) << QDate(2023, 3, 1);
            QTest::addRow("%s gleich", name)
                << name << QDate(2022, 6, 6) << QDate(2022, 6, 6) << QDate(2022, 6, 6) << QDate(2022, 6, 6);
        }
    }
    void zeitraum() {
        QFETCH(QString, dialog);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(QDate, vonErwartet);
        QFETCH(QDate, bisErwartet);
        // Far from today and from the test data, so the checks in the handler prove that the
        // fields start from today and not from the last range.
        DatumVon = DatumBis = QDate(1999, 9, 9);
        ui::testing::DialogScript script;
        script.on(dialog, [&](QDialog* d) {
            foto(d);
            QCOMPARE(feld(d, "DateEdit1")->date(), heute);
            QCOMPARE(feld(d, "DateEdit2")->date(), heute);
            QCOMPARE(d->findChild<QLabel*>("Label1")->text(), QString("von"));
            QCOMPARE(d->findChild<QLabel*>("Label2")->text(), QString("bis"));
            feld(d, "DateEdit1")->setDate(von);
            feld(d, "DateEdit2")->setDate(bis);
            klick(d, "BtnOk1");
        });
        // StatDat1 is reached through AskDatumsbereich, which makes the dialog, runs it and leaves
        // the global pointer null again. GetDatum1 is made and run by the test itself.
        if (dialog == "StatDat1") {
            QVERIFY(AskDatumsbereich("Umsatz im Zeitraum"));
            QCOMPARE(StatDat1, nullptr);
        } else {
            TGetDatum1 dlg;
            dlg.setWindowTitle("Termine im Zeitraum");
            QCOMPARE(ui::execModal(&dlg), int(QDialog::Accepted));
        }
        QCOMPARE(DatumVon, vonErwartet);
        QCOMPARE(DatumBis, bisErwartet);
    }

    void zeitraumAbbrechen() {
        // The range question leaves the range alone when cancelled, also on opening.
        DatumVon = QDate(2001, 1, 1);
        DatumBis = QDate(2001, 2, 2);
        for (bool esc : {true, false}) {
            ui::testing::DialogScript script;
            script.on("StatDat1", [&](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Geburtstage"));
                // This dialog starts on the OK button, whereas GetDatum1 starts in its first date
                // field.
                QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("BtnOk1"));
                // Checked while the dialog is open: the fields show today, but the globals are not
                // touched before OK.
                QCOMPARE(DatumVon, QDate(2001, 1, 1));
                feld(d, "DateEdit1")->setDate(QDate(2024, 3, 3));
                if (esc)
                    QTest::keyClick(d, Qt::Key_Escape);
                else
                    klick(d, "BtnAbr1");
            });
            QVERIFY(!AskDatumsbereich("Geburtstage"));
            QCOMPARE(DatumVon, QDate(2001, 1, 1));
            QCOMPARE(DatumBis, QDate(2001, 2, 2));
        }
        // The other range dialog starts from today, and cancelling keeps that.
        ui::testing::DialogScript script;
        script.on("GetDatum1", [](QDialog* d) { klick(d, "BtnAbr1"); });
        TGetDatum1 dlg;
        QCOMPARE(ui::execModal(&dlg), int(QDialog::Rejected));
        // Before this run the range was 1.1.2001 to 2.2.2001. TGetDatum1 replaces it with today
        // even when cancelled, so a caller must go by the modal result and cannot count on the old
        // range.
        QCOMPARE(DatumVon, heute);
        QCOMPARE(DatumBis, heute);
    }

    // Allowed are the ten digits, the point and the control characters Backspace, Tab and CR. LF
    // and Esc are refused although they are control characters too.
    void datumsTasten_data() {
        QTest::addColumn<QChar>("taste");
        QTest::addColumn<bool>("erlaubt");
        for (char c = '0'; c <= '9'; ++c)
            QTest::addRow("%c", c) << QChar(c) << true;
        QTest::newRow("Punkt") << QChar('.') << true;
        QTest::newRow("Backspace") << QChar('\b') << true;
        QTest::newRow("Tab") << QChar('\t') << true;
        QTest::newRow("CR") << QChar('\r') << true;
        QTest::newRow("a") << QChar('a') << false;
        QTest::newRow("Minus") << QChar('-') << false;
        QTest::newRow("Schrägstrich") << QChar('/') << false;
        QTest::newRow("Blank") << QChar(' ') << false;
        QTest::newRow("LF") << QChar('\n') << false;
        QTest::newRow("Esc") << QChar(27) << false;
        // Only the digits 0 to 9 count. QChar::isDigit() would accept this character as well, so
        // it cannot replace the check.
        QTest::newRow("Ziffer arabisch") << QChar(0x0663) << false;
    }
    void datumsTasten() {
        QFETCH(QChar, taste);
        QFETCH(bool, erlaubt);
        QCOMPARE(IsDatumTaste(taste), erlaubt);
    }

    // In the range question, only the keys of a date reach the fields; a date is typed whole.
    void statDatTasten() {
        ui::testing::DialogScript script;
        script.on("StatDat1", [](QDialog* d) {
            auto* e = d->findChild<ui::DateField*>("DateEdit1");
            e->setFocus();
            e->setValue(QDate(2024, 1, 1));
            // None of these keys belongs to a date, so they must not even start an input: the
            // field is not typing and keeps 1.1.2024.
            QTest::keyClicks(e, "xq-");
            QVERIFY(!e->isTyping());
            QCOMPARE(e->value(), QDate(2024, 1, 1));
            // The letters are dropped on the way and "15.03.2024" remains, which gives 15 March
            // 2024.
            QTest::keyClicks(e, "15a.0b3.2024");
            QCOMPARE(e->value(), QDate(2024, 3, 15));
            klick(d, "BtnOk1");
        });
        QVERIFY(AskDatumsbereich("x"));
        // DateEdit2 was left at today and OK sorts the two dates, so DatumVon is the earlier of
        // today and 15.3.2024.
        QCOMPARE(DatumVon,
                 QDate::currentDate() < QDate(2024, 3, 15) ? QDate::currentDate() : QDate(2024, 3, 15));
    }

    // Enter moves on from field to field; on a button it presses the button.
    void enterGehtWeiter_data() {
        // The dialog must behave the same with the general Enter setting off and on, so the same
        // steps run for both values.
        QTest::addColumn<bool>("enterEinstellung");
        QTest::newRow("Einstellung aus") << false;
        QTest::newRow("Einstellung an") << true;
    }
    void enterGehtWeiter() {
        QFETCH(bool, enterEinstellung);
        // A setting for the whole process; it is switched off again at the end so that later tests
        // start without it.
        ui::setEnterMovesNext(enterEinstellung);
        ui::testing::DialogScript script;
        script.on("GetDatum1", [](QDialog* d) {
            QDateEdit* e1 = feld(d, "DateEdit1");
            QCOMPARE(d->focusWidget(), e1);
            QTest::keyClick(e1, Qt::Key_Return);
            // Enter in a field must not press the default button, so the dialog is still open.
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), feld(d, "DateEdit2"));
            // Key_Enter is the key on the number pad, Key_Return the one on the main keyboard;
            // both have to move on.
            QTest::keyClick(feld(d, "DateEdit2"), Qt::Key_Enter);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("BtnOk1"));
            // With the focus on the button the same key presses it, which closes the dialog with
            // Accepted.
            QTest::keyClick(d->findChild<QPushButton*>("BtnOk1"), Qt::Key_Return);
        });
        TGetDatum1 dlg;
        QCOMPARE(ui::execModal(&dlg), int(QDialog::Accepted));
        ui::setEnterMovesNext(false);
    }

    void kalender() {
        TGetKalDat1 dlg;
        QCOMPARE(dlg.windowTitle(), QString("Kalender"));
        // Esc still hands over the day shown.
        {
            ui::testing::DialogScript script;
            script.on("GetKalDat1", [](QDialog* d) {
                foto(d);
                auto* k = d->findChild<QCalendarWidget*>("MonthCalendar1");
                k->setSelectedDate(QDate(2024, 2, 29));
                QTest::keyClick(d, Qt::Key_Escape);
            });
            dlg.MonthCalendar1->setSelectedDate(heute);
            // The result is not looked at: after Esc the chosen day stays in MonthCalendar1, and
            // the dialog object outlives the modal run, so it can still be read.
            ui::execModal(&dlg);
            QCOMPARE(dlg.MonthCalendar1->selectedDate(), QDate(2024, 2, 29));
        }
        // Enter on a day closes the window.
        {
            ui::testing::DialogScript script;
            script.on("GetKalDat1", [](QDialog* d) {
                auto* k = d->findChild<QCalendarWidget*>("MonthCalendar1");
                k->setSelectedDate(QDate(2024, 7, 1));
                // The keys must go to the table inside the calendar widget, which handles moving
                // and choosing; it is found through its base class.
                QWidget* tabelle = k->findChild<QAbstractItemView*>();
                // One step to the right from 1 July selects 2 July, and Return then takes that day
                // and closes the window.
                QTest::keyClick(tabelle, Qt::Key_Right);
                QTest::keyClick(tabelle, Qt::Key_Return);
                QVERIFY(!d->isVisible());
            });
            QCOMPARE(ui::execModal(&dlg), int(QDialog::Accepted));
            QCOMPARE(dlg.MonthCalendar1->selectedDate(), QDate(2024, 7, 2));
        }
    }

    // The calendar of every date field carries the German buttons: "Heute" takes today, "Zurück"
    // returns to the date the field showed when the calendar opened.
    void datumsPopupKnoepfe() {
        TStatDat1 dlg;
        ui::DateField* von = dlg.DateEdit1;
        dlg.show();
        // Set before the popup opens, because this is the date that "Zurück" has to bring back.
        von->setDate(QDate(2021, 3, 15));
        von->setFocus();
        // Six pixels from the right edge at half height is where the arrow of the field lies; a
        // click further left would only place the cursor.
        QTest::mouseClick(von, Qt::LeftButton, {}, QPoint(von->width() - 6, von->height() / 2)); // opens
        QCalendarWidget* kal = von->calendarWidget();
        QVERIFY(kal->window()->isVisible());
        // The buttons sit in the popup window around the calendar, not in the calendar widget, so
        // the search starts at window().
        auto* heuteKnopf = kal->window()->findChild<QPushButton*>("BtnHeute");
        auto* zurueck = kal->window()->findChild<QPushButton*>("BtnZurueck");
        QVERIFY(heuteKnopf && zurueck);
        QCOMPARE(heuteKnopf->text(), QString("Heute"));
        QCOMPARE(zurueck->text(), QString("Zurück"));
        QVERIFY(!kal->window()->findChild<QPushButton*>("BtnAktuell")); // a date without time: no "aktuell"
        SCREENSHOT_CHECK(kal->window(), "datumspopup");
        // Changes the date while the popup is open. "Zurück" must then return to 15 March, the
        // date at opening, and not to the latest value.
        von->setDate(QDate(2021, 4, 1));
        zurueck->click();
        QCOMPARE(von->date(), QDate(2021, 3, 15));
        heuteKnopf->click();
        QCOMPARE(von->date(), heute);

        QDateTimeEdit mitZeit;
        mitZeit.setDisplayFormat("dd.MM.yyyy hh:mm");
        // Has to come before addDatePopupButtons, since Qt provides a calendar widget only when
        // the popup is switched on.
        mitZeit.setCalendarPopup(true);
        ui::addDatePopupButtons(&mitZeit);
        auto* aktuell = mitZeit.calendarWidget()->window()->findChild<QPushButton*>("BtnAktuell");
        QVERIFY(aktuell);
        QCOMPARE(aktuell->text(), QString("aktuell"));
    }

    // The folder browser has its own caption and label, whatever caption the dialog was given.
    void verzeichnisbrowser() {
        QString titel, label;
        ui::testing::DialogScript script;
        // One call of execModal brings up both the browser and the path dialog, so each needs a
        // handler under its own name.
        script
            .on("ShellBrowserDialog1",
                [&](QDialog* d) {
                    titel = d->windowTitle();
                    label = qobject_cast<QFileDialog*>(d)->labelText(QFileDialog::LookIn);
                    d->reject();
                })
            .on("GetShellPfad1", [](QDialog* d) { klick(d, "BtnAbr1"); });
        TGetShellPfad1 dlg;
        dlg.setWindowTitle("Pfad für gemeinsame Formulare");
        ui::execModal(&dlg);
        QCOMPARE(titel, QString("Verzeichnisbrowser"));
        QCOMPARE(label, QString("aktuelles Verzeichnis"));
        // A cancelled path dialog leaves Tag at 0, not at -1 as DatumHolen1 does; OK gives 1 in
        // both.
        QCOMPARE(dlg.Tag, 0);
    }

    void shellPfadFoto() {
        ui::testing::DialogScript script;
        script
            .on("ShellBrowserDialog1",
                [](QDialog* d) {
                    // The temporary folder exists on the machine running the test, so the browser
                    // has a real folder to accept.
                    qobject_cast<QFileDialog*>(d)->setDirectory(QDir::tempPath());
                    d->accept();
                })
            .on("GetShellPfad1", [](QDialog* d) {
                foto(d);
                QCOMPARE(d->findChild<QLabel*>("Label1")->text(), QString("gewählter Datenpfad"));
                klick(d, "BtnOk1");
            });
        TGetShellPfad1 dlg;
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, 1);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need before the first test runs.
QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
