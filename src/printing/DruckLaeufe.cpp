#include "printing/DruckLaeufe.h"
#include "printing/Modul.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/report/Catalogue.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/Job.h"
#include "printing/Druckwerte.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <utility>

QString SerienKontaktArt;
QString SerienKontaktBemerkung;
QString SerienKontaktText;
QString SerienKontaktBearbeiter;
bool SerienKontaktGeschrieben = false;

namespace printing {

namespace {

constexpr int kStapel = 500; // rows read together by the run's own cursor

using Schluessel = std::shared_ptr<const std::vector<qint64>>;
Schluessel einzeln(std::vector<qint64> keys) {
    return std::make_shared<const std::vector<qint64>>(std::move(keys));
}

// The records of a run: a snapshot of the source's keys, read in batches on a cursor of the run's own,
// so the source (and a grid on it) never moves and a long list is never held in memory. A source that
// cannot give such a cursor is walked itself.
class Schnappschuss : public RecordSource {
public:
    explicit Schnappschuss(db::DataSet* ds) : m_ds(ds) {}
    ~Schnappschuss() override { done(); }

    // The keys to print (a snapshot, shared with the list rather than copied); default: all listed.
    std::function<Schluessel()> schluessel;
    std::function<bool()> auslassen; // the run's skip test

    int count() override {
        m_leser = db::BatchReader();
        m_mitSchluesseln = true;
        if (schluessel) {
            m_leser = db::BatchReader(m_ds, schluessel(), kStapel);
        } else if (m_ds && m_ds->active() && db::BatchReader::readsByKey(*m_ds)) {
            m_leser = db::BatchReader(m_ds, m_ds->sharedKeySnapshot(), kStapel);
        } else {
            // A result held in memory (the run's own query) is walked as it stands.
            m_mitSchluesseln = false;
            m_anzahl = m_ds && m_ds->active() ? size_t(m_ds->recordCount()) : 0;
            return int(m_anzahl);
        }
        return int(m_leser.size());
    }
    void first() override {
        m_pos = 0;
        laden();
    }
    void next() override {
        ++m_pos;
        laden();
    }
    bool skip() override { return !m_cursor || (auslassen && auslassen()); }
    db::DataSet* zeile() const { return m_cursor; }

    // For a run that writes nothing while it prints: the companion rows of each record are looked up
    // under one read transaction per block of records on each of `dateien`, so a long run does not take
    // and drop the file's lock for every lookup. Another workstation's write waits at most one block.
    void liesInBloecken(const QList<db::DataSet*>& tabellen) {
        m_dateien.clear();
        for (db::DataSet* t : tabellen)
            if (db::Database* d = t && t->active() ? t->database() : nullptr; d && !m_dateien.contains(d))
                m_dateien.append(d);
    }
    void done() override {
        for (db::Database* d : std::exchange(m_lesend, {})) {
            try {
                d->commit();
            } catch (const db::Error&) {
                // Nothing was written: a failed end of a reading changes nothing.
            }
        }
    }

private:
    void bloecke() {
        if (m_dateien.isEmpty() || (m_pos % kStapel != 0 && !m_lesend.isEmpty())) return;
        done();
        if (m_pos >= (m_mitSchluesseln ? m_leser.size() : m_anzahl)) return;
        // The source's own file stays outside: a transaction there would draw its batches onto this
        // thread, off the worker that reads them.
        db::Database* eigene = m_mitSchluesseln && m_ds ? m_ds->database() : nullptr;
        for (db::Database* d : std::as_const(m_dateien)) {
            // Inside a caller's transaction the rows are read under it already.
            if (d == eigene || !d->isOpen() || d->inTransaction()) continue;
            d->begin();
            m_lesend.append(d);
        }
    }

    void laden() {
        bloecke();
        m_cursor = nullptr;
        if (!m_mitSchluesseln) {
            if (m_pos >= m_anzahl) return;
            m_pos == 0 ? m_ds->first() : m_ds->next();
            if (!m_ds->eof()) m_cursor = m_ds;
            return;
        }
        // A row deleted meanwhile is skipped, never printed empty.
        m_cursor = m_leser.row(m_pos);
    }

