// What the start loads beside the window's thread before the window is built: the plugin libraries
// its icons go through are in the process once the loading threads are done, without the window's
// thread having asked for an icon.
#include "platform/ui/ProgramStart.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QThreadPool>
#include <QtTest>

namespace {

// The plugin libraries of one kind, as files.
QStringList pluginDateien(const char* art) {
    QStringList dateien;
    for (const QString& pfad : QCoreApplication::libraryPaths())
        for (const QFileInfo& f :
             QDir(pfad + QLatin1Char('/') + QLatin1String(art)).entryInfoList(QDir::Files))
            if (QLibrary::isLibrary(f.fileName())) dateien << f.canonicalFilePath();
    return dateien;
}

// The files mapped into the process.
QString eingeblendet() {
    QFile f(QStringLiteral("/proc/self/maps"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void pluginsVorDemFenster() {
        const QStringList dateien = pluginDateien("imageformats") + pluginDateien("iconengines");
        if (dateien.isEmpty()) QSKIP("no image format or icon engine plugins installed");
        QStringList schonDa;
        for (const QString& d : dateien)
            if (eingeblendet().contains(d)) schonDa << d;
        QVERIFY2(schonDa.size() < dateien.size(), "every plugin was loaded before the test");

        ui::beforeTheWindow();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        const QString karte = eingeblendet();
        for (const QString& d : dateien)
            QVERIFY2(karte.contains(d), qPrintable(d));
    }
};

QTEST_MAIN(TestProgramStart)
#include "test_programstart.moc"
