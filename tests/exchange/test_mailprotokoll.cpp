// The e-mail log viewer: one entry deleted with its text row (or alone when that is missing), the whole
// log emptied whatever a column filter shows, nothing asked on an empty log, and F8 and Entf acting only
// in the text view.
#include "MailFixture.h"
#include "Screenshots.h"
#include "core/schema/Catalogue.h"
#include "exchange/EMailProtokoll1.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// The log database as the centre connects it, with `anzahl` entries; entry i has its text row unless
// it is listed in `ohneText`. Two text rows belong to no entry.
db::Database& logMit(MailFixture& f, int anzahl, QList<int> ohneText = {}) {
    db::Database& d = f.dbs->TdbDatabase6;
    d.setLocation(Datenbanken::location(6));
    d.open();
    schema::ensure(d, 6);
    db::Database::Transaction tx(d, true);
    for (int i = 1; i <= anzahl; ++i) {
        d.insertRow("eMailP1", {{"A1Lfdnr", i},
                                {"EMail", QString("k%1@example.org").arg(i)},
                                {"Verschickt", QDateTime(QDate(2026, 3, 1 + i % 28), QTime(10, 0))},
                                {"Status", "OK"},
                                {"KdNr", QString::number(1000 + i)},
                                {"NameVN", QString("Name%1, Vera").arg(i)},
                                {"Betreff", i % 2 ? "Angebot" : "Rechnung"},
                                {"Bearbeiter", "Eva"}});
        if (!ohneText.contains(i))
            d.insertRow("eProto1", {{"A1Lfdnr", i},
                                    {"EMailText", QString("Text %1").arg(i)},
                                    {"Anhang1", QString("/tmp/a%1.pdf").arg(i)}});
    }
    for (int waise : {9001, 9002})
        d.insertRow("eProto1", {{"A1Lfdnr", waise}, {"EMailText", "ohne Eintrag"}});
    tx.commit();
    return d;
}

QStringList texteVon(db::Database& d) {
    const QVariant n =
        d.scalar("SELECT group_concat(A1Lfdnr, ',') FROM (SELECT A1Lfdnr FROM eProto1 ORDER BY 1)");
    return n.toString().split(',', Qt::SkipEmptyParts);
}

int zeige() {
    auto* w = new TEMailProtokoll1();
    const int r = ui::execModal(w);
    delete w;
    return r;
}

} // namespace

