#include "exchange/Datenbankkopie.h"

#include "exchange/Reorganisation.h"
#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFileInfo>

namespace datenbankkopie {

QString fehlerText(int n) {
    return QStringLiteral("Datenbank BVNDaten%1.tdbd konnte nicht kopiert werden").arg(n);
}

bool istDatenordner(const QString& ziel, const QString& lpDaten, const QString& npDaten) {
    const QString z = QFileInfo(ziel).canonicalFilePath();
    if (z.isEmpty()) return false;
    for (const QString& o : {lpDaten, npDaten})
        if (!o.isEmpty() && QFileInfo(o).canonicalFilePath() == z) return true;
    return false;
}

int DatenbankenKopieren(const QString& lpDaten, const QString& npDaten, const QString& ziel,
                        const std::function<void(int n, const QString& details)>& fehler) {
    int kopiert = 0;
    for (int n : kReihenfolge) {
        const QString quelle = reorganisation::datenbankPfad(n, lpDaten, npDaten);
        try {
            db::Session sitzung(QStringLiteral("Kopie"));
            db::Database d(sitzung, QStringLiteral("KOPIE"));
            d.setLocation(quelle);
            d.open(true);
            db::copyDatabase(d, QDir(ziel).filePath(QFileInfo(quelle).fileName()));
            d.close();
            ++kopiert;
        } catch (const db::Error& e) {
            fehler(n, e.message());
        }
    }
    return kopiert;
}

} // namespace datenbankkopie
