#include "sync/Abgleich.h"

#include "addresses/AdressDateiNummer.h"
#include "core/Kundennummer.h"
#include "core/Zielordner.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "sync/Aktualisierung.h"
#include "sync/Paarung.h"
#include "sync/Rohzeile.h"
#include "sync/Terminabgleich.h"

#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <functional>
#include <optional>
#include <span>

namespace abgleich {

const std::vector<Kasten>& schluesselKaesten() {
    static const std::vector<Kasten> k = {
        {"CheckBox1", "Firma 1", "Firma1", "Firma1"},
        {"CheckBox2", "Firma 2", "Firma2", "Firma2"},
        {"CheckBox3", "Branche", "Branche", "Branche"},
        {"CheckBox4", "Land", "Land", "Land"},
        {"CheckBox5", "Plz", "Plz", "Plz"},
        {"CheckBox6", "Ort", "Ort", "Ort"},
        {"CheckBox7", "Straße", "Strasse", "Strasse"},
        {"CheckBox8", "Gruppe", "Gruppe", "Gruppe"},
        {"CheckBox9", "Kundennr.", "KdNr", "KdNr"},
        {"CheckBox10", "Vorname", "Vorname", "Vorname"},
        {"CheckBox11", "Nachname", "Nachname", "Name"},
        {"CheckBox12", "Geburtsdatum", "GebDat", "GebDat"},
        // These three count in the key as well: left out, they would widen the match to other addresses.
        {"CheckBox20", "Bundesland", "Bundesland", "BLand"},
        {"CheckBox21", "Anrede", "Anrede", "Anrede"},
        {"CheckBox22", "Abteilung", "Abteilung", "Abteilung"},
    };
    return k;
}

const std::vector<Kasten>& optionsKaesten() {
    static const std::vector<Kasten> k = {
        {"CheckBox15", "wenn Datensatz nicht in Zieldatei gefunden wurde, dann neu eintragen", "SatzNeu",
         nullptr},
        {"CheckBox25", "Kundennummer bei Neuanlage automatisch vorgeben", "KdNrAuto", nullptr},
        {"CheckBox16", "Kontaktdaten übernehmen", "Kontakt", nullptr},
        {"CheckBox17", "Termindaten übernehmen", "Termin", nullptr},
        {"CheckBox26", "Aufgaben übernehmen", "Aufgaben", nullptr},
        {"CheckBox18", "Ansprechpartner übernehmen", "Ansprech", nullptr},
        {"CheckBox19", "Nebenadressen übernehmen", "Neben", nullptr},
        {"CheckBox13", "Umsatzdaten übernehmen", "Umsatz", nullptr},
    };
    return k;
}

namespace {

const QString kNeben = QStringLiteral("neben");

QString q(const QString& name) {
    return db::quoteName(name);
}
QString inNeben(const QString& tabelle) {
    return q(kNeben) + QLatin1Char('.') + q(tabelle);
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}
// Dates count by their date part: a stored time of day does not make two dates differ.
QString datumTeil(const QVariant& v) {
    return text(v).left(10);
}
QVariant leerAlsNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The columns of one table in table order, found by name without regard to case.
struct Spalten {
    db::FieldDefs defs;
    std::vector<db::FieldType> typen;
    QHash<QString, int> pos;
    explicit Spalten(const db::FieldDefs& d) : defs(d) {
        for (int i = 0; i < defs.size(); ++i) {
            pos.insert(defs[i].name.toLower(), i);
            typen.push_back(defs[i].type);
        }
    }
    int index(const QString& name, const QString& tabelle) const {
        const int i = pos.value(name.toLower(), -1);
        if (i < 0)
            throw db::Error(QStringLiteral("Feld '%1' nicht gefunden in Tabelle %2").arg(name, tabelle));
        return i;
    }
    QString liste() const {
        QStringList l;
        for (const db::FieldDef& f : defs)
            l << q(f.name);
        return l.join(QStringLiteral(", "));
    }
    // Only the columns `noetig` names, NULL in place of the others, so that positions stay.
    QStringList namen(const std::vector<bool>& noetig) const {
        QStringList l;
        for (int i = 0; i < defs.size(); ++i)
            l << (noetig[size_t(i)] ? q(defs[i].name) : QStringLiteral("NULL"));
        return l;
    }
    // Their types as a raw row reads them; a column not read is left out as a picture is.
    std::vector<db::FieldType> lesetypen(const std::vector<bool>& noetig) const {
        std::vector<db::FieldType> t = typen;
        for (size_t i = 0; i < t.size(); ++i)
            if (!noetig[i]) t[i] = db::FieldType::Blob;
        return t;
    }
};

using Zeile = Rohzeile;

Zeile zeileLesen(const db::RowStream& r, const std::vector<db::FieldType>& typen, int ab) {
    return Zeile(r, ab, typen);
}

// The fields an insert copies from the source, by name; the own columns go by position.
const char* const kEingefuegt[] = {
    "Erfasst",     "PErfasst", "PGeaendert", "Firma1",    "Firma2",      "Branche",   "Abteilung",
    "Anrede",      "Vorname",  "Name",       "BAnrede",   "Land",        "KLand",     "BLand",
    "Plz",         "Ort",      "Strasse",    "Postfach",  "PlzP",        "SuchwertA", "SuchwertB",
    "Gruppe",      "Fon1",     "Fon2",       "Fax1",      "Fax2",        "Mobil1",    "Mobil2",
    "EMail1",      "EMail2",   "Internet1",  "Internet2", "SEMail",      "SBrief",    "SFax",
    "Marke",       "Sperre",   "GebDat",     "LBesuch",   "Bank",        "Blz",       "KtNr",
    "IBAN",        "BIC",      "UstID1",     "UstID2",    "Kreditkarte", "KartenNr",  "GueltigBis",
    "Zahlungsbed", "Umsatz",   "LUmsatz",    "WVLGrund",  "WVLDa",       "WVLZeit"};

// Changes of one row, written in one statement; texts cut to the column's width as a post does.
struct Aenderung {
    const Spalten& spalten;
    QStringList namen;
    QVariantList werte;
    // The value as the column keeps it.
    QVariant passend(int pos, const QVariant& wert) const {
        const db::FieldDef& f = spalten.defs[pos];
        if (f.type == db::FieldType::String && f.size > 0 && !wert.isNull() &&
            wert.toString().size() > f.size)
            return wert.toString().left(f.size);
        return wert;
    }
    void setze(int pos, const QVariant& wert) {
        const db::FieldDef& f = spalten.defs[pos];
        const QVariant w = passend(pos, wert);
        const int i = namen.indexOf(f.name);
        if (i >= 0) {
            werte[i] = w;
        } else {
            namen << f.name;
            werte << w;
        }
    }
    bool leer() const { return namen.isEmpty(); }
    void schreiben(Aktualisierung& tabelle, qint64 rowid) const { tabelle.schreiben(namen, werte, rowid); }
};

QString zielMeldung(const QString& tabelle) {
    return QStringLiteral("Die Zieldatei ") + tabelle +
           QStringLiteral(
               " ist nicht vorhanden\nLegen Sie die Datei neu an und führen Sie den Abgleich erneut aus.");
}

// A supplement row as the merge and the insert read it: WVlGrund, Zeit, and for an insert Notiz,
// Notiz2, AdrBild.
struct ZusatzZeile {
    qint64 rowid = 0;
    Rohzeile werte;
    QString text(int i) const {
        const QVariant v = werte.wert(i);
        return v.isNull() ? QString() : v.toString();
    }
};

class Lauf {
public:
    Lauf(const Einstellungen& e, const Quelle& quelle, db::Database& ziel, Rueckfragen& fragen,
         Folgeschritte& folge)
        : e(e), qu(quelle), ziel(ziel), fragen(fragen), folge(folge), F(quelle.datei),
          quellSp(db::FieldDefs{}), zielSp(db::FieldDefs{}) {}