    db::DataSet* m_ds;
    db::DataSet* m_cursor = nullptr; // the current row's cursor; null when it has none
    db::BatchReader m_leser;
    size_t m_pos = 0;
    size_t m_anzahl = 0;
    bool m_mitSchluesseln = true;
    QList<db::Database*> m_dateien; // read in blocks (empty: statement by statement)
    QList<db::Database*> m_lesend;  // the files whose read transaction this source holds
};

db::DataSet* offen(db::DataSet* ds) {
    return ds && ds->active() ? ds : nullptr;
}

// Companion tables waiting for their first lookup; `versucht` once opening was tried, so that a missing
// table is not tried again for every row.
struct Wartend {
    db::DataSet* tabelle;
    bool versucht = false;
};
std::vector<Wartend>& wartende() {
    static std::vector<Wartend> w;
    return w;
}

Wartend* wartend(db::DataSet* ds) {
    auto& w = wartende();
    auto it = std::find_if(w.begin(), w.end(), [ds](const Wartend& x) { return x.tabelle == ds; });
    return it == w.end() ? nullptr : &*it;
}

// Open, or waiting for its first lookup.
db::DataSet* offenOderBereit(db::DataSet* ds) {
    if (offen(ds)) return ds;
    const Wartend* w = ds ? wartend(ds) : nullptr;
    return w && !w->versucht ? ds : nullptr;
}

// `ds` open for a lookup: opened now when it waited for one; null when it cannot be read.
db::DataSet* geoeffnet(db::DataSet* ds) {
    if (!ds || ds->active()) return ds;
    Wartend* w = wartend(ds);
    if (!w || w->versucht) return nullptr;
    w->versucht = true;
    try {
        ds->open();
        ds->first();
    } catch (const db::Error&) {
        // A missing companion table gives empty companion values.
        ds->close();
    }
    return offen(ds);
}

struct Tabellen {
    db::DataSet *liste, *haupt, *neben, *doku, *kontakt, *zusatz;
};

Tabellen aufloesen(const Druckumgebung& u) {
    auto wahl = [](db::DataSet* eigen, db::DataSet* dm) { return offen(eigen ? eigen : dm); };
    TDM1* dm = DM1;
    auto begleiter = [](db::DataSet* eigen, db::DataSet* dm) { return offenOderBereit(eigen ? eigen : dm); };
    return {wahl(u.liste, dm ? &dm->tblQAdresse1 : nullptr),
            wahl(u.haupt, dm ? &dm->tblAdresse1 : nullptr),
            begleiter(u.neben, dm ? &dm->tblNebenAdr2 : nullptr),
            begleiter(u.doku, dm ? &druckModul().tblDoku2 : nullptr),
            begleiter(u.kontakt, dm ? &druckModul().tblKontakt2 : nullptr),
            wahl(u.zusatz, dm ? &dm->tblAdresse2 : nullptr)};
}

// The own columns' names: the caller's, or the main table's (else the source's) column names.
QStringList eigeneVon(const Druckumgebung& u, const Tabellen& t, db::DataSet* quelle) {
    if (!u.eigeneNamen.isEmpty()) return catalogue::ownColumnNames(u.eigeneNamen);
    if (t.haupt) return eigeneSpalten(*t.haupt);
    return quelle && quelle->active() ? eigeneSpalten(*quelle) : QStringList();
}

int umfangVon(const Druckumgebung& u) {
    return u.umfang ? u.umfang() : 0;
}

qint64 zahl(db::DataSet* ds, const QString& spalte) {
    if (!ds) return 0;
    db::Field* f = ds->findField(spalte);
    return f && !f->isNull() ? f->asLargeInt() : 0;
}

// The keys of the rows of `ds` whose `spalte` holds `wert` (scope "nur die aktuelle Adresse").
std::vector<qint64> schluesselMit(db::DataSet& ds, const QString& spalte, qint64 wert) {
    std::vector<qint64> treffer;
    if (!ds.active()) return treffer;
    Schnappschuss alle(&ds);
    const int n = alle.count();
    alle.first();
    for (int i = 0; i < n; ++i, alle.next())
        if (db::DataSet* z = alle.zeile(); z && zahl(z, spalte) == wert) treffer.push_back(z->currentKey());
    return treffer;
}

// The current address of the list: its Lfdnr, or -1 when the list has none.
qint64 aktuelleAdresse(db::DataSet* liste) {
    if (!liste || liste->isEmpty() || liste->eof()) return -1;
    return zahl(liste, QStringLiteral("Lfdnr"));
}

// The keys a run prints from `ds`: all its rows, or with scope "nur die aktuelle Adresse" those whose
// `spalte` names the list's current address.
std::function<Schluessel()> schluesselVon(const Druckumgebung& u, db::DataSet* ds, const QString& spalte,
                                          db::DataSet* liste) {
    return [&u, ds, spalte, liste]() -> Schluessel {
        if (!ds || !ds->active()) return {};
        if (umfangVon(u) == 1) return einzeln(schluesselMit(*ds, spalte, aktuelleAdresse(liste)));
        return ds->sharedKeySnapshot();
    };
}

// How a run finds the rows of one record from its source row.
enum class Herkunft {
    Adresse,      // the source row is the address
    Arbeitszeile, // a work row naming the address by Adr1Lfdnr
    Kontaktzeile, // a contact work row: the address by Adr1Lfdnr, the contact by Tag
    OhneAdresse,  // appointments, tasks: the work row alone
};

enum class Katalog { Adresse, Termin };

struct Laufart {
    Herkunft herkunft = Herkunft::Adresse;
    Katalog katalog = Katalog::Adresse;
    bool erweiterungen = false;
    bool zaehlenVorher = false;
    Namensatz variablen, felder;
};

// One run: its source, the rows of the current record and the skeleton's set-up.
class Lauf {
public:
    Lauf(const Druckumgebung& u, db::DataSet* quelle, int wort, int typ, const QString& datei, Laufart art)
        : m_u(u), m_t(aufloesen(u)), m_quelle(quelle), m_art(std::move(art)), m_typ(typ) {
        m_s.optionWord = wort;
        m_s.projectType = typ;
        m_s.formsFolder = u.formularOrdner;
        m_s.projectFile = datei;
        m_s.source = &m_quelle;
        m_s.countFirst = m_art.zaehlenVorher;
        m_s.extensions = m_art.erweiterungen;
        m_s.window = u.fenster;
        m_s.repaint = u.neuZeichnen;
        m_s.focusGrid = u.fokusListe;
        const QStringList eigene = eigeneVon(u, m_t, quelle);
        m_s.defineCatalogue = [this, eigene, typ](int job) {
            m_job = job;
            if (m_art.katalog == Katalog::Termin) {
                terminKatalog(eigene, job, typ);
                return;
            }
            DefineLLVariablen(eigene, job, typ);
            DefineLLBarcodes(job);
            if (typ == 2) DefineLLFelder(eigene, job);
        };
        m_s.variables = alsDrucknamen(m_art.variablen, m_z);
        if (typ == 2) m_s.fields = alsDrucknamen(m_art.felder, m_z);
        m_s.beforeRecord = [this] {
            if (m_vorSatz) m_vorSatz();
            positionieren(false);
            // Labels and cards carry the customer number as barcodes; an empty one clears them.
            if (m_typ != 2 && m_art.katalog == Katalog::Adresse)
                catalogue::defineUsedBarcodes(
                    m_job,
                    m_z.hauptDa ? m_z.haupt->fieldByName(QStringLiteral("KdNr")).asString() : QString());
        };
        m_s.beforeRow = [this] { positionieren(true); };
        m_quelle.liesInBloecken({quelle, m_t.haupt, m_t.neben, m_t.doku, m_t.kontakt, m_t.zusatz});
    }