class TestMailProtokoll : public QObject {
    Q_OBJECT
private slots:
    // Deleting the current entry asks first (Enter answers "Nein") and takes its text row with it; an
    // entry without one goes alone.
    void eintragLoeschen_data() {
        QTest::addColumn<int>("zeile"); // 0-based row of the grid
        QTest::addColumn<QList<int>>("ohneText");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<int>("eintraege");
        QTest::addColumn<QStringList>("texte");
        const QStringList alle{"1", "2", "3", "9001", "9002"};
        QTest::newRow("mit Text") << 1 << QList<int>{} << int(ui::mrOk) << 2
                                  << QStringList{"1", "3", "9001", "9002"};
        QTest::newRow("ohne Text") << 1 << QList<int>{2} << int(ui::mrOk) << 2
                                   << QStringList{"1", "3", "9001", "9002"};
        QTest::newRow("Nein") << 1 << QList<int>{} << int(ui::mrNo) << 3 << alle;
    }
    void eintragLoeschen() {
        QFETCH(int, zeile);
        QFETCH(QList<int>, ohneText);
        QFETCH(int, antwort);
        QFETCH(int, eintraege);
        QFETCH(QStringList, texte);
        MailFixture f;
        db::Database& d = logMit(f, 3, ohneText);
        ui::testing::MessageScript msgs;
        msgs.answer(antwort);
        ui::testing::DialogScript dialoge;
        dialoge.on("EMailProtokoll1", [&](QDialog* w) {
            auto* p = static_cast<TEMailProtokoll1*>(w);
            QCOMPARE(p->DBGrid1->dataSet()->recordCount(), 3);
            p->tbleMailP1.setRecNo(zeile + 1);
            QCOMPARE(p->DBRichEdit1->toPlainText(), ohneText.contains(2) ? QString() : QString("Text 2"));
            p->SBtnDel1->click();
            QCOMPARE(p->tbleMailP1.recordCount(), eintraege);
        });
        zeige();
        QCOMPARE(msgs.texts(), QStringList{"aktuellen Datensatz wirklich löschen?"});
        QCOMPARE(msgs.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(d.rowCount("eMailP1"), qint64(eintraege));
        QCOMPARE(texteVon(d), texte);
    }

    // "alle löschen" empties the whole log, both tables, also under a column filter and also the text
    // rows of no entry; an empty log asks nothing.
    void alleLoeschen_data() {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QStringList>("fragen");
        const QStringList frage{"Möchten Sie wirklich alle Datensätze löschen?"};
        QTest::newRow("ohne Filter") << 300 << false << frage;
        QTest::newRow("unter Filter") << 300 << true << frage;
        QTest::newRow("leeres Protokoll") << 0 << false << QStringList{};
    }
    void alleLoeschen() {
        QFETCH(int, anzahl);
        QFETCH(bool, filter);
        QFETCH(QStringList, fragen);
        MailFixture f;
        db::Database& d = logMit(f, anzahl);
        if (anzahl == 0) d.exec("DELETE FROM eProto1");
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk);
        ui::testing::DialogScript dialoge;
        dialoge.on("EMailProtokoll1", [&](QDialog* w) {
            auto* p = static_cast<TEMailProtokoll1*>(w);
            if (filter) {
                QVERIFY(p->DBGrid1->setColumnFilter("Betreff", "Rechnung"));
                QCOMPARE(p->tbleMailP1.recordCount(), anzahl / 2);
            }
            SCREENSHOT_CHECK(w, "mail_protokoll");
            p->SBtnDelAll1->click();
            QCOMPARE(p->tbleMailP1.recordCount(), 0);
        });
        zeige();
        QCOMPARE(msgs.texts(), fragen);
        QCOMPARE(d.rowCount("eMailP1"), 0);
        QCOMPARE(d.rowCount("eProto1"), 0);
    }

    // F8 and Entf delete only from the text view; in the grid they are the grid's own keys.
    void tastenNurImText() {
        MailFixture f;
        db::Database& d = logMit(f, 4);
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk).answer(ui::mrOk);
        ui::testing::DialogScript dialoge;
        dialoge.on("EMailProtokoll1", [&](QDialog* w) {
            auto* p = static_cast<TEMailProtokoll1*>(w);
            QTest::keyClick(p->DBGrid1->view(), Qt::Key_Delete);
            QTest::keyClick(p->DBGrid1->view(), Qt::Key_F8);
            QCOMPARE(msgs.texts(), QStringList{});
            p->PageControl1->setCurrentIndex(2);
            QCOMPARE(p->DBEdit[1]->text(), QString("/tmp/a1.pdf"));
            SCREENSHOT_CHECK(w, "mail_protokoll_anhang");
            p->PageControl1->setCurrentIndex(1);
            QTest::keyClick(p->DBRichEdit1, Qt::Key_Delete);
            QCOMPARE(p->tbleMailP1.recordCount(), 3);
            QTest::keyClick(p->DBRichEdit1, Qt::Key_F8);
        });
        zeige();
        QCOMPARE(msgs.texts(), (QStringList{"aktuellen Datensatz wirklich löschen?",
                                            "Möchten Sie wirklich alle Datensätze löschen?"}));
        QCOMPARE(d.rowCount("eMailP1"), 0);
    }
};

QTEST_MAIN(TestMailProtokoll)
#include "test_mailprotokoll.moc"