    Ergebnis los(db::Progress* fortschritt, int stapel);

private:
    const Einstellungen& e;
    const Quelle& qu;
    db::Database& ziel;
    Rueckfragen& fragen;
    Folgeschritte& folge;
    const QString F;
    Spalten quellSp;
    Spalten zielSp;
    std::vector<db::FieldType> quellTypen, zielTypen; // as the rows are read
    std::vector<const Kasten*> schluesselSpalten;
    std::vector<int> qPos, zPos, qSchluessel; // positions of the blocks' and the key's columns
    // Positions of the columns every merge reads or stamps.
    int zGeaendert = -1, zPGeaendert = -1, zWvlDa = -1, zWvlZeit = -1, zLink = -1;
    int qWvlDa = -1, qWvlZeit = -1, qLink = -1;
    // Key of the target's rows -> their rowids, in order; mostly one, kept without an allocation.
    QHash<QString, QVarLengthArray<qint64, 1>> index;
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    Ergebnis erg;

    std::optional<db::RowStream> zielZeile, quellZusatz, zielZusatz;
    std::optional<Aktualisierung> adresseAendern, zusatzAendern;

    // Read ahead for a batch, one statement each (the keys as JSON): the target rows by rowid, the
    // source and target supplement rows by link number. A target entry is taken when used, so that
    // a second merge into the same row reads what the first wrote; one not `da`: asked for, not there.
    std::optional<db::RowStream> quellZeilen, zielZeilen, quellZusaetze, zielZusaetze;
    QHash<qint64, Gefunden<Zeile>> zielVorrat;
    QHash<qint64, Gefunden<ZusatzZeile>> quellZusatzVorrat, zielZusatzVorrat;
    void vorbereiten(const std::vector<qint64>& zielRows, const std::vector<qint64>& quellNrs);
    void vorratVergessen() {
        zielVorrat.clear();
        quellZusatzVorrat.clear();
        zielZusatzVorrat.clear();
        folge.vergessen();
    }
    Gefunden<Zeile> zielLesen(qint64 rowid);
    Gefunden<ZusatzZeile> quellZusatzLesen(qint64 nr);
    Gefunden<ZusatzZeile> zielZusatzLesen(qint64 nr);

    // Long reads tell the progress now and then that the run is alive (it paints the window and
    // takes "&Abbruch"); the run asks for a cancel at the end of its batch.
    db::Progress* pulsFortschritt = nullptr;
    QElapsedTimer pulsUhr;
    unsigned pulsZaehler = 0;
    void puls() {
        if (!pulsFortschritt || (++pulsZaehler & 63) != 0) return;
        if (pulsUhr.isValid() && pulsUhr.elapsed() < 30) return;
        pulsFortschritt->alive();
        pulsUhr.start();
    }

    std::vector<bool> schluesselDatum; // per key column: compared by its date part

    // The key of a row: the key columns' values (`wert(i)`: column i of the key) joined by a unit
    // separator; `leer` when one of them is empty.
    template <typename Wert> QString schluessel(Wert wert, bool& leer) const {
        QString k;
        leer = false;
        for (size_t i = 0; i < schluesselSpalten.size(); ++i) {
            const QVariant v = wert(i);
            const QString t = schluesselDatum[i] ? datumTeil(v) : text(v);
            if (t.isEmpty()) leer = true;
            if (i > 0) k += QChar(0x1f);
            k += t;
        }
        return k;
    }

