// The address entry form in its modes new, change and copy, driven through the dialog seam on a real
// address file: field map, stamps, link number, supplement row, customer numbers, defaults and presets.
#include "AdressFixture.h"
#include "Screenshots.h"
#include "addresses/AdressDateiNummer.h"
#include "addresses/Adresseingabe.h"
#include "addresses/Lfdnr.h"
#include "addresses/NeueAdresse1.h"
#include "addresses/Registrierung.h"
#include "core/Fensterregister.h"
#include "core/FremdeDefinition.h"
#include "core/ModalFenster.h"
#include "core/schema/Catalogue.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <atomic>
#include <functional>
#include <thread>

using ui::testing::DialogScript;
using ui::testing::MessageScript;
namespace af = adressfelder;

namespace {

// Shows the form in a mode, runs `handler` on it while it is open; answers its Tag afterwards.
int zeigeForm(int tag, const std::function<void(TNeueAdresse1*)>& handler, qint64 lfdnr = 0) {
    DialogScript script;
    script.on("NeueAdresse1", [&](QDialog* d) { handler(static_cast<TNeueAdresse1*>(d)); });
    ModalFenster<TNeueAdresse1> form(NeueAdresse1, new TNeueAdresse1());
    form->Tag = tag;
    if (lfdnr) form->setAdresse(lfdnr);
    form.zeige();
    return form ? form->Tag : -99;
}

void speichern(TNeueAdresse1* f) {
    f->findChild<QPushButton*>("BitBtnSpn1")->click();
}

// Types `text` into an edit key by key, letters beyond Latin-1 and combining marks included.
void tippe(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->clear();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A value for every control of the field map that fits its column, distinct per control.
af::Werte musterwerte() {
    af::Werte w;
    int i = 0;
    const auto setze = [&](const af::Paar& p) {
        ++i;
        switch (p.art) {
        case af::Art::Haken:
            w.insert(p.control, true);
            break;
        case af::Art::Datum:
            w.insert(p.control, QDate(1960, 1, 1).addDays(i * 37));
            break;
        case af::Art::Betrag:
        case af::Art::Keine:
            break;
        default:
            w.insert(p.control, QStringLiteral("ä%1").arg(i));
        }
    };
    for (const af::Paar& p : af::hauptzeile())
        setze(p);
    for (const QString& c : af::eigeneControls())
        setze(*af::paar(c));
    for (const af::Paar& p : af::zusatzzeile())
        setze(p);
    w.insert("Memo1", "Zeile 1\nZeile 2");
    return w;
}

// One flag of the copy preset on: its control from the source, every other from the defaults or empty.
bool kopieEinFlag(const af::Werte& quelle, const af::Werte& vorgaben, const QString& flag,
                  const QString& control) {
    const QHash<QString, bool> an{{flag, true}};
    for (bool mitVorgabe : {false, true}) {
        const af::Werte w = adresseingabe::kopieWerte(quelle, vorgaben, an, mitVorgabe);
        if (w.size() != 73) return false;
        for (auto it = w.cbegin(); it != w.cend(); ++it) {
            const af::Paar* p = af::paar(it.key());
            // Not taken: what a new address starts with, the last visit today.
            const QVariant soll = it.key() == control             ? quelle.value(control)
                                  : mitVorgabe                    ? vorgaben.value(it.key())
                                  : it.key() == "DateTimePicker7" ? QVariant(QDate::currentDate())
                                                                  : af::leerwert(p->art);
            if (it.value() != soll) return false;
        }
        // The copy never takes what no flag governs.
        for (const char* nie : {"AdvEdit13", "AdvEdit12", "AdvEdit29"})
            if (w.contains(nie)) return false;
    }
    return true;
}

} // namespace

class TestNeueAdresse : public QObject {
    Q_OBJECT
    std::unique_ptr<AdressFixture> f;

private slots:
    void init() {
        f = std::make_unique<AdressFixture>();
        LetzteLfdnr = 0;
        AktAdr1Lfdnr = 0;
    }
    void cleanup() { f.reset(); }

    // Every control reaches its column (own fields by position, notes in the supplement row) and
    // comes back into the same control in change mode.
    void feldzuordnungZurueckgelesen() {
        const af::Werte soll = musterwerte();
        QCOMPARE(zeigeForm(0,
                           [&](TNeueAdresse1* d) {
                               af::insFormular(d, soll);
                               speichern(d);
                           }),
                 1);
        auto z = f->adressZeile(LetzteLfdnr);
        QVERIFY(!z->eof());
        for (const af::Paar& p : af::hauptzeile()) {
            if (!soll.contains(p.control)) continue;
            const QVariant ist = p.art == af::Art::Haken   ? QVariant(z->fieldByName(p.spalte).asBoolean())
                                 : p.art == af::Art::Datum ? QVariant(z->fieldByName(p.spalte).asDate())
                                                           : QVariant(z->fieldByName(p.spalte).asString());
            QVERIFY2(ist == soll.value(p.control), qPrintable(p.control + " -> " + p.spalte));
        }
        const QStringList eigene = af::eigeneControls();
        for (int i = 0; i < 24; ++i)
            QCOMPARE(z->field(53 + i).asString(), soll.value(eigene[i]).toString());
        auto zu = f->zusatzZeilen(z->fieldByName("Adr1Lfdnr").asLargeInt());
        QCOMPARE(zu->recordCount(), 1);
        QCOMPARE(zu->fieldByName("Notiz").asString(), soll.value("Memo1").toString());
        QCOMPARE(zu->fieldByName("Notiz2").asString(), soll.value("Memo2").toString());
        QCOMPARE(zu->fieldByName("AdrBild").asString(), soll.value("AdvEdit29").toString());

        const qint64 key = LetzteLfdnr;
        zeigeForm(
            1,
            [&](TNeueAdresse1* d) {
                const af::Werte ist = af::ausFormular(d);
                for (auto it = soll.cbegin(); it != soll.cend(); ++it)
                    QVERIFY2(ist.value(it.key()) == it.value(), qPrintable(it.key()));
            },
            key);
    }

