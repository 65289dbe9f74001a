#include "Umsatz.h"
#include "Globfunk1.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QHash>
#include <QLocale>
#include <QTime>
#include <vector>

namespace umsatz {

QString Titel(int art, const QDate& von, const QDate& bis) {
    static const char* const praefix[] = {"Umsatzdaten einzeln von ", "Umsatzdaten gesamt von ",
                                          "Umsatzdaten Datum von ", "Umsatzdaten Text von "};
    if (art < Einzeln || art > NachText) return {};
    const QString f = QStringLiteral("dd.MM.yyyy");
    return QString::fromUtf8(praefix[art]) + von.toString(f) + QStringLiteral(" bis ") + bis.toString(f);
}

QString BetragText(double betrag) {
    return QLocale(QLocale::German, QLocale::Germany).toCurrencyString(betrag, QString::fromUtf8("€"), 2);
}

namespace {

struct Adresse {
    bool gefunden = false;
    QString firma1, firma2, name, vorname, kdNr;
};

struct Zeile {
    qint64 adr1Lfdnr = 0;
    const Adresse* adresse = nullptr;
    QDate datum;
    QTime zeit;
    double betrag = 0;
    QString bearbeiter;
    QString text;
};

// The group a counted entry belongs to; texts compare exactly, as the engine compares them.
QString gruppe(int art, const Zeile& z) {
    const QString a = QString::number(z.adr1Lfdnr);
    switch (art) {
    case Gesamt:
        return a;
    case NachDatum:
        return a + QLatin1Char('\x1f') + z.datum.toString(Qt::ISODate);
    case NachText:
        return a + QLatin1Char('\x1f') + z.text;
    default:
        return {};
    }
}

void schreibe(db::Table& ziel, const Zeile& z) {
    ziel.append();
    ziel.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(z.adr1Lfdnr);
    ziel.fieldByName(QStringLiteral("Text3")).setAsString(z.adresse->firma1);
    ziel.fieldByName(QStringLiteral("Text4")).setAsString(z.adresse->firma2);
    ziel.fieldByName(QStringLiteral("Text5")).setAsString(z.adresse->name);
    ziel.fieldByName(QStringLiteral("Text6")).setAsString(z.adresse->vorname);
    ziel.fieldByName(QStringLiteral("Datum")).setAsDate(z.datum);
    ziel.fieldByName(QStringLiteral("Zeit")).setValue(z.zeit.isValid() ? QVariant(z.zeit) : QVariant());
    ziel.fieldByName(QStringLiteral("Betrag")).setAsFloat(z.betrag);
    ziel.fieldByName(QStringLiteral("Bearbeiter")).setAsString(z.bearbeiter);
    ziel.fieldByName(QStringLiteral("Text7")).setAsString(z.text);
    ziel.fieldByName(QStringLiteral("Text8")).setAsString(z.adresse->kdNr);
    ziel.post();
}

} // namespace

bool Build(int art, const QString& umsatzTabelle, const QDate& von, const QDate& bis, db::Table& quelle,
           db::Table& adressen, db::Table& ziel, double& summe) {
    // A copy: the name may live in MeldungsText, which OpenTabelle overwrites with its message.
    const QString tabelle = umsatzTabelle;
    summe = 0;
    if (art < Einzeln || art > NachText) return false;
    if (!OpenTabelle(quelle, QStringLiteral("NEBENDAT"), tabelle)) return false;

    // Each address is looked up once, however many entries it has.
    QHash<qint64, Adresse> adressCache;
    auto adresse = [&](qint64 a) -> const Adresse* {
        auto it = adressCache.find(a);
        if (it == adressCache.end()) {
            Adresse neu;
            if (LocateFeldwert(adressen, QStringLiteral("Adr1Lfdnr"), QString::number(a), false, 2)) {
                neu.gefunden = true;
                neu.firma1 = adressen.fieldByName(QStringLiteral("Firma1")).asString();
                neu.firma2 = adressen.fieldByName(QStringLiteral("Firma2")).asString();
                neu.name = adressen.fieldByName(QStringLiteral("Name")).asString();
                neu.vorname = adressen.fieldByName(QStringLiteral("Vorname")).asString();
                neu.kdNr = adressen.fieldByName(QStringLiteral("KdNr")).asString();
            }
            it = adressCache.insert(a, neu);
        }
        return it->gefunden ? &*it : nullptr;
    };

    std::vector<Zeile> zeilen;
    QHash<QString, size_t> gruppen;
    try {
        db::Field& fAdr = quelle.fieldByName(QStringLiteral("Adr1Lfdnr"));
        db::Field& fBetrag = quelle.fieldByName(QStringLiteral("Betrag"));
        db::Field& fDatum = quelle.fieldByName(QStringLiteral("Datum"));
        db::Field& fZeit = quelle.fieldByName(QStringLiteral("Zeit"));
        db::Field& fText = quelle.fieldByName(QStringLiteral("Text"));
        db::Field& fBearbeiter = quelle.fieldByName(QStringLiteral("Bearbeiter"));
        quelle.last();
        const int n = quelle.recordCount();
        quelle.first();
        for (int i = 0; i < n; ++i, quelle.next()) {
            Zeile z;
            z.adr1Lfdnr = fAdr.asLargeInt();
            z.betrag = fBetrag.asFloat();
            if (z.betrag == 0) continue;
            z.adresse = adresse(z.adr1Lfdnr);
            if (!z.adresse) continue;
            // An entry without a date lies in no range.
            z.datum = fDatum.asDate();
            if (!z.datum.isValid() || z.datum < von || z.datum > bis) continue;
            z.zeit = fZeit.asTime();
            z.text = fText.asString();
            z.bearbeiter = fBearbeiter.asString();
            summe += z.betrag;
            if (art == Einzeln) {
                zeilen.push_back(z);
                continue;
            }
            const QString key = gruppe(art, z);
            auto g = gruppen.constFind(key);
            if (g == gruppen.constEnd()) {
                gruppen.insert(key, zeilen.size());
                zeilen.push_back(z);
            } else {
                Zeile& row = zeilen[*g];
                const double bisher = row.betrag;
                row = z;
                row.betrag = bisher + z.betrag;
            }
        }
    } catch (...) {
        CloseTabelle(quelle);
        throw;
    }
    CloseTabelle(quelle);

    db::Database* d = ziel.database();
    if (!d) throw db::Error(QStringLiteral("Tabelle AW2 ist nicht geöffnet"));
    db::Database::Transaction tx(*d);
    for (const Zeile& z : zeilen)
        schreibe(ziel, z);
    tx.commit();

    ziel.last();
    if (ziel.recordCount() < 1) return false;
    ziel.first();
    return true;
}

} // namespace umsatz
