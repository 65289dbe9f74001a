// The synchronisation run on two data folders holding the same addresses and supplement rows, keyed by
// KdNr, a tenth of them changed in the source, every mode "automatisch übertragen"; against the same
// work as plain SQL with both files attached, in one transaction.
//   bench_sync [addresses]   (default 100,000)
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "sync/Abgleich.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const QString kDatei = QStringLiteral("Kunden");

QString fuellSql(int n) {
    return QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
        .arg(n);
}

void fuelle(db::Database& adr, db::Database& neben, int n) {
    db::Database::Transaction ta(adr), tn(neben);
    adr.exec(QStringLiteral(
                 "INSERT INTO Kunden (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, Strasse, KdNr, Fon1, "
                 "EMail1, Erfasst, Geaendert, Eigene1, GebDat, Umsatz) %1SELECT i, 'Firma ' || i, "
                 "'Name ' || (i % 997), 'Eva', '5' || (i % 9999), 'Köln', 'Lindenstraße ' || (i % 200), "
                 "'K-' || i, '040 ' || i, 'info' || i || '@example.org', '2020-01-01', '2024-06-01', "
                 "'eigen', '1970-01-01', i * 1.5 FROM z")
                 .arg(fuellSql(n)));
    neben.exec(
        QStringLiteral("INSERT INTO Kundenzu (ALfdnr, Adr1Lfdnr, Notiz, WVlGrund, Zeit) %1SELECT i, i, "
                       "'Kunde seit 2020', 'anrufen', '09:00:00' FROM z")
            .arg(fuellSql(n)));
    neben.exec(QStringLiteral("UPDATE Kundennr SET Nummer = %1").arg(n));
    tn.commit();
    ta.commit();
}

// A target folder with databases 3 to 5 and the address file, filled like the source.
void zielordner(const QString& ordner, int n) {
    QDir().mkpath(ordner);
    db::Database d[3];
    for (int i = 0; i < 3; ++i) {
        d[i].setLocation(QDir(ordner).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(i + 3)));
        d[i].open();
        schema::ensure(d[i], i + 3);
    }
    const QList<schema::TableSpec> defs = schema::adressDateiTables(kDatei);
    for (int i = 0; i < defs.size(); ++i)
        schema::create(i == 0 ? d[2] : d[1], defs[i]);
    fuelle(d[2], d[1], n);
}

// The same merge in SQL: the address fields of the merge and the supplement's two, where they differ.
double rohesSql(const QString& ordner, const QString& quelle5, const QString& quelle4) {
    db::Database d;
    d.setLocation(QDir(ordner).filePath(QStringLiteral("BVNDaten5.tdbd")));
    d.open(true);
    d.attachFile(QStringLiteral("neben"), QDir(ordner).filePath(QStringLiteral("BVNDaten4.tdbd")));
    d.attachFile(QStringLiteral("q"), quelle5);
    d.attachFile(QStringLiteral("qn"), quelle4);
    const db::FieldDefs felder = d.fieldDefs(kDatei);
    QStringList set, anders;
    for (const abgleich::Feldblock& b : abgleich::feldbloecke()) {
        if (b.zusatz || b.art == abgleich::Art::Keine) continue;
        const QString f =
            db::quoteName(b.eigene ? felder[52 + b.eigene].name : QString::fromLatin1(b.spalte));
        set << QStringLiteral("%1 = s.%1").arg(f);
        anders << QStringLiteral("t.%1 IS NOT s.%1").arg(f);
    }
    QElapsedTimer uhr;
    uhr.start();
    db::Database::Transaction tx(d, true);
    d.exec(QStringLiteral(
               "UPDATE Kunden AS t SET %1, Geaendert = date('now'), WVLDa = s.WVLDa, WVLZeit = s.WVLZeit "
               "FROM q.Kunden AS s WHERE t.KdNr = s.KdNr AND (%2)")
               .arg(set.join(QStringLiteral(", ")), anders.join(QStringLiteral(" OR "))));
    d.exec(QStringLiteral("UPDATE neben.Kundenzu AS t SET WVlGrund = s.WVlGrund, Zeit = s.Zeit "
                          "FROM qn.Kundenzu AS s WHERE t.Adr1Lfdnr = s.Adr1Lfdnr AND "
                          "(t.WVlGrund IS NOT s.WVlGrund OR t.Zeit IS NOT s.Zeit)"));
    tx.commit();
    return double(uhr.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    CoreFixture f;
    f.openAll();
    CreateAdressDatei(kDatei);
    db::Database& adr = *db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database& neben = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    fuelle(adr, neben, n);
    zielordner(f.path(QStringLiteral("ziel")), n);
    zielordner(f.path(QStringLiteral("roh")), n);
    // A tenth changed in the source: a name and the supplement's reason.
    adr.exec(
        QStringLiteral("UPDATE Kunden SET Name = Name || ' neu', Umsatz = Umsatz + 1 WHERE Lfdnr % 10 = 0"));
    neben.exec(QStringLiteral("UPDATE Kundenzu SET WVlGrund = 'schreiben' WHERE Adr1Lfdnr % 10 = 0"));

    abgleich::Quelle q;
    std::unique_ptr<db::Database> quelle = VerbundeneAdressDatenbanken();
    q.adressen = quelle.get();
    q.stamm = db::Database::byAlias(QStringLiteral("ADRDAT"));
    q.datei = kDatei;
    q.modi.fill(abgleich::Automatisch);
    for (qint64 i = 1; i <= n; ++i)
        q.schluessel.push_back(i);
    abgleich::Einstellungen e;
    e.pfad = f.path(QStringLiteral("ziel"));
    e.angekreuzt = {QStringLiteral("CheckBox9"), QStringLiteral("CheckBox15")};
    struct KeineFragen : abgleich::Rueckfragen {
        bool text(const QString&, const QString&, const QString&, QString&) override { return false; }
        bool datum(const QString&, const QDate&, const QDate&, QDate&) override { return false; }
        bool betrag(const QString&, double, double, double&) override { return false; }
    } fragen;
    abgleich::KeineFolgeschritte folge;

    QElapsedTimer uhr;
    uhr.start();
    const abgleich::Ergebnis r = abgleich::laufNach(e, q, fragen, folge, nullptr);
    const double sync = double(uhr.nsecsElapsed()) / 1e9;
    if (r.art != abgleich::Ergebnis::Fertig) {
        fprintf(stderr, "sync failed: %s %s\n", qPrintable(r.meldung), qPrintable(r.details));
        return 1;
    }
    const double roh = rohesSql(f.path(QStringLiteral("roh")), adr.location(), neben.location());
    printf("sync addresses (%d, %d merged, %d inserted): %.3f s\n", n, r.abgeglichen, r.eingefuegt, sync);
    printf("plain SQL (both files attached, one transaction): %.3f s\n", roh);
    printf("ratio sync addresses: %.2f\n", sync / roh);
    return 0;
}
