#include "exchange/DatenImport.h"

#include "core/DbFehler.h"
#include "core/Feldnamen.h"
#include "core/Kundennummer.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/text/TypedDate.h"
#include "platform/text/ValueText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <time.h>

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

// Read as the date field reads a typed date.
QDate datumLesen(const QString& s) {
    return text::parseDate(s).date;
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

// The names of the fields as the list shows them; fields the list does not show keep the names the
// forms and views give them. Own columns are named by the user and stand as they are.
const QHash<QString, QString>& titel() {
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        // clang-format off
        const char* const liste[][2] = {
            {"Firma1", "Firma 1"}, {"Firma2", "Firma 2"}, {"Branche", "Branche"}, {"Land", "Land"},
            {"BLand", "Bundesland"}, {"Plz", "Plz"}, {"Ort", "Ort"}, {"Strasse", "Straße"},
            {"SuchwertA", "Suchwert A"}, {"SuchwertB", "Suchwert B"}, {"Gruppe", "Gruppe"},
            {"KdNr", "Kundennr."}, {"Abteilung", "Abteilung"}, {"Titel", "Titel"}, {"Anrede", "Anrede"},
            {"Vorname", "Vorname"}, {"Name", "Name"}, {"BAnrede", "Briefanrede"}, {"Postfach", "Postfach"},
            {"PlzP", "Postfach-Plz"}, {"GebDat", "Geburtsdatum"}, {"LBesuch", "letzter Besuch"},
            {"Fon1", "Fon 1"}, {"Fon2", "Fon 2"}, {"Fax1", "Fax 1"}, {"Fax2", "Fax 2"},
            {"Mobil1", "Mobil 1"}, {"Mobil2", "Mobil 2"}, {"EMail1", "eMail 1"}, {"EMail2", "eMail 2"},
            {"Internet1", "Internet 1"}, {"Internet2", "Internet 2"}, {"UstID1", "UstId 1"},
            {"UstID2", "UstId 2"}, {"Bank", "Bank"}, {"Blz", "Blz"}, {"KtNr", "Kontonummer"},
            {"IBAN", "IBAN"}, {"BIC", "BIC"}, {"Kreditkarte", "Kreditkarte"},
            {"KartenNr", "Kreditkarte - Nr."}, {"GueltigBis", "gültig bis"},
            {"Zahlungsbed", "Zahlungsbedingung"}, {"LUmsatz", "letzter Umsatz"},
            // Shown beside the list, in the forms and the searches.
            {"Erfasst", "erfasst am"}, {"Geaendert", "geändert am"}, {"PErfasst", "erfasst von"},
            {"PGeaendert", "geändert von"}, {"Bearbeiter", "Bearbeiter"}, {"ADKontakt", "Wiedervorlage"},
            {"WVLGrund", "Wiedervorlage Grund"}, {"WVLZeit", "Wiedervorlage Zeit"},
            {"WVLNotiz", "Wiedervorlage Text"}, {"WVLDa", "Wiedervorlage offen"}, {"Erledigt", "erledigt"},
            {"Sperre", "Sperre"}, {"Marke", "Markierung"}, {"SBrief", "Serienbrief"},
            {"SEMail", "Serien-eMail"}, {"SFax", "Serienfax"}, {"Umsatz", "Umsatz"},
        };
        // clang-format on
        for (const auto& z : liste)
            h.insert(QString::fromLatin1(z[0]), QString::fromUtf8(z[1]));
        return h;
    }();
    return t;
}

