// The backup and restore dialogs driven through their buttons on real folders: the field checks, the
// messages of success and failure, and what the restore refuses.
#include "Dateibaum.h"
#include "Datenordner.h"
#include "Screenshots.h"
#include "core/schema/Catalogue.h"
#include "exchange/Backupdialog1.h"
#include "exchange/Restoredialog1.h"
#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/ui/MessageDlg.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Tail that every empty-field message carries. The rows of leereFelder_data hold only the first
// sentence, and leereFelder appends this before it compares, so a changed hint needs editing only
// here.
const QString kPfadHinweis = QStringLiteral(
    "\n\nUm Pfadeinstellungen zu ändern, wählen Sie im Menü Datei den Punkt Pfadeinstellungen");

using dateibaum::lies;
using dateibaum::schreibe;

// Data folder and backup folder for one test, both inside a temporary directory that goes away
// with the object. The member order matters: lp and backup are built from tmp, and archiv from
// backup, so each must stay below the one it uses. Tests declare it before their dialog, so the
// dialog is destroyed first.
struct Ordner {
    QTemporaryDir tmp;
    QString lp = tmp.filePath("Daten");
    QString backup = tmp.filePath("Sicherung");
    QString archiv = sicherung::SicherungsArchiv(backup, "BkUpNelv.ZIP");
    QByteArray zwei; // BVNDaten2.tdbd as made
    Ordner() {
        QDir().mkpath(lp);
        // Makes BVNDaten2.tdbd to BVNDaten6.tdbd, the number choosing both file name and schema.
        // Session and database live for one pass only, so none of these objects still exists when
        // the bytes of BVNDaten2.tdbd are read below.
        for (int n = 2; n <= 6; ++n) {
            db::Session s("Test");
            db::Database d(s, "TESTDB");
            d.setLocation(lp + QString("/BVNDaten%1.tdbd").arg(n));
            d.open();
            schema::ensure(d, n);
        }
        zwei = lies(lp + "/BVNDaten2.tdbd");
        // A file in a subfolder, so that a backup has to carry a relative path as well as the
        // databases at the top level.
        schreibe(lp + "/grd/Kunden.grd", "[Layout]");
    }
    // Works for either dialog and for their common base. The first field is the data folder and
    // the second the backup folder in both directions, so for a restore the first is where files
    // go. NPDaten is not set here; a test that needs it sets it itself.
    template <class D> void fuellen(D& d) const {
        d.cxTextEdit1->setText(lp);
        d.cxTextEdit2->setText(backup);
        d.cxTextEdit3->setText("BkUpNelv.ZIP");
        d.SicherungsBasis = lp;
        d.SicherungsArchiv = archiv;
    }
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name. Tests with folders build their own Ordner, so none depends on
// what another left behind. The MessageScript is created before the click, because it collects the
// messages that the click raises.
class TestSicherungDialoge : public QObject {
    Q_OBJECT
private slots:
    void sicherungSchreibtArchivUndSchliesst() {
        Ordner o;
        ui::testing::MessageScript msgs;
        TBackupdialog1 d;
        o.fuellen(d);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Datensicherung"));
        QCOMPARE(d.cxLabel1->text(), QString("Quellpfad für Datensicherung"));
        QCOMPARE(d.cxLabel2->text(), QString("Zielpfad für Datensicherung"));
        QCOMPARE(d.cxLabel3->text(), QString("Name der Sicherungsdatei"));
        QVERIFY(d.cxTextEdit1->isReadOnly());
        SCREENSHOT_CHECK(&d, "Backupdialog1");
        d.BtnOk1->click();
        // Comparing the whole list also proves that exactly one message appeared.
        QCOMPARE(msgs.texts(), QStringList{"\t\t\t...Datensicherung beendet...\n\n"});
        QVERIFY(msgs.shown().first().plain);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Reads the entry back out of the written archive, which shows that the name is stored
        // relative to the source folder.
        QCOMPARE(archive::readEntry(o.archiv, "grd/Kunden.grd"), QByteArray("[Layout]"));
    }

