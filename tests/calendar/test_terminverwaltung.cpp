// The scheduler window on the program's databases: opened through the window register, drags across
// resources and a resize read back from the event table, the view menu, the window state kept in
// a1stamm2, the appointment list button, and the command's steps around the window.
#include "Feldwege.h"
#include "Fokuszaehler.h"
#include "Screenshots.h"
#include "ZweiZonen.h"
#include "calendar/Registrierung.h"
#include "calendar/TerminSpeicher.h"
#include "calendar/Terminhaken.h"
#include "calendar/Terminverwaltung.h"
#include "calendar/Zeitregeln.h"
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "core/Terminhaken.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/scheduler/SchedulerView.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/ComponentTexts.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

using scheduler::ViewKind;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const QDate kTag(2025, 4, 15); // a Tuesday

QDateTime dt(const QDate& d, int h, int m = 0) {
    return QDateTime(d, QTime(h, m));
}

db::Database& datenbank(const char* alias) {
    return *db::Database::byAlias(QLatin1String(alias));
}

// Start, end and resource of an event as the table holds them.
QString zeile(qint64 id) {
    db::RowStream r(datenbank("ADRDAT"), "SELECT Start, Finish, ResourceID FROM TerminDev1 WHERE ID = :id");
    r.bind(":id", id);
    if (!r.next()) return {};
    return r.asString(0) + " " + r.asString(1) + " " + r.asString(2);
}

QString stamm2(const char* feld) {
    return datenbank("A1DAT")
        .scalar(QString("SELECT %1 FROM a1stamm2 ORDER BY rowid LIMIT 1").arg(feld))
        .toString();
}

void ziehe(QWidget* area, QPoint von, QPoint nach) {
    QTest::mousePress(area, Qt::LeftButton, {}, von);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(area, von + (nach - von) * i / 4);
    QTest::mouseRelease(area, Qt::LeftButton, {}, nach);
}

QRect blockOf(const scheduler::SchedulerView& v, qint64 id) {
    for (const scheduler::Block& b : v.geometry().blocks())
        if (v.events()[v.occurrences()[b.occurrence].event].id == id) return b.rect;
    return {};
}

} // namespace

class TestTerminverwaltung : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreFixture> f;
    Fensterregister fenster;

    // Shows the window as the scheduler command does and lets `tun` work on it.
    int imFenster(const std::function<void(TDevTerminverwaltung1*)>& tun) {
        DialogScript s;
        s.on("DevTerminverwaltung1", [&](QDialog* d) { tun(static_cast<TDevTerminverwaltung1*>(d)); });
        Fensterregister::Aufruf a;
        return fenster.zeige("TDevTerminverwaltung1", a);
    }
    qint64 termin(const QDateTime& start, const QDateTime& ende, int ressource, const QString& titel,
                  const QString& regel = QString()) {
        kalender::TerminSpeicher s(datenbank("ADRDAT"));
        scheduler::Event e;
        e.start = start;
        e.finish = ende;
        e.resourceId = ressource;
        e.caption = titel;
        e.state = 2;
        e.recurrence = regel;
        e.type = regel.isEmpty() ? scheduler::EventType::Single : scheduler::EventType::Pattern;
        return s.insert(e);
    }

    // A key to the focused widget. The offscreen platform activates no window again when a dialog
    // closes; a desktop does: `fenster` (the window of the keys) is activated first then.
    static void taste(QWidget* fenster, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!QApplication::focusWidget() && fenster) {
            fenster->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(fenster));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }

