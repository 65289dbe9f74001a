#include "fields/Feldlauf.h"

#include "fields/Trefferregel.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/OffThread.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>

namespace feldlauf {

namespace {

bool inGruppe(const Zeile& zeile, const Gruppe& gruppe) {
    return !gruppe || zeile.text(QStringLiteral("Gruppe")) == *gruppe;
}

void setze(db::Field& f, const QString& wert) {
    const db::FieldType t = f.dataType();
    if (wert.isEmpty() && t != db::FieldType::String && t != db::FieldType::Memo)
        f.clear();
    else
        f.setAsString(wert);
}

} // namespace

namespace {

// The write transaction of a run: begun immediately (another workstation's lock is waited for there, not
// met at the first write), committed once it has held the lock for kHaltenMs, before a question and at
// the end. A failure commits the rows before the failing one, as when every row was written on its own.
class Abschnitte {
public:
    explicit Abschnitte(db::Database& d) : m_d(d) {}

    void beginne() {
        if (m_tx) return;
        m_tx.emplace(m_d, true);
        m_seit.start();
    }
    void schliesse() {
        if (!m_tx) return;
        m_tx->commit();
        m_tx.reset();
    }
    // After each row: the lock held kHaltenMs is given up whatever the batch's size, so that a slow
    // row (a cold disk, a busy machine) never makes another workstation wait past that.
    void nachZeile() {
        if (m_tx && m_seit.elapsed() >= kHaltenMs) schliesse();
    }
    // A question waits for the user as long as it likes: asked with what is done committed and no
    // lock held, the run going on in a new transaction.
    template <class F> bool fragtOhneSperre(F&& frage) {
        schliesse();
        const bool ja = frage();
        beginne();
        return ja;
    }
    // The keys in batches; `zeilen(batch)` works one batch and answers how many rows it counted.
    template <class F>
    db::WalkResult ueber(const std::vector<qint64>& schluessel, db::BatchSize batch,
                         db::Progress* fortschritt, F&& zeilen) {
        try {
            const db::WalkResult e =
                db::inBatches(schluessel, batch, fortschritt, nullptr, [&](db::Batch& b) {
                    beginne();
                    const qint64 n = zeilen(b);
                    if (m_seit.elapsed() >= kHaltenMs) schliesse();
                    return n;
                });
            schliesse();
            return e;
        } catch (...) {
            try {
                schliesse();
            } catch (...) {
            }
            throw;
        }
    }

private:
    db::Database& m_d;
    std::optional<db::Database::Transaction> m_tx;
    QElapsedTimer m_seit;
};

// The run over a text column of a plain table, on the connection `d`: each row read by its key and, as
// the Pruefung says, written by its key, both through statements prepared once; the transaction committed
// once it has held the lock for kHaltenMs, at the end and before a question.
class TextLauf {
public:
    TextLauf(db::Database& d, const QString& tabelle, const db::FieldDef& def, const QStringList& spalten)
        : m_d(d), m_def(def), m_lies(d, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                            .arg(liste(spalten), db::quoteName(tabelle))),
          m_schreib(d, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                           .arg(db::quoteName(tabelle), db::quoteName(def.name))) {
        m_zeile.spalten = spalten;
    }