    // An empty field: its message, nothing written; the fields are checked in order.
    void leereFelder_data() {
        // The column feld counts from 1, matching the numbers in the names cxTextEdit1 to
        // cxTextEdit3.
        QTest::addColumn<bool>("ruecksicherung");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("text");
        QTest::newRow("backup source")
            << false << 1 << "...es wurde kein Datensicherungsquellpfad angegeben...";
        QTest::newRow("backup target")
            << false << 2 << "...es wurde kein Datensicherungszielpfad angegeben...";
        QTest::newRow("backup name") << false << 3
                                     << "...es wurde kein Name für die Sicherungsdatei angegeben...";
        QTest::newRow("restore target")
            << true << 1 << "...es wurde kein Datenrücksicherungsquellpfad angegeben...";
        QTest::newRow("restore source")
            << true << 2 << "...es wurde kein Datenrücksicherungszielpfad angegeben...";
        QTest::newRow("restore name")
            << true << 3 << "...es wurde kein Name für die Sicherungsdatei angegeben...";
    }
    void leereFelder() {
        QFETCH(bool, ruecksicherung);
        QFETCH(int, feld);
        QFETCH(QString, text);
        Ordner o;
        // A valid archive exists beforehand, so an empty field is the only reason left for the
        // dialog to stop.
        sicherung::RunBackup(o.lp, o.archiv);
        const QByteArray archivVorher = lies(o.archiv);
        // Makes folder and archive differ. If a backup ran in spite of the empty field, the
        // archive would change; if a restore ran, this text would be lost. The two comparisons at
        // the end catch either case.
        schreibe(o.lp + "/BVNDaten2.tdbd", "nach der Sicherung");
        ui::testing::MessageScript msgs;
        std::unique_ptr<SicherungsFenster> d;
        if (ruecksicherung)
            d = std::make_unique<TRestoredialog1>();
        else
            d = std::make_unique<TBackupdialog1>();
        o.fuellen(*d);
        QLineEdit* felder[] = {d->cxTextEdit1, d->cxTextEdit2, d->cxTextEdit3};
        // Field 3, for example, is index 2, the archive name. The other two stay filled, so the
        // message can only be about the cleared one.
        felder[feld - 1]->clear();
        d->show();
        d->BtnOk1->click();
        QCOMPARE(msgs.texts(), QStringList{text + kPfadHinweis});
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Information);
        QVERIFY(d->isVisible());
        QCOMPARE(lies(o.archiv), archivVorher);
        QCOMPARE(lies(o.lp + "/BVNDaten2.tdbd"), QByteArray("nach der Sicherung"));
    }

    void ruecksicherung() {
        Ordner o;
        // Taken while the database is still intact. The check at the end compares what
        // datenbankInhalt returns for both states, not the raw bytes of the files.
        const QByteArray inhalt = datenordner::datenbankInhalt(o.lp + "/BVNDaten2.tdbd");
        sicherung::RunBackup(o.lp, o.archiv);
        // Replaces the database with plain text, so the old content can only come back out of the
        // archive.
        schreibe(o.lp + "/BVNDaten2.tdbd", "nach der Sicherung");
        ui::testing::MessageScript msgs;
        TRestoredialog1 d;
        o.fuellen(d);
        // The test supplies these two captions itself, before the screenshot, so the picture shows
        // them and not the dialog's own defaults.
        d.cxLabel1->setText("Zielpfad für Datenrücksicherung");
        d.cxLabel2->setText("Quellpfad für Datenrücksicherung");
        d.NPDaten = o.lp;
        d.show();
        QCOMPARE(d.windowTitle(), QString("Datenrücksicherung"));
        SCREENSHOT_CHECK(&d, "Restoredialog1");
        d.BtnOk1->click();
        QCOMPARE(msgs.texts(),
                 QStringList{"\t\t\t...Datenrücksicherung beendet...\n\n\tdamit alle Daten verfügbar "
                             "sind,\n\tbitte das Programm beenden und neu starten\n"});
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(datenordner::datenbankInhalt(o.lp + "/BVNDaten2.tdbd"), inhalt);
    }

