// Where the installation files live, and the table password of each installation.
#include "CoreFixture.h"
#include "Dateibaum.h"
#include "platform/db/Secret.h"

#include "platform/ui/MessageDlg.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

namespace {
// Stands for settings sealed with a fixed password: a first start must not choose it, and an
// installation that used it must get it back.
const QString kFruehererStandard = QString::fromUtf16(u"Kv7ÄöüßQ-x3!z");

using dateibaum::lies;

// Reads the entry directly instead of through installation::tablePassword(), which can itself
// write one. Gives an empty string if the entry is missing.
QString gespeichertesPasswort() {
    return QSettings(installation::iniPath(), QSettings::IniFormat)
        .value("Installation/Tabellenpasswort")
        .toString();
}
} // namespace

class TestInstallation : public QObject {
    Q_OBJECT
    QByteArray m_home = qgetenv("HOME");

private slots:
    // Runs after each data row too. installationsOrdner() points HOME at a temporary folder that
    // is gone when the function ends, so the old value has to come back.
    void cleanup() { qputenv("HOME", m_home); }

    // Expected folders are relative to the test's temporary folder. The cases fix the order of
    // choice: the program folder if it holds BVNDaten1.tdbd, then an absolute XDG_CONFIG_HOME,
    // then .config below HOME.
    void installationsOrdner_data() {
        QTest::addColumn<QString>("xdg"); // "-" unset
        QTest::addColumn<bool>("portabel");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("XDG_CONFIG_HOME") << "cfg" << false << "cfg/belvana";
        QTest::newRow("ohne XDG_CONFIG_HOME") << "-" << false << "home/.config/belvana";
        QTest::newRow("relativ ist ungültig") << "relativ/cfg" << false << "home/.config/belvana";
        QTest::newRow("portabel neben dem Programm") << "cfg" << true << "prog";
    }
    void installationsOrdner() {
        QFETCH(QString, xdg);
        QFETCH(bool, portabel);
        QFETCH(QString, erwartet);
        QTemporaryDir tmp;
        const QDir t(tmp.path());
        // Only these two folders are made in advance. cfg/belvana and home/.config/belvana must be
        // created by installationDir() itself, as the isDir() check below demands.
        t.mkpath("prog");
        t.mkpath("home");
        installation::setProgramDir(t.filePath("prog"));
        qputenv("HOME", t.filePath("home").toLocal8Bit());
        if (xdg == "-")
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", (xdg.startsWith("relativ") ? xdg : t.filePath(xdg)).toLocal8Bit());
        // The mere presence of the file switches to the program folder; it is left empty here.
        if (portabel) {
            QFile db1(t.filePath("prog/BVNDaten1.tdbd"));
            QVERIFY(db1.open(QIODevice::WriteOnly));
        }
        QCOMPARE(installation::installationDir(), t.filePath(erwartet));
        QCOMPARE(installation::iniPath(), t.filePath(erwartet + "/belvana.ini"));
        QVERIFY(QFileInfo(t.filePath(erwartet)).isDir());
        // Group and others may not look into a folder the program made.
        if (!portabel)
            QCOMPARE(QFile::permissions(t.filePath(erwartet)) & 0x0077, QFileDevice::Permissions());
    }

    // The first start makes a random password of its own and keeps it readable by the owner only.
    void ersterStartErzeugtEigenesPasswort() {
        // Empty in the first round, then the password of that round: a second installation must
        // not get the same one.
        QString erstes;
        for (int i = 0; i < 2; ++i) {
            CoreFixture f;
            // Opening the settings is the first start; it writes the password that is read next.
            f.openSettings();
            const QString pw = gespeichertesPasswort();
            QVERIFY(pw.size() >= 32);
            QVERIFY(pw != kFruehererStandard && pw != erstes);
            erstes = pw;
            // The mask 0x0077 covers the group and other bits of Qt's permission flags, so a
            // result of zero leaves access to the owner alone.
            QCOMPARE(QFile::permissions(installation::iniPath()) & 0x0077, QFileDevice::Permissions());
            QCOMPARE(installation::tablePassword(), pw);
            // The settings open with it, and a secret sealed with it opens again.
            installation::oeffneEinstellungen(DM1->tblEinst1);
            // Sealed with the password the program reports and opened with the one from the ini
            // file, so both must be the same text.
            const QByteArray gesiegelt = db::sealSecret("smtp-geheim", installation::tablePassword());
            QCOMPARE(db::openSecret(gesiegelt, pw), QString("smtp-geheim"));
        }
    }

