// The rights table and the rights editor: one table maps number, field and check box; granting and
// revoking through the picker and the editor; the log-in record follows the own rights.
#include "RechteFixture.h"
#include "Screenshots.h"
#include "core/Zugriff.h"
#include "masterdata/Zugriffverwaltung1.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {
// Finds the button by its object name. A missing button ends the whole run through qFatal, because
// a failed QVERIFY in a dialog handler would leave only that handler. Qt's click() does nothing on
// a disabled button.
void klicke(QDialog* d, const char* knopf) {
    QPushButton* b = d->findChild<QPushButton*>(QLatin1String(knopf));
    if (!b) qFatal("%s: kein %s", qPrintable(d->objectName()), knopf);
    b->click();
}
// Picks `name` in the picker and runs `tun` in the rights editor.
int rechteBearbeiten(ui::testing::DialogScript& s, const QString& name, std::function<void(QDialog*)> tun) {
    // Both handlers must be in place before zeige(), which returns only when the dialogs are done;
    // its result goes back to the caller, 1 after a save.
    s.on("TGetZugBearb1", [name](QDialog* d) {
        auto* c = d->findChild<QComboBox*>("ComboBox1");
        c->setCurrentIndex(c->findText(name));
        klicke(d, "BtnSp1");
    });
    s.on("TZugriffverwaltung1", std::move(tun));
    return Fensterregister::instanz().zeige("TZugriffverwaltung1", nullptr);
}
// Never returns null, so callers may use the box at once; an unknown name ends the run.
QCheckBox* haken(QDialog* d, const char* box) {
    auto* b = d->findChild<QCheckBox*>(QLatin1String(box));
    if (!b) qFatal("kein %s", box);
    return b;
}
} // namespace

