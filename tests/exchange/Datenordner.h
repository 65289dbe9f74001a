#pragma once
// Data folders of the program for the restore and copy tests: databases that say which state they
// hold, and a picture of a folder to compare before and after.
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <sys/stat.h>

namespace datenordner {

// A database of the program (its table catalogue) with one row that says which state it holds.
inline void programmDatenbank(const QString& pfad, int n, const QString& stand) {
    QDir().mkpath(QFileInfo(pfad).path());
    db::Session sitzung("Test");
    db::Database d(sitzung, "TESTDB");
    d.setLocation(pfad);
    d.open();
    schema::ensure(d, n);
    if (!d.tableExists("Stand")) d.createTable("Stand", {{"Text", db::FieldType::String, 40}});
    d.exec("DELETE FROM Stand");
    d.insertRow("Stand", {{"Text", stand}});
    d.close();
}

// Every entry below the folder, hidden ones included: name -> mode and contents. Staging folders
// count, so a picture shows one that was left behind.
inline QMap<QString, QByteArray> abbild(const QString& ordner) {
    QMap<QString, QByteArray> m;
    QDirIterator it(ordner, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(p).constData(), &st);
        QByteArray inhalt = QByteArray::number(st.st_mode & 07777, 8) + ":";
        if (S_ISREG(st.st_mode)) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            inhalt += f.readAll();
        }
        m.insert(p.mid(ordner.size() + 1), inhalt);
    }
    return m;
}

} // namespace datenordner
