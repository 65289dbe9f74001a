#include "exchange/Adressdateien.h"

#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "core/GridLayoutDatei.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/grid/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace adressdateien {

namespace {

const QString kStamm = QStringLiteral("stamm");
const QString kPaarung = QStringLiteral("DagPaar");

// Where a table of the file lives on the joined connection: the main table in the connection's own
// file, the companions in the joined companion database.
QString schemaVon(int i) {
    return i == 0 ? QString() : NebenSchema();
}

QString in(const QString& schema, const QString& tabelle) {
    return schema.isEmpty() ? db::quoteName(tabelle)
                            : db::quoteName(schema) + QLatin1Char('.') + db::quoteName(tabelle);
}

// The files of the joined connection, read on the window's thread.
struct Dateien {
    VerbundeneDateien adressen;
    QString stamm = OffeneDatenbank("ADRDAT").location();

    // The address database with the companion and the shared database joined: one commit covers
    // all three files. Locks in the order of every writer of the address files.
    std::unique_ptr<db::Database> oeffnen() const {
        auto d = adressen.oeffnen();
        d->attachFile(kStamm, stamm);
        return d;
    }
};

// The first row of a field-name table that names the file, as the field-name dialogs find it.
QVariant feldnamenZeile(db::Database& d, const QString& tabelle, const QString& datei) {
    return d.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE bvfold(\"Dateiname\") = bvfold(?) "
                                   "ORDER BY rowid LIMIT 1")
                        .arg(in(kStamm, tabelle)),
                    {}, {datei});
}

const QStringList& feldnamenTabellen() {
    static const QStringList t{QStringLiteral("fielddef1"), QStringLiteral("fielddef2")};
    return t;
}

// The pairing columns that name a table of a file; a table without such a column is left alone.
QStringList paarungsSpalten(db::Database& d) {
    QStringList spalten;
    if (!d.tableExists(kPaarung, NebenSchema())) return spalten;
    for (const db::FieldDef& f : d.fieldDefs(kPaarung, NebenSchema()))
        for (const char* s : {"Quelle", "Tabelle"})
            if (f.name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) spalten << f.name;
    return spalten;
}

void aufWorker(db::Progress* fortschritt, const std::function<void()>& arbeit) {
    db::onWorker(fortschritt, [&](db::Progress* schritte) {
        if (schritte) schritte->step(0, 0);
        arbeit();
        return db::WalkResult{1, 0, false};
    });
}

} // namespace

QStringList tabellenNamen(const QString& datei) {
    QStringList namen{datei};
    for (const QString& s : AdressDateiSuffixe())
        namen << datei + s;
    return namen;
}

QString pruefeNeuenNamen(const QString& neu) {
    if (!GueltigerDateiname(neu)) return QStringLiteral("Ungültige Eingabe");
    const QStringList namen = tabellenNamen(neu);
    db::Database& adressen = OffeneDatenbank("ADRESSE");
    db::Database& neben = OffeneDatenbank("NEBENDAT");
    for (int i = 0; i < namen.size(); ++i)
        if ((i == 0 ? adressen : neben).tableExists(namen[i]))
            return QStringLiteral("Datei ") + neu + QStringLiteral(" ist schon vorhanden.");
    return QString();
}

void umbenennen(const QString& alt, const QString& neu, db::Progress* fortschritt) {
    if (!GueltigerDateiname(neu)) throw db::Error(QStringLiteral("Ungültiger Dateiname '%1'").arg(neu));
    const Dateien dateien;
    aufWorker(fortschritt, [&] {
        auto d = dateien.oeffnen();
        db::Database::Transaction tx(*d, true);
        const QStringList von = tabellenNamen(alt);
        const QStringList nach = tabellenNamen(neu);
        if (!d->tableExists(alt)) throw db::Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(alt));
        // Tested under the lock: a name taken meanwhile by another workstation stops the rename.
        for (int i = 0; i < nach.size(); ++i)
            if (d->tableExists(nach[i], schemaVon(i)))
                throw db::Error(QStringLiteral("Tabelle '%1' existiert bereits").arg(nach[i]));
        for (int i = 0; i < von.size(); ++i)
            if (d->tableExists(von[i], schemaVon(i))) d->renameTable(von[i], nach[i], schemaVon(i));
        for (const QString& t : feldnamenTabellen()) {
            if (!d->tableExists(t, kStamm)) continue;
            const QVariant zeile = feldnamenZeile(*d, t, alt);
            if (zeile.isValid() && !zeile.isNull())
                d->exec(QStringLiteral("UPDATE %1 SET \"Dateiname\" = ? WHERE rowid = ?").arg(in(kStamm, t)),
                        {}, {neu, zeile});
        }
        for (const QString& spalte : paarungsSpalten(*d))
            for (int i = 0; i < von.size(); ++i)
                d->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE bvfold(%2) = bvfold(?)")
                            .arg(in(NebenSchema(), kPaarung), db::quoteName(spalte)),
                        {}, {nach[i], von[i]});
        tx.commit();
    });
}

void loeschen(const QString& name, db::Progress* fortschritt) {
    const Dateien dateien;
    aufWorker(fortschritt, [&] {
        auto d = dateien.oeffnen();
        db::Database::Transaction tx(*d, true);
        const QStringList namen = tabellenNamen(name);
        for (int i = 0; i < namen.size(); ++i)
            if (d->tableExists(namen[i], schemaVon(i))) d->deleteTable(namen[i], schemaVon(i));
        for (const QString& t : feldnamenTabellen()) {
            if (!d->tableExists(t, kStamm)) continue;
            const QVariant zeile = feldnamenZeile(*d, t, name);
            if (zeile.isValid() && !zeile.isNull())
                d->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(in(kStamm, t)), {}, {zeile});
        }
        for (const QString& spalte : paarungsSpalten(*d))
            for (const QString& t : namen)
                d->exec(QStringLiteral("DELETE FROM %1 WHERE bvfold(%2) = bvfold(?)")
                            .arg(in(NebenSchema(), kPaarung), db::quoteName(spalte)),
                        {}, {t});
        tx.commit();
    });

    // The workstation's own row; other workstations keep theirs.
    db::Database& lokal = OffeneDatenbank("A1DAT");
    if (lokal.tableExists(QStringLiteral("FZeigen1")))
        lokal.exec(QStringLiteral("DELETE FROM \"FZeigen1\" WHERE rowid = (SELECT rowid FROM \"FZeigen1\" "
                                  "WHERE bvfold(\"Dateiname\") = bvfold(?) ORDER BY rowid LIMIT 1)"),
                   {}, {name});

    // The list layout, only under a plain file name: a name from the data must not lead elsewhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    const QString layout = GridLayoutDatei(name);
    grid::finishLayoutWrites(); // a layout still being written would bring the file back
    if (!layout.isEmpty() && QFileInfo(layout).fileName() == name + QStringLiteral(".grd") &&
        QFileInfo::exists(layout))
        QFile::remove(layout);
}

} // namespace adressdateien
