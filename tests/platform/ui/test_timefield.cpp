// Time and date-time fields take what is typed over them as the time, whichever way they were entered
// (Tab, Shift+Tab, a click into the minutes, Ctrl+A); no key of a typed time reaches the next field.
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/TimeField.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

using ui::testing::MessageScript;

namespace {

const QDate kTagDesFelds(2025, 4, 15);
const QTime kVorher(10, 30);

// One field of each kind between a text field and a date field, as the program's forms hold them.
struct Zeitformular {
    ui::Form form;
    QLineEdit* davor;
    QDateTimeEdit* feld;
    ui::DateField* danach;

    explicit Zeitformular(const QString& art) {
        auto* l = new QVBoxLayout(&form);
        davor = new QLineEdit(&form);
        if (art == "Datum und Zeit") {
            auto* f = ui::newDateTimeField(&form, "Feld", QStringLiteral("dd.MM.yyyy  HH:mm"));
            f->setDateTime(QDateTime(kTagDesFelds, kVorher));
            feld = f;
        } else {
            auto* f = ui::newTimeField(&form, "Feld", art == "Zeit mit Sekunden" ? "HH:mm:ss" : "HH:mm");
            f->setEmptyAllowed(art == "Zeit, darf leer sein");
            f->setValue(kVorher);
            feld = f;
        }
        danach = ui::newDateField(&form, QStringLiteral("Danach"));
        l->addWidget(davor);
        l->addWidget(feld);
        l->addWidget(danach);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // What the field holds; a null time for an empty field.
    QTime zeit() const {
        if (auto* t = qobject_cast<ui::TimeField*>(feld)) return t->value();
        return feld->time();
    }
};

// Keys go where the focus is, as a keyboard's do.
void taste(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
}

void betrete(Zeitformular& f, const QString& weg) {
    QLineEdit* zeile = f.feld->findChild<QLineEdit*>();
    if (weg == "Tab") {
        f.davor->setFocus();
        taste(Qt::Key_Tab);
    } else if (weg == "Shift+Tab") {
        f.danach->setFocus();
        taste(Qt::Key_Tab, Qt::ShiftModifier);
    } else {
        // Into the minutes, the far end of the field's text.
        QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() * 3 / 4, zeile->height() / 2));
        if (weg == "Strg+A") taste(Qt::Key_A, Qt::ControlModifier);
    }
    QVERIFY(f.feld->hasFocus());
}

} // namespace