    // Own password set before the first start: it is used, nothing fails.
    void eigenesPasswortVorDemErstenStart() {
        CoreFixture f;
        {
            // The block ends the life of the QSettings object, which writes the entry out before
            // openSettings() looks for it.
            QSettings ini(installation::iniPath(), QSettings::IniFormat);
            ini.setValue("Installation/Tabellenpasswort", "Mein eigenes Passwort");
        }
        f.openSettings();
        installation::oeffneEinstellungen(DM1->tblEinst1);
        QCOMPARE(installation::tablePassword(), QString("Mein eigenes Passwort"));
    }

    // Settings sealed by an earlier version with its shipped password, and no setting in belvana.ini:
    // they stay readable, and belvana.ini now names that password.
    void fruehereInstallationBehaeltIhrPasswort_data() {
        // The column tells whether the settings database is already open when the password is
        // first asked for; the old one must be found in both situations.
        QTest::addColumn<bool>("datenbankOffen");
        QTest::newRow("beim Start") << true;
        QTest::newRow("ohne offene Datenbank") << false;
    }
    void fruehereInstallationBehaeltIhrPasswort() {
        QFETCH(bool, datenbankOffen);
        CoreFixture f;
        {
            QSettings ini(installation::iniPath(), QSettings::IniFormat);
            ini.setValue("Installation/Tabellenpasswort", kFruehererStandard);
            // An unrelated entry, which must still be there after the password line has been
            // written back.
            ini.setValue("Hersteller/Name", "bleibt");
        }
        // This start seals the settings with the earlier password. Removing the entry afterwards
        // leaves the state to be tested: sealed settings and no password line.
        f.openSettings();
        // The table is closed before its database, and both before the entry goes, so that the
        // next opening has to find the password anew.
        DM1->tblEinst1.close();
        f.dbs->TdbDatabase1.close();
        QSettings(installation::iniPath(), QSettings::IniFormat).remove("Installation/Tabellenpasswort");
        QVERIFY(gespeichertesPasswort().isEmpty());
        if (datenbankOffen) f.dbs->OpenSteuerDatenbank();
        // Asking for the password is enough to recover it, and the same call writes it back to
        // belvana.ini.
        QCOMPARE(installation::tablePassword(), kFruehererStandard);
        QCOMPARE(gespeichertesPasswort(), kFruehererStandard);
        QCOMPARE(QSettings(installation::iniPath(), QSettings::IniFormat).value("Hersteller/Name").toString(),
                 QString("bleibt"));
        if (!datenbankOffen) f.dbs->OpenSteuerDatenbank();
        installation::oeffneEinstellungen(DM1->tblEinst1);
        // The stored data folder is read back, so these are the settings made above and not a new,
        // empty set.
        QCOMPARE(DM1->tblEinst1.fieldByName("NPDaten").asString(), f.path("daten"));
    }