    QString fehlendeTabelle() const;
    void indexLesen();
    // Runs a prompt outside the batch's transaction: what the batch did so far is committed first,
    // so that no write lock is held while the user thinks.
    template <typename F2> bool frage(F2 f) {
        if (ziel.inTransaction()) ziel.commit();
        const bool lesen = qu.adressen->inTransaction();
        if (lesen) qu.adressen->commit();
        const bool ok = f();
        if (lesen) qu.adressen->begin();
        beginnen();
        // Others may have written meanwhile.
        vorratVergessen();
        return ok;
    }
    // A transaction on the target, and since when it is open: others wait for it, so it is
    // committed after about a second.
    QElapsedTimer zielOffen;
    void beginnen() {
        ziel.begin(true);
        zielOffen.start();
    }
    // Whether anything of the target was written.
    bool abgleichen(const Zeile& s, qint64 zielRowid);
    qint64 einfuegen(const Zeile& s);
    QString kundennummerZiehen();
    qint64 linkZiehen();
};

QString Lauf::fehlendeTabelle() const {
    if (!ziel.tableExists(F)) return F;
    QStringList neben{F + QStringLiteral("zu")};
    if (e.an("CheckBox15")) neben << F + QStringLiteral("nr");
    if (e.an("CheckBox16")) neben << F + QStringLiteral("ko");
    if (e.an("CheckBox18")) neben << F + QStringLiteral("as");
    if (e.an("CheckBox19")) neben << F + QStringLiteral("Nn");
    if (e.an("CheckBox13")) neben << F + QStringLiteral("uz");
    for (const QString& t : neben)
        if (!ziel.tableExists(t, kNeben)) return t;
    QStringList stamm;
    if (e.an("CheckBox17")) stamm << QStringLiteral("a1term") << QStringLiteral("a1wterm");
    if (e.an("CheckBox26")) stamm << QStringLiteral("Aufgabe1") << QStringLiteral("a1wterm");
    for (const QString& t : stamm)
        if (!ziel.tableExists(t, ZielStammSchema())) return t;
    return {};
}

void Lauf::indexLesen() {
    QStringList spalten;
    for (const Kasten* k : schluesselSpalten)
        spalten << q(QLatin1String(k->spalte));
    db::RowStream r(ziel,
                    QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(spalten.join(", "), q(F)));
    while (r.next()) {
        bool leer = false;
        const QString s = schluessel(
            [&](size_t i) { return r.isNull(int(i) + 1) ? QVariant() : QVariant(r.asString(int(i) + 1)); },
            leer);
        if (!leer) index[s].push_back(r.asLargeInt(0));
        puls();
    }
}

QString Lauf::kundennummerZiehen() {
    db::Database& st = *qu.stamm;
    db::Database::Transaction tx(st, true);
    qint64 n =
        st.scalar(QStringLiteral("SELECT COALESCE(\"IKdNr\", 1) FROM \"a1stamm1\" ORDER BY rowid LIMIT 1"))
            .toLongLong();
    // A number the target file holds already is passed over.
    while (kundennummer::vorhanden(ziel, F, QString::number(n)))
        ++n;
    st.exec(QStringLiteral(
                "UPDATE \"a1stamm1\" SET \"IKdNr\" = ? WHERE rowid = (SELECT MIN(rowid) FROM \"a1stamm1\")"),
            {}, {n + 1});
    tx.commit();
    st.written(QStringLiteral("a1stamm1"), nullptr, {QStringLiteral("IKdNr")}, false, -1);
    return QString::number(n);
}

qint64 Lauf::linkZiehen() {
    return ZieheAdr1Lfdnr(ziel, F, kNeben).nummer;
}

ZusatzZeile zusatzAus(const db::RowStream& r, int ab, bool alles) {
    static const std::vector<db::FieldType> zwei(2, db::FieldType::Memo), fuenf(5, db::FieldType::Memo);
    return {r.asLargeInt(0), Rohzeile(r, ab, alles ? fuenf : zwei)};
}

void Lauf::vorbereiten(const std::vector<qint64>& zielRows, const std::vector<qint64>& quellNrs) {
    std::vector<qint64> zielNrs;
    for (const qint64 r : zielRows)
        zielVorrat.insert(r, {});
    zielZeilen->bind(QStringLiteral(":k"), vorabSchluessel(zielRows));
    while (zielZeilen->next()) {
        puls();
        Gefunden<Zeile>& z = zielVorrat[zielZeilen->asLargeInt(0)];
        z.wert = zeileLesen(*zielZeilen, zielTypen, 1);
        z.da = true;
        if (const qint64 nr = z.wert.wert(zLink).toLongLong(); nr > 0) zielNrs.push_back(nr);
    }
    // The first supplement row of each number, as the single reads take it.
    const auto zusaetze = [this](db::RowStream& r, const std::vector<qint64>& nrs,
                                 QHash<qint64, Gefunden<ZusatzZeile>>& vorrat, bool alles) {
        for (const qint64 nr : nrs)
            vorrat.insert(nr, {});
        r.bind(QStringLiteral(":k"), vorabSchluessel(nrs));
        while (r.next()) {
            puls();
            Gefunden<ZusatzZeile>& z = vorrat[r.asLargeInt(1)];
            if (z.da && z.wert.rowid < r.asLargeInt(0)) continue;
            z.wert = zusatzAus(r, 2, alles);
            z.da = true;
        }
    };
    zusaetze(*quellZusaetze, quellNrs, quellZusatzVorrat, true);
    zusaetze(*zielZusaetze, zielNrs, zielZusatzVorrat, false);
    folge.vorbereiten(quellNrs);
}

Gefunden<Zeile> Lauf::zielLesen(qint64 rowid) {
    Gefunden<Zeile> t;
    if (const auto it = zielVorrat.find(rowid); it != zielVorrat.end()) {
        t = std::move(*it);
        zielVorrat.erase(it);
        return t;
    }
    zielZeile->bind(QStringLiteral(":k"), rowid);
    if (zielZeile->next()) {
        t.wert = zeileLesen(*zielZeile, zielTypen, 0);
        t.da = true;
    }
    zielZeile->restart();
    return t;
}

Gefunden<ZusatzZeile> Lauf::quellZusatzLesen(qint64 nr) {
    // The source is not written by the run: what was read ahead serves every match.
    if (const auto it = quellZusatzVorrat.constFind(nr); it != quellZusatzVorrat.cend()) return *it;
    Gefunden<ZusatzZeile> z;
    quellZusatz->bind(QStringLiteral(":n"), nr);
    if (quellZusatz->next()) {
        z.wert = zusatzAus(*quellZusatz, 1, true);
        z.da = true;
    }
    quellZusatz->restart();
    return z;
}

Gefunden<ZusatzZeile> Lauf::zielZusatzLesen(qint64 nr) {
    Gefunden<ZusatzZeile> z;
    if (const auto it = zielZusatzVorrat.find(nr); it != zielZusatzVorrat.end()) {
        z = std::move(*it);
        zielZusatzVorrat.erase(it);
        return z;
    }
    zielZusatz->bind(QStringLiteral(":n"), nr);
    if (zielZusatz->next()) {
        z.wert = zusatzAus(*zielZusatz, 1, false);
        z.da = true;
    }
    zielZusatz->restart();
    return z;
}

bool Lauf::abgleichen(const Zeile& s, qint64 zielRowid) {
    const Gefunden<Zeile> gelesen = zielLesen(zielRowid);
    if (!gelesen.da) return false; // deleted meanwhile by another workstation
    const Zeile& t = gelesen.wert;

    const Modi& m = qu.modi;
    Aenderung a{zielSp, {}, {}};
    bool geaendert = false;
    const Feldblock* erster = feldbloecke().data();
    const auto sPos = [&](const Feldblock& b) { return qPos[size_t(&b - erster)]; };
    const auto tPos = [&](const Feldblock& b) { return zPos[size_t(&b - erster)]; };
    // Text: compared exactly; the target's value after earlier writes of this merge counts.
    const auto textBlock = [&](const QString& sv, const QString& tv, int modus, const QString& titel,
                               auto&& setze) {
        if (sv == tv) return;
        switch (wirksam(modus)) {
        case NurWennNichtLeer:
            if (!sv.isEmpty()) setze(sv);
            break;
        case Automatisch:
            setze(sv);
            break;
        case Anhaengen:
            if (const auto neu = angehaengt(tv, sv)) setze(*neu);
            break;
        case ViaDialog: {
            QString neu;
            if (frage([&] { return fragen.text(titel, sv, tv, neu); })) setze(neu);
            break;
        }
        default:
            break;
        }
    };
    for (const Feldblock& b : feldbloecke()) {
        if (b.zusatz || b.art == Art::Keine) continue;
        const int sp = sPos(b), tp = tPos(b);
        // The same value as stored is equal under every mode: nothing to do.
        if (s.gleich(sp, t, tp)) continue;
        const QVariant sv = s.wert(sp), tv = t.wert(tp);
        // What the column would keep may be what the target holds already: then nothing is written,
        // and the change stamps stay.
        const auto setze = [&](const QVariant& w) {
            const QVariant neu = a.passend(tp, w);
            const bool gleich = b.art == Art::Text     ? text(neu) == text(tv)
                                : b.art == Art::Datum  ? datumTeil(neu) == datumTeil(tv)
                                : b.art == Art::Betrag ? neu.toDouble() == tv.toDouble()
                                                       : false;
            if (gleich) return;
            a.setze(tp, neu);
            geaendert = true;
        };
        const int modus = m[b.fdag];
        if (b.art == Art::Text) {
            // A source longer than the column compares as the column would keep it.
            if (text(a.passend(tp, sv)) == text(tv)) continue;
            // An own column is labelled with the source file's name for it.
            const QString titel = b.eigene ? quellSp.defs[52 + b.eigene].name : QString::fromUtf8(b.titel);
            textBlock(text(sv), text(tv), modus, titel, setze);
        } else if (b.art == Art::Datum) {
            const QString sd = datumTeil(sv), td = datumTeil(tv);
            if (sd == td) continue;
            switch (wirksam(modus)) {
            case NurWennNichtLeer:
            case Anhaengen:
                if (!sd.isEmpty()) setze(sd);
                break;
            case Automatisch:
                setze(leerAlsNull(sd));
                break;
            case ViaDialog: {
                QDate neu;
                const QDate qd = QDate::fromString(sd, Qt::ISODate), zd = QDate::fromString(td, Qt::ISODate);
                if (frage([&] { return fragen.datum(QString::fromUtf8(b.titel), qd, zd, neu); }) &&
                    neu.isValid())
                    setze(neu.toString(Qt::ISODate));
                break;
            }
            default:
                break;
            }
        } else if (b.art == Art::Betrag) {
            const double sb = sv.toDouble(), tb = tv.toDouble();
            if (sb == tb) continue;
            switch (wirksam(modus)) {
            case NurWennNichtLeer:
            case Automatisch:
            case Anhaengen:
                setze(sb);
                break;
            case ViaDialog: {
                double neu = 0;
                if (frage([&] { return fragen.betrag(QString::fromUtf8(b.titel), sb, tb, neu); })) setze(neu);
                break;
            }
            default:
                break;
            }
        }
    }
    if (geaendert) {
        // The target keeps who entered it; the change stamps say who changed it and when.
        a.setze(zGeaendert, heute);
        a.setze(zPGeaendert, qu.angemeldet ? qu.bearbeiter : QString());
        a.setze(zWvlDa, s.wert(qWvlDa).toLongLong());
        a.setze(zWvlZeit, leerAlsNull(text(s.wert(qWvlZeit))));
    }
    // The target keeps its own link number, which its dependent rows carry; one without gets one.
    qint64 zielNr = t.wert(zLink).toLongLong();
    if (zielNr < 1) {
        zielNr = linkZiehen();
        a.setze(zLink, zielNr);
    }
    bool geschrieben = !a.leer();
    a.schreiben(*adresseAendern, zielRowid);

    const qint64 quellNr = s.wert(qLink).toLongLong();
    // The supplement rows: both must be there.
    const Gefunden<ZusatzZeile> sz = quellZusatzLesen(quellNr);
    Gefunden<ZusatzZeile> tz;
    if (sz.da) tz = zielZusatzLesen(zielNr);
    // Both as stored alike: nothing to do.
    if (sz.da && tz.da &&
        !(sz.wert.werte.gleich(0, tz.wert.werte, 0) && sz.wert.werte.gleich(1, tz.wert.werte, 1))) {
        const QString sGrund = sz.wert.text(0), sZeit = sz.wert.text(1);
        const qint64 zRow = tz.wert.rowid;
        const QString tGrund = tz.wert.text(0), tZeit = tz.wert.text(1);
        QStringList namen;
        QVariantList werte;
        for (const Feldblock& b : feldbloecke()) {
            if (!b.zusatz) continue;
            const int modus = m[b.fdag];
            if (b.art == Art::Text) {
                textBlock(sGrund, tGrund, modus, QString::fromUtf8(b.titel), [&](const QVariant& w) {
                    if (text(w) == tGrund) return;
                    namen << QStringLiteral("WVlGrund");
                    werte << w;
                });
            } else if (b.art == Art::Zeit && sZeit != tZeit && wirksam(modus) != NichtVeraendern) {
                namen << QStringLiteral("Zeit");
                werte << leerAlsNull(sZeit);
            }
        }
        if (!namen.isEmpty()) {
            geschrieben = true;
            zusatzAendern->schreiben(namen, werte, zRow);
        }
    }
    // The dependent steps may write as well.
    return folge.abgleichen(F, quellNr, zielNr) || geschrieben;
}

qint64 Lauf::einfuegen(const Zeile& s) {
    Aenderung a{zielSp, {}, {}};
    for (const char* n : kEingefuegt) {
        const QString name = QLatin1String(n);
        a.setze(zielSp.index(name, F), s.wert(quellSp.index(name, F)));
    }
    for (int k = 1; k <= 24; ++k)
        a.setze(52 + k, s.wert(52 + k));
    a.setze(zielSp.index(QStringLiteral("Geaendert"), F), heute);
    QString kdNr = text(s.wert(quellSp.index(QStringLiteral("KdNr"), F)));
    // With the customer number among the key fields the source's is kept: a drawn one would make the
    // address unrecognisable to the next run.
    if (e.an("CheckBox25") && !e.an("CheckBox9")) kdNr = kundennummerZiehen();
    a.setze(zielSp.index(QStringLiteral("KdNr"), F), kdNr);
    const qint64 nr = linkZiehen();
    a.setze(zielSp.index(QStringLiteral("Adr1Lfdnr"), F), nr);

    QStringList marken, namen;
    for (const QString& n : a.namen) {
        namen << q(n);
        marken << QStringLiteral("?");
    }
    const db::Database::InsertRest rest = ziel.insertRest(F, namen);
    ziel.exec(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                  .arg(q(F), namen.join(QStringLiteral(", ")), rest.columns,
                       marken.join(QStringLiteral(", ")), rest.nulls),
              {}, a.werte);
    const qint64 rowid = ziel.lastInsertId();

    // The supplement row with its picture.
    const qint64 quellNr = s.wert(quellSp.index(QStringLiteral("Adr1Lfdnr"), F)).toLongLong();
    if (const Gefunden<ZusatzZeile> gefunden = quellZusatzLesen(quellNr); gefunden.da) {
        const ZusatzZeile* sz = &gefunden.wert;
        const QVariantList werte{nr,
                                 nr,
                                 leerAlsNull(sz->text(2)),
                                 leerAlsNull(sz->text(3)),
                                 leerAlsNull(sz->text(4)),
                                 qu.adressen->scalar(QStringLiteral("SELECT \"Bild\" FROM %1 WHERE rowid = ?")
                                                         .arg(inNeben(F + QStringLiteral("zu"))),
                                                     {}, {sz->rowid}),
                                 leerAlsNull(sz->text(0)),
                                 leerAlsNull(sz->text(1))};
        const QString zu = inNeben(F + QStringLiteral("zu"));
        const QVariant vorhanden = ziel.scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE \"Adr1Lfdnr\" = ? ORDER BY rowid LIMIT 1").arg(zu), {},
            {nr});
        if (vorhanden.isValid()) {
            QVariantList w = werte;
            w << vorhanden;
            ziel.exec(QStringLiteral(
                          "UPDATE %1 SET \"Adr1Lfdnr\" = ?, \"ALfdnr\" = ?, \"Notiz\" = ?, \"Notiz2\" = ?, "
                          "\"AdrBild\" = ?, \"Bild\" = ?, \"WVlGrund\" = ?, \"Zeit\" = ? WHERE rowid = ?")
                          .arg(zu),
                      {}, w);
        } else {
            const QStringList namen{"Adr1Lfdnr", "ALfdnr", "Notiz",    "Notiz2",
                                    "AdrBild",   "Bild",   "WVlGrund", "Zeit"};
            const db::Database::InsertRest rest = ziel.insertRest(F + QStringLiteral("zu"), namen, kNeben);
            ziel.exec(
                QStringLiteral("INSERT INTO %1 (\"Adr1Lfdnr\", \"ALfdnr\", \"Notiz\", \"Notiz2\", "
                               "\"AdrBild\", \"Bild\", \"WVlGrund\", \"Zeit\"%2) VALUES (?, ?, ?, ?, ?, ?, "
                               "?, ?%3)")
                    .arg(zu, rest.columns, rest.nulls),
                {}, werte);
        }
    }
    folge.kopieren(F, quellNr, nr);
    return rowid;
}

