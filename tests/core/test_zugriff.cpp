/*
 * Runs HasZugriffsrecht against two real tables: the log-in record in tblPro1 tells whether a
 * log-in applies and under which name, and the tblZgr3 row of that name holds the rights as
 * boolean fields. initTestCase opens both tables once and adds the rows for "Meier" and "Schulz";
 * the slots then set the log-in through anmelden and compare the answer and the message boxes. The
 * slots share the one fixture and run in the order they are declared, so a change made by one,
 * such as the deleted log-in record, is still there for the next.
 */
#include "CoreFixture.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

// The access-right check against a real a1pro and zugr1.
class TestZugriff : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;

    // Overwrites the first log-in record and appends only when the table is empty, so repeated
    // calls do not pile up records.
    void anmelden(bool pwVor, const QString& name) {
        db::Table& p = DM1->tblPro1;
        p.first();
        if (p.eof())
            p.append();
        else
            p.edit();
        p.fieldByName("PwVor").setAsBoolean(pwVor);
        p.fieldByName("PName").setAsString(name);
        p.post();
    }
    // A rights row with every right granted except the fields named.
    void rechteZeile(const QString& bearbeiter, const QStringList& verweigert) {
        db::Table& z = DM1->tblZgr3;
        z.append();
        z.fieldByName("Bearbeiter").setAsString(bearbeiter);
        for (const Zugriffsrecht& r : Zugriffsrechte())
            z.fieldByName(r.feld).setAsBoolean(!verweigert.contains(QLatin1String(r.feld)));
        // Set after and outside the loop, so bNBZ is granted whatever `verweigert` contains.
        z.fieldByName("bNBZ").setAsBoolean(true);
        z.post();
    }

