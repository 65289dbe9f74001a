// The empty-capable date field: empty stands for "no date", Entf empties, a date is typed whole as
// people write it and taken when the user leaves the field or saves; an impossible date is refused.
#include "Fokuszaehler.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using ui::testing::MessageScript;

namespace {

// A form as the program's entry forms are: the date field, a next field and "&Speichern", which
// reads the field's value when it is pressed, as the forms do.
struct Formular {
    ui::Form form;
    QLineEdit* davor;
    ui::DateField* feld;
    QLineEdit* naechstes;
    QPushButton* speichern;
    bool gespeichert = false;
    QDate wert;

    explicit Formular(const QDate& vorher) {
        auto* l = new QVBoxLayout(&form);
        davor = new QLineEdit(&form);
        l->addWidget(davor);
        feld = ui::newDateField(&form, QStringLiteral("Datum"));
        naechstes = new QLineEdit(&form);
        speichern = new QPushButton(QStringLiteral("&Speichern"), &form);
        speichern->setDefault(true);
        l->addWidget(feld);
        l->addWidget(naechstes);
        l->addWidget(speichern);
        QObject::connect(speichern, &QPushButton::clicked, &form, [this] {
            gespeichert = true;
            wert = feld->value();
        });
        feld->setValue(vorher);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        feld->setFocus(Qt::TabFocusReason);
        QVERIFY(feld->hasFocus());
    }

    // Leaves the field the way a person does and saves.
    void verlassenUndSpeichern(const QString& weg) {
        if (weg == "Tab") {
            QTest::keyClick(feld, Qt::Key_Tab);
            QTest::mouseClick(speichern, Qt::LeftButton);
        } else if (weg == "Klick") {
            QTest::mouseClick(speichern, Qt::LeftButton);
        } else if (weg == "Alt+S") {
            QTest::keyClick(feld, Qt::Key_S, Qt::AltModifier);
        } else if (weg == "Enter") {
            QTest::keyClick(feld, Qt::Key_Return);
        }
    }
};

const QDate kHeute(2026, 3, 7);

// Types as a person does; "\b" is the backspace key, "\x7f" Entf, "\x1b" Esc.
void tippe(QWidget* w, const QString& tasten) {
    for (QChar c : tasten) {
        if (c == u'\b')
            QTest::keyClick(w, Qt::Key_Backspace);
        else if (c == u'\x7f')
            QTest::keyClick(w, Qt::Key_Delete);
        else if (c == u'\x1b')
            QTest::keyClick(w, Qt::Key_Escape);
        else
            QTest::keyClicks(w, QString(c));
    }
}

} // namespace

class TestDateField : public QObject {
    Q_OBJECT

private slots:
    void leerUndWert_data() {
        QTest::addColumn<QDate>("gesetzt");
        QTest::addColumn<QDate>("gelesen");
        QTest::addColumn<QString>("text");
        QTest::newRow("Datum") << QDate(2024, 2, 29) << QDate(2024, 2, 29) << "29.02.2024";
        QTest::newRow("leer") << QDate() << QDate() << " ";
        QTest::newRow("ungültig") << QDate(2024, 2, 30) << QDate() << " ";
        QTest::newRow("vor jedem Datum") << QDate(999, 12, 31) << QDate() << " ";
    }
    void leerUndWert() {
        QFETCH(QDate, gesetzt);
        QFETCH(QDate, gelesen);
        QFETCH(QString, text);
        ui::DateField f;
        f.setValue(gesetzt);
        QCOMPARE(f.value(), gelesen);
        QCOMPARE(f.isEmpty(), !gelesen.isValid());
        QCOMPARE(f.findChild<QLineEdit*>()->text(), text);
    }

    void tasten() {
        ui::DateField f;
        f.show();
        f.setValue(QDate(2020, 1, 1));
        QTest::keyClick(&f, Qt::Key_Delete);
        QVERIFY(f.isEmpty());
        // The arrow keys in an empty field start from today's date.
        QTest::keyClick(&f, Qt::Key_Up);
        QCOMPARE(f.value(), QDate::currentDate());
    }

