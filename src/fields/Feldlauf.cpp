#include "fields/Feldlauf.h"

#include "fields/Trefferregel.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <algorithm>
#include <memory>

namespace feldlauf {

namespace {

bool inGruppe(db::DataSet& zeile, const Gruppe& gruppe) {
    return !gruppe || zeile.fieldByName(QStringLiteral("Gruppe")).asString() == *gruppe;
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
                    db::Progress* fortschritt, const Pruefung& pruefung, const Frage& frage, int batch) {
    db::Database* d = quelle.database();
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(quelle.databaseName()));
    // Our own transaction rather than the loop's: it is committed before a question and begun again after.
    std::optional<db::Database::Transaction> tx;
    const auto beginne = [&] {
        if (!tx) tx.emplace(*d, true);
    };
    const auto schliesse = [&] {
        if (!tx) return;
        tx->commit();
        tx.reset();
    };
    try {
        return db::inBatches(schluessel, batch, fortschritt, nullptr, [&](db::Batch& b) {
            beginne();
            const std::unique_ptr<db::DataSet> zeilen =
                quelle.rowsWithKeys(std::vector<qint64>(b.keys.begin(), b.keys.end()));
            const qint64 n = b.eachRow([&](qint64 k) {
                if (!zeilen->findKey(k)) return false;
                const Schritt s = pruefung(*zeilen);
                if (!s.schreiben) return true;
                if (s.fragen) {
                    schliesse();
                    const bool ja = frage && frage(*zeilen, s.wert);
                    beginne();
                    if (!ja) return true;
                    // Another workstation may have deleted it while the question waited.
                    if (!zeilen->findKey(k)) return false;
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
            schliesse();
        } catch (...) {
        }
        throw;
    }
}

db::WalkResult hinzufuegen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                           const QString& text, Hinzufuegen modus, const Gruppe& gruppe,
                           db::Progress* fortschritt) {
    return lauf(quelle, schluessel, spalte, fortschritt, [&](db::DataSet& z) {
        Schritt s;
        if (!inGruppe(z, gruppe)) return s;
        const QString alt = z.fieldByName(spalte).asString();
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
    if (e.nurVerweise) {
        verweise = *e.nurVerweise;
        std::sort(verweise.begin(), verweise.end());
    }
    return lauf(
        quelle, schluessel, e.spalte, fortschritt,
        [&](db::DataSet& z) {
            Schritt s;
            if (!inGruppe(z, e.gruppe)) return s;
            if (e.nurVerweise && !std::binary_search(verweise.begin(), verweise.end(),
                                                     z.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt()))
                return s;
            const trefferregel::Ergebnis r = trefferregel::pruefe(z.fieldByName(e.spalte).asString(), e.suche,
                                                                  e.neu, e.komplett, e.grossKlein);
            if (!r.treffer) return s;
            return Schritt{true, !(e.ohneFragen && e.ohneFragen()), r.wert};
        },
        e.frage);
}

db::WalkResult leeren(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                      const Gruppe& gruppe, db::Progress* fortschritt) {
    return lauf(quelle, schluessel, spalte, fortschritt, [&](db::DataSet& z) {
        return inGruppe(z, gruppe) ? Schritt{true, false, QString()} : Schritt{};
    });
}

} // namespace feldlauf