// What a header and a name share when they name the same field: lower case, no blanks or "-_.", the
// German letters written out.
QString vergleichsform(const QString& s) {
    QString aus;
    aus.reserve(s.size() + 4);
    for (const QChar c : s.toLower()) {
        switch (c.unicode()) {
        case u'ß':
        case u'ẞ':
            aus += QLatin1String("ss");
            break;
        case u'ä':
            aus += QLatin1String("ae");
            break;
        case u'ö':
            aus += QLatin1String("oe");
            break;
        case u'ü':
            aus += QLatin1String("ue");
            break;
        case u'-':
        case u'_':
        case u'.':
            break;
        default:
            if (!c.isSpace()) aus += c;
        }
    }
    return aus;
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
                QStringLiteral("Das Feld %1 gibt es in der Adressdatei nicht (mehr). Starten Sie den "
                               "Import noch einmal und ordnen Sie die Spalten neu zu.")
                    .arg(zuordnung[i]));
        aus << Spalte{int(i), *it};
    }
    return aus;
}

// The row's values for the mapped columns; throws ReadError naming line, column and value. Customer
// numbers are stored as every writer stores them.
void zeileLesen(const QStringList& felder, const QList<Spalte>& spalten, int kdNrIndex, qint64 zeile,
                QVariantList& werte, qint64& gekuerzt) {
    werte.resize(spalten.size());
    for (qsizetype i = 0; i < spalten.size(); ++i) {
        const Spalte& s = spalten[i];
        QString fehler;
        bool kurz = false;
        if (!wertLesen(felder.value(s.dateiSpalte), s.feld, werte[i], &fehler, &kurz))
            throw exchange::ReadError(zeile, s.dateiSpalte + 1,
                                      QStringLiteral("Feld %1: Der Wert \"%2\" %3")
                                          .arg(s.feld.titel, felder.value(s.dateiSpalte).left(60), fehler));
        if (kurz) ++gekuerzt;
    }
    if (kdNrIndex >= 0 && !werte[kdNrIndex].isNull()) {
        const QString nr = kundennummer::form(werte[kdNrIndex].toString());
        werte[kdNrIndex] = nr.isEmpty() ? QVariant() : QVariant(nr);
    }
}

// Rows read and checked ahead of the writer, handed over in packets: the file is read while the
// writer inserts and commits.
class Vorleser {
public:
    static constexpr int kPaket = 1000;
    static constexpr size_t kVorrat = 16;

    Vorleser(const ImportQuelle& quelle, const QList<Spalte>& spalten, int kdNrIndex) {
        m_faden = std::thread([this, quelle, spalten, kdNrIndex] {
            try {
                auto q = oeffneQuelle(quelle);
                QStringList felder;
                QVariantList werte;
                qint64 egal = 0;
                std::vector<QVariantList> paket;
                paket.reserve(kPaket);
                while (q->next(felder)) {
                    zeileLesen(felder, spalten, kdNrIndex, q->line(), werte, egal);
                    paket.push_back(werte);
                    if (paket.size() == kPaket) {
                        if (!abgeben(std::move(paket))) return;
                        paket = {};
                        paket.reserve(kPaket);
                    }
                }
                if (!paket.empty()) abgeben(std::move(paket));
            } catch (...) {
                std::lock_guard l(m_lock);
                m_fehler = std::current_exception();
            }
            std::lock_guard l(m_lock);
            m_ende = true;
            m_geben.notify_all();
        });
    }
    ~Vorleser() {
        {
            std::lock_guard l(m_lock);
            m_halt = true;
        }
        m_nehmen.notify_all();
        m_faden.join();
    }

    // The next row; false at the end of the file. Throws what the reader met.
    bool naechste(QVariantList& werte) {
        if (m_pos >= m_aktuell.size()) {
            std::unique_lock l(m_lock);
            m_geben.wait(l, [&] { return !m_pakete.empty() || m_ende; });
            if (m_pakete.empty()) {
                if (m_fehler) std::rethrow_exception(m_fehler);
                return false;
            }
            m_aktuell = std::move(m_pakete.front());
            m_pakete.pop_front();
            m_pos = 0;
            l.unlock();
            m_nehmen.notify_all();
        }
        werte = std::move(m_aktuell[m_pos++]);
        return true;
    }

private:
    bool abgeben(std::vector<QVariantList>&& paket) {
        std::unique_lock l(m_lock);
        m_nehmen.wait(l, [&] { return m_pakete.size() < kVorrat || m_halt; });
        if (m_halt) return false;
        m_pakete.push_back(std::move(paket));
        m_geben.notify_all();
        return true;
    }