    // An archive without the databases: refused in German, naming archive and database, nothing
    // touched, the dialog stays open.
    void archivOhneDatenbanken() {
        Ordner o;
        const QString quelle = o.tmp.filePath("Quelle");
        schreibe(quelle + "/readme.txt", "nur ein Text");
        // The archive itself is readable and has one entry, so the refusal must come from the
        // missing databases and not from damage.
        sicherung::RunBackup(quelle, o.archiv);
        ui::testing::MessageScript msgs;
        TRestoredialog1 d;
        o.fuellen(d);
        d.NPDaten = o.lp;
        d.show();
        d.BtnOk1->click();
        QCOMPARE(msgs.texts(), QStringList{"Die Sicherungsdatei " + o.archiv +
                                           " enthält die Datenbank BVNDaten2.tdbd nicht.\n\nDie "
                                           "Datenrücksicherung wurde nicht ausgeführt; die Daten in " +
                                           o.lp +
                                           " sind unverändert. Wählen Sie eine vollständige "
                                           "Sicherungsdatei."});
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY(d.isVisible());
        // The database was not altered in this test, so its bytes must still equal those kept when
        // the folder was made.
        QCOMPARE(lies(o.lp + "/BVNDaten2.tdbd"), o.zwei);
        // A second database is checked too, since a restore that cleared the folder before looking
        // into the archive would have removed it.
        QVERIFY(QFile::exists(o.lp + "/BVNDaten4.tdbd"));
    }

