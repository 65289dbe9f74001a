// The dialogs of named saved entries over the slot, for any caller: the pick dialog (take over,
// delete, empty table, order by name), the name dialog (empty and taken names, in any case) and the
// list dialog, over the saved filters, the saved statements and a table of the shared database.
#include "FilterFixture.h"

#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/HolFilter1.h"
#include "search/Modul.h"
#include "search/SpeicherFilter1.h"
#include "search/ZeigFilter1.h"

#include <QLineEdit>
#include <QPushButton>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const QString kGf = kDatei + "gf";

void filterZeile(const QString& name, const QString& beschreibung = QString()) {
    FilterFixture::neben(kGf, {{"Bezeichnung", name}, {"Beschreibung", beschreibung}});
}

db::Table& slot() {
    return suchModul().tblGFilter1;
}

// The slot on the file's saved filters, ordered by name as the load command opens it.
void slotAufFilter() {
    QVERIFY(OpenTabelle(slot(), "NEBENDAT", kGf));
    slot().setIndexName("Filter-01");
    slot().first();
}

QStringList bezeichnungen() {
    QStringList l;
    db::Table& t = slot();
    for (t.first(); !t.eof(); t.next())
        l << t.fieldByName("Bezeichnung").asString();
    t.first();
    return l;
}

// The names in the grid's rows, as shown.
QStringList gezeigt(grid::DataGrid* g, int spalte = 0) {
    QStringList l;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        l << g->model()->displayText(r, spalte);
    return l;
}

} // namespace

class TestFilterEintraege : public QObject {
    Q_OBJECT
private slots:
    // Over an empty table nothing can be taken or deleted: Space, Entf and a double click do nothing,
    // Esc closes with Tag -1.
    void pickDialogOhneEintraege() {
        FilterFixture f;
        slotAufFilter();
        MessageScript m;
        THolFilter1 dlg(slot());
        DialogScript s;
        bool offen = false;
        s.on("HolFilter1", [&](QDialog*) {
            QVERIFY(!dlg.BtnOk1->isEnabled());
            QVERIFY(!dlg.BtnDel1->isEnabled());
            QCOMPARE(dlg.DBGrid1->view()->emptyText(), QString("<...keine Daten vorhanden...>"));
            QWidget* v = dlg.DBGrid1->view();
            QTest::keyClick(v, Qt::Key_Space);
            QTest::keyClick(v, Qt::Key_Delete);
            QTest::mouseDClick(dlg.DBGrid1->view()->viewport(), Qt::LeftButton);
            offen = dlg.isVisible();
            QTest::keyClick(v, Qt::Key_Escape);
        });
        ui::execModal(&dlg);
        QVERIFY(offen);
        QCOMPARE(dlg.Tag, -1);
        QVERIFY(m.texts().isEmpty());
        CloseTabelle(slot());
    }

    // The list shows the entries ordered by name (German order, whatever order they were saved in);
    // Space takes the current one over and the caller reads it from the slot.
    void pickDialogSortiertUndUebernahme() {
        FilterFixture f;
        for (const char* n : {"Zeta", "Ärger", "alpha", "Mitte", "Büro"})
            filterZeile(n, QString("über %1").arg(n));
        QVERIFY(OpenTabelle(slot(), "NEBENDAT", kGf)); // natural order: the dialog sorts by name itself
        slot().first();
        THolFilter1 dlg(slot());
        dlg.setWindowTitle("Filter laden");
        DialogScript s;
        s.on("HolFilter1", [&](QDialog*) {
            QCOMPARE(gezeigt(dlg.DBGrid1), QStringList({"alpha", "Ärger", "Büro", "Mitte", "Zeta"}));
            QCOMPARE(gezeigt(dlg.DBGrid1, 1).at(3), QString("über Mitte"));
            QVERIFY(dlg.BtnOk1->isEnabled());
            QTest::keyClick(dlg.DBGrid1->view(), Qt::Key_Down);
            QTest::keyClick(dlg.DBGrid1->view(), Qt::Key_Down);
            QTest::keyClick(dlg.DBGrid1->view(), Qt::Key_Space);
        });
        QCOMPARE(ui::execModal(&dlg), int(QDialog::Accepted));
        QCOMPARE(dlg.Tag, 1);
        QCOMPARE(slot().fieldByName("Bezeichnung").asString(), QString("Büro"));
        QCOMPARE(dlg.windowTitle(), QString("Filter laden"));
        CloseTabelle(slot());
    }

