// Every window by keyboard alone and through a screen reader: the main window, every window of the
// register and every window a command of the main window opens, each with data in it.
#include "Fensterrundgang.h"
#include "Tastaturpruefung.h"

#include "app/Registrierung.h"
#include "calendar/TgUebersichtWahl1.h"
#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "core/DatumHolen1.h"
#include "core/GetDatum1.h"
#include "core/Shared.h"
#include "mainwindow/DeutscheTexte.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/scheduler/EventEditor.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QTableWidget>

#include <QtTest>

namespace {

// Commands that end the program, or close, delete or replace the open file and the databases under the
// walk; their windows are walked from the register.
const QStringList kNichtAusfuehren = {
    "Ende1",           "SpBtnEnde1",         "SofortEnde1",          "MDSchliess1",
    "Lschen1",         "MDLeeren1",          "Umbenennen1",          "Reorganisieren1",
    "Datensicherung1", "Datenrcksicherung1", "Datenbankenkopieren1", "MDSetPfad1",
};

// The tables the pick lists show, as their callers hand them over.
const QHash<QString, QString> kListentabellen = {
    {"TChangeAnrede1", "a1an"},        {"TBAnrede1", "a1ban"},        {"TChangeLand1", "a1lan"},
    {"TChangeBLand1", "a1blan"},       {"TZahlBd1", "a1zbd"},         {"TCGruppe1", "a1gr"},
    {"TTitelVerwaltung1", "TitelVor"}, {"TGlobVorgabe1", "gvor"},     {"TAbteilungWahl1", "AbtWahl"},
    {"TAufgabenauswahl1", "AWahl"},    {"TGrundWahl2", "TGWahl"},     {"TTerminArt1", "a1tart"},
    {"TBemAWahl1", "KtWahl"},          {"TGrundWahlMemo1", "GWMemo"},
};

struct Befunde {
    QStringList gesehen;
    QMap<QString, QStringList> fehler;

    void pruefe(QWidget* fenster, const QString& name) {
        if (gesehen.contains(name)) return;
        gesehen << name;
        const QStringList f = tastatur::pruefeFenster(fenster);
        if (!f.isEmpty()) fehler[name] = f;
    }
    QString bericht() const {
        QStringList zeilen;
        for (auto it = fehler.cbegin(); it != fehler.cend(); ++it) {
            zeilen << it.key() + QLatin1Char(':');
            for (const QString& f : it.value())
                zeilen << QStringLiteral("    ") + f;
        }
        return zeilen.join(QLatin1Char('\n'));
    }
};

// A field that keeps Tab for itself, as a control without the program's rule would.
class BehaeltTab : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool focusNextPrevChild(bool) override { return true; }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) return true;
        return QLineEdit::event(e);
    }
};

QString nameVon(const QDialog* d) {
    return d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName();
}

} // namespace

