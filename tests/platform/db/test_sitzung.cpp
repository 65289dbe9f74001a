#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

// A second data folder is opened as a second session and never redirects the program's aliases.
class TestSitzung : public QObject {
    Q_OBJECT

    static void fuelle(Database& d, const QString& name) {
        d.createTable("Adressen", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 40}});
        d.exec("INSERT INTO Adressen (Name) VALUES (?)", {}, {name});
    }
    static QString ersterName(Table& t) {
        t.first();
        return t.fieldByName("Name").asString();
    }

private slots:
    void zweiOrdnerMitGleichemAlias() {
        QTemporaryDir ordner;
        QDir().mkpath(ordner.filePath("eigen"));
        QDir().mkpath(ordner.filePath("ziel"));

        Database eigen("ADRDAT");
        eigen.setLocation(ordner.filePath("eigen/BVNDaten3.tdbd"));
        eigen.open();
        fuelle(eigen, "Eigene Adresse");
        Table programm; // a cursor of the program, bound by alias
        programm.setDatabaseName("ADRDAT");
        programm.setTableName("Adressen");
        programm.open();

        {
            Session zweite(QStringLiteral("Abgleich"));
            Database ziel(zweite, "ADRDAT");
            ziel.setLocation(ordner.filePath("ziel/BVNDaten3.tdbd"));
            ziel.open();
            fuelle(ziel, "Adresse im Ziel");
            QCOMPARE(Database::byAlias("ADRDAT"), &eigen);
            QCOMPARE(zweite.byAlias("adrdat"), &ziel);

            Table dort;
            dort.setSession(&zweite);
            dort.setDatabaseName("ADRDAT");
            dort.setTableName("Adressen");
            dort.open();
            QCOMPARE(ersterName(dort), QString("Adresse im Ziel"));

            // The program's cursors keep reading their own folder, open ones and new ones.
            programm.refresh();
            QCOMPARE(ersterName(programm), QString("Eigene Adresse"));
            Table neu;
            neu.setDatabaseName("ADRDAT");
            neu.setTableName("Adressen");
            neu.open();
            QCOMPARE(ersterName(neu), QString("Eigene Adresse"));

            // A second database under an alias in use is refused at opening.
            Database nochmal("ADRDAT");
            nochmal.setLocation(ordner.filePath("ziel/BVNDaten3.tdbd"));
            QVERIFY_THROWS_EXCEPTION(Error, nochmal.open());
            QCOMPARE(Database::byAlias("ADRDAT"), &eigen);
        }
        // The second session is gone; the program's alias is untouched.
        QCOMPARE(Database::byAlias("ADRDAT"), &eigen);
        Table danach;
        danach.setDatabaseName("ADRDAT");
        danach.setTableName("Adressen");
        danach.open();
        QCOMPARE(ersterName(danach), QString("Eigene Adresse"));
    }

    void geschlossenerAliasGehtWeiter() {
        // A closed database hands its alias on, as the start-up's reconnects expect.
        QTemporaryDir ordner;
        auto alt = std::make_unique<Database>("STEUER");
        alt->setLocation(ordner.filePath("a.tdbd"));
        alt->open();
        alt->close();
        Database neu("STEUER");
        neu.setLocation(ordner.filePath("b.tdbd"));
        neu.open();
        QCOMPARE(Database::byAlias("STEUER"), &neu);
        alt.reset();
        QCOMPARE(Database::byAlias("STEUER"), &neu);
    }
};

QTEST_GUILESS_MAIN(TestSitzung)
#include "test_sitzung.moc"