private slots:
    void initTestCase() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        DM1->tblPro1.setDatabaseName("A1DAT");
        DM1->tblPro1.open();
        DM1->tblZgr3.setDatabaseName("ADRDAT");
        DM1->tblZgr3.open();
        // Meier's two refusals are what the data rows with numbers 2 and 105 run into; Schulz is
        // refused nothing, so a refusal for Schulz must come from the number itself.
        rechteZeile("Meier", {"bBHL", "bUms"});
        rechteZeile("Schulz", {});
    }
    void cleanupTestCase() { f.reset(); }

    void schema() {
        db::Database& d = f->dbs->TdbDatabase3;
        const db::FieldDefs zugr = d.fieldDefs("zugr1");
        QCOMPARE(zugr.size(), 1 + 85);
        QCOMPARE(zugr.first().name, QString("Bearbeiter"));
        QSet<QString> felder;
        for (const db::FieldDef& def : zugr.mid(1)) {
            QCOMPARE(def.type, db::FieldType::Boolean);
            felder.insert(def.name);
        }
        // A set drops duplicates, so a size of 85 also proves that the field names differ.
        QCOMPARE(felder.size(), 85);
        QVERIFY(felder.contains("bNBZ"));
        // One less than the 85 boolean fields: not every field of the table has a number.
        QCOMPARE(Zugriffsrechte().size(), 84);
        QStringList a1bea;
        for (const db::FieldDef& def : d.fieldDefs("a1bea"))
            a1bea << def.name;
        QCOMPARE(a1bea, (QStringList{"Lfdnr", "VName", "NName", "BName", "PW"}));
    }

    // `meldung` is passed to the check, `erlaubt` and `box` are expected. A box needs more than a
    // refusal with `meldung` set: where no rights row matches the name, the refusal stays silent.
    void pruefung_data() {
        QTest::addColumn<bool>("pwVor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<bool>("meldung");
        QTest::addColumn<bool>("erlaubt");
        QTest::addColumn<bool>("box");
        // No log-in: everything, also numbers that name no right, and the refused editor's rights.
        QTest::newRow("ohne Anmeldung 0") << false << "" << 0 << true << true << false;
        QTest::newRow("ohne Anmeldung 999") << false << "" << 999 << true << true << false;
        QTest::newRow("ohne Anmeldung, Recht des Namens falsch")
            << false << "Meier" << 2 << true << true << false;
        QTest::newRow("gewährt") << true << "Meier" << 1 << true << true << false;
        QTest::newRow("verweigert mit Meldung") << true << "Meier" << 2 << true << false << true;
        QTest::newRow("verweigert still") << true << "Meier" << 2 << false << false << false;
        QTest::newRow("Nebendaten verweigert") << true << "Meier" << 105 << true << false << true;
        QTest::newRow("Nebendaten gewährt") << true << "Meier" << 104 << true << true << false;
        // The box proves that "MEIER" found Meier's row, since a name without a row is refused
        // without one.
        QTest::newRow("Name in anderer Schreibung") << true << "MEIER" << 2 << true << false << true;
        QTest::newRow("Name klein, gewährt") << true << "meier" << 3 << true << true << false;
        QTest::newRow("undefiniert 79") << true << "Schulz" << 79 << true << false << true;
        QTest::newRow("undefiniert 0") << true << "Schulz" << 0 << true << false << true;
        QTest::newRow("undefiniert 106 still") << true << "Schulz" << 106 << false << false << false;
        QTest::newRow("letzte Nummern") << true << "Schulz" << 78 << true << true << false;
        QTest::newRow("ohne Rechtezeile") << true << "Fremd" << 1 << true << false << false;
        // "Meie" is only the start of "Meier"; the lookup must compare the whole name.
        QTest::newRow("Teil eines Namens") << true << "Meie" << 1 << true << false << false;
        QTest::newRow("leerer Name") << true << "" << 1 << true << false << false;
    }
    void pruefung() {
        QFETCH(bool, pwVor);
        QFETCH(QString, name);
        QFETCH(int, nummer);
        QFETCH(bool, meldung);
        QFETCH(bool, erlaubt);
        QFETCH(bool, box);
        anmelden(pwVor, name);
        // Must exist before the check runs, so that it catches the box.
        ui::testing::MessageScript msgs;
        QCOMPARE(HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(nummer), meldung), erlaubt);
        if (box) {
            QCOMPARE(msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
            QCOMPARE(msgs.shown().first().type, ui::MsgType::Information);
            QCOMPARE(msgs.shown().first().buttons, int(ui::mbOk));
        } else {
            QVERIFY(msgs.shown().isEmpty());
        }
    }

    // Every number reads its own field and no other.
    void jedeNummerIhrFeld() {
        anmelden(true, "Einzel");
        QStringList alle;
        for (const Zugriffsrecht& r : Zugriffsrechte())
            alle << r.feld;
        // Passing the full list as `verweigert` starts the row with no numbered right granted.
        rechteZeile("Einzel", alle);
        db::Table& z = DM1->tblZgr3;
        ui::testing::MessageScript msgs;
        const QList<Zugriffsrecht>& rechte = Zugriffsrechte();
        db::Database::Transaction tx(f->dbs->TdbDatabase3);
        for (int i = 0; i < rechte.size(); ++i) {
            // The check works on this same table object, so the row is looked up again before each
            // edit.
            QVERIFY(z.locate("Bearbeiter", "Einzel"));
            z.edit();
            // The single granted right moves along the list: in round 2, entry 1 is taken back and
            // entry 2 granted. A number that read a neighbour's field would fail one of the two
            // checks below.
            if (i > 0) z.fieldByName(rechte[i - 1].feld).setAsBoolean(false);
            z.fieldByName(rechte[i].feld).setAsBoolean(true);
            z.post();
            QVERIFY2(HasZugriffsrecht(DM1->tblPro1, z, rechte[i].nummer, false), rechte[i].feld);
            if (i > 0)
                QVERIFY2(!HasZugriffsrecht(DM1->tblPro1, z, rechte[i - 1].nummer, false), rechte[i].feld);
        }
        QCOMPARE(ZugriffsrechtFeld(13), QString("bBTELW"));
        QCOMPARE(ZugriffsrechtFeld(100), QString("bNotiz"));
        QVERIFY(ZugriffsrechtFeld(79).isEmpty());
    }

    void anmeldungGeschlossenOderLeer() {
        ui::testing::MessageScript msgs;
        anmelden(true, "Meier");
        DM1->tblPro1.close();
        // Meier holds right 1, so this refusal comes from the closed log-in table alone, and it is
        // silent although a message was asked for.
        QVERIFY(!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 1, true));
        QVERIFY(msgs.shown().isEmpty());

        // An empty log-in record: nobody is logged in.
        DM1->tblPro1.open();
        DM1->tblPro1.first();
        DM1->tblPro1.del();
        QCOMPARE(DM1->tblPro1.recordCount(), 0);
        // Number 2 is refused to Meier, yet allowed here: an open but empty log-in table counts as
        // no log-in, unlike a closed one.
        QVERIFY(HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 2, true));
        QVERIFY(msgs.shown().isEmpty());
    }

    // Each call reads the current rows: a right changed by the rights editor counts at once.
    void liestJedesMalNeu() {
        anmelden(true, "Schulz");
        QVERIFY(HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 45, false));
        f->dbs->TdbDatabase3.exec("UPDATE zugr1 SET bDN = 0 WHERE Bearbeiter = :b", {{":b", "Schulz"}});
        // The UPDATE went past the table object, so it has to fetch its rows again before the
        // check.
        DM1->tblZgr3.refresh();
        QVERIFY(!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 45, false));
        // Right 45 is still refused in the row; only switching PwVor off allows it again.
        anmelden(false, "Schulz");
        QVERIFY(HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 45, false));
    }
};

QTEST_MAIN(TestZugriff)
#include "test_zugriff.moc"