private slots:
    void initTestCase() {
        // The German texts, as the program hands them to the scheduler at start.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        scheduler::setTextSource(componentText);
    }
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        registriereCalendar(fenster);
        zeitregeln::setzeUhr(dt(kTag, 8));
        datenbank("ADRDAT").exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName, ResourceColor) VALUES "
                                 "(2, 'Raum 1', 9417968), (3, 'Raum 2', 12639424), (4, 'Auto', 8454143)");
        kalender::folgeRessourcen(datenbank("A1DAT"), datenbank("ADRDAT"));
    }
    void cleanup() {
        ui::setEnterMovesNext(false);
        zeitregeln::echteUhr();
        f.reset();
    }

    // A block dragged to another resource and time, then its lower edge: the table has both.
    void ziehenUndDehnen() {
        const qint64 id = termin(dt(kTag, 10), dt(kTag, 11), 1, "Kunde Meier");
        imFenster([&](TDevTerminverwaltung1* w) {
            scheduler::SchedulerView* v = w->cxScheduler1;
            QCOMPARE(v->view(), ViewKind::Day);
            QCOMPARE(v->date(), kTag);
            QCOMPARE(v->geometry().params().resources.size(), 4);
            v->setTimeScale(30);
            // The appointments are read on a thread of the window's own.
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            const QPoint von = v->geometry().pointAt(kTag, QTime(10, 0), 1);
            QVERIFY(blockOf(*v, id).contains(von));
            ziehe(v->area(), von, v->geometry().pointAt(kTag, QTime(14, 0), 3) + QPoint(0, 4));
            QCOMPARE(zeile(id), QString("2025-04-15T14:00:00 2025-04-15T15:00:00 3"));

            const QRect r = blockOf(*v, id);
            const QPoint unten(r.center().x(), r.bottom() - 1);
            ziehe(v->area(), unten, QPoint(unten.x(), v->geometry().yOf(16 * 3600 + 5 * 60)));
            QCOMPARE(zeile(id), QString("2025-04-15T14:00:00 2025-04-15T16:00:00 3"));
        });
    }

    // By keys alone, with "Enter moves to the next field" off and on (on is the program's default):
    // Tab into the day view, Einfg makes an appointment at 15:17, Pos1 and Ctrl+Down find it again
    // (scrolled into sight, announced with its time and subject), Enter opens it, Esc closes.
    void tastaturAllein_data() {
        QTest::addColumn<bool>("enterWeiter");
        QTest::newRow("Enter geht nicht weiter") << false;
        QTest::newRow("Enter geht weiter") << true;
    }
    void tastaturAllein() {
        QFETCH(bool, enterWeiter);
        ui::setEnterMovesNext(enterWeiter);
        DialogScript s;
        QWidget* fensterHier = nullptr;
        auto taste = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            TestTerminverwaltung::taste(fensterHier, key, mods);
        };
        QDate tag;
        QString angesagt, geoeffnet;
        QTime geoeffnetUm;
        s.on("DevTerminverwaltung1", [&](QDialog* d) {
            auto* w = static_cast<TDevTerminverwaltung1*>(d);
            fensterHier = w;
            tag = w->cxScheduler1->date();
            QWidget* area = w->cxScheduler1->area();
            for (int i = 0; i < 12 && !area->hasFocus(); ++i)
                taste(Qt::Key_Tab);
            QVERIFY(area->hasFocus());
            taste(Qt::Key_Insert);
            QTRY_COMPARE(w->cxScheduler1->occurrences().size(), 1);
            taste(Qt::Key_Home);
            QCOMPARE(w->cxScheduler1->selectedEvent(), qint64(0));
            taste(Qt::Key_Down, Qt::ControlModifier);
            QVERIFY(w->cxScheduler1->selectedEvent() != 0);
            QVERIFY(w->cxScheduler1->geometry().gridRect().intersects(w->cxScheduler1->cursorRect()));
            angesagt = QAccessible::queryAccessibleInterface(area)->focusChild()->text(QAccessible::Name);
            taste(Qt::Key_Return);
            taste(Qt::Key_Escape);
        });
        s.on("EventEditor", [&](QDialog* d) {
            tippeDorthin("Kunde Keller");
            auto* beginn = d->findChild<QTimeEdit*>("StartTime");
            for (int i = 0; i < 8 && !beginn->hasFocus(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(beginn->hasFocus());
            tippeDorthin("15:17");
            if (enterWeiter) {
                // Enter goes from field to field; on OK it presses it.
                QWidget* ok = d->findChild<QWidget*>("BtnOk");
                for (int i = 0; i < 40 && !ok->hasFocus(); ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(ok->hasFocus());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        s.on("EventEditor", [&](QDialog* d) {
            geoeffnet = d->findChild<QLineEdit*>("Subject")->text();
            geoeffnetUm = d->findChild<QTimeEdit*>("StartTime")->time();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        Fensterregister::Aufruf a;
        fenster.zeige("TDevTerminverwaltung1", a);
        QCOMPARE(s.pendingHandlers(), 0);
        QVERIFY2(angesagt.contains("15:17 bis 15:47 Uhr, Kunde Keller"), qPrintable(angesagt));
        QCOMPARE(geoeffnet, QStringLiteral("Kunde Keller"));
        QCOMPARE(geoeffnetUm, QTime(15, 17));
        QCOMPARE(datenbank("ADRDAT")
                     .scalar("SELECT Start FROM TerminDev1 WHERE Caption = 'Kunde Keller'")
                     .toString(),
                 QDateTime(tag, QTime(15, 17)).toString(Qt::ISODate));
    }

    // With a screen reader listening, OK in the appointment dialog opened by Enter is heard once, and with
    // what was saved: the drawing area gets the keyboard back on the changed appointment.
    void editorOkEineAnsage() {
        termin(dt(kTag, 10), dt(kTag, 11), 1, "Kunde Meier");
        Fokuszaehler* zaehler = nullptr;
        QStringList gehoert;
        QString zuletzt;
        DialogScript s;
        s.on("DevTerminverwaltung1", [&](QDialog* d) {
            auto* w = static_cast<TDevTerminverwaltung1*>(d);
            scheduler::SchedulerView* v = w->cxScheduler1;
            QWidget* area = v->area();
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            for (int i = 0; i < 12 && !area->hasFocus(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(area->hasFocus());
            QTest::keyClick(area, Qt::Key_Home);
            QTest::keyClick(area, Qt::Key_Down, Qt::ControlModifier);
            QVERIFY(v->selectedEvent() != 0);
            Fokuszaehler hier;
            zaehler = &hier;
            QTest::keyClick(area, Qt::Key_Return);
            // The offscreen platform activates no window again when a dialog closes; a desktop does.
            if (!QApplication::focusWidget()) {
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w));
            }
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            QTest::qWait(50);
            QVERIFY(area->hasFocus());
            gehoert = hier.texte();
            zuletzt = QAccessible::queryAccessibleInterface(area)->focusChild()->text(QAccessible::Name);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        s.on("EventEditor", [&](QDialog*) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            tippeDorthin("Kunde Keller");
            zaehler->clear(); // what is heard from OK on
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        Fensterregister::Aufruf a;
        fenster.zeige("TDevTerminverwaltung1", a);
        QCOMPARE(s.pendingHandlers(), 0);
        QVERIFY2(zuletzt.contains("Kunde Keller"), qPrintable(zuletzt));
        QVERIFY2(gehoert == QStringList{zuletzt}, qPrintable(gehoert.join(" | ")));
    }

    // By keys alone, Enter moving on as the program's default has it, around an appointment on Friday
    // 15:15 (today is the Tuesday before): the month's arrows leave the appointment for the days
    // beside it (each day said with its date once), Enter opens the day's appointment and Einfg makes
    // one on the cursor's day; a switch from the month to the day view shows and says the cursor's
    // appointment, through the menu too after the appointment was opened from its day (never the slot
    // it covers); Ctrl+Down after the last appointment says so, heard once.
    void tastaturAlleinMonat_data() {
        QTest::addColumn<QString>("ablauf");
        QTest::newRow("Monat: Pfeile") << "pfeile";
        QTest::newRow("Monat zu Tag: Ansage") << "wechsel";
        QTest::newRow("Monat zu Tag über das Menü") << "menue";
        QTest::newRow("Strg+Ab nach dem letzten") << "ende";
    }
    void tastaturAlleinMonat() {
        QFETCH(QString, ablauf);
        ui::setEnterMovesNext(true);
        const QDate freitag = kTag.addDays(3), donnerstag = kTag.addDays(2);
        const qint64 id = termin(dt(freitag, 15, 15), dt(freitag, 16), 2, "Kunde Fink");
        DialogScript s;
        QWidget* fensterHier = nullptr;
        auto taste = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            TestTerminverwaltung::taste(fensterHier, key, mods);
        };
        QString geoeffnet;
        QDate neuAm;
        QTime neuUm;
        s.on("DevTerminverwaltung1", [&](QDialog* d) {
            auto* w = static_cast<TDevTerminverwaltung1*>(d);
            fensterHier = w;
            scheduler::SchedulerView* v = w->cxScheduler1;
            QWidget* area = v->area();
            auto ansage = [&] {
                return QAccessible::queryAccessibleInterface(area)->text(QAccessible::Name);
            };
            if (ablauf != "ende") w->MPMonat1->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            for (int i = 0; i < 12 && !area->hasFocus(); ++i)
                taste(Qt::Key_Tab);
            QVERIFY(area->hasFocus());
            taste(Qt::Key_Down, Qt::ControlModifier);
            QTRY_COMPARE(v->selectedEvent(), id);
            if (ablauf == "pfeile") {
                taste(Qt::Key_Left);
                QCOMPARE(v->selectedEvent(), qint64(0));
                QCOMPARE(v->date(), donnerstag);
                QVERIFY2(ansage().startsWith("Donnerstag, 17. April 2025") &&
                             ansage().contains("keine Termine"),
                         qPrintable(ansage()));
                taste(Qt::Key_Right);
                QCOMPARE(v->date(), freitag);
                QVERIFY2(ansage().startsWith("Freitag, 18. April 2025") && ansage().contains("Kunde Fink") &&
                             ansage().count("18. April 2025") == 1,
                         qPrintable(ansage()));
                taste(Qt::Key_Return);
                taste(Qt::Key_Left);
                QVERIFY(area->hasFocus());
                taste(Qt::Key_Insert);
            } else if (ablauf == "wechsel") {
                w->MPTag1->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
                QCOMPARE(v->geometry().first(), freitag);
                QCOMPARE(v->selectedEvent(), id);
                QVERIFY(v->geometry().gridRect().intersects(v->cursorRect()));
                QVERIFY2(ansage().startsWith("Freitag, 18. April 2025, 15:15 bis 16:00 Uhr, Kunde Fink"),
                         qPrintable(ansage()));
            } else if (ablauf == "menue") {
                // Opened from its day and closed again, the appointment stays selected.
                taste(Qt::Key_Left);
                taste(Qt::Key_Right);
                taste(Qt::Key_Return);
                QCOMPARE(v->selectedEvent(), id);
                Fokuszaehler hier;
                taste(Qt::Key_A, Qt::AltModifier);
                QVERIFY(QApplication::activePopupWidget());
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_T);
                QCOMPARE(v->view(), ViewKind::Day);
                QTRY_VERIFY(!v->isLoading());
                QTest::qWait(50);
                // The offscreen platform may make the closed menu the active window late; a desktop does not.
                for (int i = 0; i < 10 && !QApplication::focusWidget(); ++i) {
                    w->activateWindow();
                    QTest::qWait(20);
                }
                QVERIFY(area->hasFocus());
                QCOMPARE(v->selectedEvent(), id);
                QVERIFY(v->geometry().gridRect().intersects(v->cursorRect()));
                const QStringList gehoert = hier.texte().filter("April");
                QVERIFY2(!gehoert.isEmpty() && gehoert.filter("Kunde Fink") == gehoert,
                         qPrintable(hier.texte().join(" | ")));
            } else {
                Fokuszaehler hier;
                taste(Qt::Key_Down, Qt::ControlModifier);
                QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
                QTRY_VERIFY2(ansage().startsWith("Kein weiterer Termin, Freitag, 18. April 2025, 15:15"),
                             qPrintable(ansage()));
                QTest::qWait(20);
                QVERIFY2(hier.texte().filter("Kein weiterer Termin").size() == 1,
                         qPrintable(hier.texte().join(" | ")));
                QCOMPARE(v->selectedEvent(), id);
                // Said once: the next key speaks of the cursor alone.
                taste(Qt::Key_Up, Qt::ControlModifier);
                QVERIFY2(!ansage().contains("Kein weiterer"), qPrintable(ansage()));
            }
            taste(Qt::Key_Escape);
        });
        if (ablauf == "menue")
            s.on("EventEditor",
                 [&](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
        if (ablauf == "pfeile") {
            s.on("EventEditor", [&](QDialog* d) {
                geoeffnet = d->findChild<QLineEdit*>("Subject")->text();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            s.on("EventEditor", [&](QDialog* d) {
                neuAm = d->findChild<ui::DateField*>("StartDate")->value();
                neuUm = d->findChild<QTimeEdit*>("StartTime")->time();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
        }
        Fensterregister::Aufruf a;
        fenster.zeige("TDevTerminverwaltung1", a);
        QCOMPARE(s.pendingHandlers(), 0);
        if (ablauf == "pfeile") {
            QCOMPARE(geoeffnet, QStringLiteral("Kunde Fink"));
            QCOMPARE(neuAm, donnerstag);
            QCOMPARE(neuUm, QTime(9, 0));
        }
    }

    // The view menu; the view and the maximized state are kept on close and come back.
    void zustandBleibt() {
        imFenster([&](TDevTerminverwaltung1* w) {
            QVERIFY(w->MPTag1->isChecked());
            w->MPMonat1->trigger();
            QCOMPARE(w->cxScheduler1->view(), ViewKind::Month);
            QVERIFY(w->MPMonat1->isChecked() && !w->MPTag1->isChecked());
            w->MPJahr1->trigger();
            QCOMPARE(w->ActiveViewNumber(), 4);
            w->showMaximized();
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(stamm2("TiRe"), QString("4"));
        QCOMPARE(stamm2("TFe"), QString("1"));
        imFenster([&](TDevTerminverwaltung1* w) {
            QCOMPARE(w->cxScheduler1->view(), ViewKind::Year);
            QVERIFY(w->MPJahr1->isChecked());
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            w->MPWoche2->trigger();
            w->showNormal();
            w->Ende1->trigger();
        });
        QCOMPARE(stamm2("TiRe"), QString("2"));
        QCOMPARE(stamm2("TFe"), QString("0"));
        imFenster([&](TDevTerminverwaltung1* w) {
            QCOMPARE(w->cxScheduler1->view(), ViewKind::Week);
            w->MPMonat1->trigger();
            QTest::mouseClick(w->SpBtnTerminEnde1, Qt::LeftButton);
        });
        QCOMPARE(stamm2("TiRe"), QString("3"));
    }

    // "&Terminliste" waits for the list window; once it is there it opens it and reads again.
    void terminliste() {
        const qint64 id = termin(dt(kTag, 9), dt(kTag, 10), 2, "Besprechung");
        int geoeffnet = 0;
        imFenster([&](TDevTerminverwaltung1* w) {
            QVERIFY(!w->AdvToolButton1->isEnabled());
            Fensterregister::instanz().addOeffner("TTermXListe1", [&](const Fensterregister::Aufruf& a) {
                ++geoeffnet;
                if (a.owner != w) return -1;
                // The list deletes the appointment; the scheduler shows it gone.
                datenbank("ADRDAT").exec("DELETE FROM TerminDev1 WHERE ID = :id", {{":id", id}});
                return 1;
            });
            QVERIFY(w->AdvToolButton1->isEnabled());
            QTRY_VERIFY(!blockOf(*w->cxScheduler1, id).isNull());
            QTest::mouseClick(w->AdvToolButton1, Qt::LeftButton);
            QTRY_VERIFY(blockOf(*w->cxScheduler1, id).isNull());
        });
        Fensterregister::instanz().remove("TTermXListe1");
        QCOMPARE(geoeffnet, 1);
    }

    // A range that cannot be read is said in German, naming the file, once until a reading works.
    void lesefehler() {
        termin(dt(kTag, 9), dt(kTag, 10), 2, "Besprechung");
        MessageScript m;
        imFenster([&](TDevTerminverwaltung1* w) {
            scheduler::SchedulerView* v = w->cxScheduler1;
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            QCOMPARE(v->events().size(), 1);
            datenbank("ADRDAT").exec("ALTER TABLE TerminDev1 RENAME TO TerminDev1weg");
            v->setDate(kTag.addDays(1));
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            v->setDate(kTag.addDays(2));
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            QCOMPARE(m.shown().size(), 1);
            QCOMPARE(m.shown().first().type, ui::MsgType::Error);
            QCOMPARE(m.texts().first(),
                     QString("Die Termine der Terminverwaltung konnten nicht aus %1 gelesen werden.\n\nBitte "
                             "prüfen Sie, ob der Datenordner erreichbar ist, und blättern Sie dann erneut.")
                         .arg(QFileInfo(datenbank("ADRDAT").location()).fileName()));
            QVERIFY(m.shown().first().details.contains("TerminDev1"));
            datenbank("ADRDAT").exec("ALTER TABLE TerminDev1weg RENAME TO TerminDev1");
            v->setDate(kTag);
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            QCOMPARE(v->events().size(), 1);
            datenbank("ADRDAT").exec("ALTER TABLE TerminDev1 RENAME TO TerminDev1weg");
            v->setDate(kTag.addDays(3));
            QTRY_VERIFY_WITH_TIMEOUT(!v->isLoading(), 60000);
            QCOMPARE(m.shown().size(), 2);
            datenbank("ADRDAT").exec("ALTER TABLE TerminDev1weg RENAME TO TerminDev1");
        });
    }

    // Missing event table: the messages, and no window.
    void ohneTabelle() {
        datenbank("ADRDAT").deleteTable("TerminDev1");
        MessageScript m;
        DialogScript s;
        Fensterregister::Aufruf a;
        QCOMPARE(fenster.zeige("TDevTerminverwaltung1", a), 0);
        QVERIFY(s.opened().isEmpty());
        QCOMPARE(m.texts(), (QStringList{"Datei TerminDev1 nicht gefunden",
                                         "...kann Datei TerminDev1 nicht öffnen..."}));
    }

    // The command's steps as the calendar registers them: the check lets the empty order follow the
    // resources; the rebuild after the window writes the reminders of the events.
    void befehlsschritte() {
        datenbank("A1DAT").exec("DELETE FROM a1termorder");
        QVERIFY(terminhaken::reihenfolgePruefung());
        QVERIFY(terminhaken::reihenfolgePruefung()(nullptr));
        QCOMPARE(datenbank("A1DAT").rowCount("a1termorder"), 4);
        // When the resource window closes, the order follows a deleted resource.
        datenbank("ADRDAT").exec("DELETE FROM ResourcesDev1 WHERE ResourceID = 3");
        QVERIFY(kalender::folgeRessourcen());
        QCOMPARE(datenbank("A1DAT").rowCount("a1termorder"), 3);

        kalender::TerminSpeicher s(datenbank("ADRDAT"));
        scheduler::Event e;
        e.start = dt(kTag, 9);
        e.finish = dt(kTag, 10);
        e.resourceId = 1;
        e.reminderDate = dt(kTag, 8, 45);
        e.reminderMinutesBeforeStart = 15;
        const qint64 id = s.insert(e);
        datenbank("ADRDAT").exec(
            "INSERT INTO a1wterm (TLfdnr, ADatum, TermA) VALUES (3, '2025-04-16T08:00:00', 'A')");
        QVERIFY(terminhaken::erinnerungsAufbau());
        terminhaken::erinnerungsAufbau()(nullptr);
        db::RowStream r(datenbank("ADRDAT"),
                        "SELECT TLfdnr, ADatum, COALESCE(TermA, '') FROM a1wterm ORDER BY TermA");
        QStringList zeilen;
        while (r.next())
            zeilen << r.asString(0) + " " + r.asString(1) + " " + r.asString(2);
        QCOMPARE(zeilen,
                 (QStringList{QString("%1 2025-04-15T08:45:00 ").arg(id), "3 2025-04-16T08:00:00 A"}));
    }

    // The window with four resources and a week's appointments, in each view.
    void bilder() {
        const QStringList titel{"Kunde Meier", "Telefonat Schulz", "Angebot prüfen", "Lieferung", "Team"};
        for (int tag = 0; tag < 5; ++tag)
            for (int r = 1; r <= 4; ++r)
                termin(dt(kTag.addDays(tag - 1), 8 + (tag + r) % 6, 30),
                       dt(kTag.addDays(tag - 1), 10 + (tag + r) % 6), r, titel[(tag + r) % titel.size()]);
        termin(dt(kTag, 12), dt(kTag, 13), 2, "Mittagstisch", "FREQ=WEEKLY;BYDAY=MO,TU,TH");
        imFenster([&](TDevTerminverwaltung1* w) {
            w->resize(screenshots::within(w, QSize(1366, 768)));
            w->cxScheduler1->setTimeScale(30);
            for (auto [aktion, name] : {std::pair{w->MPTag1, "terminverwaltung_tag"},
                                        std::pair{w->MPWoche2, "terminverwaltung_woche"},
                                        std::pair{w->MPMonat1, "terminverwaltung_monat"},
                                        std::pair{w->MPJahr1, "terminverwaltung_jahr"}}) {
                aktion->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(!w->cxScheduler1->isLoading(), 60000);
                QCoreApplication::processEvents();
                SCREENSHOT_CHECK(w, name);
            }
        });
    }
};

ZWEI_ZONEN_MAIN(TestTerminverwaltung)
#include "test_terminverwaltung.moc"
