// What a user typed stays until the user drops it, in the real windows: the window system showing a
// window again after a minimise does not refill it; the first Esc in a date or time field holding typing
// puts the earlier value back and the window stays; OK takes the typing however it is pressed.
#include "Fensterrundgang.h"

#include "addresses/Lfdnr.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DatumHolen1.h"
#include "core/GetShellPfad1.h"
#include "core/NeuerDateiname1.h"
#include "core/StatDat1.h"
#include "exchange/ImpHinweis1.h"
#include "exchange/RenFile1.h"
#include "mainwindow/NewKdNr1.h"
#include "masterdata/ChangePw1.h"
#include "masterdata/NewPW1.h"
#include "platform/scheduler/EventEditor.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TypedEntry.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <functional>
#include <memory>

using ui::testing::DialogScript;

namespace {

using Fabrik = std::function<QDialog*(QWidget* owner)>;

bool eigenesFeld(const QLineEdit* l) {
    return !qobject_cast<QAbstractSpinBox*>(l->parentWidget()) &&
           !qobject_cast<QComboBox*>(l->parentWidget());
}

// What the window's fields hold: texts, dates and times, ticks.
QStringList zustand(QWidget* w) {
    QStringList z;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w)) continue;
        if (auto* l = qobject_cast<QLineEdit*>(c); l && eigenesFeld(l))
            z << c->objectName() + QLatin1Char('=') + l->text();
        else if (auto* d = qobject_cast<QDateTimeEdit*>(c))
            z << c->objectName() + QLatin1Char('=') + d->dateTime().toString(Qt::ISODate);
        else if (auto* b = qobject_cast<QCheckBox*>(c))
            z << c->objectName() + QLatin1Char('=') + (b->isChecked() ? QLatin1Char('x') : QLatin1Char('-'));
    }
    return z;
}

// A user at work: types into every field, moves every date on, ticks every box over.
void aendere(QWidget* w) {
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w) || !c->isEnabled()) continue;
        if (auto* l = qobject_cast<QLineEdit*>(c); l && eigenesFeld(l) && !l->isReadOnly()) {
            l->setFocus();
            QTest::keyClicks(l, QStringLiteral("12"));
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(c)) {
            d->setDateTime(d->dateTime().addDays(3));
        } else if (auto* b = qobject_cast<QCheckBox*>(c)) {
            const QSignalBlocker still(b);
            b->setChecked(!b->isChecked());
        }
    }
}

// Counts the shows the window system sends.
class Spontan : public QObject {
public:
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && e->spontaneous()) ++shows;
        return false;
    }
};

// The window minimised and restored, as the window system does it.
int minimiereUndHoleZurueck(QWidget* w) {
    Spontan zaehler;
    w->installEventFilter(&zaehler);
    w->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    w->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    w->removeEventFilter(&zaehler);
    return zaehler.shows;
}

// A screen reader's press on a button: no focus moves, the click follows a moment later.
void drueckeVorleser(QAbstractButton* b) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    QVERIFY(a && a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(250);
}

ui::TypedEntry* getippt(QWidget* w) {
    return dynamic_cast<ui::TypedEntry*>(w);
}

// The current address of the main window, as the commands hand it to their windows.
Fensterregister::Aufruf aufrufMitAdresse(QWidget* owner, int tag) {
    Fensterregister::Aufruf a;
    a.owner = owner;
    a.datei = QStringLiteral("Kunden");
    a.tag = tag;
    a.lfdnr = DM1->tblQAdresse1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    a.adr1Lfdnr = DM1->tblQAdresse1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    return a;
}

// What a field holds, as its user property reads.
QVariant inhalt(const QWidget* w) {
    return w->metaObject()->userProperty().read(w);
}