    // An archive with a FIFO among its entries: refused before anything moves, naming archive and entry.
    void sonderdateiImArchiv() {
        Ordner o;
        // Starts from a complete backup, so the added entry is the only thing that can cause the
        // refusal.
        sicherung::RunBackup(o.lp, o.archiv);
        int fehler = 0;
        zip_t* z = zip_open(QFile::encodeName(o.archiv).constData(), 0, &fehler);
        QVERIFY(z);
        // An empty buffer is enough, as only the entry's type matters. The last zero tells libzip
        // not to free the literal. Once the entry is added, the archive owns the source.
        const zip_int64_t i = zip_file_add(z, "grd/Rohr", zip_source_buffer(z, "", 0, 0), ZIP_FL_ENC_UTF_8);
        QVERIFY(i >= 0);
        // A zip entry made on Unix keeps its file mode in the upper 16 bits of the external
        // attributes. S_IFIFO | 0644 is 0x11A4, which shifted gives 0x11A40000. ZIP_OPSYS_UNIX
        // marks the field as holding such a mode.
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFIFO | 0644) << 16);
        // libzip writes the changes to disk only on closing, so this must succeed before the
        // dialog opens the archive.
        QCOMPARE(zip_close(z), 0);
        schreibe(o.lp + "/BVNDaten2.tdbd", "nach der Sicherung");
        ui::testing::MessageScript msgs;
        TRestoredialog1 d;
        o.fuellen(d);
        d.NPDaten = o.lp;
        d.show();
        d.BtnOk1->click();
        QCOMPARE(msgs.texts(),
                 QStringList{"Die Sicherungsdatei " + o.archiv +
                             " enthält den Eintrag „grd/Rohr“, der keine gewöhnliche Datei ist, sondern ein "
                             "Gerät, eine Pipe oder ein Socket. Eine Datensicherung enthält so etwas nie.\n\n"
                             "Die Datenrücksicherung wurde nicht ausgeführt; die Daten in " +
                             o.lp + " sind unverändert. Wählen Sie eine andere Sicherungsdatei."});
        QVERIFY(d.isVisible());
        QCOMPARE(lies(o.lp + "/BVNDaten2.tdbd"), QByteArray("nach der Sicherung"));
        QVERIFY(!QFile::exists(o.lp + "/grd/Rohr"));
    }

    // Without the local database in the folder, OK does nothing and the dialog stays open.
    void ohneDatenbankdateienNichts() {
        Ordner o;
        // The archive is complete and readable; only the local database is taken away afterwards.
        sicherung::RunBackup(o.lp, o.archiv);
        QFile::remove(o.lp + "/BVNDaten2.tdbd");
        ui::testing::MessageScript msgs;
        TRestoredialog1 d;
        o.fuellen(d);
        d.show();
        d.BtnOk1->click();
        QVERIFY(msgs.texts().isEmpty());
        QVERIFY(d.isVisible());
        // The archive does contain this database, so its absence shows that nothing was unpacked.
        QVERIFY(!QFile::exists(o.lp + "/BVNDaten2.tdbd"));
    }

    // A damaged archive: which archive, and that the data are unchanged; libzip's numbers and text only in
    // the details.
    void fehlerMeldungen_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("details");
        QTest::newRow("no zip") << "text"
                                << "ErrorCode = 19";
        // Only the prefix is expected here, so the row does not depend on which number libzip
        // reports for a cut archive.
        QTest::newRow("cut short") << "halb"
                                   << "ErrorCode = ";
    }
    void fehlerMeldungen() {
        QFETCH(QString, art);
        QFETCH(QString, details);
        Ordner o;
        if (art == "text") {
            schreibe(o.archiv, "kein Archiv, nur Text, lang genug für einen Kopf");
        } else {
            sicherung::RunBackup(o.lp, o.archiv);
            QFile f(o.archiv);
            // A zip file keeps its central directory at the end. Cutting 1000 bytes to 500, for
            // instance, leaves the first entries but loses the directory needed to find them.
            QVERIFY(f.resize(f.size() / 2));
        }
        ui::testing::MessageScript msgs;
        TRestoredialog1 d;
        o.fuellen(d);
        d.show();
        d.BtnOk1->click();
        QCOMPARE(msgs.texts(),
                 QStringList{"Die Sicherungsdatei " + o.archiv +
                             " ist beschädigt und kann nicht gelesen werden.\n\nDie "
                             "Datenrücksicherung wurde nicht ausgeführt; die Daten in " +
                             o.lp + " sind unverändert. Wählen Sie eine andere Sicherungsdatei."});
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY2(msgs.shown().first().details.contains(details), qPrintable(msgs.shown().first().details));
        QVERIFY(!msgs.texts().first().contains("NativeError"));
        QVERIFY(d.isVisible());
        QCOMPARE(lies(o.lp + "/BVNDaten2.tdbd"), o.zwei);
    }

    // An archive without the e-mail log: the closing message says that BVNDaten6.tdbd stayed as it was.
    void ruecksicherungOhneEmailProtokoll() {
        Ordner o;
        const QString quelle = o.tmp.filePath("Quelle");
        // QFile::copy does not create folders, so the target has to exist before the loop. The
        // loop stops at 5, which leaves BVNDaten6.tdbd out of the archive.
        QDir().mkpath(quelle);
        for (int n = 2; n <= 5; ++n) {
            const QString name = QString("/BVNDaten%1.tdbd").arg(n);
            QVERIFY(QFile::copy(o.lp + name, quelle + name));
        }
        sicherung::RunBackup(quelle, o.archiv);
        const QByteArray sechs = lies(o.lp + "/BVNDaten6.tdbd");
        ui::testing::MessageScript msgs;
        TRestoredialog1 d;
        o.fuellen(d);
        d.NPDaten = o.lp;
        d.show();
        d.BtnOk1->click();
        // The usual closing text with the note added to the same message, not a second one. The
        // missing sixth database does not stop the restore, whereas a missing BVNDaten2.tdbd does
        // in archivOhneDatenbanken.
        QCOMPARE(
            msgs.texts(),
            QStringList{"\t\t\t...Datenrücksicherung beendet...\n\n\tdamit alle Daten verfügbar "
                        "sind,\n\tbitte das Programm beenden und neu starten\n\nDie Sicherungsdatei enthält "
                        "die Datenbank BVNDaten6.tdbd nicht. Die bisherige Datei in " +
                        o.lp + " wurde beibehalten; sie ist nicht auf dem Stand der Sicherung.\n"});
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(lies(o.lp + "/BVNDaten6.tdbd"), sechs);
    }

    void abbruchSchliesst() {
        TRestoredialog1 d;
        // Any value other than zero would do: the check for 0 at the end then proves that
        // cancelling reset it. No folders are needed, as the fields play no part.
        d.Tag = 5;
        d.show();
        d.BtnAbr1->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.Tag, 0);
    }
};

// Supplies main with the application object that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSicherungDialoge)
#include "test_sicherung_dialoge.moc"
