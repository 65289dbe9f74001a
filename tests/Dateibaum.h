#pragma once
// Files and folders of a test on disk: write and read a file, list a folder's files. A test names
// the ones it uses (`using dateibaum::schreibe;`).
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace dateibaum {

// Writes the file, creating its folder.
inline void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A file of one byte, its folder created.
inline void datei(const QString& pfad) {
    schreibe(pfad, "x");
}

inline QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The files below the folder, hidden ones included, by their paths inside it, sorted.
inline QStringList inhalt(const QString& ordner) {
    QStringList namen;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        namen << QDir(ordner).relativeFilePath(it.next());
    namen.sort();
    return namen;
}

} // namespace dateibaum
