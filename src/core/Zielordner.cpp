/*
 * Opens files 3, 4 and 5 of a target folder as one connection: file 5 is the main database, and
 * files 3 and 4 are attached to it under fixed schema names. The connection is published after the
 * last step succeeds, so verbindung() is null after a failed oeffnen() as well as after
 * schliessen(). The test for the program's own folder compares canonical paths and needs no open
 * target.
 */
#include "core/Zielordner.h"

#include "platform/db/Database.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFileInfo>

QString ZielNebenSchema() {
    return QStringLiteral("neben");
}
QString ZielStammSchema() {
    return QStringLiteral("stamm");
}

Zielordner::Zielordner() : m_session(std::make_unique<db::Session>(QStringLiteral("Zielordner"))) {}

Zielordner::~Zielordner() {
    schliessen();
}

void Zielordner::schliessen() {
    m_db.reset();
}

bool Zielordner::oeffnen(const QString& ordner, QString& datei, QString& details) {
    schliessen();
    const auto pfad = [&](int n) { return QDir(ordner).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(n)); };
    // In the order the files are named to the user: 3, 4, 5. A missing file is never created.
    for (int n : {3, 4, 5}) {
        if (!QFileInfo(pfad(n)).isFile()) {
            datei = QStringLiteral("BVNDaten%1.tdbd").arg(n);
            details = QStringLiteral("%1 nicht gefunden").arg(QDir::toNativeSeparators(pfad(n)));
            return false;
        }
    }
    // Tracks the file being worked on so that the handler names the right one: a throw while
    // attaching file 3 reports BVNDaten3.tdbd.
    int aktuell = 5;
    try {
        auto d = std::make_unique<db::Database>(*m_session, QStringLiteral("ZIELABGLEICH5"));
        d->setLocation(pfad(5));
        d->open(true);
        d->tableNames(); // a file that is no database fails here, not in the middle of the run
        aktuell = 3;
        d->attachFile(ZielStammSchema(), pfad(3));
        // The answer is ignored; the query is there to touch the attached file while aktuell still
        // names it.
        d->tableExists(QStringLiteral("a1term"), ZielStammSchema());
        aktuell = 4;
        d->attachFile(ZielNebenSchema(), pfad(4));
        d->tableExists(QStringLiteral("x"), ZielNebenSchema());
        m_db = std::move(d);
        return true;
    } catch (const db::Error& e) {
        datei = QStringLiteral("BVNDaten%1.tdbd").arg(aktuell);
        details = e.message();
        return false;
    }
}

bool Zielordner::istEigenerOrdner(const QString& ordner) {
    const QString ziel = QFileInfo(ordner).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, and such a folder matches
    // nothing.
    if (ziel.isEmpty()) return false;
    for (const char* alias : {"ADRDAT", "NEBENDAT", "ADRESSE"}) {
        const db::Database* d = db::Database::byAlias(QLatin1String(alias));
        if (!d || d->location().isEmpty()) continue;
        if (QFileInfo(QFileInfo(d->location()).absolutePath()).canonicalFilePath() == ziel) return true;
    }
    return false;
}