    // Delete asks first ("Nein" the default): No leaves the row and stands on the first; OK deletes it,
    // and deleting the last disables take-over and delete at once.
    void pickDialogLoeschen() {
        FilterFixture f;
        filterZeile("Kunden");
        filterZeile("Lieferanten");
        slotAufFilter();
        MessageScript m;
        THolFilter1 dlg(slot());
        DialogScript s;
        s.on("HolFilter1", [&](QDialog*) {
            QWidget* v = dlg.DBGrid1->view();
            QTest::keyClick(v, Qt::Key_Down);
            m.answer(ui::mrNo);
            QTest::keyClick(v, Qt::Key_Delete);
            QCOMPARE(bezeichnungen(), QStringList({"Kunden", "Lieferanten"}));
            QCOMPARE(slot().fieldByName("Bezeichnung").asString(), QString("Kunden"));
            m.answer(ui::mrOk);
            QTest::keyClick(v, Qt::Key_Delete);
            m.answer(ui::mrOk);
            dlg.BtnDel1->click();
            QVERIFY(!dlg.BtnOk1->isEnabled());
            QVERIFY(!dlg.BtnDel1->isEnabled());
            QCOMPARE(dlg.DBGrid1->model()->rowCount(), 0);
            QTest::keyClick(v, Qt::Key_Space); // nothing to take over
            QVERIFY(dlg.isVisible());
        });
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, -1);
        QCOMPARE(m.texts(), QStringList(3, "...wirklich löschen?"));
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(FilterFixture::anzahl("NEBENDAT", kGf), qint64(0));
        CloseTabelle(slot());
    }

    // Another caller's table on the slot (a table of the shared database with the same two columns):
    // the dialog works on it alike and leaves the caller's index as it was.
    void pickDialogFuerAndereAufrufer() {
        FilterFixture f;
        db::Database& d3 = FilterFixture::datenbank("ADRDAT");
        d3.createTable("DagEinTest",
                       {{"Lfdnr", db::FieldType::AutoInc},
                        {"Bezeichnung", db::FieldType::String, 60},
                        {"Beschreibung", db::FieldType::String, 120},
                        {"Ziel", db::FieldType::String, 120}},
                       {{"DagEinTest-00", {"Lfdnr"}, true, true}, {"DagEinTest-01", {"Bezeichnung"}}});
        for (const char* n : {"Zentrale", "Außendienst"})
            d3.insertRow("DagEinTest", {{"Bezeichnung", n}, {"Ziel", QString("/daten/%1").arg(n)}});
        QVERIFY(OpenTabelle(slot(), "ADRDAT", "DagEinTest"));
        slot().setIndexName("DagEinTest-00");
        slot().first();
        THolFilter1 dlg(slot());
        dlg.setWindowTitle("Einstellungen laden");
        DialogScript s;
        s.on("HolFilter1", [&](QDialog*) {
            QCOMPARE(gezeigt(dlg.DBGrid1), QStringList({"Außendienst", "Zentrale"}));
            dlg.BtnOk1->click();
        });
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, 1);
        QCOMPARE(slot().indexName(), QString("DagEinTest-00"));
        QCOMPARE(slot().fieldByName("Ziel").asString(), QString("/daten/Außendienst"));
        CloseTabelle(slot());
    }

    // The name dialog: an empty name and a name saved already in any case keep it open (the name as
    // typed in the message); a new name closes it with Tag 1.
    void nameDialog_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<int>("tag");
        const QStringList keine;
        QTest::newRow("new") << "Kunden Nord" << keine << 1;
        QTest::newRow("empty") << "" << keine << -1;
        QTest::newRow("other case") << "kunden"
                                    << QStringList{"Filterbezeichnung: kunden ist schon vorhanden."} << -1;
        QTest::newRow("umlaut case") << "MÜLLER"
                                     << QStringList{"Filterbezeichnung: MÜLLER ist schon vorhanden."} << -1;
        QTest::newRow("apostrophe") << "O'Brien"
                                    << QStringList{"Filterbezeichnung: O'Brien ist schon vorhanden."} << -1;
        QTest::newRow("wildcards are plain") << "K%" << keine << 1;
    }
    void nameDialog() {
        QFETCH(QString, name);
        QFETCH(QStringList, meldungen);
        QFETCH(int, tag);
        FilterFixture f;
        for (const char* n : {"Kunden", "Müller", "O'Brien"})
            filterZeile(n);
        QVERIFY(OpenTabelle(slot(), "NEBENDAT", kGf));
        MessageScript m;
        TSpeicherFilter1 dlg(slot());
        DialogScript s;
        bool offen = false;
        s.on("SpeicherFilter1", [&](QDialog*) {
            QCOMPARE(dlg.Tag, -1);
            QCOMPARE(QApplication::focusWidget(), dlg.AdvEdit1);
            tippe(dlg.AdvEdit1, name);
            tippe(dlg.AdvEdit2, "Beschreibung");
            dlg.BtnSp1->click();
            offen = dlg.isVisible();
        });
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, tag);
        QCOMPARE(offen, tag != 1);
        QCOMPARE(m.texts(), meldungen);
        if (!meldungen.isEmpty()) QCOMPARE(m.shown().first().type, ui::MsgType::Error);
        QCOMPARE(dlg.name(), name);
        QCOMPARE(FilterFixture::anzahl("NEBENDAT", kGf), qint64(3)); // the dialog itself saves nothing
        CloseTabelle(slot());
    }

    // "zur Zeit gespeicherte Filter zeigen": without saved filters a message and no list; with some the
    // list, where one is deleted.
    void gespeicherteZeigen() {
        FilterFixture f;
        QVERIFY(OpenTabelle(slot(), "NEBENDAT", kGf));
        MessageScript m;
        {
            TSpeicherFilter1 dlg(slot());
            DialogScript s;
            s.on("SpeicherFilter1", [&](QDialog*) { dlg.Button1->click(); });
            ui::execModal(&dlg);
            QCOMPARE(m.texts(), QStringList{"...z.Zt. sind keine Filter gespeichert..."});
            QCOMPARE(s.opened(), QStringList{"SpeicherFilter1"});
        }
        filterZeile("Kunden", "alle Kunden");
        filterZeile("Alt", "alte Adressen");
        slot().refresh();
        m.clear();
        TSpeicherFilter1 dlg(slot());
        DialogScript s;
        QString caption;
        QStringList namen, beschreibungen;
        s.on("SpeicherFilter1", [&](QDialog*) { dlg.Button1->click(); });
        s.on("ZeigFilter1", [&](QDialog* d) {
            auto* liste = static_cast<TZeigFilter1*>(d);
            caption = d->windowTitle();
            namen = gezeigt(liste->DBGrid1);
            beschreibungen = gezeigt(liste->DBGrid1, 1);
            m.answer(ui::mrOk);
            QTest::keyClick(liste->DBGrid1->view(), Qt::Key_Delete);
        });
        ui::execModal(&dlg);
        QCOMPARE(caption, QString("gespeicherte Filter"));
        QCOMPARE(namen, QStringList({"Alt", "Kunden"}));
        QCOMPARE(beschreibungen, QStringList({"alte Adressen", "alle Kunden"}));
        QCOMPARE(m.texts(), QStringList{"...wirklich löschen?..."});
        slot().refresh();
        QCOMPARE(bezeichnungen(), QStringList{"Kunden"});
        CloseTabelle(slot());
    }
};

QTEST_MAIN(TestFilterEintraege)
#include "test_filter_eintraege.moc"
