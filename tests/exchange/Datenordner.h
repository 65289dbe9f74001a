#pragma once
// Data folders of the program for the restore and copy tests: databases that say which state they
// hold, and a picture of a folder to compare before and after.
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Sql.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <algorithm>
#include <utility>

#include <sys/stat.h>

namespace datenordner {

// Where a database of the program keeps which state it holds: a text field of a table the program
// makes in that database (an address file's table where the catalogue has none).
inline std::pair<QString, QString> standOrt(int n) {
    if (n == 4) return {"StandNn", "Name"};
    if (n == 5) return {"Stand", "Name"};
    for (const schema::TableSpec& t : schema::tablesOf(n)) {
        if (t.encrypted) continue;
        const bool pflicht =
            std::any_of(t.fields.cbegin(), t.fields.cend(), [](const db::FieldDef& f) { return f.required; });
        if (pflicht) continue;
        for (const db::FieldDef& f : t.fields)
            if (f.type == db::FieldType::String && f.size >= 20) return {t.name, f.name};
    }
    return {};
}

inline int datenbankNummer(const QString& pfad) {
    return QFileInfo(pfad).fileName().mid(8, 1).toInt();
}

// A database of the program (its table catalogue) with a row that says which state it holds.
inline void programmDatenbank(const QString& pfad, int n, const QString& stand) {
    QDir().mkpath(QFileInfo(pfad).path());
    db::Session sitzung("Test");
    db::Database d(sitzung, "TESTDB");
    d.setLocation(pfad);
    d.open();
    schema::ensure(d, n);
    const auto [tabelle, feld] = standOrt(n);
    if (!d.tableExists(tabelle)) schema::create(d, schema::adressDateiTables("Stand").at(n == 5 ? 0 : 1));
    d.insertRow(tabelle, {{feld, stand}});
    d.close();
}

// The state the database of the program at `pfad` holds (BVNDatenN.tdbd).
inline QString standIn(db::Database& d, const QString& pfad) {
    const auto [tabelle, feld] = standOrt(datenbankNummer(pfad));
    return d
        .scalar(QString("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1")
                    .arg(db::quoteName(feld), db::quoteName(tabelle)))
        .toString();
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
