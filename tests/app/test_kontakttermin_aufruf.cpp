// A contact turned into an appointment across the two libraries: the contact entry dialog's
// "&Terminplaner" opens the registered contact appointment dialog with the contact's values, and OK
// there stores the appointment while the contact dialog stays open.
#include "ZweiZonen.h"
#include "records/WvlFixture.h"

#include "calendar/KontaktTermin.h"
#include "calendar/Registrierung.h"
#include "calendar/Zeitregeln.h"
#include "core/Befehlsregister.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/NewKontakt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using ui::testing::DialogScript;

// Plays a user through two nested dialogs and checks what reaches the databases. The handler for
// the contact dialog fills it in and presses its appointment button; while that click is still
// running, the handler for the appointment dialog notes the values it was given, changes the end
// time and confirms. The results leave the handlers through local variables and are compared once
// both dialogs are gone, together with the stored rows.
class TestKontaktterminAufruf : public QObject {
    Q_OBJECT
private slots:
    void kontaktWirdTermin() {
        WvlFixture f;
        WvlFixture::fuelle(50);
        // A fixed clock keeps the appointment of 20 March 2025 six days ahead, whenever the test
        // runs.
        zeitregeln::setzeUhr(QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::LocalTime));
        Fensterregister& programm = Fensterregister::instanz();
        registriereCalendar(programm);
        const qint64 k = WvlFixture::datenbank("ADRESSE")
                             .scalar("SELECT Lfdnr FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = 1020")
                             .toLongLong();

        Fensterregister r;
        Befehlsregister b;
        registriereRecords(r, b);
        DialogScript s;
        ui::testing::MessageScript m;
        bool kontaktOffen = false;
        // Filled in the handlers, compared at the end: a failing QCOMPARE inside a lambda would
        // leave only the lambda.
        QString grund, notiz;
        QDate datum;
        QTime zeit;
        s.on("NewKontakt1", [&](QDialog* d) {
            auto* w = static_cast<TNewKontakt*>(d);
            w->cxComboBox2->setEditText("Wartung vereinbart");
            w->cxMemo1->setPlainText("Heizung prüfen");
            w->cxDateEdit1->setValue(QDate(2025, 3, 20));
            w->cxTimeEdit1->setTime(QTime(8, 30));
            w->BtnTermin1->click();
            // The click returns after the appointment dialog has closed, so this tells whether the
            // contact dialog outlived its OK.
            kontaktOffen = w->isVisible();
        });
        s.on("NewTgDaten1", [&](QDialog* d) {
            auto* w = static_cast<TNewTgDaten1*>(d);
            grund = w->cxGrundCombo1->currentText();
            notiz = w->cxMemo1->toPlainText();
            datum = w->cxDateEdit1->value();
            zeit = w->cxTimeEdit1->time();
            // The start stays at the 08:30 handed over; only the end moves, which gives the 10:00
            // in Finish.
            w->cxTimeEdit2->setTime(QTime(10, 0));
            w->BtnOk1->click();
        });
        Fensterregister::Aufruf a;
        a.datei = kDatei;
        a.lfdnr = k;
        a.adr1Lfdnr = 1020;
        r.zeige("TNewKontakt1", a);
        // The program-wide register and the clock outlive this function. Both are put back before
        // the first check, because a failing QVERIFY returns at once and would skip anything below
        // it.
        programm.remove("TNewTgDaten1");
        zeitregeln::echteUhr();

        QVERIFY(m.texts().isEmpty());
        QVERIFY(kontaktOffen);
        QCOMPARE(grund, QString("Wartung vereinbart"));
        QCOMPARE(notiz, QString("Heizung prüfen"));
        QCOMPARE(datum, QDate(2025, 3, 20));
        QCOMPARE(zeit, QTime(8, 30));
        QCOMPARE(
            WvlFixture::datenbank("ADRDAT")
                .scalar("SELECT Start || '|' || Finish || '|' || Caption || '|' || Message FROM TerminMain")
                .toString(),
            QString("2025-03-20T08:30:00|2025-03-20T10:00:00|Wartung vereinbart|Heizung prüfen"));
        // The contact dialog was left with Esc: no contact was written.
        QCOMPARE(
            WvlFixture::datenbank("NEBENDAT").scalar("SELECT COUNT(*) FROM \"" + kDatei + "ko\"").toInt(), 0);
    }
};

ZWEI_ZONEN_MAIN(TestKontaktterminAufruf)
#include "test_kontakttermin_aufruf.moc"
