#pragma once
// Which target row copies which source row. A row inserted by a synchronisation takes the target's
// next running number, so the numbers alone do not find it again at the next run; the target keeps
// one row per pairing in its table DagPaar (source folder's key, table, source Lfdnr, target Lfdnr),
// in database 4 for the rows of an address file and in database 3 for appointments and tasks.
// A target row copies at most one row of a source; a source row may have several copies (one per
// matched address of a companion table). One table's pairings of one source are read once and kept
// up to date in memory; every change is written at once, in the transaction that is open.
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace db {
class Database;
class WriteStatement;
} // namespace db

namespace abgleich {

class Paarung {
public:
    // The key of the source folder (DagOrdner of its database 3); made when the row is missing.
    static QString ordnerKennung(db::Database& quellStamm);

    // `schema`: the joined file of `ziel` that keeps the pairings ("neben" or "stamm"); DagPaar is
    // made there when missing.
    Paarung(db::Database& ziel, QString schema, QString quelle);
    ~Paarung();
    Paarung(const Paarung&) = delete;
    Paarung& operator=(const Paarung&) = delete;

    // Reads the pairings of `tabelle` (once; a second call does nothing), calling `puls` on the way.
    void laden(const QString& tabelle, const std::function<void()>& puls = {});

    // The target row paired with a source row (the first recorded when there are several).
    std::optional<qint64> zielVon(const QString& tabelle, qint64 qLfdnr) const;
    // Every target row paired with a source row.
    QList<qint64> zieleVon(const QString& tabelle, qint64 qLfdnr) const;
    // Whether a target row is paired with some source row, and with which.
    bool gepaart(const QString& tabelle, qint64 zLfdnr) const;
    std::optional<qint64> quelleVon(const QString& tabelle, qint64 zLfdnr) const;

    // The source row is paired with this target row only: its other pairings go.
    void merken(const QString& tabelle, qint64 qLfdnr, qint64 zLfdnr);
    // The source row is paired with this target row too.
    void hinzufuegen(const QString& tabelle, qint64 qLfdnr, qint64 zLfdnr);
    // Every pairing of the source row goes, or the one with the target row.
    void vergessen(const QString& tabelle, qint64 qLfdnr);
    void vergessen(const QString& tabelle, qint64 qLfdnr, qint64 zLfdnr);

private:
    struct Tabelle {
        QMultiHash<qint64, qint64> ziele; // source Lfdnr -> target Lfdnr
        QHash<qint64, qint64> quellen;    // target Lfdnr -> source Lfdnr
    };
    Tabelle& tab(const QString& tabelle);
    const Tabelle* tab(const QString& tabelle) const;
    void eintragen(const QString& tabelle, Tabelle& t, qint64 q, qint64 z);
    void loesen(const QString& tabelle, Tabelle& t, qint64 q, qint64 z);

    db::Database& m_ziel;
    QString m_schema;
    QString m_quelle;
    std::map<QString, std::unique_ptr<Tabelle>> m_tabellen; // by table name in lower case
    // The table asked for last, by the name as given: a run asks for the same one row after row.
    mutable QString m_letzterName;
    mutable Tabelle* m_letzte = nullptr;
    std::unique_ptr<db::WriteStatement> m_einfuegen, m_loeschen;
};

} // namespace abgleich
