// The mask delete that Belvana's restore and Vennor share.
#include "Dateibaum.h"
#include "basis/Dateimaske.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using dateibaum::datei;
using dateibaum::inhalt;
} // namespace

// Checks DeleteFilesByMask on real files in temporary folders: which files a mask takes, the count
// it answers, and the folders it refuses. Each test lays out files with datei, calls the function
// and compares the remaining tree as inhalt lists it. The result has three meanings here: a
// positive count of deleted files, 0 when nothing matched or the folder is missing, and -1 for a
// refused folder.
class TestDateimaske : public QObject {
    Q_OBJECT
private slots:
    // What one mask takes from a folder holding database files, their journals, hidden files and a
    // subfolder.
    void maske_data() {
        QTest::addColumn<QString>("maske");
        QTest::addColumn<QStringList>("bleiben");
        // The order matters, as the list is compared element by element with what inhalt returns.
        // a.BAK and a.bak are two files only on a file system that tells case apart.
        const QStringList alle = {".x.bak",        "BVNDaten2.tdbd", "BVNDaten2.tdbd-journal",
                                  "BVNDaten4.old", "a.BAK",          "a.bak",
                                  "a.net",         "grd/b.bak",      "nur-lesen.bak"};
        // Answers the full list without the names in `weg`, keeping the order of the rest.
        auto ohne = [&](const QStringList& weg) {
            QStringList r = alle;
            for (const QString& w : weg)
                r.removeAll(w);
            return r;
        };
        QTest::newRow("*.bak, any case, hidden too; subfolder and read-only stay")
            << "*.bak" << ohne({".x.bak", "a.BAK", "a.bak"});
        QTest::newRow("one database with any extension, its journal too")
            << "BVNDaten2.*" << ohne({"BVNDaten2.tdbd", "BVNDaten2.tdbd-journal"});
        QTest::newRow("*.tdbd never takes a journal") << "*.tdbd" << ohne({"BVNDaten2.tdbd"});
        QTest::newRow("nothing matches") << "*.rmv" << alle;
        QTest::newRow("? is one character") << "BVNDaten?.old" << ohne({"BVNDaten4.old"});
    }
    void maske() {
        QFETCH(QString, maske);
        QFETCH(QStringList, bleiben);
        QTemporaryDir tmp;
        for (const char* n : {".x.bak", "BVNDaten2.tdbd", "BVNDaten2.tdbd-journal", "BVNDaten4.old", "a.BAK",
                              "a.bak", "a.net", "grd/b.bak", "nur-lesen.bak"})
            datei(tmp.filePath(n));
        // On Unix a file's own permissions do not prevent its deletion, so this file survives
        // "*.bak" only if the function itself spares it.
        QFile::setPermissions(tmp.filePath("nur-lesen.bak"), QFile::ReadOwner | QFile::ReadGroup);
        const int vorher = inhalt(tmp.path()).size();
        // The mask as a full path, as the callers give it, and as a bare pattern: the same.
        const int geloescht = DeleteFilesByMask(tmp.path(), tmp.filePath(maske));
        QCOMPARE(inhalt(tmp.path()), bleiben);
        // For "*.bak" nine files were there and six stay, so the answer must be 3.
        QCOMPARE(geloescht, vorher - bleiben.size());
        // The first call has already taken the matches, so the bare pattern finds nothing more to
        // delete.
        QCOMPARE(DeleteFilesByMask(tmp.path(), maske), 0);
    }

    // A folder that is empty or relative would name wherever the program runs: nothing is touched.
    void ordnerVerweigert_data() {
        QTest::addColumn<QString>("ordner");
        QTest::newRow("leer") << "";
        QTest::newRow("Leerzeichen") << "  ";
        QTest::newRow("relativ") << ".";
        QTest::newRow("relativ mit Unterordner") << "daten";
    }
    void ordnerVerweigert() {
        QFETCH(QString, ordner);
        QTemporaryDir tmp;
        datei(tmp.filePath("a.bak"));
        datei(tmp.filePath("daten/a.bak"));
        const QString alt = QDir::currentPath();
        // With the temporary folder as the current one, "." and "daten" would reach real .bak
        // files if the function accepted them.
        QDir::setCurrent(tmp.path());
        const int r = DeleteFilesByMask(ordner, ordner + "/*.bak");
        // Restored before the checks, since a failing QCOMPARE leaves the function at once.
        QDir::setCurrent(alt);
        QCOMPARE(r, -1);
        QCOMPARE(inhalt(tmp.path()), QStringList({"a.bak", "daten/a.bak"}));
    }

    // A missing folder with a full path counts as nothing to delete, 0 and not -1, and the call
    // must not create it.
    void fehlenderOrdner() {
        QTemporaryDir tmp;
        QCOMPARE(DeleteFilesByMask(tmp.filePath("fehlt"), tmp.filePath("fehlt/*.bak")), 0);
        QVERIFY(!QFileInfo::exists(tmp.filePath("fehlt")));
    }
};

QTEST_GUILESS_MAIN(TestDateimaske)
#include "test_dateimaske.moc"
