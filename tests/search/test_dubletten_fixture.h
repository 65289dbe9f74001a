#pragma once
// An address file "Kunden-Nord" in a temporary data folder with the log-in and rights tables open, as the
// main window keeps them, and aids to fill it.
#include "core/AdressDatei.h"
#include "core/Anmeldung.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "search/DublettenSuche.h"

#include <QTest>

struct DublettenFixture : CoreFixture {
    const QString datei = QStringLiteral("Kunden-Nord");

    DublettenFixture() {
        openAll();
        CreateAdressDatei(datei);
        OpenTabelle(DM1->tblPro1, QStringLiteral("A1DAT"), QStringLiteral("a1pro"));
        OpenTabelle(DM1->tblZgr3, QStringLiteral("ADRDAT"), QStringLiteral("zugr1"));
        OpenTabelle(DM1->tblAdresse1, QStringLiteral("ADRESSE"), datei);
        if (DM1->tblPro1.isEmpty()) {
            DM1->tblPro1.append();
            DM1->tblPro1.post();
        }
    }

    static db::Database& d(const char* alias) { return *db::Database::byAlias(QLatin1String(alias)); }

    // Appends an address (values by column); answers its key.
    qint64 adresse(const QVariantMap& werte) const {
        QStringList spalten, marken;
        QVariantList v;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            spalten << db::quoteName(it.key());
            marken << QStringLiteral("?");
            v << it.value();
        }
        if (spalten.isEmpty()) {
            d("ADRESSE").exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteName(datei)));
        } else {
            d("ADRESSE").exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(db::quoteName(datei), spalten.join(','), marken.join(',')),
                              {}, v);
        }
        return d("ADRESSE").lastInsertId();
    }

    // The ticked fields by their captions.
    static dubletten::Auswahl auswahl(const QStringList& texte) {
        dubletten::Auswahl a{};
        for (int i = 0; i < dubletten::kFelder; ++i)
            a[size_t(i)] = texte.contains(QString::fromUtf8(dubletten::felder()[size_t(i)].text));
        return a;
    }

    // Eva is logged in with only the rights given; `nurEigene` sets WD.
    static void anmelden(const QList<int>& rechte, bool nurEigene = false) {
        bearbeiterAnmelden("Eva", rechte, nurEigene);
    }
};