// Qt Test runs init() before and cleanup() after each test slot, so every test starts from the
// same three editors and none depends on another's changes.
class TestZugriffsrechte : public QObject {
    Q_OBJECT
    std::unique_ptr<RechteFixture> f;

private slots:
    // Chef and Meier get a rights row with every right granted, Neu gets none. Chef is logged in
    // last, so the tests begin as an editor who may change rights.
    void init() {
        f = std::make_unique<RechteFixture>();
        f->leeren();
        f->bearbeiter("Chef", "geheim");
        f->bearbeiter("Meier", "geheim");
        f->bearbeiter("Neu", "geheim", false);
        bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, "Chef");
    }
    // Without this the next init() would build its new fixture while the old one still existed,
    // since the assignment destroys the old one last.
    void cleanup() { f.reset(); }

    // Every right of the table has its field in zugr1 and its own check box with its caption on its
    // page in the rights editor; the check reads the same field.
    void eineTabelle() {
        QList<Zugriffsrecht> rechte = Zugriffsrechte();
        // This right is not part of Zugriffsrechte() but has a field and a box too; without it the
        // box count and the empty set at the end would not come out.
        rechte << NurEigeneAdressenRecht();
        QSet<QString> felder, boxen;
        for (const db::FieldDef& def : f->adrdat().fieldDefs("zugr1"))
            if (def.name != "Bearbeiter") felder << def.name;
        TZugriffverwaltung1 dlg;
        QCOMPARE(dlg.findChildren<QCheckBox*>().size(), rechte.size());
        QCOMPARE(dlg.PageControl1->count(), 7);
        for (const Zugriffsrecht& r : rechte) {
            // remove() fails for a field the table lacks and also for one an earlier right has
            // already used up, so each right needs a field of its own.
            QVERIFY2(felder.remove(r.feld), r.feld);
            QVERIFY2(!boxen.contains(r.box), r.box);
            boxen << r.box;
            QCheckBox* b = dlg.findChild<QCheckBox*>(r.box);
            QVERIFY2(b, r.box);
            QCOMPARE(b, dlg.box(r.feld));
            QCOMPARE(b->text(), QString::fromUtf8(r.text));
            // The box must sit directly on its page: for a deeper parent indexOf() gives -1 and
            // the caption comes back empty.
            QCOMPARE(dlg.PageControl1->tabText(dlg.PageControl1->indexOf(b->parentWidget())),
                     QString::fromUtf8(r.seite));
            // Number 0 marks a right without a number, which cannot be looked up this way.
            if (r.nummer) QCOMPARE(ZugriffsrechtFeld(r.nummer), QString(r.feld));
        }
        // Anything left over would be a column of zugr1 that no right uses.
        QVERIFY(felder.isEmpty());
        // Numbers without a right give an empty field name. The digits of a box are no such
        // number: CheckBox79 exists, yet 79 has no field here.
        for (int n : {0, 79, 99, 106})
            QVERIFY(ZugriffsrechtFeld(quint16(n)).isEmpty());
    }

    void gewaehrenUndEntziehen() {
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        QCOMPARE(rechteBearbeiten(s, "Meier",
                                  [](QDialog* d) {
                                      QVERIFY(haken(d, "CheckBox25")->isChecked());
                                      haken(d, "CheckBox25")->setChecked(false); // Hauptadresse löschen
                                      haken(d, "CheckBox8")->setChecked(false);  // eMail verschicken
                                      klicke(d, "BtnSp1");
                                  }),
                 1);
        QCOMPARE(f->recht("Meier", "bBHL").toInt(), 0);
        QCOMPARE(f->recht("Meier", "bEMN").toInt(), 0);
        // A right whose box was not touched must survive the save.
        QCOMPARE(f->recht("Meier", "bBHN").toInt(), 1);
        // The check of this workstation sees the change at once.
        QVERIFY(DM1->tblZgr3.active());
        // HasZugriffsrecht() is given no editor's name, so Meier has to log in for his own rights
        // to be checked.
        bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, "Meier");
        QVERIFY(!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 2, false));
        QVERIFY(!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 40, false));
        bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, "Chef");

        // The editor must load the saved row: the box cleared in the first round comes up cleared.
        rechteBearbeiten(s, "Meier", [](QDialog* d) {
            QVERIFY(!haken(d, "CheckBox25")->isChecked());
            haken(d, "CheckBox25")->setChecked(true);
            klicke(d, "BtnSp1");
        });
        QCOMPARE(f->recht("Meier", "bBHL").toInt(), 1);
        // Cancelled: nothing changes.
        rechteBearbeiten(s, "Meier", [](QDialog* d) {
            klicke(d, "BtnDeaktivieren1");
            klicke(d, "BtnAbr1");
        });
        QCOMPARE(f->recht("Meier", "bBHL").toInt(), 1);
        QCOMPARE(m.texts(), QStringList());
        QCOMPARE(s.unhandled(), QStringList());
    }

    // A picked editor without a row sees every box cleared; "&Gesamtzugriff" grants every right,
    // 39 to 42 included.
    void ohneZeileUndGesamtzugriff() {
        ui::testing::DialogScript s;
        rechteBearbeiten(s, "Neu", [](QDialog* d) {
            for (QCheckBox* b : d->findChildren<QCheckBox*>())
                QVERIFY(!b->isChecked());
            klicke(d, "BtnGesamt1");
            klicke(d, "BtnSp1");
        });
        // The two rows from init() and the one this save has added for Neu.
        QCOMPARE(f->anzahl("zugr1"), 3);
        for (const Zugriffsrecht& r : Zugriffsrechte())
            QCOMPARE(f->recht("Neu", r.feld).toInt(), 1);
    }

    void nurEigeneAdressen() {
        ui::testing::DialogScript s;
        QVERIFY(f->anmeldung().nurEigene); // from the rights row made with every right
        rechteBearbeiten(s, "Chef", [](QDialog* d) {
            // Chef is the editor logged in, so saving his own row must also update the log-in
            // record.
            haken(d, "CheckBox79")->setChecked(false);
            klicke(d, "BtnSp1");
        });
        QVERIFY(!f->anmeldung().nurEigene);
        // Another editor's switch leaves the log-in record alone.
        rechteBearbeiten(s, "Meier", [](QDialog* d) {
            haken(d, "CheckBox79")->setChecked(true);
            klicke(d, "BtnSp1");
        });
        // The record is still false from Chef's save, so a value wrongly taken over from Meier's
        // ticked box would show here.
        QVERIFY(!f->anmeldung().nurEigene);
        rechteBearbeiten(s, "Chef", [](QDialog* d) {
            haken(d, "CheckBox79")->setChecked(true);
            klicke(d, "BtnSp1");
        });
        QVERIFY(f->anmeldung().nurEigene);
    }

    void nurMitAnmeldung() {
        // Undoes the log-in made by init() as well, so the call below finds no editor logged in.
        f->leeren();
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        QCOMPARE(Fensterregister::instanz().zeige("TZugriffverwaltung1", nullptr), 0);
        QCOMPARE(m.texts(),
                 QStringList{"Zugriffsrechte können nur geändert werden,\nwenn ein Bearbeiter angemeldet "
                             "ist\nund dieser die Zugriffsrechte ändern darf.\n"});
        // The refusal comes before the picker, so not even that was opened.
        QCOMPARE(s.opened(), QStringList());
    }

    void ohneRecht65() {
        f->adrdat().exec("UPDATE zugr1 SET bDIZ = 0 WHERE Bearbeiter = 'Chef'");
        // The UPDATE went past this open table, which has to read Chef's row again before the
        // check can see the lost right.
        DM1->tblZgr3.refresh();
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        QCOMPARE(Fensterregister::instanz().zeige("TZugriffverwaltung1", nullptr), 0);
        QCOMPARE(m.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(s.opened(), QStringList());
    }

    // The editors are offered in German order, whatever the program's locale.
    void pickerDeutschSortiert() {
        // Sorting by character code would put "anna" after "Zander" and "Ärmel" last. In German
        // order case does not decide and Ä counts as A, so "Ärmel" falls between "anna" and
        // "Bernd".
        for (const char* name : {"Zander", "anna", "Bernd", "Ärmel"})
            f->bearbeiter(name, "geheim");
        ui::testing::DialogScript s;
        QStringList namen;
        s.on("TGetZugBearb1", [&](QDialog* d) {
            auto* combo = d->findChild<QComboBox*>("ComboBox1");
            for (int i = 0; i < combo->count(); ++i)
                namen << combo->itemText(i);
            // Cancelling the picker ends the call, so no handler for the rights editor is needed.
            klicke(d, "BtnAbr1");
        });
        Fensterregister::instanz().zeige("TZugriffverwaltung1", nullptr);
        // The four names added here and the three from init().
        QCOMPARE(namen, (QStringList{"anna", "Ärmel", "Bernd", "Chef", "Meier", "Neu", "Zander"}));
    }

    void bildschirmfoto() {
        ui::testing::DialogScript s;
        s.on("TGetZugBearb1", [](QDialog* d) {
            SCREENSHOT_CHECK(d, "TGetZugBearb1");
            d->findChild<QComboBox*>("ComboBox1")->setCurrentText("Meier");
            klicke(d, "BtnSp1");
        });
        s.on("TZugriffverwaltung1", [](QDialog* d) {
            auto* pages = d->findChild<QTabWidget*>("PageControl1");
            // Two boxes are cleared so that the pictures show both states.
            haken(d, "CheckBox25")->setChecked(false);
            haken(d, "CheckBox5")->setChecked(false);
            // A picture shows only the page in front, so each page is brought forward and saved
            // under its caption.
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                SCREENSHOT_CHECK(d, "TZugriffverwaltung1-" + pages->tabText(i));
            }
        });
        Fensterregister::instanz().zeige("TZugriffverwaltung1", nullptr);
    }
};

// The dialogs are widgets and need the QApplication this macro creates. The moc file is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestZugriffsrechte)
#include "test_zugriffsrechte.moc"
