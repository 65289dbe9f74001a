#include "masterdata/Registrierung.h"

#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "masterdata/Auswahlliste1.h"
#include "masterdata/GetZugBearb1.h"
#include "masterdata/Plz.h"
#include "masterdata/Stammlisten.h"
#include "masterdata/Verwaltung.h"
#include "platform/db/Table.h"

void registriereMasterdata(Fensterregister& r) {
    // A pick list on the Aufruf's table, opened for it and closed afterwards (a table that cannot be
    // opened is named and no list shown); without one on the table as its caller left it.
    for (const stammlisten::Stammliste& s : stammlisten::alle())
        r.addOeffner(QLatin1String(s.klasse), [&s](const Fensterregister::Aufruf& a) {
            if (a.tabelle.isEmpty()) return Fensterregister::zeigeModal(new TAuswahlliste1(s, a.owner), a);
            db::Table& t = s.tabelle();
            if (!OpenTabelle(t, QStringLiteral("ADRDAT"), a.tabelle)) return 0;
            struct Schliessen {
                db::Table& t;
                ~Schliessen() { CloseTabelle(t); }
            } schliessen{t};
            t.first();
            return Fensterregister::zeigeModal(new TAuswahlliste1(s, a.owner), a);
        });
    registrierePlz(r);
    // Editors, log-in and rights: the opener does what the command does around the window.
    r.addOeffner(QStringLiteral("TBearbeiter1"),
                 [](const Fensterregister::Aufruf& a) { return verwaltung::zeigeBearbeiterListe(a.owner); });
    r.addOeffner(QStringLiteral("TGetBearbeiter1"),
                 [](const Fensterregister::Aufruf& a) { return verwaltung::zeigeAnmeldung(a.owner); });
    r.addOeffner(QStringLiteral("TZugriffverwaltung1"),
                 [](const Fensterregister::Aufruf& a) { return verwaltung::zeigeZugriffsrechte(a.owner); });
    r.add(QStringLiteral("TGetZugBearb1"), [](QWidget* owner) { return new TGetZugBearb1(owner); });
}
