#include "exchange/DatenImport.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/text/ValueText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <numeric>

namespace austausch {

namespace {

// A number in the program's form: "." groups thousands (in threes), "," starts the decimals.
bool zahlLesen(QString s, bool ganz, double& aus) {
    s = s.trimmed();
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    const auto m = form.match(s);
    if (!m.hasMatch()) return false;
    if (ganz && !m.captured(3).isEmpty()) return false;
    QString c = m.captured(2).remove(QLatin1Char('.'));
    if (!m.captured(3).isEmpty()) c += QLatin1Char('.') + m.captured(3);
    bool ok = false;
    aus = c.toDouble(&ok);
    if (m.captured(1) == QLatin1String("-")) aus = -aus;
    return ok;
}

QDate datumLesen(const QString& s) {
    for (const char* f : {"d.M.yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

QTime zeitLesen(const QString& s) {
    for (const char* f : {"H:mm", "H:mm:ss"}) {
        const QTime t = QTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid()) return t;
    }
    return {};
}

bool zielbar(const db::FieldDef& f) {
    return f.type != db::FieldType::AutoInc && f.type != db::FieldType::Blob &&
           f.name.compare(QLatin1String("Lfdnr"), Qt::CaseInsensitive) != 0 &&
           f.name.compare(QLatin1String("Adr1Lfdnr"), Qt::CaseInsensitive) != 0;
}

struct Spalte {
    int dateiSpalte;
    Zielfeld feld;
};

// The mapped columns, in file order; throws db::Error when a name is no field of the table.
QList<Spalte> spaltenVon(const QStringList& zuordnung, const QList<Zielfeld>& felder) {
    QList<Spalte> aus;
    for (qsizetype i = 0; i < zuordnung.size(); ++i) {
        if (zuordnung[i].isEmpty()) continue;
        auto it = std::find_if(felder.begin(), felder.end(), [&](const Zielfeld& f) {
            return f.name.compare(zuordnung[i], Qt::CaseInsensitive) == 0;
        });
        if (it == felder.end())
            throw db::Error(
                QStringLiteral("Das Feld %1 gibt es in der Zieltabelle nicht.").arg(zuordnung[i]));
        aus << Spalte{int(i), *it};
    }
    return aus;
}

QString ort(qint64 zeile, int spalte, const QString& feld) {
    return QStringLiteral("Zeile %1, Spalte %2 (%3)").arg(zeile).arg(spalte).arg(feld);
}

// The row's values for the mapped columns; throws ReadError naming line, column and value.
void zeileLesen(const QStringList& felder, const QList<Spalte>& spalten, qint64 zeile, QVariantList& werte,
                qint64& gekuerzt) {
    werte.resize(spalten.size());
    for (qsizetype i = 0; i < spalten.size(); ++i) {
        const Spalte& s = spalten[i];
        QString fehler;
        bool kurz = false;
        if (!wertLesen(felder.value(s.dateiSpalte), s.feld, werte[i], &fehler, &kurz))
            throw exchange::ReadError(zeile, s.dateiSpalte + 1,
                                      QStringLiteral("Feld %1: Der Wert \"%2\" %3")
                                          .arg(s.feld.name, felder.value(s.dateiSpalte).left(60), fehler));
        if (kurz) ++gekuerzt;
    }
}

} // namespace

QList<Zielfeld> importFelder(db::Database& adressen, const QString& datei) {
    QList<Zielfeld> aus;
    for (const db::FieldDef& f : adressen.fieldDefs(datei))
        if (zielbar(f)) aus << Zielfeld{f.name, f.type, f.size};
    return aus;
}

QStringList zuordnen(const QStringList& kopf, bool mitKopfzeile, const QList<Zielfeld>& felder) {
    QStringList aus(kopf.size());
    QSet<QString> vergeben;
    bool perName = false;
    if (mitKopfzeile) {
        for (qsizetype i = 0; i < kopf.size(); ++i) {
            for (const Zielfeld& f : felder) {
                if (f.name.compare(kopf[i].trimmed(), Qt::CaseInsensitive) != 0) continue;
                if (vergeben.contains(f.name)) break;
                aus[i] = f.name;
                vergeben.insert(f.name);
                perName = true;
                break;
            }
        }
    }
    if (perName) return aus;
    for (qsizetype i = 0; i < kopf.size() && i < felder.size(); ++i)
        aus[i] = felder[i].name;
    return aus;
}

bool wertLesen(const QString& text, const Zielfeld& feld, QVariant& wert, QString* fehler, bool* gekuerzt) {
    if (gekuerzt) *gekuerzt = false;
    const bool textfeld = feld.typ == db::FieldType::String || feld.typ == db::FieldType::Memo;
    const QString t = textfeld ? text : text.trimmed();
    if (t.isEmpty() || t == QLatin1String("Null")) {
        wert = QVariant();
        return true;
    }
    auto falsch = [&](const QString& warum) {
        if (fehler) *fehler = warum;
        return false;
    };
    switch (feld.typ) {
    case db::FieldType::String:
        if (feld.breite > 0 && t.size() > feld.breite) {
            if (gekuerzt) *gekuerzt = true;
            wert = t.left(feld.breite);
        } else {
            wert = t;
        }
        return true;
    case db::FieldType::Memo:
        wert = t;
        return true;
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: {
        double d = 0;
        if (!zahlLesen(t, true, d)) return falsch(QStringLiteral("ist keine ganze Zahl (Form 1.234)."));
        const double grenze = feld.typ == db::FieldType::SmallInt ? 32767.0 : 2147483647.0;
        if (d > grenze || d < -grenze - 1)
            return falsch(
                QStringLiteral("ist zu groß für das Feld (höchstens %1).").arg(text::count(qint64(grenze))));
        wert = qint64(d);
        return true;
    }
    case db::FieldType::Float: {
        double d = 0;
        if (!zahlLesen(t, false, d)) return falsch(QStringLiteral("ist keine Zahl (Form 1.234,50)."));
        wert = d;
        return true;
    }
    case db::FieldType::Boolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
            wert = true;
            return true;
        }
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
            wert = false;
            return true;
        }
        return falsch(QStringLiteral("ist kein Wahrheitswert (True oder False)."));
    case db::FieldType::Date: {
        const QDate d = datumLesen(t);
        if (!d.isValid()) return falsch(QStringLiteral("ist kein gültiges Datum (Form 31.12.2024)."));
        wert = d;
        return true;
    }
    case db::FieldType::Time: {
        const QTime z = zeitLesen(t);
        if (!z.isValid()) return falsch(QStringLiteral("ist keine gültige Uhrzeit (Form 14:30)."));
        wert = z;
        return true;
    }
    case db::FieldType::DateTime: {
        const QStringList teile = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QDate d = datumLesen(teile.value(0));
        const QTime z = teile.size() > 1 ? zeitLesen(teile[1]) : QTime(0, 0);
        if (!d.isValid() || !z.isValid() || teile.size() > 2)
            return falsch(QStringLiteral("ist kein gültiger Zeitpunkt (Form 31.12.2024 14:30:00)."));
        wert = QDateTime(d, z);
        return true;
    }
    case db::FieldType::Blob:
        return falsch(QStringLiteral("kann nicht importiert werden."));
    }
    return falsch(QString());
}

QString wertText(const QVariant& wert, db::FieldType typ) {
    if (wert.isNull()) return {};
    switch (typ) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return text::number(double(wert.toLongLong()), QStringLiteral("#,##0"));
    case db::FieldType::Float:
        return text::amount(wert.toDouble());
    case db::FieldType::Boolean:
        return wert.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Date:
        return text::date(wert.toDate());
    case db::FieldType::Time:
        return wert.toTime().toString(QStringLiteral("HH:mm"));
    case db::FieldType::DateTime:
        return text::dateTime(wert.toDateTime());
    default:
        return wert.toString();
    }
}

