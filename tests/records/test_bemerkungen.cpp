// The remark-text pick list of masterdata with the kind-name entry of records that it opens by class
// name through the window register.
#include "masterdata/MasterdataFixture.h"

#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Auswahlliste1.h"
#include "masterdata/Stammlisten.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/Registrierung.h"

#include <QLabel>
#include <QtTest>

using namespace seam;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Shows the list of that class on its component and runs `schritte` while it is open; answers Tag.
int zeigeListe(const QString& klasse, const std::function<void(QDialog*)>& schritte, DialogScript& script) {
    const stammlisten::Stammliste* art = stammlisten::liste(klasse);
    if (!art) qFatal("no list %s", qPrintable(klasse));
    TAuswahlliste1* instanz = nullptr;
    ModalFenster<TAuswahlliste1> dlg(instanz, new TAuswahlliste1(*art));
    script.on(QLatin1String(art->name), schritte);
    dlg.zeige();
    return dlg->Tag;
}

// A double click as Qt's views see it: press and release, then the double click.
void doppelklick(QAbstractItemView* v, int zeile) {
    const QPoint p = v->visualRect(v->model()->index(zeile, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

class TestBemerkungen : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<MasterdataFixture>(); }
    void cleanup() { f.reset(); }

    // Remarks: the kind-name dialog enters them; the new row becomes current; no double click.
    void bemerkungen() {
        // The list opens the kind-name entry of the records library by class name.
        registriereRecords(Fensterregister::instanz(), Befehlsregister::instanz());
        QVERIFY(OpenTabelle(DM1->tblDatei2, "ADRDAT", "KtWahl"));
        MessageScript msg;
        DialogScript script;
        const int tag = zeigeListe(
            "TBemAWahl1",
            [&](QDialog* d) {
                for (const char* name : {"Zweitens", "erstens", "Drittens"}) {
                    script.on("NDokument1", [&, name](QDialog* e) {
                        QCOMPARE(ArtTabelle, qint16(2));
                        QCOMPARE(e->findChild<QLabel*>("cxLabel4")->text(), QString("Bemerkung"));
                        feld(e, "cxTextEdit1")->setText(name);
                        knopf(e, "BtnOk1")->click();
                    });
                    knopf(d, "NewDokArt1")->click();
                    QCOMPARE(SQLText, QString(name));
                    QCOMPARE(DM1->tblDatei2.fieldByName("Text").asString(), QString(name));
                }
                // The same name again: the kind-name warning; No keeps the dialog open.
                msg.answer(ui::mrNo);
                script.on("NDokument1", [&](QDialog* e) {
                    feld(e, "cxTextEdit1")->setText("erstens");
                    knopf(e, "BtnOk1")->click();
                    QVERIFY(e->isVisible());
                });
                taste(d, Qt::Key_Insert);
                QCOMPARE(msg.texts().last(),
                         QString("...schon vorhanden...\n\nerstens\n\nTrotzdem speichern?"));
                QCOMPARE(SQLText, QString());
                // A double click takes nothing over; Space does.
                auto* v = liste(d);
                doppelklick(v, 0);
                QVERIFY(d->isVisible());
                QVERIFY(LocateFeldwert(DM1->tblDatei2, "Text", "Zweitens", false, 0));
                knopf(d, "BtnUebernahme1")->click();
            },
            script);
        QCOMPARE(tag, 1);
        QCOMPARE(AuswahlText, QString("Zweitens"));
        QCOMPARE(MasterdataFixture::texte(DM1->tblDatei2).size(), 3);
        CloseTabelle(DM1->tblDatei2);
    }

private:
    std::unique_ptr<MasterdataFixture> f;
};

QTEST_MAIN(TestBemerkungen)
#include "test_bemerkungen.moc"
