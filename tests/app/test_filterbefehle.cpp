// The main window's filter and SQL commands with the search library's handlers: the filter replaces the
// list, which is then sorted by name; the SQL entry hands its statement to the main window, which runs
// it; both ask their right first, and the SQL entry needs addresses in the file.
#include "core/Anmeldung.h"
#include "mainwindow/Filterhinweis.h"
#include "mainwindow/MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/Registrierung.h"
#include "search/SQLEingabe3.h"
#include "search/SQLFilter1.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-Nord");

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei(kDatei);
        w->datenbanken().TdbDatabase5.exec(R"(INSERT INTO "Kunden-Nord" (Name, Ort, Bearbeiter) VALUES
            ('Zander', 'Köln', 'Anna'), ('Müller', 'Bonn', 'Anna'), ('meier', 'Köln', 'Bernd'),
            ('Ärger', 'Köln', 'Anna'), ('Schulz', 'Ulm', 'Anna'))");
        w->OpenAdressDatei(kDatei);
        w->EnableMenues();
        msgs.clear();
    }
    // Names in list order.
    QStringList namen() {
        QStringList out;
        db::Query& q = DM1->tblQAdresse1;
        if (!q.active()) return out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("Name").asString();
        q.first();
        return out;
    }
    // Eva is logged in with these rights only.
    void anmelden(const QList<int>& rechte) { bearbeiterAnmelden("Eva", rechte); }
};

// Types the text as a user does, key by key; letters beyond ASCII (umlauts) come as their text.
inline void tippe(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void waehle(QComboBox* b, const QString& text) {
    const int i = b->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    b->setCurrentIndex(i);
}

} // namespace

class TestFilterbefehle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registriereSearch(Fensterregister::instanz()); }

    // The tool button: the builder's hits become the list, sorted by name (German order); a filter
    // without hits leaves the list and its order as they were.
    void filterUeberDenKnopf() {
        Fixture f;
        f.w->DBGrid1->setSort("Ort", Qt::DescendingOrder);
        const QStringList vorher = f.namen();
        ui::testing::DialogScript s;
        auto filter = [&](const QString& ort) {
            s.on("SQLFilter1", [ort](QDialog* d) {
                auto* w = static_cast<TSQLFilter1*>(d);
                waehle(w->reihen[0].feld, "Ort");
                waehle(w->reihen[0].vergleich, "gleich");
                tippe(w->reihen[0].wert, ort);
                w->BtnSp1->click();
            });
            f.w->action("SpBtnFilter1")->trigger();
        };
        filter("berlin");
        QCOMPARE(f.msgs.texts(), QStringList{"...nichts gefunden..."});
        QCOMPARE(f.namen(), vorher);
        filter("köln");
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier", "Zander"}));
        QVERIFY(f.w->DBGrid1->sortField().isEmpty());
        QCOMPARE(AnzahlAdressen, 3);
        QVERIFY(f.w->action("SpBtnFilter1")->isEnabled());
    }

    // By keys: Enter in a value moves on, Enter on a box applies the filter (OK is the default). The
    // status bar says that the list is filtered, through a new order of the hits, until all addresses show.
    void filterPerEingabetasteUndImStatus() {
        Fixture f;
        ui::testing::DialogScript s;
        s.on("SQLFilter1", [](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            QVERIFY(w->BtnSp1->isDefault());
            waehle(w->reihen[0].feld, "Ort");
            waehle(w->reihen[0].vergleich, "gleich");
            w->reihen[0].wert->setFocus();
            tippe(w->reihen[0].wert, "köln");
            QTest::keyClick(w->reihen[0].wert, Qt::Key_Return);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), w->reihen[1].verknuepfung);
            QTest::keyClick(w->reihen[1].verknuepfung, Qt::Key_Return);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(filterhinweis::text(f.w.get()), QString());
        f.w->action("SpBtnFilter1")->trigger();
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier", "Zander"}));
        QCOMPARE(filterhinweis::text(f.w.get()), QStringLiteral("Liste gefiltert"));
        f.w->DBGrid1->setSort("Name", Qt::DescendingOrder);
        QCOMPARE(filterhinweis::text(f.w.get()), QStringLiteral("Liste gefiltert"));
        f.w->action("Button1")->trigger();
        QCOMPARE(f.namen().size(), 5);
        QCOMPARE(filterhinweis::text(f.w.get()), QString());
    }

    // The menu entry: the statement typed runs as the list; on a file without addresses the command
    // does nothing.
    void sqlEingabeUeberDasMenue() {
        Fixture f;
        ui::testing::DialogScript s;
        s.on("SQLEingabe3", [](QDialog* d) {
            auto* e = static_cast<TSQLEingabe3*>(d);
            QCOMPARE(e->AdvEdit1->text(), kDatei);
            tippe(e->Memo1, "SELECT * FROM \"Kunden-Nord\"");
            QTest::keyClick(e->Memo1, Qt::Key_Return);
            tippe(e->Memo1, "WHERE Name = 'Zander'");
            e->BtnSp1->click();
        });
        QVERIFY(f.w->action("SQlEingabe1")->isEnabled());
        f.w->action("SQlEingabe1")->trigger();
        QCOMPARE(f.namen(), QStringList{"Zander"});
        QVERIFY(f.msgs.texts().isEmpty());
        f.w->datenbanken().TdbDatabase5.exec("DELETE FROM \"Kunden-Nord\"");
        DM1->tblAdresse1.refresh();
        f.w->action("PMSQLEingabe1")->trigger();
        QCOMPARE(s.opened(), QStringList{"SQLEingabe3"});
    }

    // Both commands ask their right (60 the filter, 68 the SQL entry) before any window opens.
    void rechte() {
        Fixture f;
        f.anmelden({});
        ui::testing::DialogScript s;
        f.w->action("Filter1")->trigger();
        f.w->action("SpBtnSQL1")->trigger();
        QCOMPARE(f.msgs.texts(), QStringList(2, "Zugriff ist nicht erlaubt!"));
        QVERIFY(s.opened().isEmpty());
        f.msgs.clear();
        f.anmelden({60, 68});
        f.w->action("PMFilter1")->trigger();
        f.w->action("SQlEingabe1")->trigger();
        QCOMPARE(s.opened(), QStringList({"SQLFilter1", "SQLEingabe3"}));
    }
};

QTEST_MAIN(TestFilterbefehle)
#include "test_filterbefehle.moc"
