#pragma once
// Data folders of the program for the restore and copy tests: databases that say which state they
// hold, and a picture of a folder to compare before and after.
#include "core/schema/Aufbau.h"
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

// What a database file holds as the engine keeps it: its version and every entry of its schema with
// the statement that made it, sorted by kind and name.
inline QByteArray aufbau(db::Database& d) {
    return "version " + d.scalar("PRAGMA user_version").toString().toUtf8() + "\n" +
           d.scalar("SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, ''), "
                    "char(10)) FROM (SELECT * FROM sqlite_master ORDER BY type, name)")
               .toString()
               .toUtf8();
}

// Every row of every table with its row number and the engine's counters, values quoted with their
// kind; the layer's bookkeeping rows and the counters sorted by their values.
inline QByteArray zeilen(db::Database& d) {
    QByteArray out;
    const QStringList tabellen =
        d.scalar("SELECT group_concat(name, char(10)) FROM (SELECT name FROM sqlite_master WHERE type = "
                 "'table' AND name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\' ORDER BY name)")
            .toString()
            .split('\n', Qt::SkipEmptyParts);
    for (const QString& t : tabellen) {
        QStringList werte{"quote(rowid)"};
        for (const db::FieldDef& f : d.fieldDefs(t))
            werte << "quote(" + db::quoteName(f.name) + ")";
        const bool nachWerten = t.startsWith("__bv_") || t == "sqlite_sequence";
        if (nachWerten) werte.removeFirst();
        out += "== " + t.toUtf8() + "\n" +
               d.scalar(QString("SELECT group_concat(z, char(10)) FROM (SELECT %1 AS z FROM %2 ORDER BY %3)")
                            .arg(werte.join(" || '|' || "), db::quoteName(t), nachWerten ? "1" : "rowid"))
                   .toString()
                   .toUtf8() +
               "\n";
    }
    return out;
}

inline QByteArray datenbankInhalt(const QString& pfad) {
    db::Session sitzung("Inhalt");
    db::Database d(sitzung, "INHALT");
    d.setLocation(pfad);
    d.open(true);
    return aufbau(d) + "\n" + zeilen(d);
}

// The definitions the catalogue makes for database `n` holding the tables of the file at `pfad`: a
// database made afresh at `neu` (which must not exist) and read back as aufbau() reads it.
inline QByteArray katalogAufbau(const QString& pfad, int n, const QString& neu) {
    QStringList tabellen;
    {
        db::Session sitzung("Vorlage");
        db::Database d(sitzung, "VORLAGE");
        d.setLocation(pfad);
        d.open(true);
        tabellen = d.tableNames();
    }
    db::Session sitzung("Katalog");
    db::Database k(sitzung, "KATALOG");
    k.setLocation(neu);
    k.open();
    schema::ensure(k, n);
    for (const QString& t : tabellen)
        if (const auto soll = schema::programmTabelle(n, t); soll && !k.tableExists(t))
            schema::create(k, *soll);
    return aufbau(k);
}

// The folder as a restore brings it back: every entry's contents, a database of the program by what it
// holds (its definitions and rows, not its bytes); modes left out (a restored file gets the program's).
inline QMap<QString, QByteArray> bestand(const QString& ordner) {
    QMap<QString, QByteArray> m;
    QDirIterator it(ordner, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString name = p.mid(ordner.size() + 1);
        if (!it.fileInfo().isFile())
            m.insert(name, "Ordner");
        else if (name.startsWith("BVNDaten") && name.endsWith(".tdbd"))
            m.insert(name, datenbankInhalt(p));
        else {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            m.insert(name, f.readAll());
        }
    }
    return m;
}

} // namespace datenordner
