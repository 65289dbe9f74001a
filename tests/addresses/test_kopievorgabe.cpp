// The copy of a main address on a new data folder: the delivered copy preset takes every field.
#include "AdressFixture.h"
#include "addresses/Adresseingabe.h"
#include "addresses/Lfdnr.h"
#include "addresses/NeueAdresse1.h"
#include "core/ModalFenster.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QPushButton>
#include <QtTest>

namespace af = adressfelder;

// Checks that copying a main address through its form loses no field governed by the copy preset.
// The test fills a source by control name, stores it with neueAdresse and opens the form on it
// with Tag 2, where a scripted click on the save button makes the copy. The copy is then read back
// and compared with the source. The list from kopieFlags() drives both the filling and the
// comparison, so a new flag needs no code here beyond the expected count of 73.
class TestKopievorgabe : public QObject {
    Q_OBJECT
private slots:
    // A source with a value in every field the preset governs (flags, dates, own fields, both notes,
    // picture, last visit): the copy made through the form carries each of them, in all 73.
    void kopieNimmtAlles() {
        AdressFixture f;
        ui::testing::MessageScript msgs;
        const auto flags = adresseingabe::kopieFlags();
        QCOMPARE(flags.size(), 73);
        const QHash<QString, bool> vorgabe = adresseingabe::kopieVorgabe();
        for (const auto& [flag, control] : flags)
            QVERIFY2(vorgabe.value(flag), qPrintable(flag));

        af::Werte quelle;
        int i = 0;
        // The running number keeps values apart, so one that lands in the wrong text or date field
        // is noticed: as first control a text gets "ä1", a date 7 February 1960, 37 days after 1
        // January.
        for (const auto& [flag, control] : flags) {
            const af::Paar* p = af::paar(control);
            QVERIFY2(p, qPrintable(control));
            ++i;
            if (p->art == af::Art::Haken)
                quelle.insert(control, true);
            else if (p->art == af::Art::Datum)
                quelle.insert(control, QDate(1960, 1, 1).addDays(i * 37));
            else
                quelle.insert(control, QStringLiteral("ä%1").arg(i));
        }
        adresseingabe::Neu neu;
        neu.werte = quelle;
        const adresseingabe::Ergebnis e = adresseingabe::neueAdresse(f.datei, neu);

        ui::testing::DialogScript script;
        script.on("NeueAdresse1", [](QDialog* d) { d->findChild<QPushButton*>("BitBtnSpn1")->click(); });
        {
            ModalFenster<TNeueAdresse1> form(NeueAdresse1, new TNeueAdresse1());
            form->Tag = 2;
            form->setAdresse(e.lfdnr);
            form.zeige();
            QCOMPARE(form->Tag, 1);
        }
        const qint64 kopie = LetzteLfdnr;
        QVERIFY(kopie != e.lfdnr);
        adresseingabe::Adresse a;
        QVERIFY(adresseingabe::adresseLesen(f.datei, kopie, a));
        af::Werte werte = a.werte;
        // These fields are read by the link number, not by the row's key; merged into one map they
        // can be compared with the source in a single loop.
        const af::Werte zusatz = adresseingabe::zusatzLesen(f.datei, a.adr1Lfdnr);
        for (auto it = zusatz.cbegin(); it != zusatz.cend(); ++it)
            werte.insert(it.key(), it.value());
        for (const auto& [flag, control] : flags)
            QVERIFY2(werte.value(control) == quelle.value(control),
                     qPrintable(
                         QStringLiteral("%1: %2 statt %3")
                             .arg(flag, werte.value(control).toString(), quelle.value(control).toString())));
    }
};

QTEST_MAIN(TestKopievorgabe)
#include "test_kopievorgabe.moc"
