// The calendar's tables as a new file gets them, and an older file brought up to date.
#include "ZweiZonen.h"
#include "basis/Installation.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace db;

// Both tests build real database files in one temporary directory, which lasts as long as the test
// object. The names given to datei() must therefore differ between tests, or one would find the
// tables of the other.
class TestKalenderschema : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // Hands over an open database that has no tables yet; the caller owns it and fills it through
    // the schema functions.
    std::unique_ptr<Database> datei(const QString& name) {
        auto d = std::make_unique<Database>(name);
        d->setLocation(tmp.filePath(name + ".tdbd"));
        d->open();
        return d;
    }
    // Keeps the order of the field definitions, which the comparison for TerminDev1 depends on.
    static QStringList felder(Database& d, const QString& tabelle) {
        QStringList n;
        for (const FieldDef& f : d.fieldDefs(tabelle))
            n << f.name;
        return n;
    }

private slots:
    void initTestCase() {
        QDir(tmp.path()).mkpath("prog");
        // Set before the first test runs, so the program directory is an empty one under tmp and
        // not one found on the machine.
        installation::setProgramDir(tmp.filePath("prog"));
    }

    void neueDateien() {
        auto drei = datei("neu3");
        auto zwei = datei("neu2");
        schema::ensure(*drei, 3);
        schema::ensure(*zwei, 2);

        // Compares the complete list in order: a column added, dropped, renamed or moved in
        // TerminDev1 fails here.
        QCOMPARE(felder(*drei, "TerminDev1"), (QStringList{"ID",
                                                           "ParentID",
                                                           "GroupID",
                                                           "EventType",
                                                           "Start",
                                                           "Finish",
                                                           "ActualStart",
                                                           "ActualFinish",
                                                           "Caption",
                                                           "Location",
                                                           "Message",
                                                           "Options",
                                                           "LabelColor",
                                                           "State",
                                                           "ResourceID",
                                                           "RecurrenceIndex",
                                                           "RecurrenceInfo",
                                                           "ReminderDate",
                                                           "ReminderMinutesBeforeStart",
                                                           "ReminderResourcesData",
                                                           "TaskCompleteField",
                                                           "TaskIndexField",
                                                           "TaskLinksField",
                                                           "TaskStatusField"}));
        // Event numbers are never given out again.
        drei->exec("INSERT INTO TerminDev1 (Caption) VALUES ('a'), ('b')");
        // The two rows above got 1 and 2. With 2 deleted, numbering by highest ID plus one would
        // hand out 2 again; the expected maximum of 3 shows that the file remembers used numbers.
        drei->exec("DELETE FROM TerminDev1 WHERE ID = 2");
        drei->exec("INSERT INTO TerminDev1 (Caption) VALUES ('c')");
        QCOMPARE(drei->scalar("SELECT MAX(ID) FROM TerminDev1").toInt(), 3);

        // Pins the exact spelling of the column: TSta has to be there and TStat must not be.
        QVERIFY(felder(*drei, "a1term").contains("TSta"));
        QVERIFY(!felder(*drei, "a1term").contains("TStat"));
        QStringList indexe;
        for (const IndexDef& i : drei->indexDefs("a1term"))
            indexe << i.name;
        QVERIFY(indexe.contains("a1term-00"));
        QVERIFY(felder(*drei, "a1wterm").contains("AZeit"));

        // First rows: one resource, its number drawn, offered to the dialogs.
        QCOMPARE(drei->scalar("SELECT ResourceID || ':' || ResourceName FROM ResourcesDev1").toString(),
                 QStringLiteral("1:Allgemein"));
        QCOMPARE(drei->rowCount("ResourcesDev1"), 1);
        // The counter stands at the number the first resource carries, so 1 counts as taken.
        QCOMPARE(drei->scalar("SELECT Nummer FROM RessourceNr").toInt(), 1);
        // The same resource appears in the second file under other column names. Joining number
        // and name checks both at once, and a NULL in either would make the whole result NULL.
        QCOMPARE(zwei->scalar("SELECT ResNr || ':' || ResName FROM a1termorder").toString(),
                 QStringLiteral("1:Allgemein"));
        // The colour is held in both files, so the two first rows have to agree.
        QCOMPARE(zwei->scalar("SELECT ResFarbe FROM a1termorder").toInt(),
                 drei->scalar("SELECT ResourceColor FROM ResourcesDev1").toInt());
        // A second resource with the same number is refused by the file itself.
        QVERIFY_THROWS_EXCEPTION(db::Error, drei->exec("INSERT INTO ResourcesDev1 (ResourceID) VALUES (1)"));

        QCOMPARE(zwei->scalar("SELECT Kalender FROM a1stamm2").toInt(), 1);
        QCOMPARE(zwei->scalar("SELECT TFe || ':' || TiRe FROM a1stamm2").toString(), QStringLiteral("0:0"));
        QCOMPARE(zwei->scalar("SELECT ResName FROM stammtermin").toString(), QStringLiteral("Allgemein"));
        QCOMPARE(zwei->scalar("SELECT TEr FROM stammtermin").toInt(), 0);
        for (const char* t : {"TAnzeige", "TgUeSicht"})
            QVERIFY(zwei->tableExists(t));
    }

    // The older file is made from today's catalogue by leaving out tables, columns and first
    // values. schema::ensure() then has to add them without touching what is already stored.
    void aeltereDateiBekommtDieEinstellungen() {
        // A workstation file from before the calendar: its settings rows get the calendar's first values.
        auto zwei = datei("alt2");
        // Taken by value, as fields and rows are cut from t below and the cuts must stay within
        // this loop.
        for (schema::TableSpec t : schema::tablesOf(2)) {
            // These two are not created at all, so ensure() meets missing tables as well as
            // missing columns.
            if (t.name == "a1termorder" || t.name == "TgUeSicht") continue;
            if (t.name == "a1stamm2" || t.name == "stammtermin") {
                // One list serves both tables: Kalender belongs to a1stamm2, KWZeigen to
                // stammtermin, and a name the table lacks simply matches nothing.
                const QStringList neu{"TFe",       "TiRe",     "WSATe",    "Kalender",   "TArt",
                                      "TPrio",     "TSta",     "TWoz",     "TBel",       "ResName",
                                      "AArt",      "WSTListe", "TResList", "KWZeigen",   "VMonat",
                                      "NMonat",    "ZuHeute",  "DreiD",    "KWahlFarbe", "KWahlFarbeV",
                                      "KHgFarbeA", "KHgFarbeB"};
                // remove_if only moves the kept fields to the front and returns their new end;
                // erase then cuts off the rest.
                t.fields.erase(std::remove_if(t.fields.begin(), t.fields.end(),
                                              [&](const FieldDef& f) { return neu.contains(f.name); }),
                               t.fields.end());
                // The first rows must lose the same names, or they would carry values for columns
                // the table no longer has.
                for (QVariantMap& r : t.rows)
                    for (const QString& f : neu)
                        r.remove(f);
            }
            schema::create(*zwei, t);
        }
        // Stands for data entered by the user. It is written before ensure() so that the check
        // below can tell an extended row from one that was replaced.
        zwei->exec("UPDATE a1stamm2 SET ADatei = 'Kunden'");
        schema::ensure(*zwei, 2);
        // The existing row gets the same 1 that neueDateien() finds in a new file.
        QCOMPARE(zwei->scalar("SELECT Kalender FROM a1stamm2").toInt(), 1);
        QCOMPARE(zwei->scalar("SELECT ADatei FROM a1stamm2").toString(), QStringLiteral("Kunden"));
        QCOMPARE(zwei->scalar("SELECT WSTListe FROM stammtermin").toInt(), 1);
        // The table was left out above, so this row shows that ensure() both created it and gave
        // it its first resource.
        QCOMPARE(zwei->rowCount("a1termorder"), 1);
    }
};

ZWEI_ZONEN_GUILESS_MAIN(TestKalenderschema)
#include "test_kalenderschema.moc"