    Schnappschuss& quelle() { return m_quelle; }
    PrintRunSetup& setup() { return m_s; }
    const Tabellen& tabellen() const { return m_t; }
    const Druckzeilen& zeilen() const { return m_z; }
    void vorJedemSatz(std::function<void()> f) { m_vorSatz = std::move(f); }

    PrintRunResult starten() { return runPrint(m_s); }

private:
    bool braucht(Zeile z, bool felder) {
        auto& bekannt = felder ? m_benutztFelder : m_benutztVariablen;
        if (!bekannt) {
            bekannt = std::make_unique<std::vector<Zeile>>(
                benutzteZeilen(felder ? m_art.felder : m_art.variablen, m_job, felder));
        }
        return std::find(bekannt->begin(), bekannt->end(), z) != bekannt->end();
    }

    // A companion row is looked up only when the project uses one of its names.
    bool suche(db::DataSet* tabelle, Zeile z, bool felder, const QString& spalte, qint64 nummer) {
        if (!tabelle || !braucht(z, felder) || nummer < 1) return false;
        tabelle = geoeffnet(tabelle);
        return tabelle && SucheNachAdresse(*tabelle, spalte, nummer);
    }

    void positionieren(bool felder) {
        const QString adr1 = QStringLiteral("Adr1Lfdnr");
        db::DataSet* zeile = m_quelle.zeile();
        m_z = Druckzeilen();
        if (!zeile) return;
        qint64 nummer = 0;
        switch (m_art.herkunft) {
        case Herkunft::Adresse:
            m_z.haupt = zeile;
            m_z.hauptDa = true;
            nummer = zahl(zeile, adr1);
            break;
        case Herkunft::Arbeitszeile:
        case Herkunft::Kontaktzeile:
            m_z.arbeit = zeile;
            m_z.arbeitDa = true;
            nummer = zahl(zeile, adr1);
            // A work row whose address is gone prints empty address names.
            m_z.haupt = m_t.haupt;
            m_z.hauptDa = m_t.haupt && nummer >= 1 && SucheNachAdresse(*m_t.haupt, adr1, nummer);
            break;
        case Herkunft::OhneAdresse:
            m_z.arbeit = zeile;
            m_z.arbeitDa = true;
            return;
        }
        m_z.neben = m_t.neben;
        m_z.nebenDa = suche(m_t.neben, Zeile::Neben, felder, adr1, nummer);
        m_z.doku = m_t.doku;
        m_z.dokuDa = suche(m_t.doku, Zeile::Doku, felder, adr1, nummer);
        m_z.kontakt = m_t.kontakt;
        if (m_art.herkunft == Herkunft::Kontaktzeile) {
            const qint64 kontaktNr = zahl(zeile, QStringLiteral("Tag"));
            db::DataSet* kontakt = kontaktNr >= 1 ? geoeffnet(m_t.kontakt) : nullptr;
            if (kontakt && !felder && !kontakt->filter().isEmpty()) {
                kontakt->setFiltered(false);
                kontakt->setFilter(QString());
            }
            // The named contact is always looked up: its date comes from the work row, and only with it.
            m_z.kontaktDa = kontakt && SucheNachAdresse(*kontakt, QStringLiteral("Lfdnr"), kontaktNr);
            m_z.arbeitDa = m_z.kontaktDa;
        } else {
            m_z.kontaktDa = suche(m_t.kontakt, Zeile::Kontakt, felder, adr1, nummer);
        }
        m_z.zusatz = m_t.zusatz;
        m_z.zusatzDa = suche(m_t.zusatz, Zeile::Zusatz, felder, adr1, nummer);
    }