class TestTastatur : public QObject {
    Q_OBJECT
private slots:
    // The check names each fault with its control, and passes a window that has none: a labelled field,
    // a date field and a grid that Tab leaves, a "..." button with a name.
    void pruefungNenntDieFehler_data() {
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("keiner") << ""
                                << "";
        QTest::newRow("Knopf ohne Tab") << "knopf"
                                        << "Knopf (QToolButton): nicht in der Tab-Folge";
        QTest::newRow("Feld ohne Label") << "ohneLabel"
                                         << "Ohne (QLineEdit): kein Name";
        QTest::newRow("Tab bleibt im Feld") << "behaeltTab"
                                            << "Haelt (QLineEdit): Tab verlässt es nicht";
        QTest::newRow("Knopf zuletzt")
            << "knopfZuletzt"
            << "Tab springt von Tabelle (QTableWidget) zurück nach Knopf (QToolButton)";
        QTest::newRow("zwei gleiche Namen") << "doppelt"
                                            << "Ort (QLineEdit) und Ort2 (QLineEdit) heißen beide \"Ort\"";
        QTest::newRow("Datumsfeld von Qt") << "qtDatum"
                                           << "Datum (QDateEdit): kein Datums- oder Zeitfeld des Programms";
    }
    void pruefungNenntDieFehler() {
        QFETCH(QString, fehler);
        QFETCH(QString, erwartet);
        ui::Form d; // sets up the program's keyboard rules
        d.setObjectName(QStringLiteral("Probe"));
        auto* lay = new QFormLayout(&d);
        auto* ort = new QLineEdit(QStringLiteral("Köln"));
        ort->setObjectName(QStringLiteral("Ort"));
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(ort);
        auto* knopf = new QToolButton;
        knopf->setObjectName(QStringLiteral("Knopf"));
        knopf->setText(QStringLiteral("..."));
        ui::sideButton(knopf, QStringLiteral("Ort wählen"));
        if (fehler == QLatin1String("knopf")) knopf->setFocusPolicy(Qt::NoFocus);
        zeile->addWidget(knopf);
        lay->addRow(QStringLiteral("&Ort"), zeile);
        qobject_cast<QLabel*>(lay->labelForField(zeile))->setBuddy(ort);
        // An editable combo box says its label, not the text it shows.
        auto* anrede = new QComboBox;
        anrede->setObjectName(QStringLiteral("Anrede"));
        anrede->setEditable(true);
        anrede->addItems({QStringLiteral("Herr"), QStringLiteral("Frau")});
        lay->addRow(QStringLiteral("&Anrede"), anrede);
        qobject_cast<QLabel*>(lay->labelForField(anrede))->setBuddy(anrede);
        QDateEdit* datum = ui::newDateField(nullptr, QStringLiteral("Datum"));
        if (fehler == QLatin1String("qtDatum")) {
            delete datum;
            datum = new QDateEdit;
            datum->setObjectName(QStringLiteral("Datum"));
        }
        datum->setDate(QDate(2026, 12, 14));
        lay->addRow(QStringLiteral("&Datum"), datum);
        auto* tabelle = new QTableWidget(3, 2);
        tabelle->setObjectName(QStringLiteral("Tabelle"));
        tabelle->setAccessibleName(QStringLiteral("Termine"));
        lay->addRow(tabelle);
        if (fehler == QLatin1String("ohneLabel")) {
            auto* ohne = new QLineEdit(QStringLiteral("Bonn"));
            ohne->setObjectName(QStringLiteral("Ohne"));
            lay->addRow(ohne);
        }
        if (fehler == QLatin1String("knopfZuletzt")) QWidget::setTabOrder(tabelle, knopf);
        if (fehler == QLatin1String("doppelt")) {
            auto* ort2 = new QLineEdit;
            ort2->setObjectName(QStringLiteral("Ort2"));
            lay->addRow(QStringLiteral("O&rt"), ort2);
            qobject_cast<QLabel*>(lay->labelForField(ort2))->setBuddy(ort2);
        }
        if (fehler == QLatin1String("behaeltTab")) {
            auto* haelt = new BehaeltTab;
            haelt->setObjectName(QStringLiteral("Haelt"));
            lay->addRow(QStringLiteral("&Haelt"), haelt);
            qobject_cast<QLabel*>(lay->labelForField(haelt))->setBuddy(haelt);
        }
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList f = tastatur::pruefeFenster(&d);
        if (erwartet.isEmpty())
            QVERIFY2(f.isEmpty(), qPrintable(f.join(QLatin1Char('\n'))));
        else
            QVERIFY2(f.filter(erwartet).size() == 1, qPrintable(f.join(QLatin1Char('\n'))));
    }