Ergebnis Lauf::los(db::Progress* fortschritt, int stapel) {
    if (const QString fehlt = fehlendeTabelle(); !fehlt.isEmpty()) {
        erg.art = Ergebnis::Meldung;
        erg.meldung = zielMeldung(fehlt);
        return erg;
    }
    for (const Kasten& k : schluesselKaesten())
        if (e.an(k.name)) {
            schluesselSpalten.push_back(&k);
            schluesselDatum.push_back(qstrcmp(k.spalte, "GebDat") == 0);
        }
    pulsFortschritt = fortschritt;
    const qint64 n = qint64(qu.schluessel.size());
    const bool termine = e.an("CheckBox17"), aufgaben = e.an("CheckBox26");
    // One step per address and one per stage of the appointments and tasks.
    const qint64 gesamtSchritte = n + (termine ? 1 : 0) + (aufgaben ? 1 : 0);
    if (schluesselSpalten.empty() && n > 0) {
        erg.art = Ergebnis::Meldung;
        erg.meldung = QStringLiteral("es wurden keine Identifizierungsfelder bestimmt");
        return erg;
    }
    quellSp = Spalten(qu.adressen->fieldDefs(F));
    zielSp = Spalten(ziel.fieldDefs(F));
    if (quellSp.defs.size() < 77 || zielSp.defs.size() < 77)
        throw db::Error(
            QStringLiteral("Die Adresstabelle %1 hat nicht alle Felder einer Adressdatei").arg(F));
    if (n > 0) indexLesen();
    for (const Feldblock& b : feldbloecke()) {
        const bool adresse = !b.zusatz && b.art != Art::Keine;
        qPos.push_back(!adresse ? -1 : b.eigene ? 52 + b.eigene : quellSp.index(QLatin1String(b.spalte), F));
        zPos.push_back(!adresse ? -1 : b.eigene ? 52 + b.eigene : zielSp.index(QLatin1String(b.spalte), F));
    }
    for (const Kasten* k : schluesselSpalten)
        qSchluessel.push_back(quellSp.index(QLatin1String(k->spalte), F));
    zGeaendert = zielSp.index(QStringLiteral("Geaendert"), F);
    zPGeaendert = zielSp.index(QStringLiteral("PGeaendert"), F);
    zWvlDa = zielSp.index(QStringLiteral("WVLDa"), F);
    zWvlZeit = zielSp.index(QStringLiteral("WVLZeit"), F);
    zLink = zielSp.index(QStringLiteral("Adr1Lfdnr"), F);
    qWvlDa = quellSp.index(QStringLiteral("WVLDa"), F);
    qWvlZeit = quellSp.index(QStringLiteral("WVLZeit"), F);
    qLink = quellSp.index(QStringLiteral("Adr1Lfdnr"), F);

    {
        Folgekontext k;
        k.einstellungen = &e;
        k.quelle = &qu;
        k.ziel = &ziel;
        k.fortschritt = fortschritt;
        k.stapel = std::max(1, stapel);
        k.puls = [this] { puls(); };
        folge.beginnen(k);
    }
    // What the run reads: of the target the columns the blocks compare and its link number; of the
    // source besides those its key, its stamps and what an insert copies.
    std::vector<bool> zNoetig(size_t(zielSp.defs.size()), false), qNoetig(size_t(quellSp.defs.size()), false);
    for (const int p : zPos)
        if (p >= 0) zNoetig[size_t(p)] = true;
    zNoetig[size_t(zLink)] = true;
    for (const int p : qPos)
        if (p >= 0) qNoetig[size_t(p)] = true;
    for (const int p : qSchluessel)
        qNoetig[size_t(p)] = true;
    for (const int p : {qWvlDa, qWvlZeit, qLink, quellSp.index(QStringLiteral("KdNr"), F)})
        qNoetig[size_t(p)] = true;
    if (e.an("CheckBox15"))
        for (const char* n : kEingefuegt)
            qNoetig[size_t(quellSp.index(QLatin1String(n), F))] = true;
    for (int k = 1; k <= 24; ++k)
        qNoetig[size_t(52 + k)] = true;
    zielTypen = zielSp.lesetypen(zNoetig);
    quellTypen = quellSp.lesetypen(qNoetig);
    const QStringList zielNamen = zielSp.namen(zNoetig), quellNamen = quellSp.namen(qNoetig);
    zielZeile.emplace(
        ziel,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :k").arg(zielNamen.join(QStringLiteral(", ")), q(F)));
    const QString zu = inNeben(F + QStringLiteral("zu"));
    const QString rowid = QStringLiteral("rowid"), link = QStringLiteral("\"Adr1Lfdnr\"");
    quellZeilen.emplace(*qu.adressen, vorabLesen(QStringList{rowid} + quellNamen, q(F), rowid));
    zielZeilen.emplace(ziel, vorabLesen(QStringList{rowid} + zielNamen, q(F), rowid));
    quellZusaetze.emplace(
        *qu.adressen,
        vorabLesen({rowid, link, QStringLiteral("\"WVlGrund\""), QStringLiteral("\"Zeit\""),
                    QStringLiteral("\"Notiz\""), QStringLiteral("\"Notiz2\""), QStringLiteral("\"AdrBild\"")},
                   zu, link));
    zielZusaetze.emplace(
        ziel,
        vorabLesen({rowid, link, QStringLiteral("\"WVlGrund\""), QStringLiteral("\"Zeit\"")}, zu, link));
    adresseAendern.emplace(ziel, q(F), QStringLiteral("rowid"));
    zusatzAendern.emplace(ziel, zu, QStringLiteral("rowid"));
    quellZusatz.emplace(
        *qu.adressen,
        QStringLiteral("SELECT rowid, \"WVlGrund\", \"Zeit\", \"Notiz\", \"Notiz2\", \"AdrBild\" "
                       "FROM %1 WHERE \"Adr1Lfdnr\" = :n ORDER BY rowid LIMIT 1")
            .arg(zu));
    zielZusatz.emplace(ziel,
                       QStringLiteral("SELECT rowid, \"WVlGrund\", \"Zeit\" FROM %1 WHERE \"Adr1Lfdnr\" = :n "
                                      "ORDER BY rowid LIMIT 1")
                           .arg(zu));
    const bool neuEintragen = e.an("CheckBox15");
    if (stapel < 1) stapel = 1;

    // A transaction lasts about a second, so that other workstations wait briefly, and holds a few
    // thousand written addresses at most; every commit of two files costs a dozen disk flushes, which
    // a commit per few hundred addresses would pay a hundred times over on a large file.
    // The bar moves for every address that is merged, inserted or passed as not found; a skipped
    // one (a key field empty) or one deleted meanwhile takes no step, so the bar may stop short.
    qint64 schritte = 0;
    int geschrieben = 0;
    try {
        for (qint64 i = 0; i < n; i += stapel) {
            const qint64 ende = std::min(n, i + stapel);
            // The batch's source rows, read in one statement (the list's keys, not values typed by anyone).
            std::span<const qint64> keys(qu.schluessel.data() + i, size_t(ende - i));
            // The chunk's reads of the source under one read lock, not one lock per statement.
            qu.adressen->begin();
            QHash<qint64, Zeile> zeilen;
            zeilen.reserve(qsizetype(keys.size()));
            quellZeilen->bind(QStringLiteral(":k"), vorabSchluessel({keys.begin(), keys.end()}));
            while (quellZeilen->next())
                zeilen.insert(quellZeilen->asLargeInt(0), zeileLesen(*quellZeilen, quellTypen, 1));
            if (!ziel.inTransaction()) beginnen();
            // Each address's key; what the batch reads of the target, read ahead in one go.
            std::vector<QString> schluesselVon(keys.size());
            std::vector<qint64> zielRows, quellNrs;
            for (size_t j = 0; j < keys.size(); ++j) {
                const auto it = zeilen.constFind(keys[j]);
                if (it == zeilen.cend()) continue;
                const Zeile& s = *it;
                bool leer = false;
                const QString sk = schluessel([&](size_t k) { return s.wert(qSchluessel[k]); }, leer);
                if (leer) continue;
                schluesselVon[j] = sk;
                quellNrs.push_back(s.wert(qLink).toLongLong());
                if (const auto treffer = index.constFind(sk); treffer != index.cend())
                    zielRows.insert(zielRows.end(), treffer->cbegin(), treffer->cend());
            }
            vorbereiten(zielRows, quellNrs);
            for (size_t j = 0; j < keys.size(); ++j) {
                const auto it = zeilen.constFind(keys[j]);
                if (it == zeilen.cend()) continue; // deleted since the list was read
                const Zeile& s = *it;
                const QString& sk = schluesselVon[j];
                if (sk.isNull()) {
                    ++erg.uebersprungen;
                    continue;
                }
                if (const auto treffer = index.constFind(sk); treffer != index.cend()) {
                    const QVarLengthArray<qint64, 1> rows = *treffer;
                    bool w = false;
                    for (const qint64 row : rows)
                        w = abgleichen(s, row) || w;
                    geschrieben += w ? 1 : 0;
                    ++erg.abgeglichen;
                } else if (neuEintragen) {
                    // Later addresses of this run with the same key find it.
                    index[sk].push_back(einfuegen(s));
                    ++geschrieben;
                    ++erg.eingefuegt;
                }
                if (fortschritt) fortschritt->step(++schritte, gesamtSchritte);
            }
            vorratVergessen();
            qu.adressen->commit();
            const bool abbruch = fortschritt && ende < n && fortschritt->cancelled();
            if (geschrieben >= 10 * stapel || zielOffen.elapsed() >= 1000 || ende >= n || abbruch) {
                ziel.commit();
                geschrieben = 0;
            }
            if (abbruch) {
                erg.art = Ergebnis::Abgebrochen;
                return erg;
            }
        }
    } catch (...) {
        if (ziel.inTransaction()) ziel.rollback();
        if (qu.adressen->inTransaction()) qu.adressen->rollback();
        throw;
    }
    zielZeile.reset();
    quellZusatz.reset();
    zielZusatz.reset();
    quellZeilen.reset();
    zielZeilen.reset();
    quellZusaetze.reset();
    zielZusaetze.reset();
    adresseAendern.reset();
    zusatzAendern.reset();

    // Every appointment, then every task, in batches of their own.
    if (!termine && !aufgaben) return erg;
    const auto abbrechen = [&] { return fortschritt && fortschritt->cancelled(); };
    Terminabgleich stufen(*qu.stamm, ziel, ZielStammSchema(), qu.modi[79], Paarung::ordnerKennung(*qu.stamm));
    stufen.setPuls([this] { puls(); });
    try {
        for (const auto& [an, schritt] :
             {std::pair{termine, &Terminabgleich::termine}, std::pair{aufgaben, &Terminabgleich::aufgaben}}) {
            if (!an) continue;
            // An appointment writes a few small rows: batches ten times an address batch keep the
            // commits rare, and one still takes well under a second.
            const bool fertig = (stufen.*schritt)(abbrechen, stapel * 10);
            if (fortschritt) fortschritt->step(++schritte, gesamtSchritte);
            const bool weitere = schritt == &Terminabgleich::termine && aufgaben;
            if (!fertig || (weitere && abbrechen())) {
                erg.art = Ergebnis::Abgebrochen;
                break;
            }
        }
    } catch (...) {
        if (ziel.inTransaction()) ziel.rollback();
        throw;
    }
    const Terminabgleich::Zahlen z = stufen.zahlen();
    erg.termine = z.abgeglichen + z.eingefuegt;
    return erg;
}

} // namespace