// What a screen reader is told while it lives: each widget heard anew, with what it held then.
class Gehoert {
public:
    Gehoert() : m_vorher(QAccessible::installUpdateHandler(&Gehoert::melde)) { jetzt() = this; }
    ~Gehoert() {
        QAccessible::installUpdateHandler(m_vorher);
        jetzt() = nullptr;
    }
    QList<std::pair<QPointer<QObject>, QVariant>> fokus;

private:
    static Gehoert*& jetzt() {
        static Gehoert* g = nullptr;
        return g;
    }
    static void melde(QAccessibleEvent* e) {
        if (e->type() != QAccessible::Focus || !jetzt()) return;
        QObject* o = e->object();
        jetzt()->fokus.append({o, o && o->isWidgetType() ? inhalt(static_cast<QWidget*>(o)) : QVariant()});
    }
    QAccessible::UpdateHandler m_vorher;
};

// The page of the form that holds `w` comes to the front.
void zeigeSeite(QWidget* w) {
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* seiten =
                qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (seiten->indexOf(p) >= 0) seiten->setCurrentWidget(p);
}

} // namespace

class TestGetipptes : public QObject {
    Q_OBJECT
private slots:
    // What was typed into a window survives its minimise and restore; the window's own show (after a
    // hide) fills it again where it fills itself on every show.
    void minimierenBehaeltGetipptes_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<Fabrik>("fabrik");
        QTest::addColumn<bool>("fuelltBeiJedemZeigen");
        QTest::newRow("NewPW1") << "TNewPW1" << Fabrik([](QWidget* o) { return new TNewPW1(o); }) << true;
        QTest::newRow("ChangePw1") << "TChangePw1" << Fabrik([](QWidget* o) { return new TChangePw1(o); })
                                   << true;
        QTest::newRow("NewKdNr1") << "TNewKdNr1" << Fabrik([](QWidget* o) { return new TNewKdNr1(o); })
                                  << true;
        QTest::newRow("DatumHolen1") << "TDatumHolen1"
                                     << Fabrik([](QWidget* o) { return new TDatumHolen1(o); }) << true;
        QTest::newRow("StatDat1") << "TStatDat1" << Fabrik([](QWidget* o) { return new TStatDat1(o); })
                                  << true;
        QTest::newRow("GetShellPfad1")
            << "TGetShellPfad1" << Fabrik([](QWidget* o) { return new TGetShellPfad1(o); }) << false;
        QTest::newRow("NeuerDateiname1")
            << "TNeuerDateiname1" << Fabrik([](QWidget* o) { return new TNeuerDateiname1(o); }) << true;
        QTest::newRow("RenFile1") << "TRenFile1" << Fabrik([](QWidget* o) {
            return new TRenFile1(QStringLiteral("Kunden"), o);
        }) << true;
        QTest::newRow("ImpHinweis1") << "TImpHinweis1" << Fabrik([](QWidget* o) {
            return new TImpHinweis1(OffeneDatenbank("A1DAT"), o);
        }) << true;
    }
    void minimierenBehaeltGetipptes() {
        QFETCH(QString, klasse);
        QFETCH(Fabrik, fabrik);
        QFETCH(bool, fuelltBeiJedemZeigen);
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        DialogScript dialoge;
        dialoge.on(QStringLiteral("ShellBrowserDialog1"), [](QDialog* d) { d->reject(); });
        bool gesehen = false;
        dialoge.on(klasse, [&](QDialog* d) {
            gesehen = true;
            QCoreApplication::processEvents();
            const QStringList gefuellt = zustand(d);
            aendere(d);
            const QStringList getippt = zustand(d);
            QVERIFY(getippt != gefuellt);
            QVERIFY(minimiereUndHoleZurueck(d) > 0);
            QCOMPARE(zustand(d), getippt);
            // The program showing the window again fills it again.
            d->hide();
            d->show();
            QCoreApplication::processEvents();
            if (fuelltBeiJedemZeigen) QCOMPARE(zustand(d), gefuellt);
        });
        QDialog* d = fabrik(g.f.w.get());
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        ui::execModal(d);
        delete d;
        QVERIFY(gesehen);
    }

    // The same over every window of the register, each opened as its command opens it.
    void jedesFensterBehaeltGetipptesBeimMinimieren() {
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        DialogScript dialoge;
        QStringList geprueft, verloren;
        dialoge.otherwise([&](QDialog* d) {
            const QString name = QString::fromLatin1(d->metaObject()->className());
            if (geprueft.contains(name)) return;
            geprueft << name;
            QCoreApplication::processEvents();
            aendere(d);
            const QStringList getippt = zustand(d);
            if (minimiereUndHoleZurueck(d) == 0)
                verloren << name + QStringLiteral(": kein Zeigen des Systems");
            const QStringList danach = zustand(d);
            for (int i = 0; i < getippt.size(); ++i)
                if (i >= danach.size() || danach.at(i) != getippt.at(i))
                    verloren << name + QStringLiteral(": ") + getippt.at(i) + QStringLiteral(" -> ") +
                                    danach.value(i);
        });
        rundgang::oeffneAlle(g.r, g.f.w.get(), g.klassen);
        qInfo("%lld Fenster geprüft", qlonglong(geprueft.size()));
        QVERIFY(geprueft.size() > 30);
        QVERIFY2(verloren.isEmpty(), qPrintable(verloren.join(QLatin1Char('\n'))));
    }

    // In each dialog with a typed date or time: OK pressed by a screen reader's press action
    // takes the typed value first; a refused text shows its message and keeps the dialog open, the first
    // Esc then puts the earlier value back with the dialog still open, and the next Esc closes it. What
    // was typed into the other fields stays through the first Esc.
    void okUndEscMitGetipptem_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gilt");
        QTest::addColumn<QString>("anderes"); // a line edit typed into before, or empty
        const struct {
            const char *name, *klasse;
            int tag;
            const char *feld, *ok, *anderes;
            bool zeit;
        } dialoge[] = {
            {"Wiedervorlage, Zeit", "TWVorlage1", 0, "DateTimePicker1", "BtnSp1", "", true},
            {"Wiedervorlage, Datum", "TWVorlage1", 0, "cxDateEdit1", "BtnSp1", "", false},
            {"neuer Kontakt, Datum", "TNewKontakt1", 0, "cxDateEdit1", "BtnOk1", "", false},
            {"neuer Kontakt, Zeit", "TNewKontakt1", 0, "cxTimeEdit1", "BtnOk1", "", true},
            {"neue Adresse, Geburtsdatum", "TNeueAdresse1", 0, "DateTimePicker1", "BitBtnSpn1", "AdvEdit2",
             false},
            {"Ansprechpartner, Geburtsdatum", "TNeuAnsprechPart1", 0, "DateTimePicker1", "BitBtnSpn1", "",
             false},
            {"Termin der Wiedervorlage, Datum", "TNewTgDaten12", 0, "cxDateEdit1", "BtnSpeichern", "", false},
            {"Termin der Wiedervorlage, Zeit", "TNewTgDaten12", 0, "cxTimeEdit1", "BtnSpeichern", "", true},
            {"Kontakttermin, Datum", "TNewTgDaten1", 0, "cxDateEdit1", "BtnOk1", "", false},
            {"neue Aufgabe, Datum", "TNewAufgabe1", 0, "cxDateEdit1", "BtnSpeichern1", "", false},
            {"neue Aufgabe, Zeit", "TNewAufgabe1", 0, "cxTimeEdit1", "BtnSpeichern1", "", true},
        };
        for (const auto& d : dialoge) {
            const QString text = d.zeit ? QStringLiteral("7.5") : QStringLiteral("1.2.2026");
            const QString falsch = d.zeit ? QStringLiteral("23:60") : QStringLiteral("31.4.");
            QTest::addRow("%s, %s", d.name, qPrintable(text))
                << d.klasse << d.tag << d.feld << d.ok << text << true << QString::fromLatin1(d.anderes);
            QTest::addRow("%s, %s", d.name, qPrintable(falsch))
                << d.klasse << d.tag << d.feld << d.ok << falsch << false << QString::fromLatin1(d.anderes);
        }
    }
    void okUndEscMitGetipptem() {
        QFETCH(QString, klasse);
        QFETCH(int, tag);
        QFETCH(QString, feld);
        QFETCH(QString, ok);
        QFETCH(QString, text);
        QFETCH(bool, gilt);
        QFETCH(QString, anderes);
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        DialogScript dialoge;
        bool gesehen = false;
        dialoge.otherwise([&](QDialog* d) {
            if (gesehen) return; // a window the save opens
            gesehen = true;
            auto* f = d->findChild<QDateTimeEdit*>(feld);
            auto* knopf = d->findChild<QPushButton*>(ok);
            QVERIFY(f && getippt(f) && knopf);
            QLineEdit* andere = anderes.isEmpty() ? nullptr : d->findChild<QLineEdit*>(anderes);
            if (andere) {
                andere->setFocus();
                QTest::keyClicks(andere, QStringLiteral("Zweigstelle Nord"));
            }
            const QDateTime vorher = f->dateTime();
            f->setFocus();
            QTest::keyClicks(f, text);
            QVERIFY(getippt(f)->isTyping());
            // The first Esc: the earlier value, the dialog open, the other typing kept.
            const auto ersterEsc = [&] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY(d->isVisible());
                QVERIFY(!getippt(f)->isTyping());
                QCOMPARE(f->dateTime(), vorher);
                if (andere) QCOMPARE(andere->text(), QStringLiteral("Zweigstelle Nord"));
            };
            g.msgs.clear();
            if (gilt) {
                ersterEsc();
                if (QTest::currentTestFailed()) return;
                f->setFocus();
                QTest::keyClicks(f, text);
                drueckeVorleser(knopf);
                QVERIFY(g.msgs.texts().filter(QStringLiteral("gültig")).isEmpty());
                QVERIFY(!getippt(f)->isTyping());
                if (text.size() < 5)
                    QCOMPARE(f->time(), QTime(7, 5));
                else
                    QCOMPARE(f->date(), QDate(2026, 2, 1));
                return;
            }
            // The press returns before the refusal shows: a screen reader waits for its answer.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(knopf);
            QVERIFY(a && a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY2(g.msgs.texts().isEmpty(), qPrintable(g.msgs.texts().join('|')));
            QTest::qWait(250);
            // Refused: the message, the dialog still open, the text kept for correction.
            QCOMPARE(g.msgs.texts().size(), 1);
            QVERIFY2(g.msgs.texts().first().startsWith(QLatin1Char('"') + text + QLatin1Char('"')),
                     qPrintable(g.msgs.texts().first()));
            QVERIFY(d->isVisible());
            QVERIFY(getippt(f)->isTyping());
            // A function key neither takes the refused text nor closes the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
            QVERIFY(getippt(f)->isTyping());
            ersterEsc();
            if (QTest::currentTestFailed()) return;
            // The next Esc does what Esc does in the dialog; an address form holding other typing asks
            // first.
            if (andere) g.msgs.answer(ui::mrYes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            if (andere) QVERIFY(g.msgs.texts().contains(QStringLiteral("Eingaben verwerfen?")));
        });
        Fensterregister::instanz().zeige(klasse, aufrufMitAdresse(g.f.w.get(), tag));
        QVERIFY(gesehen);
    }

    // The first Esc in any field the user changed puts its content from before back, the form stays
    // and a screen reader hears the field with that content; the next Esc closes the form, which then
    // holds nothing typed, without a question.
    void escGibtFeldZurueck_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("tasten");
        QTest::newRow("Text") << "AdvEdit1"
                              << "Meier & Co";
        QTest::newRow("Auswahl mit Eingabe") << "AdvComboBox1"
                                             << "Frau";
        QTest::newRow("Notiz") << "Memo2"
                               << "Kunde seit 2020";
        QTest::newRow("Haken") << "CBSperre1"
                               << " ";
        QTest::newRow("Geburtsdatum") << "DateTimePicker1"
                                      << "1.2.1970";
    }
    void escGibtFeldZurueck() {
        QFETCH(QString, feld);
        QFETCH(QString, tasten);
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        DialogScript dialoge;
        bool gesehen = false;
        dialoge.on(QStringLiteral("TNeueAdresse1"), [&](QDialog* d) {
            gesehen = true;
            g.msgs.clear();
            auto* f = d->findChild<QWidget*>(feld);
            QVERIFY(f);
            zeigeSeite(f);
            f->setFocus();
            const QVariant vorher = inhalt(f);
            QTest::keyClicks(QApplication::focusWidget(), tasten);
            if (getippt(f))
                QVERIFY(getippt(f)->isTyping());
            else
                QVERIFY(inhalt(f) != vorher);
            Gehoert gehoert;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QCOMPARE(inhalt(f), vorher);
            QCOMPARE(gehoert.fokus.size(), 1);
            QCOMPARE(gehoert.fokus.first().first.data(), f);
            QCOMPARE(gehoert.fokus.first().second, vorher);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            QVERIFY2(g.msgs.texts().isEmpty(), qPrintable(g.msgs.texts().join('|')));
        });
        Fensterregister::instanz().zeige(QStringLiteral("TNeueAdresse1"), aufrufMitAdresse(g.f.w.get(), 0));
        QVERIFY(gesehen);
    }

    // Eight fields of a new address typed, Tab on to the next: an Esc, the window's close or "Abbruch"
    // (by its letter) asks "Eingaben verwerfen?" first. Its default "Nein" (Enter) keeps the form with
    // all eight texts; "Ja" closes it, nothing saved.
    void schliessenFragtVorDemVerwerfen_data() {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<bool>("ja");
        for (const char* wie : {"Esc", "Fenster", "Abbruch"})
            for (const bool ja : {false, true})
                QTest::addRow("%s, %s", wie, ja ? "Ja" : "Nein") << QString::fromLatin1(wie) << ja;
    }
    void schliessenFragtVorDemVerwerfen() {
        QFETCH(QString, wie);
        QFETCH(bool, ja);
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        DialogScript dialoge;
        bool gesehen = false;
        dialoge.on(QStringLiteral("TNeueAdresse1"), [&](QDialog* d) {
            gesehen = true;
            d->findChild<QLineEdit*>(QStringLiteral("AdvEdit1"))->setFocus();
            QList<QPointer<QLineEdit>> felder;
            for (int schritt = 0; felder.size() < 8 && schritt < 60; ++schritt) {
                auto* l = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (l && eigenesFeld(l) && !l->isReadOnly() && l->text().isEmpty()) {
                    QTest::keyClicks(l, QStringLiteral("Text%1").arg(felder.size() + 1));
                    felder << l;
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(felder.size(), 8);
            g.msgs.clear();
            if (ja) g.msgs.answer(ui::mrYes);
            if (wie == QLatin1String("Esc")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (wie == QLatin1String("Fenster")) {
                // As the window system closes it (its close box, Alt+F4).
                QCloseEvent schliessen;
                QSpontaneKeyEvent::setSpontaneous(&schliessen);
                qApp->notify(d, &schliessen);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
                QTest::qWait(250);
            }
            QCoreApplication::processEvents();
            QCOMPARE(g.msgs.texts(), QStringList{QStringLiteral("Eingaben verwerfen?")});
            QCOMPARE(g.msgs.shown().first().defaultButton, int(ui::mbNo));
            QCOMPARE(d->isVisible(), !ja);
            for (int i = 0; i < felder.size(); ++i)
                QCOMPARE(felder.at(i)->text(), QStringLiteral("Text%1").arg(i + 1));
        });
        Fensterregister::instanz().zeige(QStringLiteral("TNeueAdresse1"), aufrufMitAdresse(g.f.w.get(), 0));
        QVERIFY(gesehen);
        QCOMPARE(LetzteLfdnr, 0);
    }

    // The other forms of a new record ask the same: text typed into a field, Tab on, Esc asks "Eingaben
    // verwerfen?"; its default "Nein" keeps the form with the text, "Ja" closes it.
    void formulareFragenVorDemVerwerfen_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("feld");
        QTest::newRow("Kontakt") << "TNewKontakt1"
                                 << "cxComboBox2";
        QTest::newRow("Dokument") << "TNewDokument1"
                                  << "cxTextEdit2";
        QTest::newRow("Plz-Eintrag") << "TNewPlOrt1"
                                     << "Edit3";
        QTest::newRow("Kontakttermin") << "TNewTgDaten1"
                                       << "cxTextEdit1";
        QTest::newRow("Termin der Wiedervorlage") << "TNewTgDaten12"
                                                  << "AdvEdit2";
    }
    void formulareFragenVorDemVerwerfen() {
        QFETCH(QString, klasse);
        QFETCH(QString, feld);
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        DialogScript dialoge;
        bool gesehen = false;
        dialoge.on(klasse, [&](QDialog* d) {
            gesehen = true;
            auto* f = d->findChild<QWidget*>(feld);
            QVERIFY(f);
            f->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Probe"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            g.msgs.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(g.msgs.texts(), QStringList{QStringLiteral("Eingaben verwerfen?")});
            QCOMPARE(g.msgs.shown().first().defaultButton, int(ui::mbNo));
            QVERIFY(d->isVisible());
            QVERIFY2(inhalt(f).toString().contains(QStringLiteral("Probe")),
                     qPrintable(inhalt(f).toString()));
            g.msgs.answer(ui::mrYes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        Fensterregister::instanz().zeige(klasse, aufrufMitAdresse(g.f.w.get(), 0));
        QVERIFY(gesehen);
    }

    // A cancel never takes what a field holds typed: clicked, by its letter, by a screen reader's press or
    // as the Esc after the first, it closes the dialog and drops the typing, whatever the field holds.
    void abbruchNimmtNichtsGetipptes_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("wie");
        for (const char* dialog : {"StatDat1", "Termin"})
            for (const char* wie : {"Klick", "Buchstabe", "Vorleser", "zweites Esc"})
                QTest::addRow("%s, %s", dialog, wie)
                    << QString::fromLatin1(dialog) << QString::fromLatin1(wie);
    }
    void abbruchNimmtNichtsGetipptes() {
        QFETCH(QString, dialog);
        QFETCH(QString, wie);
        ui::testing::MessageScript msgs;
        std::unique_ptr<QDialog> d;
        QString feld, abbruch, text;
        if (dialog == QLatin1String("StatDat1")) {
            d = std::make_unique<TStatDat1>(nullptr);
            feld = QStringLiteral("DateEdit1");
            abbruch = QStringLiteral("BtnAbr1");
            text = QStringLiteral("31.4.");
        } else {
            scheduler::Event e;
            e.start = QDateTime(QDate(2026, 4, 15), QTime(15, 17));
            e.finish = e.start.addSecs(3600);
            e.caption = QStringLiteral("Besprechung");
            d = std::make_unique<scheduler::EventEditor>(e, QList<scheduler::Resource>{{1, "Allgemein", 0}},
                                                         false);
            feld = QStringLiteral("StartTime");
            abbruch = QStringLiteral("BtnCancel");
            text = QStringLiteral("23:60");
        }
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QApplication::setActiveWindow(d.get());
        auto* f = d->findChild<QDateTimeEdit*>(feld);
        auto* knopf = d->findChild<QPushButton*>(abbruch);
        QVERIFY(f && getippt(f) && knopf);
        const QDateTime vorher = f->dateTime();
        f->setFocus();
        QTest::keyClicks(f, text);
        QVERIFY(getippt(f)->isTyping());
        if (wie == QLatin1String("Klick")) {
            QTest::mouseClick(knopf, Qt::LeftButton);
        } else if (wie == QLatin1String("Buchstabe")) {
            const QKeySequence buchstabe = QKeySequence::mnemonic(knopf->text());
            QVERIFY(!buchstabe.isEmpty());
            QTest::keyClick(f, buchstabe[0].key(), buchstabe[0].keyboardModifiers());
        } else if (wie == QLatin1String("Vorleser")) {
            drueckeVorleser(knopf);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join('|')));
        QVERIFY(!getippt(f)->isTyping());
        QCOMPARE(f->dateTime(), vorher);
    }
};

QTEST_MAIN(TestGetipptes)
#include "test_getipptes.moc"
