#include "basis/Installation.h"
#include "core/schema/Catalogue.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace db;

// Files of older versions are upgraded in place, in one transaction, never recreated.
class TestSchema : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // A file as an older program left it: the tables of database `n` without the fields in `ohne`,
    // with one row in each table that has delivered rows.
    std::unique_ptr<Database> altesFile(const QString& datei, int n, const QStringList& ohne) {
        auto d = std::make_unique<Database>(QStringLiteral("ALT%1").arg(n));
        d->setLocation(tmp.filePath(datei));
        d->open();
        for (schema::TableSpec t : schema::tablesOf(n)) {
            t.fields.erase(std::remove_if(t.fields.begin(), t.fields.end(),
                                          [&](const FieldDef& f) { return ohne.contains(f.name); }),
                           t.fields.end());
            for (QVariantMap& r : t.rows)
                for (const QString& f : ohne)
                    r.remove(f);
            schema::create(*d, t);
        }
        return d;
    }
    static bool hatFeld(Database& d, const QString& tabelle, const QString& feld) {
        for (const FieldDef& f : d.fieldDefs(tabelle))
            if (f.name == feld) return true;
        return false;
    }

private slots:
    void initTestCase() {
        QDir(tmp.path()).mkpath("prog");
        installation::setProgramDir(tmp.filePath("prog"));
        qputenv("XDG_CONFIG_HOME", tmp.filePath("config").toLocal8Bit());
    }

    void catalogueChangesRaiseTheVersion() {
        QVERIFY2(schema::fingerprint() == schema::recordedFingerprint(),
                 qPrintable(QStringLiteral("The table catalogue changed: raise kVersion in Catalogue.cpp and "
                                           "record the fingerprint %1")
                                .arg(schema::fingerprint())));
    }

    void olderFileGetsNewFieldsAlsoEncrypted() {
        // Database 1 holds the encrypted settings table, database 3 plain ones.
        auto eins = altesFile("alt1.tdbd", 1, {"Version"});
        auto drei = altesFile("alt3.tdbd", 3, {"WHilfe"});
        QCOMPARE(eins->schemaVersion(), 0);
        QVERIFY(!hatFeld(*eins, "blveinst", "Version"));
        drei->exec("UPDATE a1stamm1 SET IKdNr = 41");

        schema::ensure(*eins, 1);
        schema::ensure(*drei, 3);

        QCOMPARE(eins->schemaVersion(), schema::version());
        QCOMPARE(drei->schemaVersion(), schema::version());
        QVERIFY(hatFeld(*eins, "blveinst", "Version"));
        QVERIFY(hatFeld(*drei, "a1stamm1", "WHilfe"));
        // The rows stay: the file was upgraded, not recreated.
        QCOMPARE(drei->scalar("SELECT IKdNr FROM a1stamm1").toInt(), 41);
        QCOMPARE(drei->scalar("SELECT COUNT(*) FROM a1stamm1").toInt(), 1);
        Table einst;
        einst.setDatabase(eins.get());
        einst.setTableName("blveinst");
        einst.setPassword(installation::tablePassword());
        einst.open();
        QCOMPARE(einst.recordCount(), 1);
        QCOMPARE(einst.fieldByName("Backupfile").asString(), QString("BkUpNelv.ZIP"));
        QVERIFY(einst.fieldByName("Version").isNull());
        // The new field is written and read encrypted like the others.
        einst.edit();
        einst.fieldByName("Version").setAsString("2.0");
        einst.post();
        QCOMPARE(eins->scalar("SELECT typeof(Version) FROM blveinst").toString(), "blob");
        einst.refresh();
        QCOMPARE(einst.fieldByName("Version").asString(), QString("2.0"));
    }

    void newSettingsOfAnOlderFileTakeTheirFirstValues() {
        // A settings row of an older file gets the values a new file starts with, not empty ones
        // (an empty window state would open the windows maximised).
        auto zwei = altesFile("alt2.tdbd", 2, {"DCState", "DCColor", "DruckAlles", "WSGeb", "WSAVL"});
        zwei->exec("UPDATE a1stamm2 SET ADatei = 'Kunden'");
        schema::ensure(*zwei, 2);
        const QVariantList zeile = {
            zwei->scalar("SELECT DCState FROM a1stamm2"),    zwei->scalar("SELECT DCColor FROM a1stamm2"),
            zwei->scalar("SELECT DruckAlles FROM a1stamm2"), zwei->scalar("SELECT WSGeb FROM a1stamm2"),
            zwei->scalar("SELECT WSAVL FROM a1stamm2"),      zwei->scalar("SELECT ADatei FROM a1stamm2")};
        QCOMPARE(zeile, (QVariantList{1, 0xFFFFFF, 0, 1, 1, "Kunden"}));
    }

    void salesViewSettingsComeToAnOlderFile() {
        auto zwei = altesFile("alt2u.tdbd", 2, {"AUmsE", "AUmsG", "AUmsD", "AUmsT", "UmsAn"});
        schema::ensure(*zwei, 2);
        QCOMPARE(
            zwei->scalar("SELECT AUmsE || AUmsG || AUmsD || AUmsT || '/' || UmsAn FROM a1stamm2").toString(),
            QString("1111/0"));
    }

    void upgradeIsOneTransaction() {
        auto drei = altesFile("alt3b.tdbd", 3, {"WHilfe"});
        // An index of a later table cannot be made: the upgrade fails as a whole.
        drei->exec("DROP INDEX \"netLogIn.Arbeitsplatz-01\"");
        drei->exec("CREATE TABLE \"netLogIn.Arbeitsplatz-01\" (x)");
        QVERIFY_THROWS_EXCEPTION(Error, schema::ensure(*drei, 3));
        QVERIFY(!drei->inTransaction());
        QCOMPARE(drei->schemaVersion(), 0);
        QVERIFY(!hatFeld(*drei, "a1stamm1", "WHilfe"));
        drei->exec("DROP TABLE \"netLogIn.Arbeitsplatz-01\"");
        schema::ensure(*drei, 3);
        QVERIFY(hatFeld(*drei, "a1stamm1", "WHilfe"));
        QCOMPARE(drei->schemaVersion(), schema::version());
    }

    // The copy preset of a new file takes every field; a file that has its row keeps its flags, also
    // when it is upgraded.
    void kopieVorgabe() {
        Database neu("KOPIE_NEU");
        neu.setLocation(tmp.filePath("kopie-neu.tdbd"));
        neu.open();
        schema::ensure(neu, 3);
        const QStringList flags = schema::kopieVorgabeFlags();
        QCOMPARE(flags.size(), 73);
        const auto summe = [&](Database& d) {
            QStringList teile;
            for (const QString& f : flags)
                teile << QStringLiteral("IFNULL(\"%1\", 0)").arg(f);
            return d.scalar("SELECT " + teile.join(" + ") + " FROM a1kovg1").toInt();
        };
        QCOMPARE(neu.scalar("SELECT COUNT(*) FROM a1kovg1").toInt(), 1);
        QCOMPARE(summe(neu), 73);

        neu.exec("UPDATE a1kovg1 SET bFirma1 = 0, bName = 0");
        schema::ensure(neu, 3);
        QCOMPARE(summe(neu), 71);

        auto alt = altesFile("kopie-alt.tdbd", 3, {"WHilfe"});
        alt->exec("UPDATE a1kovg1 SET bOrt = 0");
        schema::ensure(*alt, 3);
        QCOMPARE(alt->scalar("SELECT COUNT(*) FROM a1kovg1").toInt(), 1);
        QCOMPARE(summe(*alt), 72);
    }

    // A current file is only read: no write lock, so a start never waits for another workstation's
    // write. An older one is written beside the window's thread, on a connection of its own.
    void writesOnlyWhatIsMissingBesideTheWindow() {
        auto drei = altesFile("beiseite3.tdbd", 3, {"WHilfe"});
        const auto geschrieben = [](const db::StatementLog& log) {
            QList<db::StatementLog::Run> w;
            for (const db::StatementLog::Run& r : log.runs())
                if (!r.text.startsWith("SELECT") && !r.text.startsWith("PRAGMA")) w << r;
            return w;
        };
        {
            db::StatementLog log({drei.get()});
            schema::ensure(*drei, 3);
            const QList<db::StatementLog::Run> w = geschrieben(log);
            QVERIFY(!w.isEmpty());
            for (const db::StatementLog::Run& r : w)
                QVERIFY2(r.thread != std::this_thread::get_id(), qPrintable(r.text));
        }
        QVERIFY(hatFeld(*drei, "a1stamm1", "WHilfe"));
        db::StatementLog log({drei.get()});
        schema::ensure(*drei, 3);
        QStringList texte;
        for (const db::StatementLog::Run& r : geschrieben(log))
            texte << r.text;
        QCOMPARE(texte, QStringList());
    }

    void currentFileOnlyGetsDeletedTablesBack() {
        auto drei = altesFile("neu3.tdbd", 3, {});
        schema::ensure(*drei, 3);
        drei->deleteTable("netLogIn");
        drei->exec("UPDATE a1stamm1 SET IKdNr = 7");
        schema::ensure(*drei, 3);
        QVERIFY(drei->tableExists("netLogIn"));
        QCOMPARE(drei->scalar("SELECT IKdNr FROM a1stamm1").toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
