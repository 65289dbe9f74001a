// Where the installation files live, and the table password of each installation.
#include "CoreFixture.h"
#include "platform/db/Secret.h"

#include <QSettings>
#include <QtTest>

namespace {
const QString kFruehererStandard = QString::fromUtf16(u"Kv7ÄöüßQ-x3!z");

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
    void cleanup() { qputenv("HOME", m_home); }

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
        t.mkpath("prog");
        t.mkpath("home");
        installation::setProgramDir(t.filePath("prog"));
        qputenv("HOME", t.filePath("home").toLocal8Bit());
        if (xdg == "-")
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", (xdg.startsWith("relativ") ? xdg : t.filePath(xdg)).toLocal8Bit());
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
        QString erstes;
        for (int i = 0; i < 2; ++i) {
            CoreFixture f;
            f.openSettings();
            const QString pw = gespeichertesPasswort();
            QVERIFY(pw.size() >= 32);
            QVERIFY(pw != kFruehererStandard && pw != erstes);
            erstes = pw;
            QCOMPARE(QFile::permissions(installation::iniPath()) & 0x0077, QFileDevice::Permissions());
            QCOMPARE(installation::tablePassword(), pw);
            // The settings open with it, and a secret sealed with it opens again.
            installation::oeffneEinstellungen(DM1->tblEinst1);
            const QByteArray gesiegelt = db::sealSecret("smtp-geheim", installation::tablePassword());
            QCOMPARE(db::openSecret(gesiegelt, pw), QString("smtp-geheim"));
        }
    }

    // Own password set before the first start: it is used, nothing fails.
    void eigenesPasswortVorDemErstenStart() {
        CoreFixture f;
        {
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
            ini.setValue("Hersteller/Name", "bleibt");
        }
        f.openSettings();
        DM1->tblEinst1.close();
        f.dbs->TdbDatabase1.close();
        QSettings(installation::iniPath(), QSettings::IniFormat).remove("Installation/Tabellenpasswort");
        QVERIFY(gespeichertesPasswort().isEmpty());
        if (datenbankOffen) f.dbs->OpenSteuerDatenbank();
        QCOMPARE(installation::tablePassword(), kFruehererStandard);
        QCOMPARE(gespeichertesPasswort(), kFruehererStandard);
        QCOMPARE(QSettings(installation::iniPath(), QSettings::IniFormat).value("Hersteller/Name").toString(),
                 QString("bleibt"));
        if (!datenbankOffen) f.dbs->OpenSteuerDatenbank();
        installation::oeffneEinstellungen(DM1->tblEinst1);
        QCOMPARE(DM1->tblEinst1.fieldByName("NPDaten").asString(), f.path("daten"));
    }

    // Another password than the data were sealed with: a German message naming belvana.ini.
    void falschesPasswortWirdErklaert() {
        CoreFixture f;
        f.openSettings();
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
        QVERIFY(!DM1->tblEinst1.active());
    }
};

QTEST_MAIN(TestInstallation)
#include "test_installation.moc"
