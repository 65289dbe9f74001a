#include "calendar/Termindatei.h"

#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Globfunk1.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

namespace termindatei {

namespace {

const QString kTabelle = QStringLiteral("a1term");

void bereinigeBefehl(Befehlskontext& k) {
    db::Database* termine = db::Database::byAlias(QStringLiteral("ADRDAT"));
    if (!termine || !termine->isOpen())
        throw db::Error(QStringLiteral("Datenbank 'ADRDAT' ist nicht geöffnet"));
    if (!termine->tableExists(kTabelle)) {
        ui::info(QStringLiteral("Datei a1term nicht gefunden"));
        ui::info(QStringLiteral("...kann Termindatei a1term..."));
        return;
    }
    bool fertig = false;
    {
        ui::HourglassGuard sanduhr;
        const auto fortschritt = k.fortschritt(QStringLiteral("Die Termindatei wird bereinigt..."));
        fertig = bereinige(*termine, fortschritt.get());
    }
    ui::info(fertig ? QStringLiteral("...Termindatei bereinigt...")
                    : QStringLiteral("Abgebrochen: Die Termindatei a1term ist unverändert."));
}

} // namespace

bool bereinige(db::Database& termine, db::Progress* fortschritt) {
    // Plain SQL cannot compare or write encrypted values.
    VerlangeUnverschluesselt(termine, kTabelle);
    // The scale of the progress: the delete reports the keys up to the highest, the numbering the same
    // once more. The highest key is one look into the primary index.
    const qint64 oben = termine.scalar(QStringLiteral("SELECT max(\"Lfdnr\") FROM a1term")).toLongLong();
    db::BackgroundWork arbeit(termine);
    arbeit.writes(kTabelle);
    arbeit.add(QStringLiteral(
        "DELETE FROM a1term WHERE bvstep(\"Lfdnr\") AND (\"ResName\" IS NULL OR \"ResName\" = '')"));
    // Each remaining row's place in key order, counted once in one pass over the key index and joined by
    // key; rows that already bear their number are not written again.
    arbeit.add(QStringLiteral("UPDATE a1term SET \"KeyField\" = n.Nr FROM (SELECT \"Lfdnr\" AS Schluessel, "
                              "CAST(row_number() OVER (ORDER BY \"Lfdnr\") AS TEXT) AS Nr FROM a1term) AS n "
                              "WHERE a1term.\"Lfdnr\" = n.Schluessel AND bvstep(:oben + n.Schluessel) AND "
                              "a1term.\"KeyField\" IS NOT n.Nr"),
               {{QStringLiteral(":oben"), oben}});
    return arbeit.run(fortschritt, 2 * oben);
}

void registriere(Befehlsregister& befehle) {
    befehle.add(QStringLiteral("ermindateibereinigen1"), bereinigeBefehl);
}

} // namespace termindatei
