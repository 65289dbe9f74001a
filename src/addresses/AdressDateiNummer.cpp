#include "addresses/AdressDateiNummer.h"
#include "addresses/Lfdnr.h"
#include "addresses/Modul.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

qint64 ersteFreieAdr1Lfdnr(db::Database& d, const QString& tabelle, qint64 ab) {
    const QString frage =
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Adr1Lfdnr\" = :n)").arg(tabelle);
    if (!d.scalar(frage, {{QStringLiteral(":n"), ab}}).toBool()) return ab;
    return naechsteFreieAdr1Lfdnr(d, tabelle, ab);
}

qint64 naechsteFreieAdr1Lfdnr(db::Database& d, const QString& tabelle, qint64 belegt) {
    return naechsteFreieAdr1Lfdnr(d, tabelle, belegt, nullptr);
}

qint64 naechsteFreieAdr1Lfdnr(db::Database& d, const QString& tabelle, qint64 belegt,
                              const std::atomic<bool>* halt) {
    // A text sorts above every number, so the upper bound keeps texts out of every range below.
    const QVariant hoechste = d.scalar(
        QStringLiteral("SELECT CAST(\"Adr1Lfdnr\" AS INTEGER) FROM %1 WHERE \"Adr1Lfdnr\" BETWEEN :a "
                       "AND 9223372036854775807 ORDER BY \"Adr1Lfdnr\" DESC LIMIT 1")
            .arg(tabelle),
        {{QStringLiteral(":a"), belegt}});
    if (hoechste.toLongLong() == std::numeric_limits<qint64>::max())
        throw db::Error(QStringLiteral("Keine Kennzahl mehr frei in %1").arg(tabelle));
    // Halving: every number in [belegt, lo) is taken, a free one lies in [lo, hi]. A range is full when
    // it holds as many different whole numbers as it is wide; fewer rows than that prove a gap at once.
    const QString zeilen =
        QStringLiteral("SELECT count(*) FROM %1 WHERE \"Adr1Lfdnr\" BETWEEN :a AND :b").arg(tabelle);
    const QString verschiedene =
        QStringLiteral("SELECT count(DISTINCT \"Adr1Lfdnr\") FROM %1 WHERE "
                       "\"Adr1Lfdnr\" BETWEEN :a AND :b AND typeof(\"Adr1Lfdnr\") = 'integer'")
            .arg(tabelle);
    const auto voll = [&](qint64 a, qint64 b) {
        // A search nobody waits for any more stops between two statements.
        if (halt && halt->load()) throw db::Error(QStringLiteral("Suche nach der Kennzahl abgebrochen"));
        const QVariantMap bereich{{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}};
        const qint64 breite = b - a + 1;
        return d.scalar(zeilen, bereich).toLongLong() >= breite &&
               d.scalar(verschiedene, bereich).toLongLong() == breite;
    };
    qint64 lo = belegt + 1;
    qint64 hi = qMax(lo, hoechste.toLongLong() + 1);
    while (lo < hi) {
        const qint64 mitte = lo + (hi - lo) / 2;
        if (voll(lo, mitte))
            lo = mitte + 1;
        else
            hi = mitte;
    }
    return lo;
}

Adr1Nummer ZieheAdr1Lfdnr(db::Table& zaehler, db::Table& adressen) {
    db::Database* ad = adressen.database();
    if (!ad || !adressen.active()) throw db::Error(QStringLiteral("Adresstabelle ist nicht geöffnet"));
    return ZieheAdr1Lfdnr(zaehler, *ad, adressen.tableName());
}

Adr1Nummer ZieheAdr1Lfdnr(db::Table& zaehler, db::Database& adressen, const QString& datei) {
    db::Database* d = zaehler.database();
    if (!d) throw db::Error(QStringLiteral("Zählertabelle ist nicht geöffnet"));
    db::Database::Transaction tx(*d, true);
    // Read again under the lock: another workstation may have drawn meanwhile.
    zaehler.refresh();
    zaehler.first();
    if (zaehler.eof()) {
        // A counter without its row starts at 0.
        zaehler.append();
        zaehler.fieldByName(QStringLiteral("Nummer")).setAsInteger(0);
        zaehler.post();
        zaehler.first();
    }
    Adr1Nummer r;
    const qint64 folge = zaehler.fieldByName(QStringLiteral("Nummer")).asLargeInt() + 1;
    // Asked of the file by its index, not of a cursor: re-reading a cursor's keys costs a read of
    // every row at a million addresses, once per drawn number.
    r.nummer = ersteFreieAdr1Lfdnr(adressen, db::quoteName(datei), folge);
    r.folgeBelegt = r.nummer != folge;
    zaehler.edit();
    zaehler.fieldByName(QStringLiteral("Nummer")).setAsInteger(r.nummer);
    zaehler.post();
    tx.commit();
    return r;
}

