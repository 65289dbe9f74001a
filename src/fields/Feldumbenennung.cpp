#include "fields/Feldumbenennung.h"

#include "core/Datenbanken.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/grid/LayoutFile.h"

#include <QSet>
#include <memory>

namespace feldumbenennung {

namespace {

const QString kStammSchema = QStringLiteral("stamm");

QString fold(const QString& s) {
    return s.toCaseFolded();
}

QStringList namenDer(const db::FieldDefs& defs) {
    QStringList out;
    for (const db::FieldDef& f : defs)
        out << f.name;
    return out;
}

// A connection of its own on the address database with the shared database (fielddef1) joined:
// one transaction there changes the columns and the row together. Locks in the order of every
// writer of the address files: the address database first.
std::unique_ptr<db::Database> verbindung() {
    const db::Database& adressen = OffeneDatenbank("ADRESSE");
    const db::Database& stamm = OffeneDatenbank("ADRDAT");
    db::ConnectionTarget ziel(adressen);
    ziel.busyTimeout = qMax(ziel.busyTimeout, stamm.busyTimeout());
    auto d = ziel.open();
    d->attachFile(kStammSchema, stamm.location());
    return d;
}

// The file's row in fielddef1 as the field-name tables find it (first by row order, letter case
// aside); invalid when there is none.
QVariant zeileDerDatei(db::Database& d, const QString& datei) {
    return d.scalar(QStringLiteral("SELECT rowid FROM %1.\"fielddef1\" WHERE bvfold(\"Dateiname\") = "
                                   "bvfold(?) ORDER BY rowid LIMIT 1")
                        .arg(db::quoteName(kStammSchema)),
                    {}, {datei});
}

void aendern(const QString& datei, const QStringList& neu, bool zuruecksetzen) {
    auto d = verbindung();
    db::Database::Transaction tx(*d, true);
    const QStringList alle = namenDer(d->fieldDefs(datei));
    if (alle.size() < kErstePosition + kAnzahl)
        throw db::Error(QStringLiteral("Tabelle %1 hat keine eigenen Spalten").arg(datei));
    for (const auto& [von, nach] : umbenennungen(alle, neu))
        d->renameField(datei, von, nach);

    const QVariant zeile = zeileDerDatei(*d, datei);
    if (zeile.isValid() && !zeile.isNull()) {
        QStringList teile;
        QVariantList werte;
        for (int k = 1; k <= kAnzahl; ++k) {
            teile << QStringLiteral("\"Feldname%1\" = ?").arg(k);
            werte << neu.at(k - 1);
        }
        if (zuruecksetzen)
            for (int k = kAnzahl + 1; k <= 69; ++k) {
                teile << QStringLiteral("\"Feldname%1\" = ?").arg(k);
                werte << QString();
            }
        werte << zeile;
        d->exec(QStringLiteral("UPDATE %1.\"fielddef1\" SET %2 WHERE rowid = ?")
                    .arg(db::quoteName(kStammSchema), teile.join(QStringLiteral(", "))),
                {}, werte);
    } else if (!zuruecksetzen) {
        // Without its row the names could not be found again: the columns stay as they are.
        throw db::Error(QStringLiteral("Kein Eintrag der Datei %1 in fielddef1").arg(datei));
    }
    tx.commit();
}

} // namespace

std::optional<Befund> pruefeNamen(const QStringList& neu, const QStringList& andere) {
    for (int k = 1; k <= kAnzahl; ++k) {
        const QString name = neu.value(k - 1);
        if (name.isEmpty()) return Befund{QStringLiteral("Fehler: Feld %1 ist leer.").arg(k), true, k};
        const QChar c = name.at(0);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return Befund{
                QStringLiteral("Fehler: Feld %1 darf nicht mit einer Nummer (0-9) beginnen.").arg(k), true,
                k};
    }
    // The database and every lookup by name take names without letter case: "Kunde" and "kunde"
    // would be one column.
    QSet<QString> feste;
    for (const QString& s : andere)
        feste.insert(fold(s));
    // The engine's names of a row's key: a column of such a name would hide the key by which every
    // change finds its row.
    for (const char* s : {"rowid", "oid", "_rowid_"})
        feste.insert(QLatin1String(s));
    for (int k = 1; k <= kAnzahl; ++k) {
        const QString name = neu.at(k - 1);
        bool doppelt = feste.contains(fold(name));
        for (int j = 1; j <= kAnzahl && !doppelt; ++j)
            doppelt = j != k && fold(neu.at(j - 1)) == fold(name);
        if (doppelt)
            return Befund{QStringLiteral("Feld ") + name + QStringLiteral(" ist schon vorhanden."), false, 0};
    }
    return std::nullopt;
}

QStringList spalten(const QString& datei) {
    return namenDer(OffeneDatenbank("ADRESSE").fieldDefs(datei));
}

QStringList andereSpalten(const QStringList& alleSpalten) {
    QStringList out;
    for (int i = 0; i < alleSpalten.size(); ++i)
        if (i < kErstePosition || i >= kErstePosition + kAnzahl) out << alleSpalten.at(i);
    return out;
}

QStringList eigeneSpalten(const QStringList& alleSpalten) {
    QStringList out;
    for (int k = 1; k <= kAnzahl; ++k)
        out << alleSpalten.value(kErstePosition + k - 1);
    return out;
}

QList<std::pair<QString, QString>> umbenennungen(const QStringList& alleSpalten, const QStringList& neu) {
    QSet<QString> vergeben;
    for (const QString& s : alleSpalten)
        vergeben.insert(fold(s));
    for (const QString& s : neu)
        vergeben.insert(fold(s));
    QList<std::pair<QString, QString>> hin, zurueck;
    for (int k = 1; k <= kAnzahl; ++k) {
        const QString alt = alleSpalten.value(kErstePosition + k - 1);
        const QString ziel = neu.value(k - 1);
        if (alt.isEmpty() || ziel.isEmpty() || alt == ziel) continue;
        QString zwischen = QStringLiteral("bv_umbenennung_%1").arg(k);
        while (vergeben.contains(fold(zwischen)))
            zwischen += QLatin1Char('_');
        vergeben.insert(fold(zwischen));
        hin.append({alt, zwischen});
        zurueck.append({zwischen, ziel});
    }
    return hin + zurueck;
}

void umbenennen(const QString& datei, const QStringList& neu) {
    aendern(datei, neu, false);
}

QStringList standardNamen() {
    QStringList out;
    for (int k = 1; k <= kAnzahl; ++k)
        out << QStringLiteral("Eigene%1").arg(k);
    return out;
}

void zuruecksetzen(const QString& datei) {
    aendern(datei, standardNamen(), true);
}

void layoutNachziehen(const QString& pfad, const QStringList& vorher, const QStringList& nachher) {
    if (pfad.isEmpty()) return;
    std::optional<grid::Layout> l = grid::readLayout(pfad);
    if (!l) return;
    // All at once from the names before: in a swap each entry moves once.
    const auto neuerName = [&](const QString& feld) -> QString {
        for (int i = 0; i < qMin(vorher.size(), nachher.size()); ++i)
            if (!vorher.at(i).isEmpty() && fold(vorher.at(i)) == fold(feld)) return nachher.at(i);
        return feld;
    };
    bool geaendert = false;
    for (grid::LayoutColumn& c : l->columns) {
        const QString n = neuerName(c.field);
        geaendert |= n != c.field;
        c.field = n;
    }
    const QString sortierung = neuerName(l->sortField);
    geaendert |= sortierung != l->sortField;
    l->sortField = sortierung;
    if (geaendert) grid::writeLayout(pfad, *l);
}

} // namespace feldumbenennung
