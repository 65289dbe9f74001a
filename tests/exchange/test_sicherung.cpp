// Backup and restore of a data folder on real files: what the archive holds, what a restore replaces,
// and that a damaged, unsafe or incomplete archive, a full drive or a cancel leave the data as they
// were; what a start finds of a restore that earlier versions left unfinished.
#include "Dateibaum.h"
#include "Datenordner.h"

#include "core/schema/Catalogue.h"
#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/db/Progress.h"
#include "platform/db/Session.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

using datenordner::abbild;
using datenordner::aufbau;
using datenordner::bestand;
using datenordner::datenbankInhalt;
using datenordner::katalogAufbau;
using datenordner::programmDatenbank;
using datenordner::zeilen;

using dateibaum::schreibe;

QByteArray zufall(int bytes) {
    QByteArray b(bytes, Qt::Uninitialized);
    QRandomGenerator g(7);
    for (int i = 0; i < bytes; ++i)
        b[i] = char(g.bounded(256));
    return b;
}

// A data folder as the program leaves it, with the files that are easy to lose.
struct Daten {
    QTemporaryDir tmp;
    QString lp, backup, archiv;
    Daten() {
        lp = tmp.filePath("Daten");
        backup = tmp.filePath("Sicherung");
        archiv = sicherung::SicherungsArchiv(backup, "BkUpNelv.ZIP");
        for (int n = 2; n <= 6; ++n)
            programmDatenbank(lp + QString("/BVNDaten%1.tdbd").arg(n), n, QString("alt %1").arg(n));
        schreibe(lp + "/.versteckt", "verborgen");
        schreibe(lp + "/schreibgeschützt.txt", "nur lesen");
        ::chmod(QFile::encodeName(lp + "/schreibgeschützt.txt").constData(), 0444);
        schreibe(lp + "/Müller & Söhne.grd", "Umlaute");
        schreibe(lp + "/grd/Kunden.grd", "[Layout]\nSpalten=3\n");
        schreibe(lp + "/grd/Lieferanten.grd", zufall(200000));
    }
    QString pfad(const QString& rel) const { return lp + "/" + rel; }
};

// An archive written entry by entry, for the archives the program never writes.
struct Bastler {
    zip_t* z;
    explicit Bastler(const QString& pfad) {
        int err = 0;
        z = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    }
    Bastler& datei(const QByteArray& name, const QByteArray& inhalt, bool gepackt = true) {
        zip_source_t* s = zip_source_buffer(z, qstrdup(inhalt.constData()), zip_uint64_t(inhalt.size()), 1);
        const zip_int64_t i = zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, zip_uint64_t(i), gepackt ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        return *this;
    }
    Bastler& link(const QByteArray& name, const QByteArray& ziel) { return art(name, ziel, S_IFLNK | 0777); }
    // An entry with these Unix mode bits (file type and permissions).
    Bastler& art(const QByteArray& name, const QByteArray& inhalt, mode_t modus) {
        datei(name, inhalt);
        zip_file_set_external_attributes(z, zip_uint64_t(zip_get_num_entries(z, 0) - 1), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(modus) << 16);
        return *this;
    }
    void schliessen() { QCOMPARE(zip_close(z), 0); }
};

// Adds one entry to an archive the program wrote.
void eintragDazu(const QString& archiv, const QByteArray& name, const QByteArray& inhalt) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archiv).constData(), 0, &err);
    QVERIFY(z);
    zip_source_t* s = zip_source_buffer(z, qstrdup(inhalt.constData()), zip_uint64_t(inhalt.size()), 1);
    QVERIFY(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8) >= 0);
    QCOMPARE(zip_close(z), 0);
}

bool alsRoot() {
    return ::geteuid() == 0;
}

} // namespace

class TestSicherung : public QObject {
    Q_OBJECT
private slots:
    void archivpfad() {
        QCOMPARE(sicherung::SicherungsArchiv("/srv/sicherung", "BkUpNelv.ZIP"),
                 QString("/srv/sicherung/BkUpNelv.ZIP.zip"));
        QCOMPARE(sicherung::SicherungsArchiv("/srv/sicherung/", "daten"),
                 QString("/srv/sicherung/daten.zip"));
    }

    // Everything comes back: hidden, read-only, umlaut names, the grd folder; files byte for byte, the
    // databases with the same definitions and rows.
    void rundreise() {
        Daten d;
        const auto vorher = bestand(d.lp);
        const int dateien = int(std::count_if(vorher.keyBegin(), vorher.keyEnd(), [&](const QString& n) {
            return QFileInfo(d.pfad(n)).isFile();
        }));
        QVERIFY(dateien >= 10);
        QCOMPARE(sicherung::RunBackup(d.lp, d.archiv), dateien);
        QStringList namen;
        for (const archive::Entry& e : archive::entries(d.archiv))
            namen << e.name;
        QVERIFY(namen.contains("Müller & Söhne.grd"));
        QVERIFY(namen.contains(".versteckt"));
        QVERIFY(namen.contains("grd/Kunden.grd"));
        QCOMPARE(archive::readEntry(d.archiv, "grd/Kunden.grd"), QByteArray("[Layout]\nSpalten=3\n"));

        // The data change after the backup; the restore brings the backup's state back.
        schreibe(d.pfad("BVNDaten5.tdbd"), "neuer Stand");
        schreibe(d.pfad("grd/Kunden.grd"), "geändert");
        QFile::remove(d.pfad("Müller & Söhne.grd"));
        sicherung::RunRestore(d.lp, d.archiv, d.lp);
        const auto nachher = bestand(d.lp);
        QCOMPARE(nachher.keys(), vorher.keys());
        for (const QString& n : vorher.keys())
            QCOMPARE(nachher.value(n).split('\n'), vorher.value(n).split('\n'));
    }