namespace {

const QString kNebenSchema = QStringLiteral("neben");

// The counter's first row, read under the caller's write lock; a counter without its row gets it (0).
qint64 zaehlerStand(db::Database& d, const QString& zaehler) {
    const QVariant n = d.scalar(
        QStringLiteral("SELECT COALESCE(\"Nummer\", 0) FROM %1 ORDER BY rowid LIMIT 1").arg(zaehler));
    if (n.isValid()) return n.toLongLong();
    d.exec(QStringLiteral("INSERT INTO %1 (\"Nummer\") VALUES (0)").arg(zaehler));
    return 0;
}

void zaehlerSetzen(db::Database& d, const QString& zaehler, qint64 n) {
    d.exec(
        QStringLiteral("UPDATE %1 SET \"Nummer\" = ? WHERE rowid = (SELECT MIN(rowid) FROM %1)").arg(zaehler),
        {}, {n});
}

} // namespace

namespace {

bool belegt(db::Database& d, const QString& tabelle, qint64 n) {
    return d
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Adr1Lfdnr\" = ?)").arg(tabelle), {},
                {n})
        .toBool();
}

QString zaehlerName(const QString& datei, const QString& nebenSchema) {
    return db::quoteName(nebenSchema) + QLatin1Char('.') + db::quoteName(datei + "nr");
}

} // namespace

namespace {

Adr1Vorschau vorschauAuf(db::Database& verbunden, const QString& datei, const QString& nebenSchema,
                         const std::atomic<bool>* halt) {
    Adr1Vorschau v;
    // Inside a transaction another connection would not see what it wrote: the draw searches itself.
    if (verbunden.inTransaction()) return v;
    const QVariant stand =
        verbunden.scalar(QStringLiteral("SELECT COALESCE(\"Nummer\", 0) FROM %1 ORDER BY rowid LIMIT 1")
                             .arg(zaehlerName(datei, nebenSchema)));
    // A counter without its row: the draw gives it one under the lock.
    if (!stand.isValid()) return v;
    v.zaehler = stand.toLongLong();
    const QString tabelle = db::quoteName(datei);
    v.nummer = v.zaehler + 1;
    if (belegt(verbunden, tabelle, v.nummer)) {
        // A counter behind the file's numbers: the search reads ranges of the whole index. From the
        // window's thread it runs on a connection of its own beside it, the window painting meanwhile.
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            v.nummer = naechsteFreieAdr1Lfdnr(verbunden, tabelle, v.nummer, halt);
        } else {
            const db::ConnectionTarget ziel(verbunden);
            const qint64 folge = v.nummer;
            db::onWorker(nullptr, [&](db::Progress*) {
                v.nummer = naechsteFreieAdr1Lfdnr(*ziel.open(), tabelle, folge);
                return db::WalkResult{};
            });
        }
    }
    v.gueltig = true;
    return v;
}

} // namespace

Adr1Vorschau vorschauAdr1Lfdnr(db::Database& verbunden, const QString& datei, const QString& nebenSchema) {
    return vorschauAuf(verbunden, datei, nebenSchema, nullptr);
}

namespace {
std::weak_ptr<Adr1Vorsuche> letzteVorsuche;
}

std::shared_ptr<Adr1Vorsuche> Adr1Vorsuche::fuer(const QString& datei) {
    if (auto s = letzteVorsuche.lock(); s && s->datei() == datei) return s;
    return starte(datei);
}

