#include "AlleZeilen.h"
#include "Database.h"

namespace db {

AlleZeilenErgebnis alleZeilen(DataSet& liste, Fortschritt* fortschritt,
                              const std::function<void(DataSet& zeile)>& arbeit, int stapel) {
    AlleZeilenErgebnis e;
    Database* d = liste.database();
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(liste.databaseName()));
    // Keys of the list as it stands now: rows changed or deleted on the way are neither missed nor
    // visited twice.
    const std::vector<qint64> keys = liste.keySnapshot();
    const qint64 gesamt = qint64(keys.size());
    const size_t groesse = size_t(qMax(1, stapel));
    if (fortschritt) fortschritt->schritt(0, gesamt);
    size_t i = 0;
    while (i < keys.size() && !e.abgebrochen) {
        if (fortschritt && fortschritt->abgebrochen()) {
            e.abgebrochen = true;
            break;
        }
        const size_t ende = qMin(keys.size(), i + groesse);
        // Immediate: a deferred batch would meet another workstation's lock at its first write and fail
        // at once instead of waiting for it.
        Database::Transaction tx(*d, true);
        {
            const std::unique_ptr<DataSet> zeilen = liste.rowsWithKeys(
                std::vector<qint64>(keys.begin() + qint64(i), keys.begin() + qint64(ende)));
            const size_t anfang = i;
            for (; i < ende; ++i) {
                if (i > anfang && fortschritt && fortschritt->abgebrochen()) {
                    e.abgebrochen = true;
                    break;
                }
                // Not found: deleted meanwhile, also by the work itself further up the list.
                if (!zeilen->findKey(keys[i])) {
                    ++e.uebersprungen;
                } else {
                    Bearbeitung b(*zeilen);
                    arbeit(*zeilen);
                    b.post();
                    ++e.erledigt;
                }
                if (fortschritt) fortschritt->schritt(qint64(i + 1), gesamt);
            }
        }
        tx.commit();
    }
    return e;
}

} // namespace db