    // The scheduler's own appointment editor, which no command of the walk opens: alone, with a weekly series
    // that ends after a count and with a monthly one that ends on a date.
    void terminEditorDesPlaners_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<bool>("ganztags");
        QTest::newRow("einzeln") << "" << false;
        QTest::newRow("ganztags") << "" << true;
        QTest::newRow("wöchentlich, Anzahl") << "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10" << false;
        QTest::newRow("monatlich, bis") << "FREQ=MONTHLY;BYMONTHDAY=3;UNTIL=20251231T235959" << false;
    }
    void terminEditorDesPlaners() {
        QFETCH(QString, serie);
        QFETCH(bool, ganztags);
        SetzeDeutscheTexte();
        ui::setUpKeyboardAndNames();
        scheduler::Event e;
        e.start = QDateTime(QDate(2025, 4, 15), QTime(15, 17));
        e.finish = e.start.addSecs(3600);
        e.allDay = ganztags;
        e.caption = QStringLiteral("Besprechung");
        e.location = QStringLiteral("Köln");
        e.recurrence = serie;
        e.reminderDate = e.start.addSecs(-900);
        e.reminderMinutesBeforeStart = 15;
        const QList<scheduler::Resource> ressourcen{{1, QStringLiteral("Allgemein"), 0},
                                                    {2, QStringLiteral("Raum 1"), 0xF0B48F}};
        scheduler::EventEditor d(e, ressourcen, false);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList f = tastatur::pruefeFenster(&d);
        QVERIFY2(f.isEmpty(), qPrintable(f.join(QLatin1Char('\n'))));
    }

    // Every kind of date dialog reads a typed date by the date field's rule, however the field was
    // entered: a date, an impossible one (refused with the field's message, the dialog stays open) and a
    // two-digit year (within 80 years before and 19 after this year). OK is pressed by its press action.
    void datumTippenInJedemDatumsdialog_data() {
        QTest::addColumn<QString>("befehl"); // of the main window; empty: the dialog alone
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("einzelDatum"); // the date is read into EinzelDatum, else into DatumVon
        QTest::newRow("Datum holen") << ""
                                     << "DatumHolen1"
                                     << "DateEdit1" << true;
        QTest::newRow("Kontaktdaten von") << "Kontaktdaten1"
                                          << "StatDat1"
                                          << "DateEdit1" << false;
        QTest::newRow("Zeitraum") << ""
                                  << "GetDatum1"
                                  << "DateEdit1" << false;
        QTest::newRow("Tagesübersicht") << ""
                                        << "TTgUebersichtWahl1"
                                        << "DateTimePicker1" << false;
        QTest::newRow("letzter Besuch") << "MBADRlBesu1"
                                        << "TChangeLBesuch1"
                                        << "AdvEdit2" << true;
        QTest::newRow("Suche nach Datum") << "SuchenachDatum1"
                                          << "ISuche3"
                                          << "cxDateEdit1" << false;
    }
    void datumTippenInJedemDatumsdialog() {
        QFETCH(QString, befehl);
        QFETCH(QString, dialog);
        QFETCH(QString, feld);
        QFETCH(bool, einzelDatum);
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        MainWindowFixture& f = g.f;
        const QDate vorher(2000, 1, 1);
        const QList<QPair<QString, QDate>> faelle{
            {"1.2.2026", QDate(2026, 2, 1)}, {"29.2.2025", QDate()}, {"5.3.98", QDate(1998, 3, 5)}};
        for (const auto& [text, datum] : faelle) {
            EinzelDatum = DatumVon = vorher;
            g.msgs.clear();
            bool offen = false;
            ui::testing::DialogScript s;
            s.on(dialog, [&](QDialog* d) {
                QWidget* w = d->findChild<QWidget*>(feld);
                QVERIFY(w);
                // Entered backwards, as by Shift+Tab from the next control.
                w->setFocus(Qt::BacktabFocusReason);
                if (auto* zeile = qobject_cast<QLineEdit*>(w)) zeile->selectAll();
                QTest::keyClicks(w, text);
                d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
                QCoreApplication::processEvents(); // a refusal shows once the press has returned
                offen = d->isVisible();
                if (offen) d->reject();
            });
            s.otherwise([](QDialog* d) { d->reject(); });
            if (!befehl.isEmpty()) {
                f.w->befehle().fuehreAus(befehl);
            } else if (dialog == QLatin1String("DatumHolen1")) {
                TDatumHolen1 d(f.w.get());
                ui::execModal(&d);
            } else if (dialog == QLatin1String("GetDatum1")) {
                TGetDatum1 d;
                ui::execModal(&d);
            } else {
                TTgUebersichtWahl1 d(f.w.get());
                ui::execModal(&d);
            }
            QVERIFY2(s.opened().contains(dialog), qPrintable(text));
            const QDate gelesen = einzelDatum ? EinzelDatum : DatumVon;
            if (datum.isValid()) {
                QVERIFY2(!offen, qPrintable(text));
                QCOMPARE(gelesen, datum);
                QVERIFY2(!g.msgs.texts().join(' ').contains("kein gültiges Datum"),
                         qPrintable(g.msgs.texts().join('|')));
            } else {
                QVERIFY2(offen, qPrintable(text));
                QCOMPARE(g.msgs.texts(), QStringList{ui::typedDateRefusal(text)});
            }
        }
    }

    void jedesFensterPerTastaturUndVorleser() {
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        MainWindowFixture& f = g.f;
        Fensterregister& r = g.r;
        const QStringList& klassen = g.klassen;
        QVERIFY(klassen.size() > 10);

        Befunde befunde;
        befunde.pruefe(f.w.get(), QStringLiteral("Hauptfenster"));

        ui::testing::DialogScript dialoge;
        dialoge.otherwise([&](QDialog* d) { befunde.pruefe(d, nameVon(d)); });
        const qint64 erste =
            f.w->datenbanken().TdbDatabase5.scalar("SELECT min(Lfdnr) FROM Kunden").toLongLong();
        rundgang::oeffneAlle(r, f.w.get(), klassen, [&](const QString& k, Fensterregister::Aufruf& aufruf) {
            aufruf.lfdnr = erste;
            aufruf.adr1Lfdnr = 1;
            aufruf.tabelle = kListentabellen.value(k);
        });
        // Every command of the main window, as its menu item runs it.
        for (const auto& tabelle : befehle::alleTabellen())
            for (const befehle::Befehl& b : tabelle) {
                const QString name = QLatin1String(b.name);
                QAction* a = f.w->befehle().action(name);
                if (!a || !a->isEnabled() || kNichtAusfuehren.contains(name)) continue;
                try {
                    a->trigger();
                } catch (const std::exception& e) {
                    qInfo("%s: %s", qPrintable(name), e.what());
                }
                QVERIFY2(f.w->isVisible() && DM1, qPrintable(name));
            }

        qInfo("%d Fenster geprüft: %s", int(befunde.gesehen.size()), qPrintable(befunde.gesehen.join(", ")));
        QVERIFY(befunde.gesehen.size() > 50);
        // The message of a failed check is cut short: every window's faults go to the log first.
        for (const QString& zeile : befunde.bericht().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            qWarning("%s", qPrintable(zeile));
        QVERIFY2(befunde.fehler.isEmpty(), qPrintable(QStringList(befunde.fehler.keys()).join(", ")));
    }
};

QTEST_MAIN(TestTastatur)
#include "test_tastatur.moc"