    db::WalkResult laufe(const std::vector<qint64>& schluessel, db::Progress* fortschritt,
                         const Pruefung& pruefung, const Frage& frage, db::BatchSize batch) {
        return m_abschnitte.ueber(schluessel, batch, fortschritt, [&](db::Batch& b) {
            return b.eachRow([&](qint64 k) { return zeile(k, pruefung, frage); });
        });
    }
    // The same while `fragtNoch` says questions may come, in the order given; once it says none come any
    // more ("immer ersetzen"), the rest in key order as a run without questions goes.
    db::WalkResult laufe(const std::vector<qint64>& schluessel, db::Progress* fortschritt,
                         const Pruefung& pruefung, const Frage& frage, db::BatchSize batch,
                         const std::function<bool()>& fragtNoch) {
        if (!fragtNoch) return laufe(schluessel, fortschritt, pruefung, frage, batch);
        // Asked for a cancel before each row: a stop here is the switch, or the user's cancel.
        struct Umschalter : db::Progress {
            db::Progress* weiter;
            const std::function<bool()>* fragtNoch;
            qint64 ab = 0, gesamt = 0;
            void step(qint64 done, qint64) override {
                if (weiter) weiter->step(ab + done, gesamt);
            }
            bool cancelled() override {
                return (weiter && weiter->cancelled()) || (ab == 0 && !(*fragtNoch)());
            }
        } u;
        u.weiter = fortschritt;
        u.fragtNoch = &fragtNoch;
        u.gesamt = qint64(schluessel.size());
        db::WalkResult e = laufe(schluessel, &u, pruefung, frage, batch);
        const qint64 bis = e.done + e.skipped;
        if (!e.cancelled || (fortschritt && fortschritt->cancelled()) || bis >= u.gesamt) return e;
        std::vector<qint64> rest(schluessel.begin() + bis, schluessel.end());
        u.ab = bis;
        const db::WalkResult r = laufe(rest, &u, pruefung, Frage{}, db::BatchSize(batch.rows).inKeyOrder());
        e.done += r.done;
        e.skipped += r.skipped;
        e.cancelled = r.cancelled;
        return e;
    }
    bool geschrieben() const { return m_geschrieben; }

private:
    static QString liste(const QStringList& spalten) {
        QStringList q;
        for (const QString& c : spalten)
            q << db::quoteName(c);
        return q.join(QLatin1Char(','));
    }
    // The row with key `k` into m_zeile; false when it is gone.
    bool lies(qint64 k) {
        m_lies.bind(1, k);
        if (!m_lies.next()) return false;
        m_zeile.schluessel = k;
        m_zeile.werte.resize(m_zeile.spalten.size());
        for (qsizetype i = 0; i < m_zeile.spalten.size(); ++i)
            m_zeile.werte[i] = m_lies.asString(int(i));
        // Ended, so that no statement of this connection is still running at a commit.
        m_lies.next();
        return true;
    }
    bool zeile(qint64 k, const Pruefung& pruefung, const Frage& frage) {
        m_abschnitte.beginne();
        const bool da = bearbeite(k, pruefung, frage);
        m_abschnitte.nachZeile();
        return da;
    }
    bool bearbeite(qint64 k, const Pruefung& pruefung, const Frage& frage) {
        if (!lies(k)) return false;
        const Schritt s = pruefung(m_zeile);
        if (!s.schreiben) return true;
        if (s.fragen) {
            if (!m_abschnitte.fragtOhneSperre([&] { return frage && frage(m_zeile, s.wert); })) return true;
            // Another workstation may have deleted it while the question waited.
            if (!lies(k)) return false;
        }
        m_schreib.bind(1, db::storedForm(s.wert, m_def));
        m_schreib.bind(2, k);
        m_schreib.run();
        m_geschrieben = true;
        return true;
    }
    db::Database& m_d;
    db::FieldDef m_def;
    db::RowStream m_lies;
    db::WriteStatement m_schreib;
    Zeile m_zeile;
    Abschnitte m_abschnitte{m_d};
    bool m_geschrieben = false;
};

// Any other column (or an encrypted table): through cursors, which convert the text to the column's type.
// `zeilenVon` gives each batch's rows on the connection `d`, which the run writes and commits on.
using Zeilen = std::function<std::unique_ptr<db::DataSet>(const std::vector<qint64>&)>;
db::WalkResult zeilenweise(db::Database& d, const Zeilen& zeilenVon, const std::vector<qint64>& schluessel,
                           const QString& spalte, const QStringList& gelesen, db::Progress* fortschritt,
                           const Pruefung& pruefung, const Frage& frage, db::BatchSize batch) {
    Abschnitte abschnitte(d);
    const db::BatchCache cache(d);
    return abschnitte.ueber(schluessel, batch, fortschritt, [&](db::Batch& b) {
        const std::unique_ptr<db::DataSet> zeilen =
            zeilenVon(std::vector<qint64>(b.keys.begin(), b.keys.end()));
        Zeile z;
        const auto zeile = [&](qint64 k) {
            if (!zeilen->findKey(k)) return false;
            z.schluessel = k;
            z.spalten.clear();
            z.werte.clear();
            for (const QString& c : gelesen)
                if (db::Field* f = zeilen->findField(c)) {
                    z.spalten << c;
                    z.werte << f->asString();
                }
            const Schritt s = pruefung(z);
            if (!s.schreiben) return true;
            if (s.fragen) {
                if (!abschnitte.fragtOhneSperre([&] { return frage && frage(z, s.wert); })) return true;
                if (!zeilen->findKey(k)) return false;
            }
            db::EditGuard g(*zeilen);
            setze(zeilen->fieldByName(spalte), s.wert);
            g.post();
            return true;
        };
        return b.eachRow([&](qint64 k) {
            abschnitte.beginne();
            const bool da = zeile(k);
            abschnitte.nachZeile();
            return da;
        });
    });
}

} // namespace

db::WalkResult lauf(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                    const QStringList& auchLesen, db::Progress* fortschritt, const Pruefung& pruefung,
                    const Frage& frage, int batch, bool fragen, const std::function<bool()>& fragtNoch) {
    db::Database* d = quelle.database();
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(quelle.databaseName()));
    const QString tabelle = quelle.baseTable();
    if (const QString c = quelle.keyHiddenBy(); !c.isEmpty()) throw db::DataSet::keyHiddenError(tabelle, c);
    // A text column of a plain table is read and written by statements; other columns go through the
    // cursor, which converts the text to their type.
    db::FieldDef def;
    bool schnell = false;
    const db::FieldDefs defs = tabelle.isEmpty() ? db::FieldDefs{} : d->fieldDefs(tabelle);
    if (!tabelle.isEmpty() && !d->isEncrypted(tabelle))
        for (const db::FieldDef& fd : defs)
            if (fd.name.compare(spalte, Qt::CaseInsensitive) == 0) {
                def = fd;
                schnell = fd.type == db::FieldType::String || fd.type == db::FieldType::Memo;
            }
    // Without questions the rows' order changes nothing: the walk goes in key order, so that a sorted list
    // is worked from the table's front to its back once. Questions come in the list's order.
    const db::BatchSize stapel = fragen ? db::BatchSize(batch) : db::BatchSize(batch).inKeyOrder();
    // The columns the decisions read.
    QStringList gelesen{def.name.isEmpty() ? spalte : def.name};
    for (const QString& c : auchLesen)
        if (c.compare(gelesen.first(), Qt::CaseInsensitive) != 0 &&
            (schnell ? std::any_of(defs.begin(), defs.end(),
                                   [&](const db::FieldDef& fd) {
                                       return fd.name.compare(c, Qt::CaseInsensitive) == 0;
                                   })
                     : quelle.findField(c) != nullptr))
            gelesen << c;
    // A question is asked in the window (which reads the hit's address there) once the rows before it are
    // committed, the run beside the window waiting for the answer.
    const Frage imFenster = [&frage](const Zeile& z, const QString& wert) {
        bool ja = false;
        db::offthread::askWaiting([&] { ja = frage && frage(z, wert); });
        return ja;
    };
    if (!schnell) {
        d->aboutToWrite(tabelle, nullptr);
        const auto hinweis =
            qScopeGuard([&] { d->written(tabelle, nullptr, {spalte.toLower()}, false, -1); });
        // Within a caller's transaction the run stays in it, on the window's thread.
        if (d->inTransaction())
            return zeilenweise(
                *d, [&](const std::vector<qint64>& k) { return quelle.rowsWithKeys(k); }, schluessel, spalte,
                gelesen, fortschritt, pruefung, frage, stapel);
        // Beside the window, each batch's rows read by a cursor like the list's on a connection of the
        // run's own (an encrypted table's key derived there once); the list's cursor stays as it is
        // while the window waits.
        const db::ConnectionTarget ziel(*d);
        return db::onWorker(fortschritt, [&](db::Progress* f) {
            const std::unique_ptr<db::Database> eigene = ziel.open();
            const Zeilen zeilenVon = [&](const std::vector<qint64>& k) {
                return quelle.rowsWithKeysOn(*eigene, k);
            };
            return zeilenweise(*eigene, zeilenVon, schluessel, spalte, gelesen, f, pruefung,
                               fragen ? imFenster : Frage{}, stapel);
        });
    }
    // The program's own cursors on the table write back what they hold, and read again afterwards.
    d->aboutToWrite(tabelle, nullptr);
    bool geschrieben = false;
    const auto hinweis = qScopeGuard([&] {
        if (geschrieben) d->written(tabelle, nullptr, {def.name.toLower()}, false, -1);
    });
    const db::ConnectionTarget ziel(*d);
    // A short run is over before a worker and its connection would be ready. Within a caller's
    // transaction the run stays in it, on the window's thread.
    if (d->inTransaction() || (!fragen && schluessel.size() < size_t(kImHintergrundAb))) {
        // On a connection of the run's own, which no window reads: its commit waits for the disk beside
        // the window (Database::commit).
        const std::unique_ptr<db::Database> eigene = d->inTransaction() ? nullptr : ziel.open();
        db::Database& w = eigene ? *eigene : *d;
        const db::BatchCache cache(w);
        TextLauf l(w, tabelle, def, gelesen);
        try {
            const db::WalkResult e = l.laufe(schluessel, fortschritt, pruefung, frage, stapel);
            geschrieben = l.geschrieben();
            return e;
        } catch (...) {
            geschrieben = l.geschrieben();
            throw;
        }
    }
    // The rows are read, written and committed beside the window, questions asked in the window.
    return db::onWorker(fortschritt, [&](db::Progress* f) {
        const auto eigene = ziel.open();
        const db::BatchCache cache(*eigene);
        TextLauf l(*eigene, tabelle, def, gelesen);
        try {
            const db::WalkResult e = fragen ? l.laufe(schluessel, f, pruefung, imFenster, stapel, fragtNoch)
                                            : l.laufe(schluessel, f, pruefung, {}, stapel);
            geschrieben = l.geschrieben();
            return e;
        } catch (...) {
            geschrieben = l.geschrieben();
            throw;
        }
    });
}

