/*
 * Collects pointers to the tables a command has opened and closes them in reverse order on
 * destruction. The tables belong to the caller and must outlive this object.
 */
#include "core/Tabellen.h"

#include "core/AdressDatei.h"
#include "core/Feldnamen.h"
#include "core/Globfunk1.h"
#include "platform/db/Table.h"

namespace befehle {

QString dateiTabelle(const QString& endung) {
    return AktuelleAdressDatei() + endung;
}

Tabellen::~Tabellen() {
    // Last opened, first closed.
    for (auto it = m_offen.crbegin(); it != m_offen.crend(); ++it)
        try {
            // The try stands inside the loop so that one failing close does not keep the others
            // open, and nothing is thrown out of the destructor.
            if (!it->tabelle)
                feldnamen::Schliessen();
            else if (it->nurSchliessen)
                it->tabelle->close();
            else
                CloseTabelle(*it->tabelle);
        } catch (...) {
        }
}

bool Tabellen::oeffne(db::Table& t, const QString& alias, const QString& name) {
    if (!OpenTabelle(t, alias, name)) return false;
    // Noted before first(), so the table is closed even if that call throws.
    m_offen.push_back({&t});
    t.first();
    return true;
}

bool Tabellen::oeffneNeben(db::Table& t, const QString& endung) {
    return oeffne(t, QStringLiteral("NEBENDAT"), dateiTabelle(endung));
}

bool Tabellen::oeffneFeldnamen(const QString& datei) {
    if (!feldnamen::Oeffnen(datei)) return false;
    m_offen.push_back({});
    return true;
}

void Tabellen::nimm(db::Table& t, bool nurSchliessen) {
    m_offen.push_back({&t, nurSchliessen});
}

} // namespace befehle