std::unique_ptr<exchange::RecordSource> oeffneQuelle(const ImportQuelle& quelle) {
    return exchange::openFile(quelle.pfad, quelle.format);
}

ImportErgebnis importieren(db::Database& adressen, const QString& datei, const ImportQuelle& quelle,
                           const QStringList& zuordnung, db::Progress* fortschritt, int stapel) {
    ImportErgebnis e;
    QList<Spalte> spalten;
    try {
        spalten = spaltenVon(zuordnung, importFelder(adressen, datei));
    } catch (const db::Error& x) {
        e.fehler = QString::fromUtf8(x.what());
        return e;
    }
    if (spalten.isEmpty()) {
        e.fehler = QStringLiteral("Keine Spalte der Datei ist einem Feld zugeordnet.");
        return e;
    }
    // First the whole file: a fault anywhere stops the import before the first row is written.
    QVariantList werte;
    QStringList felder;
    try {
        auto q = oeffneQuelle(quelle);
        if (fortschritt) fortschritt->step(0, q->size());
        while (q->next(felder)) {
            zeileLesen(felder, spalten, q->line(), werte, e.gekuerzt);
            ++e.zeilen;
            if (fortschritt && e.zeilen % 1000 == 0) {
                fortschritt->step(q->position(), q->size());
                if (fortschritt->cancelled()) {
                    e.abgebrochen = true;
                    e.zeilen = -1;
                    return e;
                }
            }
        }
    } catch (const exchange::ReadError& x) {
        e.fehler = QStringLiteral("Die Datei %1 kann nicht importiert werden.\n%2")
                       .arg(QFileInfo(quelle.pfad).fileName(), x.text());
        e.zeilen = 0;
        e.gekuerzt = 0;
        return e;
    }
    if (e.zeilen == 0) return e;

    // Then the rows, in batches: another workstation waits between them, never for the whole file.
    QStringList namen;
    for (const Spalte& s : spalten)
        namen << s.feld.name;
    qint64 dummy = 0;
    try {
        auto q = oeffneQuelle(quelle);
        db::RowAppender anhaengen(adressen, datei, namen);
        std::vector<qint64> nummern(size_t(e.zeilen));
        std::iota(nummern.begin(), nummern.end(), 0);
        const db::WalkResult r = db::inBatches(nummern, stapel, fortschritt, &adressen, [&](db::Batch& b) {
            qint64 n = 0;
            for (size_t i = 0; i < b.keys.size(); ++i) {
                if (!q->next(felder))
                    throw exchange::ReadError(
                        q->line() + 1, 0, QStringLiteral("Die Datei wurde während des Imports verändert."));
                zeileLesen(felder, spalten, q->line(), werte, dummy);
                anhaengen.append(werte);
                ++n;
            }
            b.afterCommit([&e, n] { e.importiert += n; });
            return n;
        });
        e.abgebrochen = r.cancelled;
        anhaengen.done();
    } catch (const exchange::ReadError& x) {
        e.fehler = x.text();
    } catch (const db::Error& x) {
        e.fehler = QStringLiteral("Die Zeilen konnten nicht in die Datei %1 geschrieben werden.").arg(datei);
        e.details = QString::fromUtf8(x.what());
    }
    return e;
}

QString abschlussText(const ImportErgebnis& e) {
    const QString abgebrochen =
        QStringLiteral("Abgebrochen: %1 von %2 Zeilen wurden importiert.").arg(e.importiert).arg(e.zeilen);
    if (!e.fehler.isEmpty()) {
        if (e.importiert == 0 && e.zeilen == 0)
            return e.fehler + QStringLiteral("\n\nEs wurde nichts importiert.");
        return e.fehler + QStringLiteral("\n\n") + abgebrochen;
    }
    if (e.abgebrochen)
        return e.zeilen < 0 ? QStringLiteral("Abgebrochen: Es wurde nichts importiert.") : abgebrochen;
    QString t = e.importiert == 1 ? QStringLiteral("1 Zeile wurde importiert.")
                                  : QStringLiteral("%1 Zeilen wurden importiert.").arg(e.importiert);
    if (e.gekuerzt > 0)
        t += QStringLiteral("\n%1 Texte waren länger als ihr Feld und wurden auf die Feldbreite gekürzt.")
                 .arg(e.gekuerzt);
    return t;
}

} // namespace austausch