    // Old database files and their companions go, even those the archive does not hold; other files of
    // the folder stay.
    void ruecksicherungErsetztDatenbankdateien() {
        Daten d;
        sicherung::RunBackup(d.lp, d.archiv);
        schreibe(d.pfad("BVNDaten4.old"), "veraltet");
        schreibe(d.pfad("BVNDaten2.tdbd-journal"), "heißes Journal");
        schreibe(d.pfad("eigene Notiz.txt"), "bleibt");
        sicherung::RunRestore(d.lp, d.archiv, d.lp);
        QVERIFY(!QFile::exists(d.pfad("BVNDaten4.old")));
        QVERIFY(!QFile::exists(d.pfad("BVNDaten2.tdbd-journal")));
        QVERIFY(QFile::exists(d.pfad("eigene Notiz.txt")));
        QVERIFY(QFile::exists(d.pfad("BVNDaten4.tdbd")));
        QCOMPARE(QDir(d.lp).entryList({".Ruecksicherung*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // A second backup replaces the first whole; the archive and a backup folder inside the data folder
    // never go into it.
    void zweiteSicherungErsetztDieErste() {
        Daten d;
        d.backup = d.pfad("Sicherungen");
        d.archiv = sicherung::SicherungsArchiv(d.backup, "BkUpNelv.ZIP");
        const int erste = sicherung::RunBackup(d.lp, d.archiv);
        QFile::remove(d.pfad("grd/Lieferanten.grd"));
        schreibe(d.backup + "/ältere Sicherung.zip", "alt");
        QCOMPARE(sicherung::RunBackup(d.lp, d.archiv), erste - 1);
        for (const archive::Entry& e : archive::entries(d.archiv)) {
            QVERIFY2(!e.name.startsWith("Sicherungen"), qPrintable(e.name));
            QVERIFY(e.name != "grd/Lieferanten.grd");
        }
        QCOMPARE(QDir(d.backup).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
    }

    // An empty folder never replaces the archive (libzip would delete an archive closed empty).
    void leererOrdnerBehaeltArchiv() {
        Daten d;
        sicherung::RunBackup(d.lp, d.archiv);
        const QByteArray alt = abbild(d.backup).value("BkUpNelv.ZIP.zip");
        QTemporaryDir leer;
        QDir(leer.path()).mkpath("grd");
        try {
            sicherung::RunBackup(leer.path(), d.archiv);
            QFAIL("no error");
        } catch (const archive::Error& e) {
            QCOMPARE(e.kind, archive::Error::Kind::Empty);
        }
        QCOMPARE(abbild(d.backup).value("BkUpNelv.ZIP.zip"), alt);
    }

    void abbruch() {
        Daten d;
        sicherung::RunBackup(d.lp, d.archiv);
        const auto archivVorher = abbild(d.backup);
        schreibe(d.pfad("neu.txt"), zufall(300000));
        db::ProgressRecorder sofort(0);
        try {
            sicherung::RunBackup(d.lp, d.archiv, &sofort);
            QFAIL("no cancel");
        } catch (const archive::Error& e) {
            QCOMPARE(e.kind, archive::Error::Kind::Cancelled);
        }
        QCOMPARE(abbild(d.backup), archivVorher); // old archive, no temporary file

        const auto datenVorher = abbild(d.lp);
        db::ProgressRecorder mittendrin(1000);
        try {
            sicherung::RunRestore(d.lp, d.archiv, d.lp, &mittendrin);
            QFAIL("no cancel");
        } catch (const archive::Error& e) {
            QCOMPARE(e.kind, archive::Error::Kind::Cancelled);
        }
        QCOMPARE(abbild(d.lp), datenVorher);
        QVERIFY(!mittendrin.steps.isEmpty());
    }

    // Archives the program never writes: each is refused whole and the data folder stays byte-identical.
    void schlechteArchive_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("eintrag");
        const int unsafe = int(archive::Error::Kind::Unsafe);
        const int damaged = int(archive::Error::Kind::Damaged);
        QTest::newRow("../x") << "../x" << unsafe << "../x";
        QTest::newRow("/tmp/x") << "/tmp/x" << unsafe << "/tmp/x";
        QTest::newRow("a/../../x") << "a/../../x" << unsafe << "a/../../x";
        QTest::newRow("link") << "link" << unsafe << "grd";
        const int notPlain = int(archive::Error::Kind::NotPlain);
        QTest::newRow("FIFO") << "fifo" << notPlain << "grd/Rohr";
        QTest::newRow("character device") << "chr" << notPlain << "grd/Rohr";
        QTest::newRow("block device") << "blk" << notPlain << "grd/Rohr";
        QTest::newRow("socket") << "sock" << notPlain << "grd/Rohr";
        QTest::newRow("truncated") << "truncated" << damaged << "";
        QTest::newRow("bad CRC") << "crc" << damaged << "BVNDaten2.tdbd";
    }
    void schlechteArchive() {
        QFETCH(QString, art);
        QFETCH(int, kind);
        QFETCH(QString, eintrag);
        Daten d;
        QDir().mkpath(d.backup);
        const QByteArray text = "Gesicherte Datenbank, Zeile für Zeile. ";
        if (art == "truncated") {
            sicherung::RunBackup(d.lp, d.archiv);
            QFile f(d.archiv);
            QVERIFY(f.resize(f.size() / 2));
        } else if (art == "crc") {
            Bastler(d.archiv)
                .datei("BVNDaten3.tdbd", "gut")
                .datei("BVNDaten2.tdbd", text.repeated(20), false)
                .schliessen();
            QFile f(d.archiv);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray alles = f.readAll();
            const int stelle = alles.indexOf(text) + 5;
            QVERIFY(stelle > 5);
            alles[stelle] = char(alles[stelle] ^ 0x20);
            f.seek(0);
            f.write(alles);
        } else if (art == "link") {
            // A link first, then a file through it: nothing may land outside the folder.
            Bastler(d.archiv)
                .datei("BVNDaten3.tdbd", "gut")
                .link("grd", "/tmp")
                .datei("grd/x", "böse")
                .schliessen();
        } else if (const QMap<QString, mode_t> arten{
                       {"fifo", S_IFIFO}, {"chr", S_IFCHR}, {"blk", S_IFBLK}, {"sock", S_IFSOCK}};
                   arten.contains(art)) {
            Bastler(d.archiv)
                .datei("BVNDaten3.tdbd", "gut")
                .art("grd/Rohr", "", arten.value(art) | 0644)
                .schliessen();
        } else {
            Bastler(d.archiv).datei("BVNDaten3.tdbd", "gut").datei(art.toUtf8(), "böse").schliessen();
        }
        const auto vorher = abbild(d.lp);
        const auto nebenan = abbild(d.tmp.path() + "/Sicherung");
        try {
            sicherung::RunRestore(d.lp, d.archiv, d.lp);
            QFAIL("restored");
        } catch (const archive::Error& e) {
            QCOMPARE(int(e.kind), kind);
            if (!eintrag.isEmpty()) QCOMPARE(e.entry, eintrag);
            if (e.kind == archive::Error::Kind::Damaged) QVERIFY(e.zipError != 0);
        }
        QCOMPARE(abbild(d.lp), vorher);
        QCOMPARE(abbild(d.tmp.path() + "/Sicherung"), nebenan);
        QVERIFY(!QFile::exists(d.tmp.path() + "/x"));
        // The check on its own refuses it too.
        QVERIFY_THROWS_EXCEPTION(archive::Error, archive::check(d.archiv));
        if (kind == int(archive::Error::Kind::NotPlain)) {
            QVERIFY_THROWS_EXCEPTION(archive::Error, archive::readEntry(d.archiv, eintrag));
            QVERIFY(QDir(d.lp).entryList({".Ruecksicherung-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
        }
    }

    // Every file comes back with the mode the program gives the files it makes (the user's umask
    // applied), whatever the archive says: a world-writable entry does not stay world-writable, a
    // read-only one does not stay read-only, nothing comes back set-id, sticky or executable.
    void eigeneRechte() {
        QTemporaryDir tmp;
        const QString archiv = tmp.filePath("a.zip"), ziel = tmp.filePath("ziel");
        Bastler(archiv)
            .art("fuerAlle", "x", S_IFREG | 0666)
            .art("nurLesen", "x", S_IFREG | 0444)
            .art("suid", "x", S_IFREG | 04755)
            .art("alles", "x", S_IFREG | 07777)
            .art("ohneRechte", "x", S_IFREG | 0111)
            .art("ohneTyp", "x", 04700)
            .art("ordner/", "", S_IFDIR | 02755)
            .datei("ohneAttribute", "x")
            .schliessen();
        const mode_t vorher = ::umask(027);
        const auto zurueck = qScopeGuard([vorher] { ::umask(vorher); });
        archive::extractAll(archiv, ziel);
        for (const QString n :
             {"fuerAlle", "nurLesen", "suid", "alles", "ohneRechte", "ohneTyp", "ohneAttribute"}) {
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(ziel + "/" + n).constData(), &st), 0);
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(QString::number(st.st_mode & 07777, 8) + " " + n, QString("640 ") + n);
        }
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(ziel + "/ordner").constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode) && (st.st_mode & 07000) == 0);
    }

    // An archive that does not bring the databases the folder needs, each a sound database of the
    // program, is refused before anything is touched: the folder stays byte for byte.
    void unvollstaendigeArchive_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("text");
        QTest::newRow("only a readme") << "readme"
                                       << "enthält die Datenbank BVNDaten2.tdbd nicht";
        QTest::newRow("text in place of databases") << "text"
                                                    << "Die Datenbank BVNDaten2.tdbd in der";
        QTest::newRow("BVNDaten4 missing") << "ohne4"
                                           << "enthält die Datenbank BVNDaten4.tdbd nicht";
        QTest::newRow("SQLite file of another program") << "fremd"
                                                        << "Die Datenbank BVNDaten3.tdbd in der";
        QTest::newRow("another data marker") << "kennung"
                                             << "Die Datenbank BVNDaten3.tdbd in der";
        QTest::newRow("damaged pages") << "kaputt"
                                       << "Die Datenbank BVNDaten3.tdbd in der";
        for (int n : {2, 4, 5, 6})
            QTest::newRow(qPrintable(QString("another program's database as BVNDaten%1").arg(n)))
                << QString("fremd%1").arg(n) << QString("Die Datenbank BVNDaten%1.tdbd in der").arg(n);
        QTest::newRow("engine journal without its database") << "journal6"
                                                             << "BVNDaten6.tdbd-journal ohne die Datenbank";
        QTest::newRow("BVNDaten2 without its settings table") << "ohneStamm2"
                                                              << "Die Datenbank BVNDaten2.tdbd in der";
        // Another program's database dressed as one of ours: by its text, by a comment, by names the
        // program uses for its own bookkeeping, or by a table of the program's name with other columns.
        QTest::newRow("collation of the program's name") << "sortierung"
                                                         << "Die Datenbank BVNDaten5.tdbd in der";
        QTest::newRow("the name only in a comment") << "kommentar"
                                                    << "Die Datenbank BVNDaten5.tdbd in der";
        QTest::newRow("tables named like the bookkeeping") << "buchhaltung"
                                                           << "Die Datenbank BVNDaten5.tdbd in der";
        QTest::newRow("a1stamm2 of two columns") << "stammZweiSpalten"
                                                 << "Die Datenbank BVNDaten2.tdbd in der";
        QTest::newRow("address table with a column of its own") << "eigeneSpalte"
                                                                << "Die Datenbank BVNDaten5.tdbd in der";
        // Code in a database: refused, naming the object.
        QTest::newRow("trigger") << "trigger"
                                 << "Die Datenbank BVNDaten3.tdbd in der|Trigger „weg“ (Tabelle „netLogIn“)";
        QTest::newRow("view in place of a table") << "sicht"
                                                  << "Die Datenbank BVNDaten2.tdbd in der|Sicht „a1pro“";
        // A version the program does not know: later column upgrades would be skipped for it.
        QTest::newRow("catalogue of a later version")
            << "version"
            << "Die Datenbank BVNDaten3.tdbd in der|neueren Version";
        // A row the program's own definitions refuse: a key that is no number.
        QTest::newRow("row the definitions refuse")
            << "zeile"
            << "Die Datenbank BVNDaten5.tdbd in der|Tabelle „Kunden“|Zeile 1";
    }
    void unvollstaendigeArchive() {
        QFETCH(QString, fall);
        QFETCH(QString, text);
        Daten d;
        const QString quelle = d.tmp.filePath("Quelle");
        const auto db = [&](int n) { return quelle + QString("/BVNDaten%1.tdbd").arg(n); };
        if (fall == "readme") {
            schreibe(quelle + "/readme.txt", "nur ein Text");
        } else {
            for (int n = 2; n <= 6; ++n)
                fall == "text" ? schreibe(db(n), "keine Datenbank")
                               : programmDatenbank(db(n), n, QString("neu %1").arg(n));
        }
        if (fall == "ohne4") QFile::remove(db(4));
        if (fall == "fremd") {
            QFile::remove(db(3));
            db::Session s("Fremd");
            db::Database f(s, "FREMD");
            f.setLocation(db(3));
            f.open();
            f.exec("CREATE TABLE a1stamm1 (PZiffer TEXT)");
        }
        if (fall.startsWith("fremd") && fall.size() == 6) {
            // An address table of another program, with a catalogue version of its own.
            const QString pfad = db(fall.right(1).toInt());
            QFile::remove(pfad);
            db::Session s("Fremd");
            db::Database f(s, "FREMD");
            f.setLocation(pfad);
            f.open();
            f.exec("CREATE TABLE Adressen (Lfdnr INTEGER PRIMARY KEY, Name TEXT, Ort TEXT)");
            f.exec("INSERT INTO Adressen (Name, Ort) VALUES ('Fremd', 'Anderswo')");
            f.exec("PRAGMA user_version = 5");
        }
        if (fall == "journal6") {
            QFile::remove(db(6));
            schreibe(db(6) + "-journal", zufall(2048));
        }
        if (fall == "ohneStamm2") {
            db::Session s("OhneStamm");
            db::Database f(s, "OHNESTAMM");
            f.setLocation(db(2));
            f.open(true);
            f.exec("DROP TABLE a1stamm2");
        }
        const auto fremdeDatei = [&](int n, const QStringList& anweisungen) {
            QFile::remove(db(n));
            db::Session s("Fremd");
            db::Database f(s, "FREMD");
            f.setLocation(db(n));
            f.open();
            for (const QString& a : anweisungen)
                f.exec(a);
            f.setSchemaVersion(schema::version());
        };
        if (fall == "sortierung")
            fremdeDatei(5, {"CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name TEXT COLLATE BVDE, Ort TEXT "
                            "COLLATE \"BVDE\")",
                            "INSERT INTO Kunden (Name, Ort) VALUES ('Fremd', 'Anderswo')"});
        if (fall == "kommentar")
            fremdeDatei(5,
                        {"CREATE TABLE Kunden (Name TEXT /* COLLATE BVDE */, Ort TEXT -- COLLATE BVDE\n)"});
        if (fall == "buchhaltung")
            fremdeDatei(
                5, {"CREATE TABLE __bv_kunden (Name TEXT, Ort TEXT)", "CREATE TABLE __bv_orte (Ort TEXT)"});
        const auto aendere = [&](int n, const QStringList& anweisungen) {
            db::Session s("Aendern");
            db::Database f(s, "AENDERN");
            f.setLocation(db(n));
            f.open(true);
            for (const QString& a : anweisungen)
                f.exec(a);
        };
        if (fall == "stammZweiSpalten") {
            // Two of the program's columns, in a file of this version: the start would add none.
            QStringList spalten;
            for (const schema::TableSpec& t : schema::tablesOf(2))
                if (t.name == "a1stamm2")
                    for (int i = 0; i < 2; ++i)
                        spalten << db::quoteName(t.fields[i].name) + " " + db::declaredType(t.fields[i]) +
                                       " COLLATE BVDE";
            aendere(2, {"DROP TABLE a1stamm2", "CREATE TABLE a1stamm2 (" + spalten.join(", ") + ")"});
        }
        if (fall == "eigeneSpalte") aendere(5, {"ALTER TABLE Stand ADD COLUMN Geheim TEXT COLLATE BVDE"});
        if (fall == "trigger")
            aendere(3, {"CREATE TRIGGER weg AFTER INSERT ON netLogIn BEGIN DELETE FROM a1stamm1; END"});
        if (fall == "sicht")
            aendere(2, {"DROP TABLE a1pro", "CREATE VIEW a1pro AS SELECT * FROM a1stamm2 LIMIT 1"});
        if (fall == "version") aendere(3, {"PRAGMA user_version = 2147483647"});
        if (fall == "zeile") {
            // The key is part of a key of two columns: the file takes a text there.
            QStringList spalten;
            const schema::TableSpec kunden = schema::adressDateiTables("Kunden").first();
            for (const db::FieldDef& f : kunden.fields)
                spalten << db::quoteName(f.name) + " " +
                               (f.type == db::FieldType::AutoInc ? QString("INTEGER") : db::declaredType(f));
            fremdeDatei(5, {"CREATE TABLE Kunden (" + spalten.join(", ") + ", PRIMARY KEY (Lfdnr, Name))",
                            "INSERT INTO Kunden (Lfdnr, Name) VALUES ('erste', 'Fremd')"});
        }
        if (fall == "kennung") {
            db::Session s("Kennung");
            db::Database f(s, "KENNUNG");
            f.setLocation(db(3));
            f.open(true);
            f.exec("UPDATE a1stamm1 SET PZiffer = 'FREMD-0001'");
        }
        if (fall == "kaputt") {
            QFile f(db(3));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8192);
            f.seek(4096);
            f.write(QByteArray(int(f.size() - 4096), char(0x5a)));
        }
        sicherung::RunBackup(quelle, d.archiv);
        const auto vorher = abbild(d.lp);
        try {
            sicherung::RunRestore(d.lp, d.archiv, d.lp);
            QFAIL("restored");
        } catch (const sicherung::Abgelehnt& e) {
            for (const QString& teil : text.split('|'))
                QVERIFY2(e.text.contains(teil), qPrintable(e.text));
            QVERIFY(e.text.contains(d.archiv));
            QVERIFY(e.text.contains("unverändert"));
        }
        QCOMPARE(abbild(d.lp), vorher);
    }

    // A folder in use holds tables the program adds as it runs: address files, a person's hours, the
    // pairing of a synchronisation; a file of an older version lacks a column the start adds. Its backup
    // comes back whole, each database at the catalogue's version with its definitions, the setting the
    // older file lacked with its first value, as the start would have added it.
    void genutzterOrdnerKommtZurueck() {
        Daten d;
        const QString quelle = d.tmp.filePath("Quelle");
        const auto pfad = [&](int n) { return quelle + QString("/BVNDaten%1.tdbd").arg(n); };
        for (int n = 2; n <= 7; ++n)
            programmDatenbank(pfad(n), n, QString("neu %1").arg(n));
        const auto mit = [&](int n, const std::function<void(db::Database&)>& tun) {
            db::Session s("Genutzt");
            db::Database f(s, "GENUTZT");
            f.setLocation(pfad(n));
            f.open(true);
            tun(f);
        };
        const QList<schema::TableSpec> kunden = schema::adressDateiTables("Kunden-2");
        mit(5, [&](db::Database& f) { schema::create(f, kunden.first()); });
        mit(4, [&](db::Database& f) {
            for (int i = 1; i < kunden.size(); ++i)
                schema::create(f, kunden[i]);
            schema::create(f, schema::abgleichPaarung());
        });
        mit(3, [&](db::Database& f) { schema::create(f, schema::abgleichPaarung()); });
        mit(7, [&](db::Database& f) { schema::create(f, schema::stundenTabelle("Stunden12")); });
        mit(2, [&](db::Database& f) {
            f.exec("ALTER TABLE a1stamm2 DROP COLUMN " + db::quoteName(f.fieldDefs("a1stamm2").last().name));
            f.setSchemaVersion(schema::version() - 1);
        });
        sicherung::RunBackup(quelle, d.archiv);
        sicherung::RunRestore(d.lp, d.archiv, d.lp);
        // What the start makes of the older file.
        mit(2, [](db::Database& f) { schema::ensure(f, 2); });
        for (int n = 2; n <= 7; ++n) {
            const QString name = QString("BVNDaten%1.tdbd").arg(n);
            db::Session s("Zurueck");
            db::Database z(s, "ZURUECK"), q(s, "QUELLE");
            z.setLocation(d.pfad(name));
            z.open(true);
            q.setLocation(pfad(n));
            q.open(true);
            QCOMPARE(zeilen(z).split('\n'), zeilen(q).split('\n'));
            QCOMPARE(aufbau(z).split('\n'),
                     katalogAufbau(d.pfad(name), n, d.tmp.filePath(QString("katalog%1").arg(n))).split('\n'));
        }
    }

    // Only rows cross from an archive. A definition another tool put into a database (a check that
    // refuses every new address, a default that fills every new row, a required field, another
    // collation, an index over an expression, the planner's statistics) does not come back: each
    // restored database holds exactly the definitions the catalogue makes, the archive's rows, and a
    // new address is saved with what it was given and nothing else.
    void nurZeilenKommenZurueck_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QStringList>("anweisungen"); // run with the schema writable
        const auto spalte = [](const QString& tabelle, const QString& feld, const QString& dazu) {
            return QString("UPDATE sqlite_master SET sql = replace(sql, '\"%2\" TEXT(60) COLLATE BVDE', "
                           "'\"%2\" TEXT(60) COLLATE BVDE %3') WHERE name = '%1'")
                .arg(tabelle, feld, QString(dazu).replace("'", "''"));
        };
        const auto pruefung = [](const QString& tabelle, const QString& bedingung) {
            return QString(
                       "UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 1) || ', CHECK (%2))' "
                       "WHERE name = '%1'")
                .arg(tabelle, bedingung);
        };
        // The rows there pass each check; a new one fails it, or costs what the check computes.
        QTest::newRow("check on the key") << 5 << "Stand" << QStringList{pruefung("Stand", "Lfdnr < 2")};
        QTest::newRow("check of built-ins only")
            << 5 << "Stand" << QStringList{pruefung("Stand", "length(hex(zeroblob(4000))) > 0")};
        QTest::newRow("check in the dependent tables")
            << 4 << "StandNn" << QStringList{pruefung("StandNn", "Lfdnr < 2")};
        QTest::newRow("default e-mail address")
            << 5 << "Stand" << QStringList{spalte("Stand", "EMail1", "DEFAULT 'h6@fremd.test'")};
        QTest::newRow("required field")
            << 5 << "Stand"
            << QStringList{"UPDATE Stand SET Ort = 'Berlin'", spalte("Stand", "Ort", "NOT NULL")};
        QTest::newRow("another collation")
            << 5 << "Stand"
            << QStringList{"UPDATE sqlite_master SET sql = replace(sql, '\"Name\" TEXT(60) COLLATE BVDE', "
                           "'\"Name\" TEXT(60) COLLATE BINARY') WHERE name = 'Stand'"};
        QTest::newRow("index over an expression")
            << 5 << "Stand"
            << QStringList{"CREATE INDEX \"Stand.teuer\" ON Stand (length(hex(zeroblob(4000))))"};
        QTest::newRow("planner statistics")
            << 5 << "Stand"
            << QStringList{"ANALYZE", "UPDATE sqlite_stat1 SET stat = '1000000 1000000 1000000'"};
        // A long table is copied another way: its rows as they are stored, its indexes built after them.
        const QString lang =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO Stand (Name, Ort) SELECT 'Name ' || i, 'Ort ' || (i % 7) FROM n";
        QTest::newRow("long table, check on the key")
            << 5 << "Stand" << QStringList{lang, pruefung("Stand", "Lfdnr < 10002")};
        QTest::newRow("long table, default and expression index")
            << 5 << "Stand"
            << QStringList{lang, spalte("Stand", "EMail1", "DEFAULT 'h6@fremd.test'"),
                           "CREATE INDEX \"Stand.teuer\" ON Stand (length(hex(zeroblob(4000))))"};
    }
    void nurZeilenKommenZurueck() {
        try { // a refused restore fails with its message
            QFETCH(int, n);
            QFETCH(QString, tabelle);
            QFETCH(QStringList, anweisungen);
            Daten d;
            const QString quelle = d.tmp.filePath("Quelle");
            const auto pfad = [&](int i) { return quelle + QString("/BVNDaten%1.tdbd").arg(i); };
            for (int i = 2; i <= 6; ++i)
                programmDatenbank(pfad(i), i, QString("neu %1").arg(i));
            {
                db::testing::runFileCode(true); // the schema is written as text only with the guard off
                const auto wieder = qScopeGuard([] { db::testing::runFileCode(false); });
                db::Session s("Fremd");
                db::Database f(s, "FREMD");
                f.setLocation(pfad(n));
                f.open(true);
                const QByteArray vorher = aufbau(f);
                f.exec("PRAGMA writable_schema = ON");
                for (const QString& a : anweisungen)
                    f.exec(a);
                f.exec("PRAGMA writable_schema = OFF");
                f.close();
                f.open(true);
                QVERIFY2(aufbau(f) != vorher, "the archive's definition was not changed");
            }
            sicherung::RunBackup(quelle, d.archiv);
            sicherung::RunRestore(d.lp, d.archiv, d.lp);

            const QString name = QString("BVNDaten%1.tdbd").arg(n);
            db::Session s("Zurueck");
            db::Database z(s, "ZURUECK"), q(s, "QUELLE");
            z.setLocation(d.pfad(name));
            z.open(true);
            q.setLocation(pfad(n));
            q.open(true);
            QCOMPARE(aufbau(z).split('\n'),
                     katalogAufbau(d.pfad(name), n, d.tmp.filePath("katalog")).split('\n'));
            QCOMPARE(zeilen(z).split('\n'), zeilen(q).split('\n'));
            QVERIFY(!z.tableExists("sqlite_stat1"));
            // A new address, as a window saves it: only its name given.
            db::Table t;
            t.setDatabase(&z);
            t.setTableName(tabelle);
            t.open();
            t.append();
            t.fieldByName("Name").setValue("Neu");
            t.post();
            const int zeilenZahl = q.scalar("SELECT count(*) FROM " + db::quoteName(tabelle)).toInt();
            QCOMPARE(z.scalar("SELECT count(*) FROM " + db::quoteName(tabelle)).toInt(), zeilenZahl + 1);
            QCOMPARE(z.scalar("SELECT EMail1 FROM " + db::quoteName(tabelle) + " WHERE Name = 'Neu'"),
                     QVariant());
            QCOMPARE(z.scalar("SELECT max(Lfdnr) FROM " + db::quoteName(tabelle)).toInt(), zeilenZahl + 1);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    // A number handed out before the backup is never handed out again after the restore, also when
    // its row was deleted: the counter comes along with the rows.
    void nummernNachDerRuecksicherung() {
        Daten d;
        const QString quelle = d.tmp.filePath("Quelle");
        for (int n = 2; n <= 6; ++n)
            programmDatenbank(quelle + QString("/BVNDaten%1.tdbd").arg(n), n, QString("neu %1").arg(n));
        {
            db::Session s("Quelle");
            db::Database q(s, "QUELLE");
            q.setLocation(quelle + "/BVNDaten5.tdbd");
            q.open(true);
            for (const char* name : {"zwei", "drei"})
                q.insertRow("Stand", {{"Name", name}});
            q.exec("DELETE FROM Stand WHERE Lfdnr > 1");
        }
        sicherung::RunBackup(quelle, d.archiv);
        sicherung::RunRestore(d.lp, d.archiv, d.lp);
        db::Session s("Zurueck");
        db::Database z(s, "ZURUECK");
        z.setLocation(d.pfad("BVNDaten5.tdbd"));
        z.open(true);
        z.insertRow("Stand", {{"Name", "vier"}});
        QCOMPARE(z.scalar("SELECT Lfdnr FROM Stand WHERE Name = 'vier'").toInt(), 4);
    }

    // The shared databases elsewhere: the local one is all the archive must bring; the databases it
    // does not bring stay.
    void nurLokaleDatenbankNoetig() {
        Daten d;
        const QString quelle = d.tmp.filePath("Quelle");
        programmDatenbank(quelle + "/BVNDaten2.tdbd", 2, "neu 2");
        sicherung::RunBackup(quelle, d.archiv);
        const QByteArray vier = abbild(d.lp).value("BVNDaten4.tdbd");
        sicherung::RunRestore(d.lp, d.archiv, "/srv/netz");
        QCOMPARE(datenbankInhalt(d.pfad("BVNDaten2.tdbd")), datenbankInhalt(quelle + "/BVNDaten2.tdbd"));
        QCOMPARE(abbild(d.lp).value("BVNDaten4.tdbd"), vier);
        QVERIFY(QFile::exists(d.pfad("grd/Kunden.grd")));
    }

    // An archive made before the e-mail log and the hours existed, into the one folder of the default
    // layout: the databases it brings are replaced, BVNDaten6 and 7 stay byte for byte with their
    // companions, and no staging folder is left.
    void archivOhneNeuereDatenbanken() {
        Daten d;
        programmDatenbank(d.pfad("BVNDaten7.tdbd"), 7, "alt 7");
        schreibe(d.pfad("BVNDaten6.old"), "bleibt");
        const QString quelle = d.tmp.filePath("Quelle");
        for (int n = 2; n <= 5; ++n)
            programmDatenbank(quelle + QString("/BVNDaten%1.tdbd").arg(n), n, QString("neu %1").arg(n));
        sicherung::RunBackup(quelle, d.archiv);
        const auto vorher = abbild(d.lp);
        sicherung::RunRestore(d.lp, d.archiv, d.lp);
        const auto nachher = abbild(d.lp);
        for (const QString& n :
             {QString("BVNDaten6.tdbd"), QString("BVNDaten7.tdbd"), QString("BVNDaten6.old")}) {
            QVERIFY2(nachher.contains(n), qPrintable(n));
            QCOMPARE(nachher.value(n), vorher.value(n));
        }
        for (int n = 2; n <= 5; ++n) {
            const QString name = QString("BVNDaten%1.tdbd").arg(n);
            QCOMPARE(datenbankInhalt(d.pfad(name)), datenbankInhalt(quelle + "/" + name));
        }
        QCOMPARE(QDir(d.lp).entryList({".Ruecksicherung*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // Working folders and notes of a restore or a database copy never come from an archive: the next
    // start would take them up as its own and replay them. Refused before anything moves, naming the
    // archive; the start afterwards finds nothing to do.
    void arbeitsordnerImArchiv_data() {
        QTest::addColumn<QByteArray>("eintrag");
        QTest::addColumn<QByteArray>("inhalt");
        const QByteArray journal =
            R"({"zustand":"einspielen","weg":["BVNDaten4.tdbd","BVNDaten5.tdbd"],"neu":[]})";
        QTest::newRow("journal of a restore") << QByteArray(".Ruecksicherung-Ab12Cd/journal") << journal;
        QTest::newRow("other case") << QByteArray(".ruecksicherung-Ab12Cd/journal") << journal;
        QTest::newRow("earlier version's folder")
            << QByteArray(".Ruecksicherung-alt-Ef34Gh/BVNDaten4.tdbd") << QByteArray("alt");
        QTest::newRow("in a subfolder") << QByteArray("Netz/.Ruecksicherung-Ab12Cd/journal") << journal;
        QTest::newRow("copy's note") << QByteArray(".Datenbankkopie-4711-1700000000000.ziel")
                                     << QByteArray("/tmp");
        QTest::newRow("copy's journal") << QByteArray(".Datenbankkopie-Gh56Ij/journal") << journal;
    }
    void arbeitsordnerImArchiv() {
        QFETCH(QByteArray, eintrag);
        QFETCH(QByteArray, inhalt);
        Daten d;
        const QString quelle = d.tmp.filePath("Quelle");
        for (int n = 2; n <= 6; ++n)
            programmDatenbank(quelle + QString("/BVNDaten%1.tdbd").arg(n), n, QString("neu %1").arg(n));
        sicherung::RunBackup(quelle, d.archiv);
        eintragDazu(d.archiv, eintrag, inhalt);
        const auto vorher = abbild(d.lp);
        try {
            sicherung::RunRestore(d.lp, d.archiv, d.lp);
            QFAIL("restored");
        } catch (const sicherung::Abgelehnt& e) {
            QVERIFY2(e.text.contains(d.archiv), qPrintable(e.text));
            QVERIFY2(e.text.contains(QString::fromUtf8(eintrag)), qPrintable(e.text));
            QVERIFY(e.text.contains("unverändert"));
        }
        QCOMPARE(abbild(d.lp), vorher);
        QCOMPARE(sicherung::RuecksicherungAufraeumen(d.lp), QStringList());
        QCOMPARE(abbild(d.lp), vorher);
    }

    // A backup leaves out what a restore or a copy keeps in the folder while it runs, so that the
    // archive can be restored.
    void sicherungOhneArbeitsordner() {
        Daten d;
        schreibe(d.pfad(".Ruecksicherung-Zz99Yy/sperre"), "");
        schreibe(d.pfad(".Ruecksicherung-Zz99Yy/neu/BVNDaten2.tdbd"), "halb");
        schreibe(d.pfad(".Datenbankkopie-4711-1700000000000.ziel"), "/srv/ziel");
        schreibe(d.pfad("grd/.Datenbankkopie-Aa11Bb/sperre"), "");
        sicherung::RunBackup(d.lp, d.archiv);
        for (const archive::Entry& e : archive::entries(d.archiv))
            QVERIFY2(!e.name.contains("Ruecksicherung") && !e.name.contains("Datenbankkopie"),
                     qPrintable(e.name));
        QVERIFY(archive::readEntry(d.archiv, "grd/Kunden.grd").size() > 0);
        QDir(d.pfad(".Ruecksicherung-Zz99Yy")).removeRecursively();
        sicherung::RunRestore(d.lp, d.archiv, d.lp);
    }

    // Staging folders of an earlier version, which kept no journal: old files set aside while new ones
    // still waited go back; set aside with nothing waiting, only their deletion was left.
    void alteStagingOrdner_data() {
        QTest::addColumn<QStringList>("alt");    // files set aside
        QTest::addColumn<QStringList>("wartet"); // new files not yet moved in
        QTest::addColumn<QString>("erwartet2");  // BVNDaten2.tdbd afterwards
        QTest::addColumn<QString>("meldung");
        QTest::newRow("while moving")
            << QStringList{"BVNDaten2.tdbd", "BVNDaten3.tdbd"} << QStringList{"BVNDaten3.tdbd"} << "alt"
            << "zurückgenommen";
        QTest::newRow("all moved in")
            << QStringList{"BVNDaten2.tdbd", "BVNDaten3.tdbd"} << QStringList{} << "neu"
            << "abgeschlossen";
        QTest::newRow("while extracting") << QStringList{} << QStringList{"BVNDaten2.tdbd"} << "alt"
                                          << "zurückgenommen";
    }
    void alteStagingOrdner() {
        QFETCH(QStringList, alt);
        QFETCH(QStringList, wartet);
        QFETCH(QString, erwartet2);
        QFETCH(QString, meldung);
        QTemporaryDir tmp;
        const QString lp = tmp.path();
        const QString beiseite = lp + "/.Ruecksicherung-alt-Ab12Cd";
        const QString neu = lp + "/.Ruecksicherung-neu-Ef34Gh";
        QDir().mkpath(beiseite);
        QDir().mkpath(neu + "/grd");
        for (const QString& n : alt)
            schreibe(beiseite + "/" + n, "alt");
        for (const QString& n : wartet)
            schreibe(neu + "/" + n, "neu");
        // In the folder: what was never set aside, and what was moved in already.
        for (const QString& n : {QString("BVNDaten2.tdbd"), QString("BVNDaten3.tdbd")}) {
            if (!alt.contains(n))
                schreibe(lp + "/" + n, "alt");
            else if (!wartet.contains(n))
                schreibe(lp + "/" + n, "neu");
        }
        const QStringList meldungen = sicherung::RuecksicherungAufraeumen(lp);
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen.first().contains(meldung), qPrintable(meldungen.first()));
        QFile zwei(lp + "/BVNDaten2.tdbd");
        QVERIFY(zwei.open(QIODevice::ReadOnly));
        QCOMPARE(zwei.readAll(), erwartet2.toUtf8());
        QVERIFY(QFile::exists(lp + "/BVNDaten3.tdbd"));
        QCOMPARE(QDir(lp).entryList({".Ruecksicherung*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    void sichereNamen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sicher");
        QTest::newRow("plain") << "BVNDaten2.tdbd" << true;
        QTest::newRow("subfolder") << "grd/Kunden.grd" << true;
        QTest::newRow("dots in a name") << "a..b/..c" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("inner parent") << "a/../../x" << false;
        QTest::newRow("backslash parent") << "a\\..\\..\\x" << false;
        QTest::newRow("drive") << "C:/x" << false;
    }
    void sichereNamen() {
        QFETCH(QString, name);
        QFETCH(bool, sicher);
        QCOMPARE(archive::isSafeName(name), sicher);
    }

    void datenbankdateienVorhanden_data() {
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<bool>("gemeinsam"); // NPDaten is the local folder
        QTest::addColumn<bool>("vorhanden");
        const QStringList alle{"BVNDaten2.tdbd", "BVNDaten3.tdbd", "BVNDaten4.tdbd", "BVNDaten5.tdbd"};
        QTest::newRow("one folder, all") << alle + QStringList{"BVNDaten6.tdbd"} << true << true;
        QTest::newRow("one folder, no e-mail log needed") << alle << true << true;
        QTest::newRow("one folder, 4 missing")
            << QStringList{"BVNDaten2.tdbd", "BVNDaten3.tdbd", "BVNDaten5.tdbd"} << true << false;
        QTest::newRow("shared folder elsewhere") << QStringList{"BVNDaten2.tdbd"} << false << true;
        QTest::newRow("no local database") << QStringList{"BVNDaten3.tdbd"} << false << false;
    }
    void datenbankdateienVorhanden() {
        QFETCH(QStringList, dateien);
        QFETCH(bool, gemeinsam);
        QFETCH(bool, vorhanden);
        QTemporaryDir tmp;
        for (const QString& n : dateien)
            schreibe(tmp.filePath(n), "x");
        QCOMPARE(sicherung::CheckDatabaseFilesPresent(tmp.path(), gemeinsam ? tmp.path() + "/" : "/srv/netz"),
                 vorhanden);
        QVERIFY(!sicherung::CheckDatabaseFilesPresent("", ""));
    }

    // A drive that fills up: the old archive or the old data stay, no temporary file is left. Needs a
    // tmpfs of 1 MB, which only root can mount (the test runs in a private mount namespace).
    void laufwerkVoll() {
        if (!alsRoot())
            QSKIP("mounting a 1 MB tmpfs needs root; run the test as root in a private mount namespace");
        QTemporaryDir tmp;
        const QString voll = tmp.filePath("voll");
        QDir().mkpath(voll);
        if (::mount("tmpfs", QFile::encodeName(voll).constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP(qPrintable(
                QString("tmpfs not mountable here: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
        struct Aushaengen {
            QString p;
            ~Aushaengen() { ::umount2(QFile::encodeName(p).constData(), MNT_DETACH); }
        } aushaengen{voll};

        // Backup onto the full drive: 3 MB that do not compress.
        Daten d;
        schreibe(d.pfad("gross.bin"), zufall(3 * 1024 * 1024));
        const QString archiv = voll + "/BkUpNelv.ZIP.zip";
        schreibe(archiv, "alte Sicherung");
        try {
            sicherung::RunBackup(d.lp, archiv);
            QFAIL("written");
        } catch (const archive::Error& e) {
            QCOMPARE(e.kind, archive::Error::Kind::DiskFull);
        }
        QCOMPARE(QDir(voll).entryList(QDir::Files | QDir::Hidden), QStringList{"BkUpNelv.ZIP.zip"});
        QCOMPARE(abbild(voll).value("BkUpNelv.ZIP.zip").mid(4), QByteArray("alte Sicherung"));

        // Restore into a data folder on the full drive.
        QFile::remove(archiv);
        const QString lp = voll + "/Daten";
        for (int n = 2; n <= 6; ++n)
            schreibe(lp + QString("/BVNDaten%1.tdbd").arg(n), "alt");
        const QString grossesArchiv = tmp.filePath("gross.zip");
        sicherung::RunBackup(d.lp, grossesArchiv);
        const auto vorher = abbild(lp);
        try {
            sicherung::RunRestore(lp, grossesArchiv, lp);
            QFAIL("restored");
        } catch (const archive::Error& e) {
            QCOMPARE(e.kind, archive::Error::Kind::DiskFull);
        }
        QCOMPARE(abbild(lp), vorher);
    }
};

QTEST_GUILESS_MAIN(TestSicherung)
#include "test_sicherung.moc"
