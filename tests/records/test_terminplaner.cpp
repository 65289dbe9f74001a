// "&Terminplaner" of the contact entry dialogs: inactive while no contact appointment dialog is
// registered, and otherwise it opens it with what the dialog shows, saved or not, and leaves the dialog
// open and the contact untouched.
#include "WvlFixture.h"

#include "core/Befehlsregister.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Modal.h"
#include "records/NewKontakt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <optional>

using ui::testing::DialogScript;

namespace {

// Opens a dialog of this library as its callers do; `tun` works on it while it is shown.
void oeffne(const QString& klasse, const QString& objekt, const Fensterregister::Aufruf& a,
            const std::function<void(QDialog*)>& tun) {
    Fensterregister r;
    Befehlsregister b;
    registriereRecords(r, b);
    DialogScript s;
    s.on(objekt, tun);
    r.zeige(klasse, a);
}

Fensterregister::Aufruf aufruf(qint64 lfdnr, qint64 adr1, int tag = 0, qint64 schluessel = -1) {
    Fensterregister::Aufruf a;
    a.datei = kDatei;
    a.lfdnr = lfdnr;
    a.adr1Lfdnr = adr1;
    a.tag = tag;
    a.schluessel = schluessel;
    return a;
}

// The appointment dialog as a stand-in that keeps the call it got.
struct Termindialog {
    std::optional<Fensterregister::Aufruf> erhalten;
    std::optional<Ersatzfenster> ersatz;
    explicit Termindialog(const QString& klasse) {
        ersatz.emplace(klasse, [this](const Fensterregister::Aufruf& a) {
            erhalten = a;
            return 1;
        });
    }
};

qint64 kontakt(qint64 adr1) {
    db::Database& n = WvlFixture::datenbank("NEBENDAT");
    n.exec(
        "INSERT INTO \"" + kDatei +
            "ko\" (ALfdnr, Adr1Lfdnr, Art, Bemerkung, Bearbeiter, Text, Datum, Zeit) VALUES (?, ?, 'Besuch', "
            "'Angebot nachfassen', 'Otto', 'Preise besprochen', '2025-02-03', '14:20:05')",
        {}, {adr1, adr1});
    return n.scalar("SELECT MAX(Lfdnr) FROM \"" + kDatei + "ko\"").toLongLong();
}

} // namespace

class TestTerminplaner : public QObject {
    Q_OBJECT
private slots:
    void inaktivOhneTermindialog() {
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}});
        DM1->tblQAdresse1.refresh();
        const qint64 ko = kontakt(1001);
        for (const auto& [klasse, objekt] :
             {std::pair{"TNewKontakt1", "NewKontakt1"}, std::pair{"TNewKontakt2", "NewKontakt2"}}) {
            bool aktiv = true;
            oeffne(klasse, objekt, aufruf(k, 1001, 1, ko),
                   [&](QDialog* d) { aktiv = d->findChild<QPushButton*>("BtnTermin1")->isEnabled(); });
            QVERIFY2(!aktiv, klasse);
        }
    }

    // A contact of either entry dialog becomes the contact appointment's editor, reason, note, date and
    // time; a blank remark hands in no reason.
    void kontakte_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("objekt");
        QTest::addColumn<QString>("bemerkung");
        QTest::newRow("TNewKontakt1, change") << "TNewKontakt1"
                                              << "NewKontakt1"
                                              << "Angebot nachfassen";
        QTest::newRow("TNewKontakt2") << "TNewKontakt2"
                                      << "NewKontakt2"
                                      << "Angebot nachfassen";
        QTest::newRow("TNewKontakt1, blank remark") << "TNewKontakt1"
                                                    << "NewKontakt1"
                                                    << " ";
    }
    void kontakte() {
        QFETCH(QString, klasse);
        QFETCH(QString, objekt);
        QFETCH(QString, bemerkung);
        WvlFixture f;
        WvlFixture::fuelle(200);
        const qint64 k = WvlFixture::datenbank("ADRESSE")
                             .scalar("SELECT Lfdnr FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = 1120")
                             .toLongLong();
        const qint64 ko = kontakt(1120);
        Termindialog t("TNewTgDaten1");
        oeffne(klasse, objekt, aufruf(k, 1120, 1, ko), [&](QDialog* d) {
            auto* w = static_cast<TNewKontakt*>(d);
            QVERIFY(w->BtnTermin1->isEnabled());
            if (w->cxComboBox2)
                w->cxComboBox2->setEditText(bemerkung);
            else
                w->AdvEdit4->setText(bemerkung);
            w->cxMemo1->setPlainText("Preise neu");
            w->BtnTermin1->click();
            QVERIFY(w->isVisible());
        });
        QVERIFY(t.erhalten);
        const Fensterregister::Aufruf& e = *t.erhalten;
        QCOMPARE(e.caption, QString("neuer Kontakttermin"));
        QCOMPARE(e.tag, 3);
        QCOMPARE(e.datei, kDatei);
        QVariantMap erwartet{{"Bearbeiter", "Otto"},
                             {"Notiz", "Preise neu"},
                             {"Datum", QDate(2025, 2, 3)},
                             {"Zeit", QTime(14, 20, 5)}};
        if (bemerkung.trimmed().size()) erwartet.insert("Grund", bemerkung);
        QCOMPARE(e.werte, erwartet);
        // Left with Esc: the contact is as it was.
        QCOMPARE(WvlFixture::datenbank("NEBENDAT")
                     .scalar("SELECT Text FROM \"" + kDatei + "ko\" WHERE Lfdnr = ?", {}, {ko})
                     .toString(),
                 QString("Preise besprochen"));
    }
};

QTEST_MAIN(TestTerminplaner)
#include "test_terminplaner.moc"