std::shared_ptr<Adr1Vorsuche> Adr1Vorsuche::starte(const QString& datei) {
    if (datei.isEmpty()) return nullptr;
    for (const char* alias : {"ADRESSE", "NEBENDAT"}) {
        const db::Database* d = db::Database::byAlias(QLatin1String(alias));
        if (!d || !d->isOpen()) return nullptr;
    }
    const VerbundeneDateien dateien;
    std::shared_ptr<Adr1Vorsuche> s(new Adr1Vorsuche(datei));
    Adr1Vorsuche* suche = s.get();
    try {
        suche->m_faden = std::thread([suche, dateien] {
            Adr1Vorschau v;
            try {
                // A running statement stops too, so that closing the form never waits for one.
                const db::CancelCheckScope halt([suche] { return suche->m_halt.load(); });
                const auto verbunden = dateien.oeffnen();
                v = vorschauAuf(*verbunden, suche->m_datei, NebenSchema(), &suche->m_halt);
            } catch (...) {
                // The save looks for itself then, as without this search.
                v = {};
            }
            std::lock_guard l(suche->m_sperre);
            suche->m_ergebnis = v;
            suche->m_fertig = true;
            suche->m_fertigSignal.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the save looks for itself.
        return nullptr;
    }
    letzteVorsuche = s;
    return s;
}

Adr1Vorsuche::~Adr1Vorsuche() {
    m_halt = true;
    if (m_faden.joinable()) m_faden.join();
}

bool Adr1Vorsuche::fertig() {
    std::lock_guard l(m_sperre);
    return m_fertig;
}

Adr1Vorschau Adr1Vorsuche::ergebnis() {
    if (!fertig()) {
        // From the window's thread the wait is a worker's, so the window keeps painting.
        const QCoreApplication* app = QCoreApplication::instance();
        const auto warte = [this] {
            std::unique_lock l(m_sperre);
            m_fertigSignal.wait(l, [this] { return m_fertig; });
        };
        if (app && QThread::currentThread() == app->thread())
            db::onWorker(nullptr, [&](db::Progress*) {
                warte();
                return db::WalkResult{};
            });
        else
            warte();
    }
    std::lock_guard l(m_sperre);
    return m_ergebnis;
}

Adr1Nummer ZieheAdr1Lfdnr(db::Database& verbunden, const QString& datei, const QString& nebenSchema,
                          const Adr1Vorschau& vorschau) {
    if (!verbunden.inWriteTransaction())
        throw db::Error(QStringLiteral("Die Kennzahl wird nur unter der Schreibsperre gezogen"));
    const QString zaehler = zaehlerName(datei, nebenSchema);
    const QString tabelle = db::quoteName(datei);
    Adr1Nummer r;
    const qint64 stand = zaehlerStand(verbunden, zaehler);
    const qint64 folge = stand + 1;
    // What was found before the lock still holds when nobody drew since and the numbers it stands on
    // are as they were: counter + 1 taken (unless that is the number) and the number free.
    const bool bestaetigt = vorschau.gueltig && vorschau.zaehler == stand && vorschau.nummer >= folge &&
                            (vorschau.nummer == folge || belegt(verbunden, tabelle, folge)) &&
                            !belegt(verbunden, tabelle, vorschau.nummer);
    r.nummer = bestaetigt ? vorschau.nummer : ersteFreieAdr1Lfdnr(verbunden, tabelle, folge);
    r.folgeBelegt = r.nummer != folge;
    zaehlerSetzen(verbunden, zaehler, r.nummer);
    return r;
}

namespace {

// The counter's failure text; SQLText names the counter table.
QString zaehlerMeldung() {
    return QStringLiteral("...kann Datei ") + SQLText + QStringLiteral(" nicht öffnen...");
}

// Opens the counter table of `datei` on `zaehler`; after OpenTabelle's own message a second one
// naming the counter when it fails.
bool zaehlerOeffnen(db::Table& zaehler, const QString& datei) {
    SQLText = datei + QStringLiteral("nr");
    DialogErfolg = OpenTabelle(zaehler, QStringLiteral("NEBENDAT"), SQLText);
    if (DialogErfolg) return true;
    MeldungsText = zaehlerMeldung();
    ui::MessageDlg(MeldungsText, ui::MsgType::Information, ui::mbOk);
    return false;
}

// The counter's failure text with the German explanation of a damaged or locked file; the engine's
// words go into the details.
void zaehlerFehler(const db::Error& e) {
    const QString meldung = zaehlerMeldung();
    const QString klasse = dbFehlerText(e);
    MeldungsText = klasse.isEmpty() ? meldung : meldung + QStringLiteral("\n\n") + klasse;
    ui::MessageDlgWithDetails(MeldungsText, e.message(), ui::MsgType::Information, ui::mbOk);
}

const QString kOhneNummer = QStringLiteral("(\"Adr1Lfdnr\" IS NULL OR \"Adr1Lfdnr\" = 0)");

} // namespace

bool NextAdr1Lfdnr() {
    const QString datei = AuswahlText;
    db::Table& zaehler = DM1->tblNummer1;
    db::Table& pruefung = adressenModul().tblCheckNr1;
    if (!zaehlerOeffnen(zaehler, datei)) return false;
    DialogErfolg = OpenTabelle(pruefung, QStringLiteral("ADRESSE"), datei);
    if (!DialogErfolg) {
        CloseTabelle(zaehler);
        MeldungsText = zaehlerMeldung();
        ui::MessageDlg(MeldungsText, ui::MsgType::Information, ui::mbOk);
        return false;
    }
    bool ok = false;
    try {
        const Adr1Nummer n = ZieheAdr1Lfdnr(zaehler, pruefung);
        AbfrageOk = n.folgeBelegt;
        if (DM1->tblAdresse1.active()) DM1->tblAdresse1.refresh();
        LetzteLfdnr = n.nummer;
        ok = true;
    } catch (const db::Error& e) {
        zaehlerFehler(e);
    }
    CloseTabelle(zaehler);
    CloseTabelle(pruefung);
    return ok;
}

std::vector<qint64> unnummerierteSchluessel(db::DataSet& liste, db::Progress* fortschritt) {
    db::Database* d = liste.database();
    if (!d || !liste.active()) throw db::Error(QStringLiteral("Adresstabelle ist nicht geöffnet"));
    const std::vector<qint64> alle = liste.keySnapshot();
    // Two index ranges rather than one OR, which the engine would answer by reading every row.
    std::vector<qint64> ohne;
    const QString tabelle = db::quoteName(liste.baseTable());
    for (const QString& bedingung :
         {QStringLiteral("\"Adr1Lfdnr\" IS NULL"), QStringLiteral("\"Adr1Lfdnr\" = 0")}) {
        db::RowStream s(*d, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(tabelle, bedingung));
        while (s.next()) {
            ohne.push_back(s.asLargeInt(0));
            if (fortschritt && ohne.size() % 50000 == 0) fortschritt->step(0, 0);
        }
    }
    if (ohne.empty()) return {};
    std::sort(ohne.begin(), ohne.end());
    if (fortschritt) fortschritt->step(0, 0);
    // In the list's order, and only the rows it lists.
    std::vector<qint64> r;
    r.reserve(ohne.size());
    if (std::is_sorted(alle.begin(), alle.end()))
        std::set_intersection(alle.begin(), alle.end(), ohne.begin(), ohne.end(), std::back_inserter(r));
    else
        for (const qint64 k : alle)
            if (std::binary_search(ohne.begin(), ohne.end(), k)) r.push_back(k);
    return r;
}

void nummeriereAdressen(db::Table& zaehler, db::Database& adressen, const QString& datei,
                        const std::vector<qint64>& schluessel, db::Progress* fortschritt,
                        Nummerierung& ergebnis, int stapel) {
    db::Database* nd = zaehler.database();
    if (!nd || !zaehler.active()) throw db::Error(QStringLiteral("Zählertabelle ist nicht geöffnet"));
    // Counter and rows on one connection: one commit writes both files.
    const auto verbindung = db::ConnectionTarget(adressen).open();
    db::Database& d = *verbindung;
    d.attachFile(kNebenSchema, nd->location());
    // The numbers follow the list's order, so the batches keep it; the cache holds a batch's pages.
    const db::BatchCache cache(d);
    const QString tabelle = db::quoteName(datei);
    const QString zaehlerTabelle = zaehlerName(datei, kNebenSchema);
    // Prepared once for all batches. The write checks that the row still has no number (another
    // workstation may have numbered or deleted it since the keys were read): no batch reads its rows.
    db::WriteStatement setzen(
        d,
        QStringLiteral("UPDATE %1 SET \"Adr1Lfdnr\" = ?1 WHERE rowid = ?2 AND %2").arg(tabelle, kOhneNummer));
    const QString ab = QStringLiteral("SELECT \"Adr1Lfdnr\" FROM %1 WHERE \"Adr1Lfdnr\" > :c AND "
                                      "typeof(\"Adr1Lfdnr\") = 'integer' ORDER BY \"Adr1Lfdnr\"")
                           .arg(tabelle);
    const auto e = db::inBatches(schluessel, stapel, fortschritt, &d, [&](db::Batch& teil) {
        qint64 stand = zaehlerStand(d, zaehlerTabelle);
        qint64 anzahl = 0;
        bool folgeBelegt = false;
        {
            // Numbers above the counter that rows carry already, walked along in order: counter + 1 unless
            // taken, else the next free one above it. A taken number jumps to the next free one by the
            // index, so a long run of taken numbers is never walked; the stream then goes on above it.
            // The batch's own numbers lie below the stream's place, so its writes never meet them.
            db::RowStream belegt(d, ab);
            qint64 naechste = 0;
            const auto weiter = [&] {
                naechste = belegt.next() ? belegt.asLargeInt(0) : std::numeric_limits<qint64>::max();
            };
            const auto aufsetzen = [&](qint64 c) {
                belegt.bind(QStringLiteral(":c"), c);
                weiter();
            };
            aufsetzen(stand);
            qint64 n = 0;
            bool gefunden = false, nBelegt = false;
            for (const qint64 key : teil.keys) {
                // The number found for a row that was numbered meanwhile goes to the next one.
                if (!gefunden) {
                    gefunden = true;
                    n = stand + 1;
                    while (naechste < n)
                        weiter();
                    nBelegt = naechste == n;
                    if (nBelegt) {
                        n = naechsteFreieAdr1Lfdnr(d, tabelle, n);
                        aufsetzen(n);
                    }
                }
                setzen.bind(1, n);
                setzen.bind(2, key);
                if (setzen.run() == 0) continue;
                ++anzahl;
                folgeBelegt = nBelegt;
                stand = n;
                gefunden = false;
            }
        }
        if (anzahl > 0) zaehlerSetzen(d, zaehlerTabelle, stand);
        // Counted once written: a batch that fails numbers nothing.
        const qint64 letzte = stand;
        teil.afterCommit([&ergebnis, anzahl, letzte, folgeBelegt] {
            ergebnis.nummeriert += anzahl;
            if (anzahl > 0) {
                ergebnis.letzte = letzte;
                ergebnis.folgeBelegt = folgeBelegt;
            }
        });
        return qint64(teil.keys.size());
    });
    ergebnis.abgebrochen = e.cancelled;
    // The counter's cursor reads the number written on the other connection.
    nd->written(datei + QStringLiteral("nr"), nullptr, {}, false, -1);
}

void ImportNummerieren(AdressDateiHost& host) {
    ui::ProgressDialog balken(host.dialogOwner(),
                              QStringLiteral("Die Kennzahlen für die Nebendaten werden eingetragen ..."));
    ImportNummerieren(host, &balken);
}

void ImportNummerieren(AdressDateiHost& host, db::Progress* fortschritt) {
    host.Repaint();
    db::Table& t = DM1->tblAdresse1;
    if (!t.active()) return;
    ui::HourglassGuard hourglass;
    const QString datei = t.tableName();
    AuswahlText = datei;
    db::Database* ad = t.database();
    const std::vector<qint64> keys = unnummerierteSchluessel(t, fortschritt);
    if (!keys.empty() && ad) {
        db::Table& zaehler = DM1->tblNummer1;
        if (zaehlerOeffnen(zaehler, datei)) {
            Nummerierung e;
            {
                // The list's cursors learn of the new numbers once, at the end, not once a batch.
                ad->aboutToWrite(datei, nullptr);
                struct Gemeldet {
                    db::Database* d;
                    QString datei;
                    ~Gemeldet() { d->written(datei, nullptr, {QStringLiteral("adr1lfdnr")}, false, -1); }
                } gemeldet{ad, datei};
                // Each commit syncs both files, so a large run takes large batches: still a score of
                // progress steps, and a batch holds the window a few tens of milliseconds at most.
                const int stapel = int(std::clamp<qint64>(qint64(keys.size()) / 20, 1000, 3000));
                try {
                    nummeriereAdressen(zaehler, *ad, datei, keys, fortschritt, e, stapel);
                } catch (const db::Error& err) {
                    zaehlerFehler(err);
                }
            }
            CloseTabelle(zaehler);
            if (e.nummeriert > 0) {
                AbfrageOk = e.folgeBelegt;
                LetzteLfdnr = e.letzte;
            }
            if (e.abgebrochen)
                ui::MessageDlg(
                    QStringLiteral("Abgebrochen: %1 von %2 Adressen haben eine Kennzahl erhalten.\n\n"
                                   "Die übrigen Adressen haben noch keine.")
                        .arg(text::count(e.nummeriert), text::count(qint64(keys.size()))),
                    ui::MsgType::Information, ui::mbOk);
        }
    }
    // A list told of the new numbers reads its keys again here, once.
    t.first();
}
