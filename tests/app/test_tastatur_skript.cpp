// A day's work by keyboard alone: an address with a salutation added through its pick list, a contact,
// a task, an hours row and the address list printed to PDF. Only keys reach the program (the menu's
// accelerators, Tab, Enter, Esc, the space bar, the list keys); the test watches where the focus stands
// and what the databases and the PDF hold.
#include "app/Registrierung.h"
#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/report/Project.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/PrintRun.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>
#include <QWindow>
#include <QtTest>

namespace {

// The program's windows as they opened; when one closes, the window manager activates the one below.
QList<QPointer<QWidget>> g_fenster;

void aktiviere(QWidget* fenster) {
    fenster->activateWindow();
    QApplication::setActiveWindow(fenster);
    if (QWindow* w = fenster->windowHandle()) {
        w->requestActivate();
        if (!QTest::qWaitForWindowActive(w, 1000))
            qWarning("%s did not become active", qPrintable(fenster->objectName()));
    }
}

QWidget* fokus() {
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    while (!g_fenster.isEmpty() && (!g_fenster.last() || !g_fenster.last()->isVisible()))
        g_fenster.removeLast();
    if (g_fenster.isEmpty()) return nullptr;
    if (QApplication::activeWindow() != g_fenster.last()) aktiviere(g_fenster.last());
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == g_fenster.last() ? f : g_fenster.last().data();
}

QString wo() {
    QWidget* f = fokus();
    if (!f) return QStringLiteral("-");
    QString n = f->objectName();
    for (QWidget* p = f->parentWidget(); n.isEmpty() && p; p = p->parentWidget())
        n = p->objectName() + QStringLiteral("/") + QString::fromLatin1(f->metaObject()->className());
    return n;
}

// What a screen reader says of the list `liste`: the name of the cell its focus is on.
QString angesagteZeile(QAbstractItemView* liste) {
    QAccessibleInterface* tabelle = QAccessible::queryAccessibleInterface(liste);
    QAccessibleInterface* zelle = tabelle ? tabelle->focusChild() : nullptr;
    return zelle ? zelle->text(QAccessible::Name) : QString();
}

// Counts the focus events a control gets (they bring its caret, its focus frame and the screen reader's
// announcement).
struct FokusZaehler : QObject {
    int anzahl = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) ++anzahl;
        return false;
    }
};

void taste(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* f = fokus();
    if (!f) QFAIL("keine Taste ohne Fokus");
    if (qEnvironmentVariableIsSet("BV_SKRIPT")) qInfo("Taste %x in %s", key, qPrintable(wo()));
    QTest::keyClick(f, Qt::Key(key), m);
    // A button's accelerator presses it visibly: the click comes a moment later.
    if (m & Qt::AltModifier) QTest::qWait(150);
}

void tippe(const QString& text) {
    QWidget* f = fokus();
    if (!f) QFAIL("kein Fokus zum Tippen");
    QTest::keyClicks(f, text);
}

// Presses Tab until the focus stands where `ziel` says.
bool tabBis(const std::function<bool(QWidget*)>& ziel, int hoechstens = 80) {
    for (int i = 0; i <= hoechstens; ++i) {
        if (fokus() && ziel(fokus())) return true;
        taste(Qt::Key_Tab);
    }
    qWarning("Tab erreicht das Ziel nicht, Fokus in %s", qPrintable(wo()));
    return false;
}

// ... in the control named `name` (or in its parts).
bool tabBis(const QString& name) {
    return tabBis([&name](QWidget* w) {
        for (; w; w = w->parentWidget())
            if (w->objectName() == name) return true;
        return false;
    });
}

} // namespace

class TestTastaturSkript : public QObject {
    Q_OBJECT

    MainWindowFixture* m_f = nullptr;