class TestTimeField : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void gelesen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("zeit");
        for (auto [text, zeit] : std::initializer_list<std::pair<const char*, QTime>>{
                 {"15:17", QTime(15, 17)},
                 {"1517", QTime(15, 17)},
                 {"9:5", QTime(9, 5)},
                 {"915", QTime(9, 15)},
                 {"15.17", QTime(15, 17)},
                 {"15,17", QTime(15, 17)},
                 {"9", QTime(9, 0)},
                 {"14:45:00", QTime(14, 45)},
                 {"144530", QTime(14, 45, 30)},
                 {"0:00", QTime(0, 0)},
                 {"23:59", QTime(23, 59)},
                 {"24:00", QTime()},
                 {"2400", QTime()},
                 {"9:75", QTime()},
                 {"1:2:3:4", QTime()},
                 {"1234567", QTime()},
                 {":15", QTime()},
                 {"", QTime()},
             })
            QTest::newRow(text) << QString::fromLatin1(text) << zeit;
    }
    void gelesen() {
        QFETCH(QString, text);
        QFETCH(QTime, zeit);
        QCOMPARE(ui::parseTypedTime(text), zeit);
    }

    // Every kind of field, every way in, every way a time is typed, left by Tab or by Enter (which moves
    // on in a form filled field by field and stays in the field elsewhere): the field holds the typed
    // time, the next field is untouched. "24:00" is no time: a message, the focus stays, the time before
    // remains. Nothing typed but Backspace empties a field that may be empty; any other keeps its time.
    void getippt_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hinaus");
        QTest::addColumn<QTime>("zeit"); // null: empty; the time before for an emptied field that may not be
        QTest::addColumn<bool>("abgelehnt");
        const QList<std::pair<const char*, QTime>> eingaben = {
            {"15:17", QTime(15, 17)}, {"1517", QTime(15, 17)},
            {"9:5", QTime(9, 5)},     {"915", QTime(9, 15)},
            {"15.17", QTime(15, 17)}, {"14:45:00", QTime(14, 45)},
            {"24:00", kVorher},       {"", QTime()},
        };
        for (const char* art : {"Zeit", "Zeit mit Sekunden", "Zeit, darf leer sein", "Datum und Zeit"})
            for (const char* weg : {"Tab", "Shift+Tab", "Klick", "Strg+A"})
                for (const char* hinaus : {"Tab", "Enter", "Enter, bleibt"})
                    for (const auto& [text, zeit] : eingaben) {
                        QTime erwartet = zeit;
                        if (QByteArray(text).isEmpty() && QByteArray(art) != "Zeit, darf leer sein")
                            erwartet = kVorher;
                        QTest::addRow("%s, %s, \"%s\", %s", art, weg, text, hinaus)
                            << art << weg << text << hinaus << erwartet << (QByteArray(text) == "24:00");
                    }
    }
    void getippt() {
        QFETCH(QString, art);
        QFETCH(QString, weg);
        QFETCH(QString, text);
        QFETCH(QString, hinaus);
        QFETCH(QTime, zeit);
        QFETCH(bool, abgelehnt);
        Zeitformular f(art);
        if (hinaus == "Enter") ui::enterAlwaysMovesNext(&f.form);
        MessageScript meldungen;
        betrete(f, weg);
        if (text.isEmpty()) taste(Qt::Key_Backspace);
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QVERIFY2(f.feld->hasFocus(), "a key of the time went to another field");
        taste(hinaus == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
        if (abgelehnt) {
            QCOMPARE(meldungen.texts().size(), 1);
            QVERIFY(meldungen.texts().first().contains("\"24:00\" ist keine gültige Uhrzeit"));
            QTRY_VERIFY(f.feld->hasFocus());
            taste(Qt::Key_Escape); // drops the typing
        } else {
            QCOMPARE(meldungen.texts(), QStringList());
            QVERIFY(hinaus == "Enter, bleibt" ? f.feld->hasFocus() : f.danach->hasFocus());
        }
        QCOMPARE(f.zeit(), zeit);
        if (art == "Datum und Zeit") QCOMPARE(f.feld->date(), kTagDesFelds);
        QVERIFY(f.danach->isEmpty());
        QVERIFY(!f.danach->isTyping());
    }

    // A button pressed without a click (a screen reader's press, click()) takes the typed time before its
    // handler reads the field; a refused text shows its message and the handler does not run. The first
    // Esc then puts the time from before back and the window stays, even where the window has an Esc
    // shortcut of its own; the next Esc closes it.
    void druckUndEsc_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gilt");
        QTest::addColumn<bool>("eigenesEsc");
        QTest::addColumn<bool>("vorleser"); // pressed through the accessibility interface, else click()
        for (const char* art : {"Zeit", "Zeit mit Sekunden", "Datum und Zeit"})
            for (bool eigenesEsc : {false, true})
                for (bool vorleser : {false, true}) {
                    const char* wie = vorleser ? ", Vorleser" : "";
                    const char* esc = eigenesEsc ? ", Esc-Kürzel" : "";
                    QTest::addRow("%s, 7.5%s%s", art, esc, wie)
                        << art << "7.5" << true << eigenesEsc << vorleser;
                    QTest::addRow("%s, 23:60%s%s", art, esc, wie)
                        << art << "23:60" << false << eigenesEsc << vorleser;
                }
    }
    void druckUndEsc() {
        QFETCH(QString, art);
        QFETCH(QString, text);
        QFETCH(bool, gilt);
        QFETCH(bool, eigenesEsc);
        QFETCH(bool, vorleser);
        Zeitformular f(art);
        auto* ok = new QPushButton(QStringLiteral("OK"), &f.form);
        f.form.layout()->addWidget(ok);
        QList<QTime> gelesen;
        connect(ok, &QPushButton::clicked, this, [&] { gelesen << f.feld->time(); });
        if (eigenesEsc) new QShortcut(Qt::Key_Escape, &f.form, [&] { f.form.reject(); });
        MessageScript meldungen;
        const auto druecke = [&] {
            if (!vorleser) {
                ok->click();
                QCoreApplication::processEvents(); // a refusal shows once the press has returned
                return;
            }
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(ok);
            QVERIFY(a && a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTest::qWait(250); // the press action's click comes a moment after its press
        };
        betrete(f, "Tab");
        QTest::keyClicks(f.feld, text);
        druecke();
        if (gilt) {
            QCOMPARE(gelesen, QList<QTime>{QTime(7, 5)});
            QCOMPARE(meldungen.texts(), QStringList());
            QCOMPARE(f.zeit(), QTime(7, 5));
            QTest::keyClicks(f.feld, "8");
        } else {
            QCOMPARE(gelesen, QList<QTime>());
            QCOMPARE(meldungen.texts().size(), 1);
            QVERIFY(meldungen.texts().first().startsWith("\"23:60\" ist keine gültige Uhrzeit"));
            QVERIFY(f.feld->hasFocus());
            QCoreApplication::processEvents();
            druecke(); // pressed again, the message again; the press is not lost for good
            QCOMPARE(meldungen.texts().size(), 2);
        }
        const QTime vorher = gilt ? QTime(7, 5) : kVorher;
        taste(Qt::Key_Escape);
        QVERIFY(f.form.isVisible());
        QCOMPARE(f.zeit(), vorher);
        QVERIFY(!dynamic_cast<ui::TypedEntry*>(f.feld)->isTyping());
        taste(Qt::Key_Escape);
        QVERIFY(!f.form.isVisible());
        QCOMPARE(gelesen.size(), gilt ? 1 : 0);
    }

    // A time typed and confirmed reports the new time once; the empty field shows a blank, and a time
    // set from outside ends the empty state.
    void meldetEinmalUndLeer() {
        Zeitformular f("Zeit, darf leer sein");
        auto* feld = static_cast<ui::TimeField*>(f.feld);
        QList<QTime> gemeldet;
        connect(feld, &QTimeEdit::timeChanged, this, [&](const QTime& t) { gemeldet << t; });
        betrete(f, "Tab");
        QTest::keyClicks(feld, "1517");
        QCOMPARE(gemeldet, QList<QTime>());
        QCOMPARE(feld->value(), QTime(15, 17)); // what is typed counts before it is taken
        taste(Qt::Key_Tab);
        QCOMPARE(gemeldet, QList<QTime>{QTime(15, 17)});
        feld->setValue(QTime());
        QVERIFY(feld->isEmpty());
        QCOMPARE(feld->findChild<QLineEdit*>()->text().trimmed(), QString());
        feld->setTime(QTime(8, 0));
        QCOMPARE(feld->value(), QTime(8, 0));
        QCOMPARE(feld->findChild<QLineEdit*>()->text(), QStringLiteral("08:00"));
    }

    // A date and a time typed into a date-time field set both; a date alone keeps the time.
    void datumUndZeit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("wert");
        QTest::newRow("Datum und Zeit") << "16.4.2025 8:05" << QDateTime(QDate(2025, 4, 16), QTime(8, 5));
        QTest::newRow("nur Datum") << "16.04.2025" << QDateTime(QDate(2025, 4, 16), kVorher);
        QTest::newRow("nur Zeit") << "8" << QDateTime(kTagDesFelds, QTime(8, 0));
    }
    void datumUndZeit() {
        QFETCH(QString, text);
        QFETCH(QDateTime, wert);
        Zeitformular f("Datum und Zeit");
        betrete(f, "Shift+Tab");
        QTest::keyClicks(f.feld, text);
        taste(Qt::Key_Tab);
        QCOMPARE(f.feld->dateTime(), wert);
    }
};

QTEST_MAIN(TestTimeField)
#include "test_timefield.moc"