Ergebnis lauf(const Einstellungen& e, const Quelle& q, db::Database& ziel, Rueckfragen& fragen,
              Folgeschritte& folge, db::Progress* fortschritt, int stapel) {
    const auto fertig = qScopeGuard([&] { folge.ende(); });
    try {
        Lauf l(e, q, ziel, fragen, folge);
        return l.los(fortschritt, stapel);
    } catch (const db::Error& err) {
        Ergebnis r;
        r.art = Ergebnis::Fehler;
        r.meldung =
            QStringLiteral("Beim Datenabgleich nach %1 ist ein Datenbankfehler aufgetreten.\n"
                           "Die Adressen des letzten Abschnitts wurden nicht übertragen, die davor sind "
                           "übertragen. Führen Sie den Abgleich erneut aus, wenn der Fehler behoben ist.")
                .arg(e.pfad);
        r.details = err.message();
        return r;
    }
}

Ergebnis zielPruefen(const Einstellungen& e) {
    Ergebnis r;
    r.art = Ergebnis::Meldung;
    if (e.pfad.isEmpty()) {
        r.meldung = QStringLiteral("es wurde kein Pfad zur Zieldatei angegeben");
        return r;
    }
    if (Zielordner::istEigenerOrdner(e.pfad)) {
        r.meldung = QStringLiteral("Der Datenabgleich in den eigenen Datenordner ist nicht möglich.");
        return r;
    }
    r.art = Ergebnis::Fertig;
    return r;
}