    std::mutex m_lock;
    std::condition_variable m_geben, m_nehmen;
    std::deque<std::vector<QVariantList>> m_pakete;
    std::vector<QVariantList> m_aktuell;
    size_t m_pos = 0;
    bool m_ende = false, m_halt = false;
    std::exception_ptr m_fehler;
    std::thread m_faden;
};

const QString kStammSchema = QStringLiteral("stamm");

// Customer numbers for rows without one, drawn inside the batch's write lock: the next free number of
// the shared counter, passing over numbers the file holds already (also in another form: blanks around
// them); the counter moves on in the same transaction, so two workstations never draw the same one.
class Nummernziehung {
public:
    Nummernziehung(db::Database& d, const QString& datei)
        : m_d(d), m_datei(datei),
          m_gibt(d, QStringLiteral("SELECT 1 FROM %1 WHERE \"KdNr\" = :n LIMIT 1").arg(db::quoteName(datei))),
          m_lesen(d,
                  QStringLiteral("SELECT COALESCE(\"IKdNr\", 1) FROM %1.\"a1stamm1\" ORDER BY rowid LIMIT 1")
                      .arg(db::quoteName(kStammSchema))),
          m_schreiben(d, QStringLiteral("UPDATE %1.\"a1stamm1\" SET \"IKdNr\" = :n WHERE rowid = (SELECT "
                                        "MIN(rowid) FROM %1.\"a1stamm1\")")
                             .arg(db::quoteName(kStammSchema))) {}

    // At the start of a batch, under its lock.
    void anfangen() {
        m_lesen.restart();
        m_naechste = m_lesen.next() ? std::max<qint64>(m_lesen.asLargeInt(0), 1) : 1;
        m_lesen.restart();
        // Numbers stored otherwise than plain are few; the same condition as their index.
        m_andere.clear();
        db::RowStream andere(m_d, QStringLiteral("SELECT \"KdNr\" FROM %1 WHERE %2")
                                      .arg(db::quoteName(m_datei), kundennummer::andereIndex().condition));
        while (andere.next())
            m_andere.insert(kundennummer::form(andere.asString(0)));
        m_geaendert = false;
    }
    QString ziehen() {
        for (;;) {
            const QString nr = QString::number(m_naechste++);
            m_gibt.bind(QStringLiteral(":n"), nr);
            const bool vergeben = m_gibt.next();
            m_gibt.restart();
            if (!vergeben && !m_andere.contains(nr)) {
                m_geaendert = true;
                return nr;
            }
        }
    }
    // Before the batch's commit.
    void festhalten() {
        if (!m_geaendert) return;
        m_schreiben.bind(QStringLiteral(":n"), m_naechste);
        m_schreiben.run();
    }

private:
    db::Database& m_d;
    QString m_datei;
    db::RowStream m_gibt, m_lesen;
    db::WriteStatement m_schreiben;
    QSet<QString> m_andere;
    qint64 m_naechste = 1;
    bool m_geaendert = false;
};

// A transaction holds the rows a quarter of a second of the writer's own work writes: commits are few,
// and another workstation waits about that long for its turn. The work is the thread's processor time:
// waiting for the disk or for a processor does not count, so a slow disk or a busy machine does not
// shorten the batches and add commits, each of which waits for the disk again. Where a commit takes
// long (a disk busy with others' writes), a batch lasts twice as long as the last commit did, so that
// committing stays a third of the time at most. On the clock a batch holds the lock no longer than
// kStapelHoechstMs, far below the patience of another workstation.
constexpr qint64 kStapelMs = 250;
constexpr qint64 kStapelHoechstMs = 2000;