    // Edits take no more than their column holds.
    void eingabeBegrenzt_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("laenge");
        QTest::newRow("Branche 40") << "AdvEdit3" << 40;
        QTest::newRow("Fon 1 30") << "AdvEdit14" << 30;
        QTest::newRow("Plz 8") << "AdvEdit65" << 8;
        QTest::newRow("Eigene 1 60") << "AdvEdit46" << 60;
        QTest::newRow("Eigene 24 60") << "AdvEdit28" << 60;
        QTest::newRow("Titel 20") << "AdvComboBox5" << 20;
        QTest::newRow("Bild 120") << "AdvEdit29" << 120;
    }
    void eingabeBegrenzt() {
        QFETCH(QString, control);
        QFETCH(int, laenge);
        zeigeForm(0, [&](TNeueAdresse1* d) {
            auto* c = d->findChild<QComboBox*>(control);
            QLineEdit* e = c ? c->lineEdit() : d->findChild<QLineEdit*>(control);
            QVERIFY(e);
            QCOMPARE(e->maxLength(), laenge);
        });
    }

    // A new address: stamps by log-in state, link number from the counter, supplement row, next
    // customer number, and what the caller finds afterwards.
    void neueAdresse_data() {
        QTest::addColumn<QString>("pname");
        QTest::addColumn<bool>("angemeldet");
        QTest::addColumn<QString>("stempel");
        QTest::addColumn<QString>("bearbeiter");
        QTest::newRow("angemeldet") << "Meier" << true << "Meier"
                                    << "Meier";
        QTest::newRow("abgemeldet") << "Meier" << false << ""
                                    << "Meier";
        QTest::newRow("kein Bearbeiter") << "kein Bearbeiter" << true << "kein Bearbeiter"
                                         << "";
        QTest::newRow("niemand") << "" << false << ""
                                 << "";
    }
    void neueAdresse() {
        QFETCH(QString, pname);
        QFETCH(bool, angemeldet);
        QFETCH(QString, stempel);
        QFETCH(QString, bearbeiter);
        AdressFixture::anmelden(pname, angemeldet);
        AdressFixture::setze("A1DAT", "a1stamm2", {{"AutoKd", true}});
        AdressFixture::setze("ADRDAT", "a1stamm1", {{"IKdNr", 500}});
        AdressFixture::setze("NEBENDAT", "Kundennr", {{"Nummer", 41}});
        QCOMPARE(zeigeForm(0,
                           [&](TNeueAdresse1* d) {
                               QCOMPARE(d->TPageControl1->currentIndex(), 0);
                               QCOMPARE(d->edit("AdvEdit13")->text(), QString("500"));
                               QVERIFY(d->datum("DateTimePicker1")->isEmpty());
                               QCOMPARE(d->datum("DateTimePicker7")->value(), QDate::currentDate());
                               d->edit("AdvEdit6")->setText("Müller");
                               d->edit("AdvEdit13")->setText("K-9"); // counted all the same
                               speichern(d);
                           }),
                 1);
        auto z = f->adressZeile(LetzteLfdnr);
        QCOMPARE(AktAdr1Lfdnr, LetzteLfdnr);
        QCOMPARE(z->fieldByName("Name").asString(), QString("Müller"));
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), 42);
        QCOMPARE(f->zaehler(), 42);
        QCOMPARE(AdressFixture::iKdNr(), 501);
        QCOMPARE(z->fieldByName("Erfasst").asDate(), QDate::currentDate());
        QCOMPARE(z->fieldByName("Geaendert").asDate(), QDate::currentDate());
        QCOMPARE(z->fieldByName("PErfasst").asString(), stempel);
        QCOMPARE(z->fieldByName("PGeaendert").asString(), stempel);
        QCOMPARE(z->fieldByName("Bearbeiter").asString(), bearbeiter);
        QVERIFY(z->fieldByName("GebDat").isNull());
        QVERIFY(z->fieldByName("LUmsatz").isNull());
        QCOMPARE(z->fieldByName("LBesuch").asDate(), QDate::currentDate());
        QCOMPARE(z->fieldByName("Umsatz").asFloat(), 0.0);
        QVERIFY(!z->fieldByName("WVLDa").asBoolean());
        // Own fields are stored empty, not as a blank.
        for (int i = 53; i <= 76; ++i)
            QCOMPARE(z->field(i).asString(), QString());
        auto zu = f->zusatzZeilen(42);
        QCOMPARE(zu->recordCount(), 1);
        QCOMPARE(zu->fieldByName("ALfdnr").asLargeInt(), 42);
    }

    // As the main window opens it: by class name, on the list's current row; Tag tells the outcome
    // and LetzteLfdnr the key of the row.
    void ueberDasRegister() {
        f->adresse({{"Firma1", "Erste"}});
        const qint64 zweite = f->adresse({{"Firma1", "Zweite"}});
        db::Query& liste = DM1->tblQAdresse1;
        liste.setDatabaseName("ADRESSE");
        liste.setSql("SELECT * FROM \"Kunden\" ORDER BY \"Lfdnr\"");
        liste.open();
        liste.last();
        Fensterregister& r = Fensterregister::instanz();
        registriereAddresses(r);
        DialogScript script;
        script.on("NeueAdresse1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("aktuelle Adresse bearbeiten"));
            auto* form = static_cast<TNeueAdresse1*>(d);
            QCOMPARE(form->edit("AdvEdit1")->text(), QString("Zweite"));
            form->edit("AdvEdit1")->setText("Zweite, geändert");
            speichern(form);
        });
        QCOMPARE(r.zeige("TNeueAdresse1", nullptr, "aktuelle Adresse bearbeiten", 1), 1);
        QCOMPARE(LetzteLfdnr, zweite);
        QCOMPARE(f->adressZeile(zweite)->fieldByName("Firma1").asString(), QString("Zweite, geändert"));
        script.on("NeueAdresse1", [](QDialog*) {});
        QCOMPARE(r.zeige("TNeueAdresse1", nullptr, "neue Hauptadresse anlegen", 0), -1);
        liste.close();
    }

    // A save that fails half-way writes nothing at all: no address row, no counter, no customer number;
    // the form stays open with a German message and the engine's words in the details.
    void fehlerSchreibtNichts() {
        AdressFixture::setze("A1DAT", "a1stamm2", {{"AutoKd", true}});
        AdressFixture::setze("ADRDAT", "a1stamm1", {{"IKdNr", 70}});
        AdressFixture::d("NEBENDAT").deleteTable("Kundenzu");
        MessageScript msg;
        bool offen = false;
        zeigeForm(0, [&](TNeueAdresse1* d) {
            d->edit("AdvEdit6")->setText("Halb");
            speichern(d);
            offen = d->isVisible();
        });
        QVERIFY(offen);
        QCOMPARE(msg.shown().size(), 1);
        QVERIFY(msg.shown().first().text.startsWith("Die Adresse konnte nicht gespeichert werden"));
        QVERIFY(!msg.shown().first().details.isEmpty());
        QCOMPARE(f->anzahl("ADRESSE", f->datei), 0);
        QCOMPARE(f->zaehler(), 0);
        QCOMPARE(AdressFixture::iKdNr(), 70);
        QCOMPARE(LetzteLfdnr, 0);
    }

    // A default another tool put into the file's definition fills nothing and costs nothing: the new
    // address and its supplement row keep the columns the form does not set empty.
    void vorgabenDerDateiGeltenNicht_data() {
        QTest::addColumn<QString>("zusatz");
        QTest::newRow("text") << "DEFAULT 'h6@fremd.test'";
        QTest::newRow("40 MB") << "DEFAULT (zeroblob(40000000))";
    }
    void vorgabenDerDateiGeltenNicht() {
        QFETCH(QString, zusatz);
        QVERIFY(fremd::spalteErgaenzen(AdressFixture::d("ADRESSE").location(), f->datei, "EMail1", zusatz));
        QVERIFY(
            fremd::spalteErgaenzen(AdressFixture::d("NEBENDAT").location(), f->datei + "zu", "Bild", zusatz));
        QCOMPARE(zeigeForm(0,
                           [](TNeueAdresse1* d) {
                               d->edit("AdvEdit6")->setText("Müller");
                               speichern(d);
                           }),
                 1);
        auto z = f->adressZeile(LetzteLfdnr);
        QCOMPARE(z->fieldByName("Name").asString(), QString("Müller"));
        QCOMPARE(z->fieldByName("EMail1").asString(), QString());
        auto zu = f->zusatzZeilen(z->fieldByName("Adr1Lfdnr").asLargeInt());
        QCOMPARE(zu->recordCount(), 1);
        QVERIFY(zu->fieldByName("Bild").isNull());
        QVERIFY(AdressFixture::d("ADRESSE").scalar("PRAGMA page_count").toLongLong() < 1000);
        QVERIFY(AdressFixture::d("NEBENDAT").scalar("PRAGMA page_count").toLongLong() < 1000);
    }

    // A rule another tool put into the file refuses the new address: the box names the file, the table
    // and the rule, and says that trying again does not help; the form stays open, nothing is written.
    void regelDerDateiWeistAb() {
        QVERIFY(fremd::spalteErgaenzen(AdressFixture::d("ADRESSE").location(), f->datei, "Lfdnr",
                                       "CONSTRAINT nur_fremde CHECK (Lfdnr > 1000000)"));
        MessageScript msg;
        bool offen = false;
        zeigeForm(0, [&](TNeueAdresse1* d) {
            d->edit("AdvEdit6")->setText("Abgewiesen");
            speichern(d);
            offen = d->isVisible();
        });
        QVERIFY(offen);
        QCOMPARE(msg.shown().size(), 1);
        const QString text = msg.shown().first().text;
        QVERIFY2(text.startsWith("Die Adresse konnte nicht gespeichert werden"), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(AdressFixture::d("ADRESSE").location())),
                 qPrintable(text));
        QVERIFY2(text.contains("„Kunden“"), qPrintable(text));
        QVERIFY2(text.contains("nur_fremde"), qPrintable(text));
        QVERIFY2(text.contains("außerhalb dieses Programms geändert"), qPrintable(text));
        QVERIFY2(!text.contains("versuchen Sie es noch einmal"), qPrintable(text));
        QVERIFY(msg.shown().first().details.contains("CHECK constraint failed"));
        QCOMPARE(f->anzahl("ADRESSE", f->datei), 0);
        QCOMPARE(LetzteLfdnr, 0);
    }

    // Cancelling writes nothing and leaves no key behind.
    void abbruch() {
        AktAdr1Lfdnr = 7;
        QCOMPARE(zeigeForm(0, [](TNeueAdresse1* d) { d->edit("AdvEdit1")->setText("Nie gespeichert"); }), -1);
        QCOMPARE(LetzteLfdnr, 0);
        QCOMPARE(AktAdr1Lfdnr, 7);
        QCOMPARE(f->anzahl("ADRESSE", f->datei), 0);
    }

    // A change keeps what the form does not edit (entry stamps, fax flag, done state, sales figure,
    // customer number) and stamps the change; the country's short code follows the country.
    void aendern_data() {
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("kLand");
        QTest::newRow("anderes Land") << "österreich"
                                      << "AT";
        QTest::newRow("Land ohne Kürzel") << "Atlantis"
                                          << "";
        QTest::newRow("Land wie zuvor") << "Deutschland"
                                        << "XX";
    }
    void aendern() {
        QFETCH(QString, land);
        QFETCH(QString, kLand);
        AdressFixture::anmelden("Schulz");
        const QDate alt(2020, 5, 4);
        const qint64 key = f->adresse({{"Firma1", "Alt GmbH"},
                                       {"KdNr", "K1"},
                                       {"Erfasst", alt},
                                       {"PErfasst", "Erster"},
                                       {"SFax", true},
                                       {"Erledigt", true},
                                       {"WVLGrund", "Rückruf"},
                                       {"Umsatz", 1234.567},
                                       {"Land", "Deutschland"},
                                       {"KLand", "XX"},
                                       {"Titel", "Dr."},
                                       {"Adr1Lfdnr", 5}});
        QCOMPARE(zeigeForm(
                     1,
                     [&](TNeueAdresse1* d) {
                         QLineEdit* kdnr = d->edit("AdvEdit13");
                         QVERIFY(kdnr->isReadOnly());
                         QCOMPARE(kdnr->focusPolicy(), Qt::NoFocus);
                         QCOMPARE(d->combo("AdvComboBox5")->currentText(), QString("Dr."));
                         d->edit("AdvEdit1")->setText("Neu GmbH");
                         d->combo("AdvComboBox3")->setEditText(land);
                         d->memo("Memo2")->setPlainText("neue Notiz");
                         speichern(d);
                     },
                     key),
                 1);
        QCOMPARE(LetzteLfdnr, key);
        auto z = f->adressZeile(key);
        QCOMPARE(z->fieldByName("Firma1").asString(), QString("Neu GmbH"));
        QCOMPARE(z->fieldByName("KdNr").asString(), QString("K1"));
        QCOMPARE(z->fieldByName("Erfasst").asDate(), alt);
        QCOMPARE(z->fieldByName("PErfasst").asString(), QString("Erster"));
        QCOMPARE(z->fieldByName("Geaendert").asDate(), QDate::currentDate());
        QCOMPARE(z->fieldByName("PGeaendert").asString(), QString("Schulz"));
        QCOMPARE(z->fieldByName("Bearbeiter").asString(), QString("Schulz"));
        QVERIFY(z->fieldByName("SFax").asBoolean());
        QVERIFY(z->fieldByName("Erledigt").asBoolean());
        QVERIFY(z->fieldByName("WVLDa").asBoolean());
        QCOMPARE(z->fieldByName("Umsatz").asFloat(), 1234.567);
        QCOMPARE(z->fieldByName("KLand").asString(), kLand);
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), 5);
        // The missing supplement row is created for the address's link number.
        auto zu = f->zusatzZeilen(5);
        QCOMPARE(zu->recordCount(), 1);
        QCOMPARE(zu->fieldByName("Notiz2").asString(), QString("neue Notiz"));
        QCOMPARE(zu->fieldByName("ALfdnr").asLargeInt(), 5);
    }

    // An address without link number gets one on its change; the row numberless addresses share
    // stays as it was.
    void aendernOhneLinkNummer() {
        f->zusatz(0, {{"Notiz", "geteilt"}});
        const qint64 a = f->adresse({{"Name", "A"}});
        f->adresse({{"Name", "B"}});
        zeigeForm(
            1,
            [](TNeueAdresse1* d) {
                QCOMPARE(d->memo("Memo1")->toPlainText(), QString());
                d->memo("Memo1")->setPlainText("nur A");
                speichern(d);
            },
            a);
        QCOMPARE(f->zusatzZeilen(0)->fieldByName("Notiz").asString(), QString("geteilt"));
        const qint64 n = f->adressZeile(a)->fieldByName("Adr1Lfdnr").asLargeInt();
        QCOMPARE(n, 1);
        QCOMPARE(f->zusatzZeilen(n)->fieldByName("Notiz").asString(), QString("nur A"));
    }

    // A copy: fields by the preset, new stamps, a new link number and a supplement row of its own;
    // the next customer number moves on only when the copy keeps the proposed one; the last visit is
    // the source's only when its box is ticked, else today, as for a new address.
    void kopie_data() {
        QTest::addColumn<QString>("kdNr");
        QTest::addColumn<qint64>("iKdNrDanach");
        QTest::addColumn<bool>("lBesuch");
        QTest::newRow("Vorschlag behalten") << "" << qint64(301) << false;
        QTest::newRow("eigene Nummer") << "X-1" << qint64(300) << false;
        QTest::newRow("letzter Besuch übernommen") << "" << qint64(301) << true;
    }
    void kopie() {
        QFETCH(QString, kdNr);
        QFETCH(qint64, iKdNrDanach);
        QFETCH(bool, lBesuch);
        const QDate besuch(2019, 5, 6);
        const QDate besuchKopie = lBesuch ? besuch : QDate::currentDate();
        AdressFixture::anmelden("Kopierer");
        AdressFixture::setze("A1DAT", "a1stamm2", {{"AutoKd", true}});
        AdressFixture::setze("ADRDAT", "a1stamm1", {{"IKdNr", 300}});
        // Three fields only: the delivered preset takes every one.
        QVariantMap drei;
        for (const auto& [flag, control] : adresseingabe::kopieFlags())
            drei.insert(flag, false);
        drei.insert("bFirma1", true);
        drei.insert("bNotiz", true);
        drei.insert("bSMarke", true);
        drei.insert("bLBesuch", lBesuch);
        AdressFixture::setze("ADRDAT", "a1kovg1", drei);
        AdressFixture::setze("NEBENDAT", "Kundennr", {{"Nummer", 9}});
        const qint64 quelle = f->adresse({{"Firma1", "Quelle AG"},
                                          {"Name", "Quellmann"},
                                          {"Marke", true},
                                          {"Sperre", true},
                                          {"GebDat", QDate(1970, 1, 2)},
                                          {"LBesuch", besuch},
                                          {"KdNr", "Q1"},
                                          {"Erfasst", QDate(2001, 1, 1)},
                                          {"Adr1Lfdnr", 9}});
        f->zusatz(9, {{"Notiz", "Notiz der Quelle"}, {"Notiz2", "zweite"}, {"AdrBild", "/bilder/q.png"}});
        QCOMPARE(zeigeForm(
                     2,
                     [&](TNeueAdresse1* d) {
                         QCOMPARE(d->edit("AdvEdit1")->text(), QString("Quelle AG"));
                         QCOMPARE(d->edit("AdvEdit6")->text(), QString());
                         QVERIFY(d->haken("CBMarke1")->isChecked());
                         QVERIFY(!d->haken("CBSperre1")->isChecked());
                         QVERIFY(d->datum("DateTimePicker1")->isEmpty());
                         QCOMPARE(d->datum("DateTimePicker7")->value(), besuchKopie);
                         QCOMPARE(d->memo("Memo1")->toPlainText(), QString("Notiz der Quelle"));
                         QCOMPARE(d->memo("Memo2")->toPlainText(), QString());
                         QCOMPARE(d->edit("AdvEdit29")->text(), QString());
                         QCOMPARE(d->edit("AdvEdit13")->text(), QString("300"));
                         if (!kdNr.isEmpty()) d->edit("AdvEdit13")->setText(kdNr);
                         speichern(d);
                     },
                     quelle),
                 1);
        const qint64 kopie = LetzteLfdnr;
        QVERIFY(kopie != quelle);
        QCOMPARE(AktAdr1Lfdnr, 0);
        QCOMPARE(AdressFixture::iKdNr(), iKdNrDanach);
        auto z = f->adressZeile(kopie);
        QCOMPARE(z->fieldByName("Firma1").asString(), QString("Quelle AG"));
        QCOMPARE(z->fieldByName("Erfasst").asDate(), QDate::currentDate());
        QCOMPARE(z->fieldByName("PErfasst").asString(), QString("Kopierer"));
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), 10);
        QVERIFY(z->fieldByName("GebDat").isNull());
        QCOMPARE(z->fieldByName("LBesuch").asDate(), besuchKopie);
        QCOMPARE(f->adressZeile(quelle)->fieldByName("LBesuch").asDate(), besuch);
        auto zuKopie = f->zusatzZeilen(10);
        QCOMPARE(zuKopie->recordCount(), 1);
        QCOMPARE(zuKopie->fieldByName("Notiz").asString(), QString("Notiz der Quelle"));
        auto zuQuelle = f->zusatzZeilen(9);
        QCOMPARE(zuQuelle->recordCount(), 1);
        QCOMPARE(zuQuelle->fieldByName("Notiz2").asString(), QString("zweite"));
        QCOMPARE(zuQuelle->fieldByName("AdrBild").asString(), QString("/bilder/q.png"));
    }

    // Each flag of the copy preset takes its own field from the source and nothing else; a field not
    // taken comes from the defaults when they are on, else it is empty.
    void kopieVorgaben() {
        const auto flags = adresseingabe::kopieFlags();
        QCOMPARE(flags.size(), 73);
        const af::Werte quelle = musterwerte();
        af::Werte vorgaben;
        for (auto it = quelle.cbegin(); it != quelle.cend(); ++it)
            vorgaben.insert(it.key(), it.value().typeId() == QMetaType::QString ? QVariant("V") : it.value());
        for (const auto& [flag, control] : flags)
            QVERIFY2(af::paar(control) && kopieEinFlag(quelle, vorgaben, flag, control), qPrintable(flag));
    }

    // A customer number another address holds, in any letter case, is refused: nothing is written, the
    // first page comes up with the focus in the number, the form stays open.
    void kundennummerDoppelt_data() {
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("vorhanden");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("abgelehnt");
        QTest::newRow("neu, andere Schreibung") << 0 << "K100"
                                                << "k100" << true;
        QTest::newRow("neu, Umlaut groß") << 0 << "kü-7"
                                          << "KÜ-7" << true;
        QTest::newRow("neu, Umlaut ist kein Vokal") << 0 << "KA1"
                                                    << "KÄ1" << false;
        QTest::newRow("neu, leer") << 0 << ""
                                   << "" << false;
        QTest::newRow("Kopie") << 2 << "K100"
                               << "K100" << true;
        // Blanks around a number and the form of its letters do not make it another number.
        QTest::newRow("neu, Leerzeichen davor") << 0 << "K100"
                                                << " K100" << true;
        QTest::newRow("neu, Leerzeichen danach") << 0 << "K100"
                                                 << "K100 " << true;
        QTest::newRow("neu, zerlegt getippt") << 0 << "Äpfel"
                                              << "A\u0308pfel" << true;
        QTest::newRow("neu, zerlegt gespeichert") << 0 << "A\u0308pfel"
                                                  << "äpfel" << true;
        QTest::newRow("neu, mit Leerzeichen gespeichert") << 0 << " K100 "
                                                          << "k100" << true;
        QTest::newRow("Kopie, Leerzeichen") << 2 << "K100"
                                            << "K100  " << true;
        // Another script is another number, however alike it looks.
        QTest::newRow("neu, kyrillisch") << 0 << "K100"
                                         << "\u041a100" << false;
    }
    void kundennummerDoppelt() {
        QFETCH(int, modus);
        QFETCH(QString, vorhanden);
        QFETCH(QString, eingabe);
        QFETCH(bool, abgelehnt);
        const qint64 quelle = f->adresse({{"KdNr", vorhanden}, {"Name", "Da"}});
        MessageScript msg;
        bool offen = false;
        zeigeForm(
            modus,
            [&](TNeueAdresse1* d) {
                tippe(d->edit("AdvEdit13"), eingabe);
                QCOMPARE(d->edit("AdvEdit13")->text(), eingabe);
                d->TPageControl1->setCurrentIndex(5);
                speichern(d);
                offen = d->isVisible();
                if (offen) {
                    QCOMPARE(d->TPageControl1->currentIndex(), 0);
                    QCOMPARE(QApplication::focusWidget(), d->edit("AdvEdit13"));
                }
            },
            quelle);
        QCOMPARE(offen, abgelehnt);
        QCOMPARE(f->anzahl("ADRESSE", f->datei), abgelehnt ? 1 : 2);
        if (!abgelehnt) {
            QVERIFY(msg.shown().isEmpty());
            return;
        }
        QCOMPARE(msg.shown().size(), 1);
        const ui::testing::ShownMessage& m = msg.shown().first();
        eingabe = eingabe.trimmed().normalized(QString::NormalizationForm_C);
        if (modus == 0) {
            QCOMPARE(m.text, "...die Kundennummer <" + eingabe + "> ist schon vorhanden...");
            QCOMPARE(m.type, ui::MsgType::Information);
            QCOMPARE(LetzteLfdnr, 0);
        } else {
            QCOMPARE(m.text, "Die Kundennummer <" + eingabe + "> ist schon vorhanden!");
            QCOMPARE(m.type, ui::MsgType::Error);
            QCOMPARE(AktAdr1Lfdnr, quelle);
        }
    }

    // The number is stored as the other numbers are compared: without blanks around it, composed.
    void kundennummerGespeichert_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("Leerzeichen") << "  K200 "
                                     << "K200";
        QTest::newRow("zerlegt") << "A\u0308pfel-9"
                                 << "Äpfel-9";
    }
    void kundennummerGespeichert() {
        QFETCH(QString, eingabe);
        QFETCH(QString, gespeichert);
        QCOMPARE(zeigeForm(0,
                           [&](TNeueAdresse1* d) {
                               tippe(d->edit("AdvEdit13"), eingabe);
                               speichern(d);
                           }),
                 1);
        QCOMPARE(f->adressZeile(LetzteLfdnr)->fieldByName("KdNr").asString(), gespeichert);
    }

    // The proposed customer number was taken by another workstation while the form stood open: the
    // untouched proposal is drawn again when saving, instead of being refused as already used.
    void vorschlagNeuGezogen() {
        AdressFixture::setze("A1DAT", "a1stamm2", {{"AutoKd", true}});
        AdressFixture::setze("ADRDAT", "a1stamm1", {{"IKdNr", 100}});
        MessageScript msg;
        QCOMPARE(zeigeForm(0,
                           [&](TNeueAdresse1* d) {
                               QCOMPARE(d->edit("AdvEdit13")->text(), QString("100"));
                               // The other workstation's save.
                               f->adresse({{"KdNr", "100"}, {"Name", "Anderer"}});
                               AdressFixture::setze("ADRDAT", "a1stamm1", {{"IKdNr", 101}});
                               d->edit("AdvEdit6")->setText("Meier");
                               speichern(d);
                           }),
                 1);
        QVERIFY(msg.texts().isEmpty());
        QCOMPARE(f->adressZeile(LetzteLfdnr)->fieldByName("KdNr").asString(), QString("101"));
        QCOMPARE(AdressFixture::iKdNr(), 102);
    }

    // A lock another connection does not give up: after the busy timeout the save says so in German,
    // naming the file and who holds it (here a connection of this same program), writes nothing and
    // stays open; once the lock is gone it saves.
    void gesperrtBisZeitablauf() {
        AdressFixture::d("ADRESSE").setBusyTimeout(300);
        db::Database andere;
        andere.setLocation(AdressFixture::d("ADRESSE").location());
        andere.open(true);
        andere.begin(true);
        MessageScript msg;
        bool offen = false;
        QCOMPARE(zeigeForm(0,
                           [&](TNeueAdresse1* d) {
                               d->edit("AdvEdit6")->setText("Wartet");
                               speichern(d);
                               offen = d->isVisible();
                               andere.rollback();
                               speichern(d);
                           }),
                 1);
        QVERIFY(offen);
        QCOMPARE(msg.shown().size(), 1);
        const QString text = msg.shown().first().text;
        QVERIFY2(
            text.contains("BVNDaten5.tdbd wird gerade von einer anderen Arbeit dieses Programms benutzt"),
            qPrintable(text));
        QVERIFY(msg.shown().first().details.contains("locked"));
        QCOMPARE(f->anzahl("ADRESSE", f->datei), 1);
        QCOMPARE(f->zaehler(), 1);
    }

    // Another workstation saving at the same moment: the save waits for its lock and then sees its
    // customer number and its link number.
    void zweiArbeitsplaetze() {
        AdressFixture::setze("NEBENDAT", "Kundennr", {{"Nummer", 3}});
        const QString pfad = AdressFixture::d("ADRESSE").location();
        std::atomic<bool> gesperrt{false};
        std::thread andere([&] {
            db::Database w;
            w.setLocation(pfad);
            w.open(true);
            w.begin(true);
            // Link number 4 is what the counter would give next.
            w.exec("INSERT INTO \"Kunden\" (\"KdNr\", \"Adr1Lfdnr\") VALUES ('A-1', 4)");
            gesperrt = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            w.commit();
        });
        while (!gesperrt)
            std::this_thread::yield();
        MessageScript msg;
        zeigeForm(0, [&](TNeueAdresse1* d) {
            d->edit("AdvEdit13")->setText("a-1");
            speichern(d);
            QVERIFY(d->isVisible());
            d->edit("AdvEdit13")->setText("A-2");
            speichern(d);
        });
        andere.join();
        QCOMPARE(msg.texts(), QStringList{"...die Kundennummer <a-1> ist schon vorhanden..."});
        QCOMPARE(f->adressZeile(LetzteLfdnr)->fieldByName("Adr1Lfdnr").asLargeInt(), 5);
        QCOMPARE(f->zaehler(), 5);
    }

    // A counter behind the file's numbers, as after an import: the number is looked for while the form
    // is open and the save confirms it under the lock; a number taken or drawn meanwhile is not drawn.
    void zaehlerZurueck_data() {
        QTest::addColumn<QVariantMap>("adresse");
        QTest::addColumn<qint64>("zaehler");
        QTest::addColumn<qint64>("gezogen");
        QTest::newRow("nichts dazwischen") << QVariantMap{} << qint64(0) << qint64(4);
        QTest::newRow("Nummer vergeben")
            << QVariantMap{{"KdNr", "A-4"}, {"Adr1Lfdnr", 4}} << qint64(0) << qint64(5);
        QTest::newRow("Zähler weiter") << QVariantMap{} << qint64(6) << qint64(7);
    }
    void zaehlerZurueck() {
        QFETCH(QVariantMap, adresse);
        QFETCH(qint64, zaehler);
        QFETCH(qint64, gezogen);
        for (int n = 1; n <= 3; ++n)
            f->adresse({{"Adr1Lfdnr", n}});
        QCOMPARE(zeigeForm(0,
                           [&](TNeueAdresse1* d) {
                               // The form's search has ended before anything changes.
                               QCOMPARE(Adr1Vorsuche::fuer(f->datei)->ergebnis().nummer, 4);
                               if (!adresse.isEmpty()) f->adresse(adresse);
                               if (zaehler)
                                   AdressFixture::setze("NEBENDAT", "Kundennr", {{"Nummer", zaehler}});
                               d->edit("AdvEdit6")->setText("Zuse");
                               speichern(d);
                           }),
                 1);
        QCOMPARE(f->adressZeile(LetzteLfdnr)->fieldByName("Adr1Lfdnr").asLargeInt(), gezogen);
        QCOMPARE(f->zaehler(), gezogen);
        QCOMPARE(f->zusatzZeilen(gezogen)->recordCount(), 1);
    }

    // With the defaults on, a new address starts from the defaults record (own fields by position,
    // notes), but never takes its customer number; with them off it starts empty.
    void vorgaben_data() {
        QTest::addColumn<bool>("an");
        QTest::newRow("an") << true;
        QTest::newRow("aus") << false;
    }
    void vorgaben() {
        QFETCH(bool, an);
        AdressFixture::setze("A1DAT", "a1stamm2", {{"NKdVor", an}});
        db::Table v;
        v.setDatabaseName("ADRDAT");
        v.setTableName("a1vbn");
        v.open();
        v.append();
        v.fieldByName("Ort").setAsString("Musterstadt");
        v.fieldByName("KdNr").setAsString("V-1");
        v.fieldByName("SBrief").setAsBoolean(true);
        v.fieldByName("GebDat").setAsDate(QDate(1999, 9, 9));
        v.field(53).setAsString("erstes Eigenes");
        v.field(76).setAsString("letztes Eigenes");
        v.fieldByName("Notiz2").setAsString("Vorgabenotiz");
        v.post();
        zeigeForm(0, [&](TNeueAdresse1* d) {
            QCOMPARE(d->edit("AdvEdit7")->text(), an ? QString("Musterstadt") : QString());
            QCOMPARE(d->edit("AdvEdit13")->text(), QString());
            QCOMPARE(d->haken("CBSBrief1")->isChecked(), an);
            QCOMPARE(d->datum("DateTimePicker1")->value(), an ? QDate(1999, 9, 9) : QDate());
            QCOMPARE(d->edit("AdvEdit46")->text(), an ? QString("erstes Eigenes") : QString());
            QCOMPARE(d->edit("AdvEdit28")->text(), an ? QString("letztes Eigenes") : QString());
            QCOMPARE(d->memo("Memo2")->toPlainText(), an ? QString("Vorgabenotiz") : QString());
            speichern(d);
        });
        auto z = f->adressZeile(LetzteLfdnr);
        QCOMPARE(z->field(76).asString(), an ? QString("letztes Eigenes") : QString());
    }

    // The own-field labels carry the file's names for its own columns; the combos hold their pick
    // lists; "Weiter " steps one page at a time, from the last back to the first.
    void seitenUndListen() {
        zeigeForm(0, [](TNeueAdresse1* d) {
            QCOMPARE(d->label("AdvEdit46")->text(), QString("Eigene1"));
            QCOMPARE(d->label("AdvEdit28")->text(), QString("Eigene24"));
            QVERIFY(d->combo("AdvComboBox3")->findText("Deutschland") >= 0);
            QCOMPARE(d->combo("AdvComboBox3")->currentText(), QString());
            for (int i = 1; i <= 6; ++i) {
                const auto knoepfe = d->TPageControl1->currentWidget()->findChildren<QPushButton*>();
                QPushButton* weiter = nullptr;
                for (QPushButton* b : knoepfe)
                    if (b->text() == "&Weiter ") weiter = b;
                QVERIFY(weiter);
                weiter->click();
                QCOMPARE(d->TPageControl1->currentIndex(), i % 6);
            }
        });
    }

    // Every page of a new address, at the form's size and on a 1366 x 768 screen.
    void bilder() {
        zeigeForm(0, [](TNeueAdresse1* d) {
            QVERIFY(d->height() <= 768 - 40);
            QVERIFY(d->width() <= 1366);
            for (int i = 0; i < d->TPageControl1->count(); ++i) {
                d->TPageControl1->setCurrentIndex(i);
                SCREENSHOT_CHECK(d, QStringLiteral("NeueAdresse1_%1").arg(i + 1));
            }
            // The first page as it stands on a 1366 x 768 screen.
            if (screenshots::wanted()) {
                d->TPageControl1->setCurrentIndex(0);
                QPixmap schirm(1366, 768);
                schirm.fill(Qt::darkGray);
                QPainter p(&schirm);
                const QPixmap form = d->grab();
                p.drawPixmap((1366 - form.width()) / 2, (768 - form.height()) / 2, form);
                p.end();
                QVERIFY(schirm.save(QDir(screenshots::folder()).filePath("NeueAdresse1_1366x768.png")));
            }
        });
    }
};

QTEST_MAIN(TestNeueAdresse)
#include "test_neueadresse.moc"