Ergebnis laufNach(const Einstellungen& e, const Quelle& q, Rueckfragen& fragen, Folgeschritte& folge,
                  db::Progress* fortschritt, int stapel) {
    if (Ergebnis r = zielPruefen(e); r.art != Ergebnis::Fertig) return r;
    return laufInOrdner(e, q, fragen, folge, fortschritt, stapel);
}

Ergebnis laufInOrdner(const Einstellungen& e, const Quelle& q, Rueckfragen& fragen, Folgeschritte& folge,
                      db::Progress* fortschritt, int stapel) {
    Ergebnis r;
    r.art = Ergebnis::Meldung;
    Zielordner ordner;
    QString datei;
    if (!ordner.oeffnen(e.pfad, datei, r.details)) {
        r.meldung = QStringLiteral("Kann Zieldatenbank %1 für den Datenabgleich nicht öffnen\n").arg(datei);
        return r;
    }
    return lauf(e, q, *ordner.verbindung(), fragen, folge, fortschritt, stapel);
}

Modi leseModi(db::Database& lokal) {
    Modi m{};
    QStringList spalten;
    for (int i = 1; i <= 80; ++i)
        spalten << q(QStringLiteral("FDag%1").arg(i));
    db::RowStream r(
        lokal, QStringLiteral("SELECT %1 FROM \"FDag1\" ORDER BY rowid LIMIT 1").arg(spalten.join(", ")));
    if (r.next())
        for (int i = 1; i <= 80; ++i)
            m[i] = r.isNull(i - 1) ? 0 : int(r.asLargeInt(i - 1));
    return m;
}