    Druckumgebung m_u;
    Tabellen m_t;
    Schnappschuss m_quelle;
    Laufart m_art;
    int m_typ;
    int m_job = 0;
    PrintRunSetup m_s;
    Druckzeilen m_z;
    std::unique_ptr<std::vector<Zeile>> m_benutztVariablen, m_benutztFelder;
    std::function<void()> m_vorSatz;
};

Laufart adressArt(bool erweiterungen) {
    Laufart a;
    a.erweiterungen = erweiterungen;
    return a;
}

void adressNamen(Laufart& a, const Druckumgebung& u, const Tabellen& t, db::DataSet* quelle) {
    const QStringList eigene = eigeneVon(u, t, quelle);
    a.variablen = adressVariablen(eigene);
    a.felder = adressFelder(eigene);
}

QString angemeldeterBearbeiter() {
    if (!DM1 || !DM1->tblPro1.active()) return QString();
    db::Table& pro = DM1->tblPro1;
    pro.first();
    if (pro.eof() || !pro.fieldByName(QStringLiteral("PwVor")).asBoolean()) return QString();
    return pro.fieldByName(QStringLiteral("PName")).asString();
}

} // namespace

PrintRunResult DruckAdressen(const Druckumgebung& u, int druckoptionswort, int projekttyp,
                             const QString& datei) {
    Laufart art = adressArt(false);
    const Tabellen t = aufloesen(u);
    adressNamen(art, u, t, t.liste);
    Lauf lauf(u, t.liste, druckoptionswort, projekttyp, datei, std::move(art));
    lauf.quelle().schluessel = [&u, liste = t.liste]() -> Schluessel {
        if (!liste) return {};
        if (umfangVon(u) == 1) {
            if (aktuelleAdresse(liste) < 0) return {};
            return einzeln({liste->currentKey()});
        }
        return liste->sharedKeySnapshot();
    };
    return lauf.starten();
}

PrintRunResult DruckSerienbrief(const Druckumgebung& u, db::DataSet& auswahl, int druckoptionswort,
                                int projekttyp, const QString& datei, bool mitKontakt) {
    Laufart art = adressArt(true);
    const Tabellen t = aufloesen(u);
    adressNamen(art, u, t, &auswahl);
    Lauf lauf(u, &auswahl, druckoptionswort, projekttyp, datei, std::move(art));
    lauf.quelle().schluessel = schluesselVon(u, &auswahl, QStringLiteral("Lfdnr"), t.liste);
    lauf.vorJedemSatz([] { SerienKontaktGeschrieben = false; });
    // The run writes a contact per address: every lookup stands alone, no read transaction in the way.
    if (mitKontakt) lauf.quelle().liesInBloecken({});
    if (mitKontakt)
        lauf.setup().afterPrinted = [&lauf](int kopie) {
            const Druckzeilen& z = lauf.zeilen();
            db::DataSet* kontakte = kopie == 1 && z.hauptDa ? geoeffnet(lauf.tabellen().kontakt) : nullptr;
            if (!kontakte) return;
            SchreibeSerienbriefKontakt(*kontakte, lauf.tabellen().haupt,
                                       zahl(z.haupt, QStringLiteral("Adr1Lfdnr")),
                                       zahl(z.haupt, QStringLiteral("Lfdnr")));
        };
    return lauf.starten();
}

PrintRunResult DruckGeburtstage(const Druckumgebung& u, db::DataSet& geburtstage, int druckoptionswort,
                                int projekttyp, const QString& datei, int) {
    Laufart art = adressArt(true);
    art.herkunft = Herkunft::Arbeitszeile;
    const Tabellen t = aufloesen(u);
    const QStringList eigene = eigeneVon(u, t, nullptr);
    art.variablen = geburtstagVariablen(eigene);
    art.felder = geburtstagFelder(eigene);
    Lauf lauf(u, &geburtstage, druckoptionswort, projekttyp, datei, std::move(art));
    lauf.quelle().schluessel = schluesselVon(u, &geburtstage, QStringLiteral("ALfdnr"), t.liste);
    return lauf.starten();
}

PrintRunResult DruckTermine(const Druckumgebung& u, db::DataSet& termine, int druckoptionswort,
                            int projekttyp, const QString& datei) {
    Laufart art;
    art.herkunft = Herkunft::OhneAdresse;
    art.erweiterungen = true;
    art.zaehlenVorher = true;
    art.variablen = terminNamen();
    art.felder = terminNamen();
    Lauf lauf(u, &termine, druckoptionswort, projekttyp, datei, std::move(art));
    // The range holds its last day whole.
    const QDateTime von(DatumVon, QTime(0, 0));
    const QDateTime bis(DatumBis.addDays(1), QTime(0, 0));
    lauf.quelle().auslassen = [&lauf, von, bis] {
        db::DataSet* z = lauf.quelle().zeile();
        db::Field* f = z ? z->findField(QStringLiteral("Startzeit")) : nullptr;
        const QDateTime start = f ? f->asDateTime() : QDateTime();
        return !start.isValid() || start < von || start >= bis;
    };
    return lauf.starten();
}

PrintRunResult DruckKontakte(const Druckumgebung& u, db::DataSet& kontaktzeilen, int druckoptionswort,
                             int projekttyp, const QString& datei) {
    Laufart art = adressArt(true);
    art.herkunft = Herkunft::Kontaktzeile;
    const Tabellen t = aufloesen(u);
    const QStringList eigene = eigeneVon(u, t, nullptr);
    art.variablen = kontaktlisteNamen(eigene);
    art.felder = kontaktlisteNamen(eigene);
    Lauf lauf(u, &kontaktzeilen, druckoptionswort, projekttyp, datei, std::move(art));
    return lauf.starten();
}

PrintRunResult DruckAufgaben(const Druckumgebung& u, db::DataSet& aufgaben, int druckoptionswort,
                             int projekttyp, const QString& datei) {
    Laufart art;
    art.herkunft = Herkunft::OhneAdresse;
    art.katalog = Katalog::Termin;
    art.erweiterungen = true;
    art.variablen = aufgabenNamen();
    art.felder = aufgabenNamen();
    Lauf lauf(u, &aufgaben, druckoptionswort, projekttyp, datei, std::move(art));
    return lauf.starten();
}

PrintRunResult DruckWiedervorlagen(const Druckumgebung& u, int druckoptionswort, int projekttyp,
                                   const QString& datei) {
    Laufart art = adressArt(false);
    const Tabellen t = aufloesen(u);
    adressNamen(art, u, t, t.haupt);
    Lauf lauf(u, t.haupt, druckoptionswort, projekttyp, datei, std::move(art));
    lauf.quelle().schluessel = schluesselVon(u, t.haupt, QStringLiteral("Lfdnr"), t.liste);
    return lauf.starten();
}

void NebenTabelleBereit(db::DataSet& tabelle, bool bereit) {
    auto& w = wartende();
    w.erase(std::remove_if(w.begin(), w.end(), [&](const Wartend& x) { return x.tabelle == &tabelle; }),
            w.end());
    if (bereit) w.push_back({&tabelle});
}

bool SucheNachAdresse(db::DataSet& tabelle, const QString& spalte, qint64 nummer) {
    return tabelle.active() && tabelle.findField(spalte) && tabelle.locate(spalte, nummer);
}

void SchreibeSerienbriefKontakt(db::DataSet& kontakte, db::DataSet* haupt, qint64 adr1Lfdnr, qint64 lfdnr) {
    if (SerienKontaktGeschrieben) return;
    {
        db::EditGuard b(kontakte, db::EditGuard::Insert);
        kontakte.fieldByName(QStringLiteral("ALfdnr")).setAsInteger(adr1Lfdnr);
        kontakte.fieldByName(QStringLiteral("Art")).setAsString(SerienKontaktArt);
        kontakte.fieldByName(QStringLiteral("Bemerkung")).setAsString(SerienKontaktBemerkung);
        kontakte.fieldByName(QStringLiteral("Text")).setAsString(SerienKontaktText);
        // A text that is no date leaves the contact's date empty.
        kontakte.fieldByName(QStringLiteral("Datum"))
            .setAsDate(QDate::fromString(AuswahlKurz.trimmed(), QStringLiteral("dd.MM.yyyy")));
        kontakte.fieldByName(QStringLiteral("Bearbeiter")).setAsString(SerienKontaktBearbeiter);
        kontakte.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(adr1Lfdnr);
        b.post();
    }
    kontakte.refresh();
    if (haupt) StempleAdresse(*haupt, lfdnr);
    SerienKontaktGeschrieben = true;
}

void StempleAdresse(db::DataSet& haupt, qint64 lfdnr) {
    if (!SucheNachAdresse(haupt, QStringLiteral("Lfdnr"), lfdnr)) return;
    const QString name = angemeldeterBearbeiter();
    db::EditGuard b(haupt);
    haupt.fieldByName(QStringLiteral("Geaendert")).setAsDateTime(QDateTime::currentDateTime());
    haupt.fieldByName(QStringLiteral("Bearbeiter")).setAsString(name);
    b.post();
}

} // namespace printing