db::WalkResult hinzufuegen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                           const QString& text, Hinzufuegen modus, const Gruppe& gruppe,
                           db::Progress* fortschritt) {
    return lauf(
        quelle, schluessel, spalte, gruppe ? QStringList{QStringLiteral("Gruppe")} : QStringList{},
        fortschritt,
        [&](const Zeile& z) {
            Schritt s;
            if (!inGruppe(z, gruppe)) return s;
            const QString alt = z.text(spalte);
            switch (modus) {
            case Hinzufuegen::Anfang:
                s = {true, false, text + alt};
                break;
            case Hinzufuegen::Ende:
                s = {true, false, alt + text};
                break;
            case Hinzufuegen::NurLeere:
                if (alt.isEmpty()) s = {true, false, text};
                break;
            }
            return s;
        },
        {}, kBatch, false);
}

db::WalkResult ersetzen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const Ersetzen& e,
                        db::Progress* fortschritt) {
    std::vector<qint64> verweise;
    QStringList auchLesen;
    if (e.gruppe) auchLesen << QStringLiteral("Gruppe");
    // A question shows a document's address by its link number; without questions at the start none come.
    if (e.nurVerweise || (e.frage && !(e.ohneFragen && e.ohneFragen())))
        auchLesen << QStringLiteral("Adr1Lfdnr");
    if (e.nurVerweise) {
        verweise = *e.nurVerweise;
        std::sort(verweise.begin(), verweise.end());
    }
    // Without questions at the start none come. The hits are checked beside the window: whether to ask
    // is read there from what the last answer left ("Ja, alle"), not from the window's controls.
    std::atomic<bool> ohne = e.ohneFragen && e.ohneFragen();
    const bool fragen = e.frage && !ohne;
    const Frage frage = [&e, &ohne](const Zeile& z, const QString& wert) {
        const bool ja = e.frage(z, wert);
        ohne = e.ohneFragen && e.ohneFragen();
        return ja;
    };
    return lauf(
        quelle, schluessel, e.spalte, auchLesen, fortschritt,
        [&](const Zeile& z) {
            Schritt s;
            if (!inGruppe(z, e.gruppe)) return s;
            if (e.nurVerweise && !std::binary_search(verweise.begin(), verweise.end(),
                                                     z.text(QStringLiteral("Adr1Lfdnr")).toLongLong()))
                return s;
            const trefferregel::Ergebnis r =
                trefferregel::pruefe(z.text(e.spalte), e.suche, e.neu, e.komplett, e.grossKlein);
            if (!r.treffer) return s;
            return Schritt{true, fragen && !ohne, r.wert};
        },
        e.frage ? frage : Frage{}, kBatch, fragen, [&ohne] { return !ohne; });
}

db::WalkResult leeren(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                      const Gruppe& gruppe, db::Progress* fortschritt) {
    return lauf(
        quelle, schluessel, spalte, gruppe ? QStringList{QStringLiteral("Gruppe")} : QStringList{},
        fortschritt,
        [&](const Zeile& z) {
            return inGruppe(z, gruppe) ? Schritt{true, false, QString()} : Schritt{};
        },
        {}, kBatch, false);
}

} // namespace feldlauf
