#pragma once
// An address file with dependent rows in every dependent table, written with plain statements.
#include "core/AdressDatei.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QMap>
#include <QStringList>
#include <vector>

struct AdressBestand {
    db::Database& adr;
    db::Database& neben;

    static QStringList nebentabellen() { return {"Nn", "do", "ko", "as", "zu", "uz"}; }

    // Addresses 1..n: Name "Name <i>", link number i + versatz, Marke for odd i, KdNr "K<i>". Address i
    // has i % 3 + 1 rows in each dependent table but the supplement, which has one (two for every
    // seventh address). The first row of every kind carries "<kind> <i>" in a text field.
    void fuelle(const QString& datei, int n, int versatz = 0) {
        db::Database::Transaction ta(adr), tn(neben);
        const QString z =
            QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
                .arg(n);
        const QString zk = z.left(z.size() - 1) + QStringLiteral(", k(j) AS (VALUES (1), (2), (3)) ");
        adr.exec(
            QStringLiteral("INSERT INTO %1 (Name, Adr1Lfdnr, Marke, KdNr, Erfasst, PErfasst, Bearbeiter, "
                           "LDKontakt, WVLGrund, Eigene1, Eigene24, Umsatz, SEMail) %2"
                           "SELECT 'Name ' || i, i + %3, i % 2, 'K' || i, '2024-01-02', 'Anna', 'Bernd', "
                           "'2024-03-04', 'Grund', 'e1-' || i, 'e24-' || i, i * 1.5, 1 FROM z")
                .arg(db::quoteName(datei), z)
                .arg(versatz));
        const QString l = QStringLiteral("i + %1").arg(versatz);
        // Rows of one dependent kind: address i gets one row per j that passes the condition.
        const auto art = [&](const QString& s, const QString& spalten, const QString& werte,
                             const QString& wo = QStringLiteral("j <= i % 3 + 1")) {
            neben.exec(QStringLiteral("INSERT INTO %1 (%2) %3SELECT %4 FROM z, k WHERE %5")
                           .arg(db::quoteName(datei + s), spalten, zk, werte, wo));
        };
        art("Nn", "Name, Firma1, Adr1Lfdnr", "'Nn ' || i, 'F' || j, " + l);
        art("do", "Art, Text, Global, ALfdnr, Adr1Lfdnr", "'do ' || i, 'Text' || j, 1, " + l + ", " + l);
        art("ko", "Art, Text, Datum, Gruppe, ALfdnr, Adr1Lfdnr",
            "'ko ' || i, 'Text' || j, '2024-05-06', 'G', " + l + ", " + l);
        art("as", "Name, Vorname, SEMail, ALfdnr, Adr1Lfdnr", "'as ' || i, 'V' || j, 1, " + l + ", " + l);
        art("uz", "Text, Betrag, Datum, ALfdnr, Adr1Lfdnr",
            "'uz ' || i, j * 10.0, '2024-07-08', " + l + ", " + l);
        art("zu", "Notiz, WVlGrund, AdrBild, Zeit, ALfdnr, Adr1Lfdnr",
            "'zu ' || i || '/' || j, 'W', 'bild.png', '10:00:00', " + l + ", " + l,
            "j = 1 OR (j = 2 AND i % 7 = 0)");
        neben.exec(
            QStringLiteral("UPDATE %1 SET Nummer = %2").arg(db::quoteName(datei + "nr")).arg(n + versatz));
        tn.commit();
        ta.commit();
    }

    qint64 zeilen(const QString& tabelle, const QString& bedingung = QString()) {
        db::Database& d = adr.tableExists(tabelle) ? adr : neben;
        return d
            .scalar(QStringLiteral("SELECT count(*) FROM %1%2")
                        .arg(db::quoteName(tabelle), bedingung.isEmpty() ? QString() : " WHERE " + bedingung))
            .toLongLong();
    }

    // Rows of the main table and of each dependent table, by suffix ("" for the main table).
    QMap<QString, qint64> zaehle(const QString& datei) {
        QMap<QString, qint64> m{{"", zeilen(datei)}};
        for (const QString& s : nebentabellen())
            m[s] = zeilen(datei + s);
        return m;
    }

    // Dependent rows whose link number no main row of the file carries.
    qint64 verwaist(const QString& datei) {
        auto d = VerbundeneAdressDatenbanken();
        qint64 n = 0;
        for (const QString& s : nebentabellen())
            n += d->scalar(
                      QStringLiteral("SELECT count(*) FROM neben.%1 WHERE Adr1Lfdnr NOT IN (SELECT Adr1Lfdnr "
                                     "FROM main.%2)")
                          .arg(db::quoteName(datei + s), db::quoteName(datei)))
                     .toLongLong();
        return n;
    }

    // The key of the address named so in "Kunden".
    qint64 schluessel(const QString& name) {
        return adr.scalar("SELECT Lfdnr FROM Kunden WHERE Name = ?", {}, {name}).toLongLong();
    }
    // The keys a list of "Kunden" shows with this rest of its statement, in its order.
    std::vector<qint64> gelistet(const QString& rest = "ORDER BY Lfdnr") {
        std::vector<qint64> k;
        db::RowStream s(adr, "SELECT Lfdnr FROM Kunden " + rest);
        while (s.next())
            k.push_back(s.asLargeInt(0));
        return k;
    }
};