    // The calendar is built when it first opens, by a click on its arrow, and then has the German week
    // and the popup's buttons; "Zurück" gives back the date from its opening.
    void kalenderBeimOeffnen() {
        Formular f(QDate(2021, 3, 15));
        QVERIFY(f.feld->findChildren<QCalendarWidget*>().isEmpty());
        QTest::mouseClick(f.feld, Qt::LeftButton, {}, QPoint(f.feld->width() - 6, f.feld->height() / 2));
        const QList<QCalendarWidget*> kalender = f.feld->findChildren<QCalendarWidget*>();
        QCOMPARE(kalender.size(), 1);
        QCalendarWidget* kal = kalender.first();
        QTRY_VERIFY(kal->window()->isVisible());
        QCOMPARE(kal->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(kal->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        QCOMPARE(kal->locale().language(), QLocale::German);
        auto* zurueck = kal->window()->findChild<QPushButton*>("BtnZurueck");
        QVERIFY(zurueck && kal->window()->findChild<QPushButton*>("BtnHeute"));
        f.feld->setValue(QDate(2021, 4, 1));
        zurueck->click();
        QCOMPARE(f.feld->value(), QDate(2021, 3, 15));
        QVERIFY(!kal->window()->isVisible());
    }

    // Typed text -> date; today is 7 March 2026, so two-digit years run from 1946 to 2045.
    void lesen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<QDate>("datum");
        const QDate schalttag(1992, 2, 29);
        QTest::newRow("mit Punkten") << "29.02.1992" << true << schalttag;
        QTest::newRow("kurze Teile") << "29.2.1992" << true << schalttag;
        QTest::newRow("acht Ziffern") << "29021992" << true << schalttag;
        QTest::newRow("sechs Ziffern") << "290292" << true << schalttag;
        QTest::newRow("kurzes Jahr") << "29.2.92" << true << schalttag;
        QTest::newRow("andere Trenner") << " 29/2-1992 " << true << schalttag;
        QTest::newRow("ohne Jahr") << "1.3." << true << QDate(2026, 3, 1);
        QTest::newRow("vier Ziffern") << "0103" << true << QDate(2026, 3, 1);
        QTest::newRow("19 Jahre voraus") << "1.1.45" << true << QDate(2045, 1, 1);
        QTest::newRow("80 Jahre zurück") << "1.1.46" << true << QDate(1946, 1, 1);
        QTest::newRow("leer") << "" << true << QDate();
        QTest::newRow("30. Februar") << "30.02.1992" << false << QDate();
        QTest::newRow("kein Schaltjahr") << "29021993" << false << QDate();
        QTest::newRow("31. April") << "31.4.2020" << false << QDate();
        QTest::newRow("Tag 0") << "00.01.2020" << false << QDate();
        QTest::newRow("dreistelliges Jahr") << "29.2.199" << false << QDate();
        QTest::newRow("sieben Ziffern") << "2902199" << false << QDate();
        QTest::newRow("vier Teile") << "1.2.3.4" << false << QDate();
        QTest::newRow("leerer Monat") << "29..1992" << false << QDate();
        QTest::newRow("vor jedem Datum") << "1.1.0999" << false << QDate();
    }
    void lesen() {
        QFETCH(QString, text);
        QFETCH(bool, gueltig);
        QFETCH(QDate, datum);
        const ui::TypedDate t = ui::parseTypedDate(text, kHeute);
        QCOMPARE(t.valid, gueltig);
        QCOMPARE(t.date, datum);
    }

    // Keys typed into the real field, which then is left as a person leaves it; the form stores the
    // date typed, whatever the field held before.
    void tippen_data() {
        QTest::addColumn<QDate>("vorher");
        QTest::addColumn<QString>("tasten");
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QDate>("gespeichert");
        const QDate alt(2020, 5, 5);
        const QDate schalttag(1992, 2, 29);
        QTest::newRow("leer, Punkte, Tab") << QDate() << "29.02.1992"
                                           << "Tab" << schalttag;
        QTest::newRow("Datum, Punkte, Klick") << alt << "29.02.1992"
                                              << "Klick" << schalttag;
        QTest::newRow("Datum, kurze Teile, Enter") << alt << "29.2.1992"
                                                   << "Enter" << schalttag;
        QTest::newRow("leer, acht Ziffern, Alt+S") << QDate() << "29021992"
                                                   << "Alt+S" << schalttag;
        QTest::newRow("Datum, sechs Ziffern, Tab") << alt << "290292"
                                                   << "Tab" << schalttag;
        QTest::newRow("leer, kurzes Jahr, Klick") << QDate() << "29.2.92"
                                                  << "Klick" << schalttag;
        QTest::newRow("leer, 1988, Tab") << QDate() << "29021988"
                                         << "Tab" << QDate(1988, 2, 29);
        QTest::newRow("Datum, Buchstaben übergangen") << alt << "3x1.12.1999"
                                                      << "Klick" << QDate(1999, 12, 31);
        QTest::newRow("Datum, Entf") << alt << "\x7f"
                                     << "Tab" << QDate();
        QTest::newRow("Datum, getippt und gelöscht") << alt << "12\b\b"
                                                     << "Klick" << QDate();
        QTest::newRow("Datum, getippt, Esc") << alt << "12\x1b"
                                             << "Klick" << alt;
        QTest::newRow("Datum, verbessert") << alt << "29.2.93\b2"
                                           << "Enter" << schalttag;
        QTest::newRow("Datum, nichts getippt") << alt << ""
                                               << "Alt+S" << alt;
    }
    void tippen() {
        QFETCH(QDate, vorher);
        QFETCH(QString, tasten);
        QFETCH(QString, weg);
        QFETCH(QDate, gespeichert);
        MessageScript meldungen;
        Formular f(vorher);
        tippe(f.feld, tasten);
        f.verlassenUndSpeichern(weg);
        QTRY_VERIFY(f.gespeichert);
        QCOMPARE(f.wert, gespeichert);
        QCOMPARE(meldungen.texts(), QStringList());
        // What the field shows afterwards is the date stored.
        QCOMPARE(f.feld->findChild<QLineEdit*>()->text(),
                 gespeichert.isValid() ? gespeichert.toString("dd.MM.yyyy") : QString(" "));
    }

    // However the user came into a field showing a date, typing replaces it whole.
    void eingangswege_data() {
        QTest::addColumn<QString>("weg");
        for (const char* weg : {"Tab", "Shift+Tab", "Klick", "Strg+A"})
            QTest::newRow(weg) << weg;
    }
    void eingangswege() {
        QFETCH(QString, weg);
        MessageScript meldungen;
        Formular f(QDate(2020, 5, 5));
        QLineEdit* zeile = f.feld->findChild<QLineEdit*>();
        if (weg == "Tab") {
            f.davor->setFocus();
            QTest::keyClick(f.davor, Qt::Key_Tab);
        } else if (weg == "Shift+Tab") {
            f.naechstes->setFocus();
            QTest::keyClick(f.naechstes, Qt::Key_Tab, Qt::ShiftModifier);
        } else {
            f.davor->setFocus();
            // Into the year, the far end of the field's text.
            QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() * 3 / 4, zeile->height() / 2));
            if (weg == "Strg+A") QTest::keyClick(f.feld, Qt::Key_A, Qt::ControlModifier);
        }
        QVERIFY(f.feld->hasFocus());
        tippe(f.feld, "29.2.1992");
        f.verlassenUndSpeichern("Tab");
        QTRY_VERIFY(f.gespeichert);
        QCOMPARE(f.wert, QDate(1992, 2, 29));
        QCOMPARE(meldungen.texts(), QStringList());
    }

    // An impossible date is named in a German message that says what to type; nothing is saved,
    // the typed text stays in the field for correction and the field keeps the focus.
    void unmoeglich_data() {
        QTest::addColumn<QString>("weg");
        for (const char* weg : {"Tab", "Klick", "Alt+S", "Enter"})
            QTest::newRow(weg) << weg;
    }
    void unmoeglich() {
        QFETCH(QString, weg);
        MessageScript meldungen;
        const QDate alt(2020, 5, 5);
        Formular f(alt);
        QTest::keyClicks(f.feld, "30.02.1992");
        f.verlassenUndSpeichern(weg);
        QTRY_VERIFY(f.feld->hasFocus());
        QVERIFY(!meldungen.texts().isEmpty());
        QCOMPARE(meldungen.shown().first().type, ui::MsgType::Error);
        QVERIFY(meldungen.texts().first().startsWith("\"30.02.1992\" ist kein gültiges Datum."));
        QVERIFY(meldungen.texts().first().contains("Tag.Monat.Jahr"));
        QVERIFY(!f.gespeichert);
        QCOMPARE(f.feld->findChild<QLineEdit*>()->text(), QString("30.02.1992"));
        QCOMPARE(f.feld->value(), alt);
        // A second try to save is refused as well.
        const qsizetype gezeigt = meldungen.texts().size();
        QTest::mouseClick(f.speichern, Qt::LeftButton);
        QVERIFY(!f.gespeichert);
        QCOMPARE(meldungen.texts().size(), gezeigt + 1);
        QTRY_VERIFY(f.feld->hasFocus());
        // Corrected, the date is saved.
        QTest::keyClicks(f.feld, "29.02.1992");
        QTest::mouseClick(f.speichern, Qt::LeftButton);
        QVERIFY(f.gespeichert);
        QCOMPARE(f.wert, QDate(1992, 2, 29));
    }

    // A refused date keeps the focus where it is: the reader hears the message and this field again,
    // never the field the Tab would have gone to.
    void abgelehntBleibtDerFokusImFeld_data() {
        QTest::addColumn<bool>("zurueck");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void abgelehntBleibtDerFokusImFeld() {
        QFETCH(bool, zurueck);
        MessageScript meldungen;
        Formular f(QDate(2020, 5, 5));
        QTest::keyClicks(f.feld, "31.4.");
        Fokuszaehler fokus;
        QTest::keyClick(f.feld, zurueck ? Qt::Key_Backtab : Qt::Key_Tab,
                        zurueck ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        QCOMPARE(meldungen.texts().size(), 1);
        QVERIFY(f.feld->hasFocus());
        QCOMPARE(fokus.an(f.naechstes) + fokus.an(f.davor), 0);
        QVERIFY(fokus.anzahl() <= 1);
        QCOMPARE(f.feld->findChild<QLineEdit*>()->text(), QString("31.4."));
    }

    // With the real message: the desktop gives the form the keyboard back as the message closes, and the
    // reader hears the field then, once, not a second time from the program.
    void abgelehntEinmalGehoert_data() {
        QTest::addColumn<QString>("weg");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Alt+S") << "Alt+S";
    }
    void abgelehntEinmalGehoert() {
        QFETCH(QString, weg);
        Formular f(QDate(2020, 5, 5));
        QTest::keyClicks(f.feld, "31.4.");
        int meldungen = 0;
        QTimer beantworten;
        beantworten.setInterval(20);
        QObject::connect(&beantworten, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            ++meldungen;
            QTest::keyClick(box, Qt::Key_Return);
            // As a desktop does when the message goes: the form is active again.
            f.form.activateWindow();
            QCoreApplication::processEvents();
        });
        beantworten.start();
        Fokuszaehler fokus;
        if (weg == "Alt+S")
            QTest::keyClick(f.feld, Qt::Key_S, Qt::AltModifier);
        else
            QTest::keyClick(f.feld, weg == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
        QTRY_COMPARE(meldungen, 1);
        QTest::qWait(50);
        QVERIFY(f.feld->hasFocus());
        QVERIFY(!f.gespeichert);
        QCOMPARE(fokus.an(f.feld), 1);
        QCOMPARE(fokus.an(f.naechstes) + fokus.an(f.speichern), 0);
    }
};

QTEST_MAIN(TestDateField)
#include "test_datefield.moc"