void schreibeModi(db::Database& lokal, const QMap<int, int>& modi) {
    if (modi.isEmpty()) return;
    db::Database::Transaction tx(lokal, true);
    const QVariant row = lokal.scalar(QStringLiteral("SELECT MIN(rowid) FROM \"FDag1\""));
    QStringList namen;
    QVariantList werte;
    for (auto it = modi.cbegin(); it != modi.cend(); ++it) {
        namen << q(QStringLiteral("FDag%1").arg(it.key()));
        werte << it.value();
    }
    if (row.isNull()) {
        QStringList marken;
        for (int i = 0; i < namen.size(); ++i)
            marken << QStringLiteral("?");
        const db::Database::InsertRest rest = lokal.insertRest(QStringLiteral("FDag1"), namen);
        lokal.exec(QStringLiteral("INSERT INTO \"FDag1\" (%1%2) VALUES (%3%4)")
                       .arg(namen.join(QStringLiteral(", ")), rest.columns, marken.join(QStringLiteral(", ")),
                            rest.nulls),
                   {}, werte);
    } else {
        QStringList set;
        for (const QString& n : namen)
            set << n + QStringLiteral(" = ?");
        werte << row;
        lokal.exec(
            QStringLiteral("UPDATE \"FDag1\" SET %1 WHERE rowid = ?").arg(set.join(QStringLiteral(", "))), {},
            werte);
    }
    tx.commit();
    lokal.written(QStringLiteral("FDag1"), nullptr, {}, row.isNull(), -1);
}

QStringList eigeneTitel(db::Database& stamm, db::Database& adressen, const QString& datei) {
    const db::FieldDefs defs = adressen.fieldDefs(datei);
    QStringList spalten;
    for (int k = 1; k <= 24; ++k)
        spalten << q(QStringLiteral("LC%1").arg(k));
    db::RowStream r(
        stamm, QStringLiteral("SELECT %1 FROM \"fielddef2\" WHERE \"Dateiname\" = :d ORDER BY rowid LIMIT 1")
                   .arg(spalten.join(QStringLiteral(", "))));
    r.bind(QStringLiteral(":d"), datei);
    const bool da = r.next();
    QStringList titel;
    for (int k = 1; k <= 24; ++k) {
        QString t = da ? r.asString(k - 1) : QString();
        if (t.isEmpty() && defs.size() > 52 + k) t = defs[52 + k].name;
        titel << t;
    }
    return titel;
}

int alleFelderWert(int kombi, int modus) {
    if (kombi == 73) return -1; // the amount's hidden combo never changes here
    if (kombi == 75)
        return modus == ViaDialog ? NurWennNichtLeer : modus == NichtVeraendern ? ViaDialog : modus;
    return modus;
}

} // namespace abgleich