// The calling thread's processor time in milliseconds.
qint64 arbeitMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

QList<Zielfeld> importFelder(db::Database& adressen, const QString& datei) {
    QList<Zielfeld> aus;
    const db::FieldDefs defs = adressen.fieldDefs(datei);
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const db::FieldDef& f = defs[i];
        if (!zielbar(f)) continue;
        const bool eigene =
            i >= feldnamen::kErstePosition && i < feldnamen::kErstePosition + feldnamen::kAnzahl;
        aus << Zielfeld{f.name, eigene ? f.name : titel().value(f.name, f.name), f.type, f.size};
    }
    return aus;
}

QStringList zuordnen(const QStringList& kopf, bool mitKopfzeile, const QList<Zielfeld>& felder) {
    QStringList aus(kopf.size());
    if (mitKopfzeile) {
        QSet<QString> vergeben;
        bool perName = false;
        auto nimm = [&](qsizetype i, const std::function<bool(const Zielfeld&)>& passt) {
            for (const Zielfeld& f : felder) {
                if (vergeben.contains(f.name) || !passt(f)) continue;
                aus[i] = f.name;
                vergeben.insert(f.name);
                perName = true;
                return;
            }
        };
        // First the headers that name a field; then the ones left over that name the first of a pair.
        for (qsizetype i = 0; i < kopf.size(); ++i) {
            const QString k = vergleichsform(kopf[i]);
            if (k.isEmpty()) continue;
            nimm(i, [&](const Zielfeld& f) {
                return vergleichsform(f.titel) == k || vergleichsform(f.name) == k;
            });
        }
        for (qsizetype i = 0; i < kopf.size(); ++i) {
            const QString k = vergleichsform(kopf[i]);
            if (k.isEmpty() || !aus[i].isEmpty()) continue;
            const QString erstes = k + QLatin1Char('1');
            nimm(i, [&](const Zielfeld& f) {
                return vergleichsform(f.titel) == erstes || vergleichsform(f.name) == erstes;
            });
        }
        if (perName) return aus;
    }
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
        const QDateTime zeitpunkt(d, z);
        // A clock time skipped by the change to summer time would be stored as no value at all.
        if (!zeitpunkt.isValid())
            return falsch(QStringLiteral("nennt eine Uhrzeit, die es am %1 wegen der Umstellung auf die "
                                         "Sommerzeit nicht gibt. Bitte geben Sie die Uhrzeit nach der "
                                         "Umstellung an (eine Stunde später).")
                              .arg(text::date(d)));
        wert = zeitpunkt;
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

std::unique_ptr<exchange::RecordSource> oeffneQuelle(const ImportQuelle& quelle, db::Progress* fortschritt) {
    return exchange::openFile(quelle.pfad, quelle.format, fortschritt);
}

ImportLauf laufNachEinstellung() {
    ImportLauf l;
    db::Database* lokal = db::Database::byAlias(QStringLiteral("A1DAT"));
    db::Database* stamm = db::Database::byAlias(QStringLiteral("ADRDAT"));
    if (!lokal || !lokal->isOpen() || !stamm || !stamm->isOpen()) return l;
    try {
        l.kundennummern = lokal
                              ->scalar(QStringLiteral(
                                  "SELECT COALESCE(\"AutoKd\", 0) FROM \"a1stamm2\" ORDER BY rowid LIMIT 1"))
                              .toBool();
    } catch (const db::Error&) {
        l.kundennummern = false;
    }
    l.stammDatei = stamm->location();
    return l;
}

namespace {

// The check: every row of the file read and its values converted; a fault stops before anything is
// written.
void pruefen(ImportErgebnis& e, const ImportQuelle& quelle, const QList<Spalte>& spalten, int kdNrIndex,
             db::Progress* fortschritt) {
    QVariantList werte;
    QStringList felder;
    auto q = oeffneQuelle(quelle, fortschritt);
    if (fortschritt) fortschritt->step(0, q->size());
    while (q->next(felder)) {
        zeileLesen(felder, spalten, kdNrIndex, q->line(), werte, e.gekuerzt);
        ++e.zeilen;
        if (fortschritt && e.zeilen % 1000 == 0) {
            fortschritt->step(q->position(), q->size());
            if (fortschritt->cancelled()) throw exchange::ReadError::cancel();
        }
    }
}

// The rows written, in batches of one transaction each, on the worker's own connection.
void schreiben(ImportErgebnis& e, db::Database& d, const QString& datei, const ImportQuelle& quelle,
               const QList<Spalte>& spalten, int kdNrIndex, const ImportLauf& lauf,
               db::Progress* fortschritt) {
    QStringList namen;
    for (const Spalte& s : spalten)
        namen << s.feld.name;
    const bool ziehen = lauf.kundennummern && !lauf.stammDatei.isEmpty();
    int kdNrSpalte = kdNrIndex;
    if (ziehen && kdNrSpalte < 0) {
        namen << QStringLiteral("KdNr");
        kdNrSpalte = int(namen.size()) - 1;
    }
    std::unique_ptr<Nummernziehung> nummern;
    if (ziehen) nummern = std::make_unique<Nummernziehung>(d, datei);
    db::RowAppender anhaengen(d, datei, namen);
    Vorleser leser(quelle, spalten, kdNrIndex);
    QVariantList werte;
    if (fortschritt) fortschritt->step(0, e.zeilen);
    bool mehr = true;
    qint64 commitMs = 0; // how long the last commit took
    while (mehr) {
        if (fortschritt && fortschritt->cancelled()) {
            e.abgebrochen = true;
            return;
        }
        qint64 n = 0, gezogen = 0;
        bool halt = false;
        db::Database::Transaction tx(d, true);
        // From here on the lock is ours.
        QElapsedTimer uhr;
        uhr.start();
        const qint64 arbeitAb = arbeitMs();
        if (nummern) nummern->anfangen();
        for (;;) {
            if (!leser.naechste(werte)) {
                mehr = false;
                break;
            }
            if (werte.size() < namen.size()) werte.resize(namen.size());
            if (nummern && werte[kdNrSpalte].isNull()) {
                werte[kdNrSpalte] = nummern->ziehen();
                ++gezogen;
            }
            anhaengen.append(werte);
            ++n;
            if (lauf.stapel > 0 && n >= lauf.stapel) break;
            if (n % 256 != 0) continue;
            // A cancel keeps the rows written so far: the batch ends here and is committed.
            if (fortschritt && fortschritt->cancelled()) {
                halt = true;
                break;
            }
            if (lauf.stapel == 0 && (uhr.elapsed() >= kStapelHoechstMs ||
                                     (arbeitMs() - arbeitAb >= kStapelMs && uhr.elapsed() >= 2 * commitMs)))
                break;
        }
        if (e.importiert + n > e.zeilen)
            throw exchange::ReadError(0, 0,
                                      QStringLiteral("Die Datei %1 wurde während des Imports verändert.")
                                          .arg(QFileInfo(quelle.pfad).fileName()));
        if (nummern) nummern->festhalten();
        uhr.restart();
        tx.commit();
        commitMs = uhr.elapsed();
        e.importiert += n;
        e.nummeriert += gezogen;
        if (fortschritt) fortschritt->step(e.importiert, e.zeilen);
        if (halt) {
            e.abgebrochen = true;
            return;
        }
    }
    if (e.importiert != e.zeilen)
        throw exchange::ReadError(0, 0,
                                  QStringLiteral("Die Datei %1 wurde während des Imports verändert.")
                                      .arg(QFileInfo(quelle.pfad).fileName()));
}

} // namespace

ImportErgebnis importieren(db::Database& adressen, const QString& datei, const ImportQuelle& quelle,
                           const QStringList& zuordnung, db::Progress* fortschritt, const ImportLauf& lauf) {
    ImportErgebnis e;
    QList<Spalte> spalten;
    try {
        spalten = spaltenVon(zuordnung, importFelder(adressen, datei));
    } catch (const db::Error& x) {
        e.fehler = x.message();
        return e;
    }
    if (spalten.isEmpty()) {
        e.fehler = QStringLiteral(
            "Keine Spalte der Datei ist einem Feld zugeordnet. Ordnen Sie im Import-Assistenten "
            "mindestens eine Spalte einem Feld zu.");
        return e;
    }
    int kdNrIndex = -1;
    for (qsizetype i = 0; i < spalten.size(); ++i)
        if (spalten[i].feld.name.compare(QLatin1String("KdNr"), Qt::CaseInsensitive) == 0) kdNrIndex = int(i);

    const db::ConnectionTarget ziel(adressen);
    const QString name = QFileInfo(quelle.pfad).fileName();
    enum class Phase { Pruefen, Schreiben } phase = Phase::Pruefen;
    adressen.aboutToWrite(datei, nullptr);
    try {
        const auto arbeit = [&](db::Progress* schritte) {
            pruefen(e, quelle, spalten, kdNrIndex, schritte);
            if (e.zeilen == 0) return db::WalkResult{};
            phase = Phase::Schreiben;
            const auto verbindung = ziel.open();
            db::Database& d = *verbindung;
            // A batch dirties more index pages than the default cache holds, and each page pushed out
            // before the commit waits for a journal sync of its own: room for a batch keeps the syncs
            // to the commit.
            d.exec(QStringLiteral("PRAGMA main.cache_size = -65536"));
            if (lauf.kundennummern && !lauf.stammDatei.isEmpty()) d.attachFile(kStammSchema, lauf.stammDatei);
            schreiben(e, d, datei, quelle, spalten, kdNrIndex, lauf, schritte);
            return db::WalkResult{};
        };
        if (lauf.imHintergrund)
            db::onWorker(fortschritt, arbeit);
        else
            arbeit(fortschritt);
    } catch (const exchange::ReadError& x) {
        if (x.cancelled) {
            e.abgebrochen = true;
            if (phase == Phase::Pruefen) e.zeilen = -1;
        } else if (phase == Phase::Pruefen) {
            e.fehler = QStringLiteral("Die Datei %1 kann nicht importiert werden.\n%2").arg(name, x.text());
            e.details = x.details;
            e.zeilen = 0;
            e.gekuerzt = 0;
        } else {
            e.fehler = x.text();
            e.details = x.details;
        }
    } catch (const db::Error& x) {
        if (x.kind() == db::Error::Kind::Constraint)
            e.fehler =
                QStringLiteral("Die Zeilen konnten nicht in die Adressdatei %1 geschrieben werden.\n%2")
                    .arg(datei, dbFehlerText(x));
        else
            e.fehler =
                QStringLiteral(
                    "Die Zeilen konnten nicht in die Adressdatei %1 geschrieben werden. Prüfen Sie, ob "
                    "die Datenbank erreichbar ist, und versuchen Sie es noch einmal.")
                    .arg(datei);
        e.details = x.message();
    }
    if (e.importiert > 0) {
        adressen.written(datei, nullptr, {}, true, -1);
        // The program's cursors on the counter learn of it (only on their own thread).
        db::Database* stamm = db::Database::byAlias(QStringLiteral("ADRDAT"));
        if (e.nummeriert > 0 && stamm && stamm->thread() == QThread::currentThread())
            stamm->written(QStringLiteral("a1stamm1"), nullptr, {QStringLiteral("IKdNr")}, false, -1);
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
    if (e.nummeriert > 0)
        t += e.nummeriert == 1
                 ? QStringLiteral("\n1 Adresse hat eine neue Kundennummer erhalten.")
                 : QStringLiteral("\n%1 Adressen haben eine neue Kundennummer erhalten.").arg(e.nummeriert);
    return t;
}

} // namespace austausch