    db::Database& adressen() { return m_f->w->datenbanken().TdbDatabase5; }
    db::Database& neben() { return m_f->w->datenbanken().TdbDatabase4; }

private slots:
    void arbeitstagPerTastatur() {
        MainWindowFixture f;
        m_f = &f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        AdressBestand{adressen(), neben()}.fuelle("Kunden", 30);
        f.w->OpenAdressDatei("Kunden");
        f.w->EnableMenues();
        registriereAlleFenster(Fensterregister::instanz());
        f.w->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        g_fenster = {f.w.get()};
        aktiviere(f.w.get());
        msgs.clear();

        ui::testing::DialogScript dialoge;
        dialoge.onEvery([](QDialog* d) {
            g_fenster << d;
            aktiviere(d);
            if (qEnvironmentVariableIsSet("BV_SKRIPT")) qInfo("Fenster %s", qPrintable(d->objectName()));
        });

        // A new address; its salutation is a new entry of the pick list behind the "..." button.
        bool gespeichert = false;
        dialoge.on("NeueAdresse1", [&](QDialog* d) {
            tippe(QStringLiteral("Tastenwerk GmbH"));
            QVERIFY(tabBis(QStringLiteral("Button18")));
            taste(Qt::Key_Return); // Enter presses the "..." as the space bar does
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("AdvComboBox1"))->currentText(),
                     QStringLiteral("Notarin"));
            taste(Qt::Key_S, Qt::AltModifier);
            gespeichert = true;
        });
        dialoge.on("ChangeAnrede1", [&](QDialog* d) {
            auto* liste = d->findChild<QAbstractItemView*>();
            QSignalSpy neuGeordnet(liste->model(), &QAbstractItemModel::layoutChanged);
            taste(Qt::Key_Insert);
            // The list stands on the new entry, a screen reader is told which row that is, and the rows
            // below it were announced as changed (a reader that knew them by place would be one off).
            QCOMPARE(liste->currentIndex().data().toString(), QStringLiteral("Notarin"));
            QCOMPARE(angesagteZeile(liste), QStringLiteral("Notarin"));
            QVERIFY(neuGeordnet.count() > 0);
            taste(Qt::Key_Space);
        });
        dialoge.on("TNeuerEintrag1", [&](QDialog*) {
            tippe(QStringLiteral("Notarin"));
            taste(Qt::Key_Return); // to "OK"
            taste(Qt::Key_Return); // presses it
        });
        taste(Qt::Key_B, Qt::AltModifier);
        taste(Qt::Key_N);
        QVERIFY(gespeichert);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));
        QCOMPARE(adressen().scalar("SELECT Anrede FROM Kunden WHERE Firma1 = 'Tastenwerk GmbH'").toString(),
                 QStringLiteral("Notarin"));

        // A contact of the new address: from the list to the page "Kontakte" and its button "Neu".
        QVERIFY(tabBis([](QWidget* w) {
            return qobject_cast<QTabBar*>(w) &&
                   w->parentWidget()->objectName() == QLatin1String("cxPageControl2");
        }));
        taste(Qt::Key_Right);
        taste(Qt::Key_Right);
        QVERIFY(tabBis(QStringLiteral("SpeedButton17Knopf")));
        bool kontakt = false;
        dialoge.on("NewKontakt1", [&](QDialog*) {
            tippe(QStringLiteral("Telefonat"));
            QVERIFY(tabBis(QStringLiteral("cxMemo1")));
            tippe(QStringLiteral("Angebot besprochen"));
            QVERIFY(tabBis(QStringLiteral("BtnOk1")));
            taste(Qt::Key_Return);
            kontakt = true;
        });
        taste(Qt::Key_Space);
        QVERIFY(kontakt);
        QCOMPARE(neben().scalar("SELECT Art FROM Kundenko WHERE Text = 'Angebot besprochen'").toString(),
                 QStringLiteral("Telefonat"));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));

        // A document: the page "Dokumente" and its "Neu"; Enter on "..." opens the file chooser. Back from
        // it, the keyboard is on the "..." again, with a focus event, in the active window.
        const QString datei = f.path(QStringLiteral("angebot.txt"));
        {
            QFile d(datei);
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write("Angebot");
        }
        QVERIFY(tabBis([](QWidget* w) {
            return qobject_cast<QTabBar*>(w) &&
                   w->parentWidget()->objectName() == QLatin1String("cxPageControl2");
        }));
        taste(Qt::Key_Left);
        QVERIFY(tabBis(QStringLiteral("SpeedButton10Knopf")));
        bool dokument = false;
        dialoge.on("NewDokument1", [&](QDialog* d) {
            QVERIFY(tabBis(QStringLiteral("SpeedButton2")));
            auto* knopf = d->findChild<QWidget*>(QStringLiteral("SpeedButton2"));
            FokusZaehler zaehler;
            knopf->installEventFilter(&zaehler);
            taste(Qt::Key_Return);
            QTRY_VERIFY(d->isActiveWindow());
            QTRY_COMPARE(QApplication::focusWidget(), knopf);
            QVERIFY(zaehler.anzahl > 0);
            knopf->removeEventFilter(&zaehler);
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("cxTextEdit3"))->text(), datei);
            // Leaving the unsaved entry asks first; "Ja" drops it.
            msgs.answer(ui::mrYes);
            taste(Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Eingaben verwerfen?")});
            msgs.clear();
            dokument = true;
        });
        dialoge.on("OpenDialog1", [&](QDialog* d) {
            // The file's name typed into the chooser's name field, Enter opens it.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            tippe(datei);
            taste(Qt::Key_Return);
        });
        taste(Qt::Key_Space);
        QVERIFY(dokument);

        // A task: menu "Diverses", "Aufgabenverwaltung", Einfg in the list.
        bool aufgabe = false;
        dialoge.on("Aufgabenliste1", [&](QDialog*) {
            taste(Qt::Key_Insert);
            taste(Qt::Key_Escape);
        });
        dialoge.on("NewAufgabe1", [&](QDialog*) {
            QVERIFY(tabBis(QStringLiteral("cxGrundCombo1")));
            tippe(QStringLiteral("Angebot nachfassen"));
            QVERIFY(tabBis(QStringLiteral("Memo1")));
            tippe(QStringLiteral("bis Freitag"));
            taste(Qt::Key_O, Qt::AltModifier);
            aufgabe = true;
        });
        // "Diverses" by its letter, then "Aufgabenverwaltung..." by its own.
        taste(Qt::Key_V, Qt::AltModifier);
        taste(Qt::Key_G);
        QVERIFY(aufgabe);
        QCOMPARE(db::Database::byAlias("ADRDAT")
                     ->scalar("SELECT TextM FROM Aufgabe1 WHERE Aufgabe = 'Angebot nachfassen'")
                     .toString(),
                 QStringLiteral("bis Freitag"));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));

        // An hours row: "Stundenverwaltung" of "Diverses" by its letter, Einfg in the list; Tab leaves the
        // two date and time fields, so "30" lands in the pause.
        bool stunde = false;
        dialoge.on("TStdInfo1", [](QDialog*) { taste(Qt::Key_Escape); });
        int stunden = -1;
        dialoge.on("TStundenerfassung1", [&](QDialog* d) {
            const QAbstractItemModel* zeilen = d->findChild<QAbstractItemView*>()->model();
            const int vorher = zeilen->rowCount();
            taste(Qt::Key_Insert);
            stunden = zeilen->rowCount() - vorher;
            taste(Qt::Key_Escape);
        });
        dialoge.on("TNeueStunde1", [&](QDialog* d) {
            QVERIFY(tabBis(QStringLiteral("AdvDateTimePicker1")));
            taste(Qt::Key_Tab);
            taste(Qt::Key_Tab);
            tippe(QStringLiteral("30"));
            QCOMPARE(fokus(), d->findChild<QWidget*>(QStringLiteral("AdvEdit1")));
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("AdvEdit1"))->text(), QStringLiteral("30"));
            taste(Qt::Key_O, Qt::AltModifier);
            stunde = true;
        });
        taste(Qt::Key_V, Qt::AltModifier);
        taste(Qt::Key_U);
        QVERIFY(stunde);
        QCOMPARE(stunden, 1);

        // The address list to PDF: the print centre (Ctrl+P), its list form, "P", the printer
        // "PDF-Datei" and the file's name.
        const QString pdf = f.path(QStringLiteral("kunden.pdf"));
        const QDir formulare(printing::leseFormularVerzeichnis());
        QVERIFY(formulare.mkpath(QStringLiteral(".")));
        report::Project liste = report::newProject(report::ProjectType::List);
        report::ReportObject tabelle;
        tabelle.kind = report::ObjectKind::Table;
        tabelle.rect = QRectF(15, 20, 180, 60);
        tabelle.columns = {{QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 80, report::Align::Left}};
        liste.objects.append(tabelle);
        QVERIFY(report::saveProject(liste, formulare.filePath(QStringLiteral("kunden.lst")), nullptr));
        db::Database::byAlias("ADRDAT")->exec(
            "INSERT INTO a1dc (Dateiname, Art1, Art2, Datum) VALUES ('kunden.lst', 'Adressliste', 0, ?)", {},
            {QDate::currentDate()});
        dialoge.on("DruckCenter1", [](QDialog*) { taste(Qt::Key_P); });
        dialoge.on("PrintOptionsDialog", [&](QDialog*) {
            QVERIFY(tabBis(QStringLiteral("CbDrucker")));
            taste(Qt::Key_End);
            QVERIFY(tabBis(QStringLiteral("EdPdfDatei")));
            tippe(pdf);
            taste(Qt::Key_O, Qt::AltModifier);
        });
        taste(Qt::Key_P, Qt::ControlModifier);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Tastenwerk GmbH")));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));
    }

    // "Bearbeiten → Markieren" by its letters: each letter runs the entry whose caption carries it. Half of
    // the 20 addresses have the serial e-mail flag; the letter's entry leaves these many flagged.
    void markierenPerBuchstaben_data() {
        QTest::addColumn<int>("buchstabe");
        QTest::addColumn<int>("danach");
        QTest::newRow("a: alle Serien-eMail zurücksetzen") << int(Qt::Key_A) << 0;
        QTest::newRow("h: alle Serien-eMail umkehren") << int(Qt::Key_H) << 10;
        QTest::newRow("z: alle Sperren zurücksetzen") << int(Qt::Key_Z) << 10;
    }
    void markierenPerBuchstaben() {
        QFETCH(int, buchstabe);
        QFETCH(int, danach);
        MainWindowFixture f;
        m_f = &f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        AdressBestand{adressen(), neben()}.fuelle("Kunden", 20);
        adressen().exec("UPDATE Kunden SET SEMail = (Lfdnr % 2)");
        f.w->OpenAdressDatei("Kunden");
        f.w->EnableMenues();
        f.w->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        g_fenster = {f.w.get()};
        aktiviere(f.w.get());
        msgs.clear();
        taste(Qt::Key_B, Qt::AltModifier);
        taste(Qt::Key_M);
        taste(buchstabe);
        QTRY_COMPARE(adressen().scalar("SELECT count(*) FROM Kunden WHERE SEMail = 1").toInt(), danach);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));
    }
};

QTEST_MAIN(TestTastaturSkript)
#include "test_tastatur_skript.moc"
