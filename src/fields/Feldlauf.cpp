#include "fields/Feldlauf.h"

#include "fields/Trefferregel.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace feldlauf {

namespace {

bool inGruppe(const Zeile& zeile, const Gruppe& gruppe) {
    return !gruppe || zeile.text(QStringLiteral("Gruppe")) == *gruppe;
}

void setze(db::Field& f, const QString& wert) {
    const db::FieldType t = f.dataType();
    if (wert.isEmpty() && t != db::FieldType::String && t != db::FieldType::Memo)
        f.clear();
    else
        f.setAsString(wert);
}

} // namespace

db::WalkResult lauf(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                    const QStringList& auchLesen, db::Progress* fortschritt, const Pruefung& pruefung,
                    const Frage& frage, int batch) {
    db::Database* d = quelle.database();
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(quelle.databaseName()));
    const QString tabelle = quelle.baseTable();
    if (const QString c = quelle.keyHiddenBy(); !c.isEmpty()) throw db::DataSet::keyHiddenError(tabelle, c);
    // A text column of a plain table is written by statements, a batch's equal values at once; other
    // columns go through the cursor, which converts the text to their type.
    db::FieldDef def;
    bool schnell = false;
    const db::FieldDefs defs = tabelle.isEmpty() ? db::FieldDefs{} : d->fieldDefs(tabelle);
    if (!tabelle.isEmpty() && !d->isEncrypted(tabelle))
        for (const db::FieldDef& fd : defs)
            if (fd.name.compare(spalte, Qt::CaseInsensitive) == 0) {
                def = fd;
                schnell = fd.type == db::FieldType::String || fd.type == db::FieldType::Memo;
            }
    // The columns the decisions read.
    QStringList gelesenSpalten{def.name.isEmpty() ? spalte : def.name};
    for (const QString& c : auchLesen)
        if (c.compare(gelesenSpalten.first(), Qt::CaseInsensitive) != 0 &&
            (schnell ? std::any_of(defs.begin(), defs.end(),
                                   [&](const db::FieldDef& fd) {
                                       return fd.name.compare(c, Qt::CaseInsensitive) == 0;
                                   })
                     : quelle.findField(c) != nullptr))
            gelesenSpalten << c;
    QStringList auswahl;
    for (const QString& c : gelesenSpalten)
        auswahl << db::quoteName(c);
    const QString aendere =
        QStringLiteral("UPDATE %1 SET %2 = :v WHERE ").arg(db::quoteName(tabelle), db::quoteName(def.name));
    std::vector<std::pair<qint64, QString>> offen; // writes of the running batch, in the walk's order
    bool geschrieben = false;
    const auto leere = [&] {
        if (offen.empty()) return;
        d->aboutToWrite(tabelle, nullptr);
        geschrieben = true;
        try {
            db::Database::Transaction teil(*d);
            QHash<QString, std::vector<qint64>> nachWert;
            QStringList werte;
            for (const auto& [k, w] : offen) {
                if (!nachWert.contains(w)) werte << w;
                nachWert[w].push_back(k);
            }
            for (const QString& w : werte)
                d->exec(aendere + db::inKeys(QStringLiteral("rowid"), nachWert[w]),
                        {{QStringLiteral(":v"), db::storedForm(w, def)}});
            teil.commit();
        } catch (const db::Error&) {
            // Once more row by row in the walk's order: the rows before the failing one are written.
            for (const auto& [k, w] : offen)
                d->exec(aendere + QStringLiteral("rowid = :k"),
                        {{QStringLiteral(":v"), db::storedForm(w, def)}, {QStringLiteral(":k"), k}});
        }
        offen.clear();
    };
    // Our own transaction rather than the loop's: it is committed before a question and begun again after.
    std::optional<db::Database::Transaction> tx;
    const auto beginne = [&] {
        if (!tx) tx.emplace(*d, true);
    };
    const auto schliesse = [&] {
        leere();
        if (tx) {
            tx->commit();
            tx.reset();
        }
        if (geschrieben) d->written(tabelle, nullptr, {def.name.toLower()}, false, -1);
        geschrieben = false;
    };
    try {
        return db::inBatches(schluessel, batch, fortschritt, nullptr, [&](db::Batch& b) {
            beginne();
            // Plain text columns: only the columns the run needs, read in one statement.
            QHash<qint64, Zeile> gelesen;
            std::unique_ptr<db::DataSet> zeilen;
            if (schnell) {
                db::Query q;
                q.setDatabaseName(quelle.databaseName());
                q.setSql(QStringLiteral("SELECT rowid AS bv_schluessel, %1 FROM %2 WHERE ")
                             .arg(auswahl.join(QLatin1Char(',')), db::quoteName(tabelle)) +
                         db::inKeys(QStringLiteral("rowid"), b.keys));
                q.open();
                const int felder = q.fieldCount();
                for (q.first(); !q.eof(); q.next()) {
                    Zeile z;
                    z.schluessel = q.field(0).asLargeInt();
                    for (int i = 1; i < felder; ++i)
                        z.werte.insert(q.field(i).fieldName().toLower(), q.field(i).asString());
                    gelesen.insert(z.schluessel, std::move(z));
                }
            } else {
                zeilen = quelle.rowsWithKeys(std::vector<qint64>(b.keys.begin(), b.keys.end()));
            }
            const auto lies = [&](qint64 k, Zeile& z) {
                if (schnell) {
                    const auto it = gelesen.constFind(k);
                    if (it == gelesen.constEnd()) return false;
                    z = *it;
                    return true;
                }
                if (!zeilen->findKey(k)) return false;
                z.schluessel = k;
                z.werte.clear();
                for (const QString& c : gelesenSpalten)
                    if (db::Field* f = zeilen->findField(c)) z.werte.insert(c.toLower(), f->asString());
                return true;
            };
            const qint64 n = b.eachRow([&](qint64 k) {
                Zeile z;
                if (!lies(k, z)) return false;
                const Schritt s = pruefung(z);
                if (!s.schreiben) return true;
                if (s.fragen) {
                    schliesse();
                    const bool ja = frage && frage(z, s.wert);
                    beginne();
                    if (!ja) return true;
                    // Another workstation may have deleted it while the question waited.
                    if (schnell ? !d->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = :k")
                                                 .arg(db::quoteName(tabelle)),
                                             {{QStringLiteral(":k"), k}})
                                       .isValid()
                                : !zeilen->findKey(k))
                        return false;
                }
                if (schnell) {
                    offen.emplace_back(k, s.wert);
                    return true;
                }
                db::EditGuard g(*zeilen);
                setze(zeilen->fieldByName(spalte), s.wert);
                g.post();
                return true;
            });
            schliesse();
            return n;
        });
    } catch (...) {
        // The rows before the failing one stay, as when every row was written on its own.
        try {
            leere();
        } catch (...) {
            offen.clear();
        }
        try {
            schliesse();
        } catch (...) {
        }
        throw;
    }
}