    // Another password than the data were sealed with: a German message naming belvana.ini.
    void falschesPasswortWirdErklaert() {
        CoreFixture f;
        f.openSettings();
        // Only the table is closed; the database stays open, so the failure comes from opening the
        // table with the changed password.
        DM1->tblEinst1.close();
        QSettings(installation::iniPath(), QSettings::IniFormat)
            .setValue("Installation/Tabellenpasswort", "anders");
        try {
            installation::oeffneEinstellungen(DM1->tblEinst1);
            QFAIL("kein Fehler");
        } catch (const db::Error& e) {
            QCOMPARE(e.message(), installation::falschesTabellenpasswortText());
            QVERIFY(e.message().contains(installation::iniPath()));
            QVERIFY(e.message().contains("braucht dieselbe Datei belvana.ini"));
        }
        // After the error the table must not be left half open.
        QVERIFY(!DM1->tblEinst1.active());
    }

    // Installation files that are there but cannot be read: the start stops with one German box that
    // names the file and its fault; nothing is created or written (no first start on empty data, the
    // password file is not overwritten).
    void beschaedigteInstallationsdateien_data() {
        // fall selects the damage done below, datei is the file the message must name, and fehler
        // is a part of its text.
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("BVNDaten1.tdbd of zero bytes") << "leer"
                                                      << "BVNDaten1.tdbd"
                                                      << "ist leer (0 Byte)";
        QTest::newRow("belvana.ini of binary data") << "binaer"
                                                    << "belvana.ini"
                                                    << "ist beschädigt";
        // With both files at fault, the message names the empty database file and not the missing
        // belvana.ini.
        QTest::newRow("zero bytes, and no belvana.ini") << "leerOhneIni"
                                                        << "BVNDaten1.tdbd"
                                                        << "ist leer (0 Byte)";
        // Settings sealed with a password of their own, and belvana.ini without it: no new password.
        QTest::newRow("belvana.ini of zero bytes") << "iniLeer"
                                                   << "belvana.ini"
                                                   << "ist leer (0 Byte), aber die Einstellungen in";
        QTest::newRow("belvana.ini with an empty password line")
            << "passwortLeer"
            << "belvana.ini"
            << "fehlt das Tabellenpasswort (die Zeile \"Tabellenpasswort\" ist leer oder fehlt)";
        QTest::newRow("belvana.ini without the password line")
            << "passwortFehlt"
            << "belvana.ini"
            << "fehlt das Tabellenpasswort (die Zeile \"Tabellenpasswort\" ist leer oder fehlt)";
        QTest::newRow("no belvana.ini") << "iniFehlt"
                                        << "belvana.ini"
                                        << "fehlt, aber die Einstellungen in";
        // No plain file: the settings file is named, not what it leads to.
        QTest::newRow("BVNDaten1.tdbd a link to /dev/zero") << "db1Geraet"
                                                            << "BVNDaten1.tdbd"
                                                            << "ist keine gewöhnliche Datei";
        QTest::newRow("belvana.ini a link to /dev/zero") << "iniGeraet"
                                                         << "belvana.ini"
                                                         << "ist keine gewöhnliche Datei";
        QTest::newRow("belvana.ini a folder") << "iniOrdner"
                                              << "belvana.ini"
                                              << "ist keine gewöhnliche Datei";
    }
    void beschaedigteInstallationsdateien() {
        QFETCH(QString, fall);
        QFETCH(QString, datei);
        QFETCH(QString, fehler);
        CoreFixture f;
        // Each case begins with a complete, working installation, which is then closed and damaged
        // in one way. So the settings are already sealed with a password of their own.
        f.openSettings();
        DM1->tblEinst1.close();
        f.dbs->TdbDatabase1.close();
        const QString ordner = installation::installationDir();
        const QString db1 = ordner + "/BVNDaten1.tdbd", ini = ordner + "/belvana.ini";
        // Matches "leer" and "leerOhneIni"; opening with Truncate cuts the file to zero bytes.
        if (fall.startsWith("leer")) {
            QFile z(db1);
            QVERIFY(z.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        if (fall == "leerOhneIni") QVERIFY(QFile::remove(ini));
        if (fall == "binaer") {
            QByteArray muell(4096, Qt::Uninitialized);
            // The fixed seed gives the same bytes in every run, so a failure can be repeated.
            QRandomGenerator g(11);
            for (char& c : muell)
                c = char(g.bounded(256));
            QFile i(ini);
            QVERIFY(i.open(QIODevice::WriteOnly | QIODevice::Truncate));
            i.write(muell);
        }
        // Truncating alone makes the case iniLeer. The other two then write a readable ini file,
        // one with an empty password and one with a different section only.
        if (fall == "iniLeer" || fall == "passwortLeer" || fall == "passwortFehlt") {
            QFile i(ini);
            QVERIFY(i.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (fall == "passwortLeer") i.write("[Installation]\nTabellenpasswort=\n");
            if (fall == "passwortFehlt") i.write("[Hersteller]\nName=Belvana\n");
        }
        if (fall == "iniFehlt") QVERIFY(QFile::remove(ini));
        // Replaces the file by a folder or by a link to a device; the old file has to go first,
        // since neither can be created under a name in use.
        const auto ersetzen = [](const QString& pfad, bool ordner) {
            QVERIFY(QFile::remove(pfad));
            QVERIFY(ordner ? QDir().mkdir(pfad) : QFile::link("/dev/zero", pfad));
        };
        if (fall == "db1Geraet") ersetzen(db1, false);
        if (fall == "iniGeraet") ersetzen(ini, false);
        if (fall == "iniOrdner") ersetzen(ini, true);
        QDir(ordner).refresh();
        // Gives a value to compare before and after. For a link it is the target, because reading
        // through a link to /dev/zero would never reach an end; for a folder it is a fixed word.
        const auto inhalt = [](const QString& pfad) {
            const QFileInfo i(pfad);
            return i.isSymLink() ? i.symLinkTarget().toUtf8() : i.isDir() ? QByteArray("Ordner") : lies(pfad);
        };
        // Hidden and System are included so that a left-over dot file or the link to the device is
        // listed too. The list is taken after the damage, so only what the start does can change
        // it.
        const QStringList dateienVorher =
            QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const QByteArray db1Vorher = inhalt(db1), iniVorher = inhalt(ini);

        ui::testing::MessageScript msgs;
        QString gemeldet;
        try {
            // The start's first steps: the settings database, then the settings table with its password.
            f.dbs->OpenSteuerDatenbank();
            installation::oeffneEinstellungen(DM1->tblEinst1);
            QFAIL("started");
        } catch (const db::Error& e) {
            // The fault may reach the user as a box or as the text of the exception. The box
            // counts if there was one, otherwise the exception.
            gemeldet = msgs.texts().value(0, e.message());
        }
        QVERIFY2(gemeldet.contains(ordner + "/" + datei), qPrintable(gemeldet));
        QVERIFY2(gemeldet.contains(fehler), qPrintable(gemeldet));
        // A damaged file must not be explained as a lack of write permission.
        QVERIFY(!gemeldet.contains("schreiben dürfen"));
        QVERIFY(msgs.texts().size() <= 1);
        // The names in the folder and the contents of both files must be as before the attempt, so
        // a failed start neither creates nor repairs anything.
        QCOMPARE(
            QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            dateienVorher);
        QCOMPARE(inhalt(db1), db1Vorher);
        QCOMPARE(inhalt(ini), iniVorher);
        // The password alone does not write over the damaged file either.
        if (datei == "belvana.ini") {
            // tablePassword() can write belvana.ini, as the first start shows, so it is also
            // called alone: it must throw, leave the contents as they are and, for iniFehlt, not
            // create the file.
            QVERIFY_THROWS_EXCEPTION(db::Error, installation::tablePassword());
            QCOMPARE(inhalt(ini), iniVorher);
            QCOMPARE(QFileInfo::exists(ini), fall != "iniFehlt");
        }
    }
};

QTEST_MAIN(TestInstallation)
#include "test_installation.moc"
