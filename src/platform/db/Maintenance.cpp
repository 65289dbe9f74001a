/*
 * Upkeep of SQLite files through an open Database: damage check, index rebuild, consistent copy
 * and cleanup of orphaned super-journals. The first three work on the caller's connection and
 * report failure by throwing Error; the cleanup touches only the file system and returns what it
 * deleted. The copy locks every source before it writes the first target, and its transaction must
 * span all the copies. The cleanup gathers the journals of every folder before it judges any
 * super-journal, since one may be named from another folder.
 */
#include "Maintenance.h"

#include "Database.h"
#include "Sql.h"
#include "internal/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace db {

void checkTable(Database& d, const QString& table) {
    if (!d.tableExists(table)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    // A sound table yields the text "ok"; anything else describes the damage and goes into the
    // message.
    const QString check = d.scalar(QStringLiteral("PRAGMA quick_check(%1)").arg(quoteName(table))).toString();
    if (check != QLatin1String("ok"))
        throw Error(QStringLiteral("Tabelle '%1' beschädigt: %2").arg(table, check), Error::Kind::Corrupt,
                    d.location());
}

void rebuildIndex(Database& d, const QString& table, const QString& index) {
    for (const IndexDef& i : d.indexDefs(table)) {
        // Case is ignored in the match, but the REINDEX below uses the stored spelling. A match on
        // the primary key returns without doing anything.
        if (i.name.compare(index, Qt::CaseInsensitive) != 0) continue;
        // The program's indexes are stored as "<table>.<index>"; the key is the row number itself.
        if (!i.primary)
            d.exec(QStringLiteral("REINDEX %1").arg(quoteName(table + QLatin1Char('.') + i.name)));
        return;
    }
    throw Error(QStringLiteral("Index '%1' der Tabelle '%2' nicht gefunden").arg(index, table));
}

void copyAtOneMoment(Database& d, const QList<std::pair<QString, QString>>& schemaAndTarget,
                     const std::function<bool(int done)>& afterEach) {
    // The catch below rolls back whatever transaction is open, so one begun by the caller would
    // lose its work there.
    if (d.inTransaction())
        throw Error(QStringLiteral("Kopie kann nicht während einer Transaktion beginnen"), Error::Kind::Other,
                    d.location());
    // Gives the path an Error should name. A schema that is not attached yields an empty path.
    const auto quelleVon = [&](const QString& schema) {
        if (schema.isEmpty()) return d.location();
        for (const auto& [s, pfad] : d.attachedFiles())
            if (s == schema) return pfad;
        return QString();
    };
    d.begin();
    try {
        // A read lock on every file first: from here on none of them changes until the end.
        for (const auto& [schema, ziel] : schemaAndTarget) {
            try {
                // Reading the schema table makes SQLite take the read lock on that file; the count
                // itself is not used.
                d.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master")
                             .arg(quoteName(schema.isEmpty() ? QStringLiteral("main") : schema)));
            } catch (const Error& e) {
                // Thrown again only to attach the path of the schema that failed; message and code
                // stay the same.
                throw Error(e.message(), e.code(), quelleVon(schema));
            }
        }
        for (int i = 0; i < schemaAndTarget.size(); ++i) {
            const QString& schema = schemaAndTarget[i].first;
            const QString ziel = QFileInfo(schemaAndTarget[i].second).absoluteFilePath();
            const QString quelle = quelleVon(schema);
            // Must come before the removal below, which would otherwise delete the source.
            // Canonical paths see through symbolic links, but are empty for a missing file, hence
            // the test for existence first.
            if (QFileInfo(ziel).exists() &&
                QFileInfo(ziel).canonicalFilePath() == QFileInfo(quelle).canonicalFilePath())
                throw Error(QStringLiteral("Die Datenbank %1 kann nicht auf sich selbst kopiert werden")
                                .arg(QDir::toNativeSeparators(ziel)),
                            Error::Kind::Other, quelle);
            QFile::remove(ziel);
            // A journal left from the old target could be taken by SQLite as belonging to the new
            // file and be played into it.
            for (const char* rest : {"-journal", "-wal", "-shm"})
                QFile::remove(ziel + QLatin1String(rest));
            sqlite3* h = nullptr;
            int rc = sqlite3_open_v2(QFile::encodeName(ziel).constData(), &h,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            QString fehler;
            if (rc == SQLITE_OK) sql::closeToFileCode(h);
            if (rc == SQLITE_OK) {
                const QByteArray name = (schema.isEmpty() ? QStringLiteral("main") : schema).toUtf8();
                // The source is the connection that holds the read locks, so the backup reads the
                // state they fixed. A failed init leaves its error on the destination handle.
                sqlite3_backup* b = sqlite3_backup_init(h, "main", d.handle(), name.constData());
                if (!b) {
                    rc = sqlite3_errcode(h);
                } else {
                    // SQLITE_OK means pages remain: a file of 2500 pages gives OK, OK, then DONE.
                    // Any other code, busy included, ends the loop as a failure.
                    do
                        rc = sqlite3_backup_step(b, 1024);
                    while (rc == SQLITE_OK);
                    sqlite3_backup_finish(b);
                    if (rc == SQLITE_DONE) rc = SQLITE_OK;
                }
                if (rc != SQLITE_OK) fehler = QString::fromUtf8(sqlite3_errstr(rc));
            } else {
                fehler = QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
            }
            // Needed after a failed open too, since SQLite usually hands out a handle even then;
            // closing null does nothing.
            sqlite3_close(h);
            if (rc != SQLITE_OK) {
                // Only the unfinished target goes; copies completed in earlier rounds stay.
                QFile::remove(ziel);
                throw Error(
                    QStringLiteral("%1 kann nicht nach %2 kopiert werden: %3")
                        .arg(QDir::toNativeSeparators(quelle), QDir::toNativeSeparators(ziel), fehler),
                    rc, quelle);
            }
            // Runs with the transaction still open, so a slow callback prolongs the locks. True
            // after the last copy also throws, though every target is complete.
            if (afterEach && afterEach(i))
                throw Error(QStringLiteral("Kopie abgebrochen"), Error::Kind::Interrupted, quelle);
        }
        d.commit();
    } catch (...) {
        // A failing rollback is swallowed so that the first error reaches the caller.
        try {
            d.rollback();
        } catch (...) {
        }
        throw;
    }
}

namespace {

// Whether the file holds `needle` anywhere; read in pieces, so that a large journal costs no memory.
bool fileContains(const QString& path, const QByteArray& needle) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return true; // unreadable: it may name it
    QByteArray rest;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        if (chunk.isEmpty()) break;
        rest += chunk;
        if (rest.contains(needle)) return true;
        // Keeps one byte less than the needle, so a name split between two chunks is still found:
        // for 20 bytes, the last 19 are carried over.
        rest = rest.right(needle.size() - 1);
    }
    // A read error counts as a hit, so the super-journal is kept.
    return f.error() != QFileDevice::NoError;
}

} // namespace

QStringList removeStaleSuperJournals(const QStringList& folders, int minAgeSeconds) {
    QStringList journals, supers;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QDir dir(folder);
        for (const QString& n : dir.entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden))
            journals << dir.filePath(n);
        // The engine's name for them: the main file's name, "-mj", six hex digits, "9", two hex digits.
        static const QRegularExpression superName(QStringLiteral("^.+-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
        for (const QString& n : dir.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden))
            if (superName.match(n).hasMatch()) supers << dir.filePath(n);
    }
    supers.removeDuplicates();
    QStringList removed;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& super : supers) {
        const QFileInfo info(super);
        // A journal names its super-journal by the full path its process used; the file name is unique.
        const QByteArray name = QFile::encodeName(info.fileName());
        // With a minimum of 60, an age of 59 seconds is skipped and 60 goes on. A modification
        // time in the future gives a negative age and is skipped for any minimum from zero up.
        if (info.lastModified().toUTC().secsTo(now) < minAgeSeconds) continue;
        bool named = false;
        for (const QString& j : journals)
            if ((named = fileContains(j, name))) break;
        if (!named && QFile::remove(super)) removed << super;
    }
    return removed;
}

} // namespace db