db::WalkResult hinzufuegen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                           const QString& text, Hinzufuegen modus, const Gruppe& gruppe,
                           db::Progress* fortschritt) {
    return lauf(quelle, schluessel, spalte, gruppe ? QStringList{QStringLiteral("Gruppe")} : QStringList{},
                fortschritt, [&](const Zeile& z) {
                    Schritt s;
                    if (!inGruppe(z, gruppe)) return s;
                    const QString alt = z.text(spalte);
                    switch (modus) {
                    case Hinzufuegen::Anfang:
                        s = {true, false, text + alt};
                        break;
                    case Hinzufuegen::Ende:
                        s = {true, false, alt + text};
                        break;
                    case Hinzufuegen::NurLeere:
                        if (alt.isEmpty()) s = {true, false, text};
                        break;
                    }
                    return s;
                });
}

db::WalkResult ersetzen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const Ersetzen& e,
                        db::Progress* fortschritt) {
    std::vector<qint64> verweise;
    QStringList auchLesen;
    if (e.gruppe) auchLesen << QStringLiteral("Gruppe");
    // A question shows a document's address by its link number; without questions at the start none come.
    if (e.nurVerweise || (e.frage && !(e.ohneFragen && e.ohneFragen())))
        auchLesen << QStringLiteral("Adr1Lfdnr");
    if (e.nurVerweise) {
        verweise = *e.nurVerweise;
        std::sort(verweise.begin(), verweise.end());
    }
    return lauf(
        quelle, schluessel, e.spalte, auchLesen, fortschritt,
        [&](const Zeile& z) {
            Schritt s;
            if (!inGruppe(z, e.gruppe)) return s;
            if (e.nurVerweise && !std::binary_search(verweise.begin(), verweise.end(),
                                                     z.text(QStringLiteral("Adr1Lfdnr")).toLongLong()))
                return s;
            const trefferregel::Ergebnis r =
                trefferregel::pruefe(z.text(e.spalte), e.suche, e.neu, e.komplett, e.grossKlein);
            if (!r.treffer) return s;
            return Schritt{true, !(e.ohneFragen && e.ohneFragen()), r.wert};
        },
        e.frage);
}

db::WalkResult leeren(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                      const Gruppe& gruppe, db::Progress* fortschritt) {
    return lauf(quelle, schluessel, spalte, gruppe ? QStringList{QStringLiteral("Gruppe")} : QStringList{},
                fortschritt, [&](const Zeile& z) {
                    return inGruppe(z, gruppe) ? Schritt{true, false, QString()} : Schritt{};
                });
}

} // namespace feldlauf
