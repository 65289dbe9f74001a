#include "Aufbau.h"
#include "Catalogue.h"
#include "core/AdressDatei.h"
#include "platform/db/Database.h"

#include <QRegularExpression>

#include <optional>

namespace schema {

namespace {

using db::FieldType;

// Kinds of values: a field may have changed its type within a kind between versions.
enum class Art { Text, Zahl, Zeit, Blob, Schluessel };

Art art(FieldType t) {
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
        return Art::Text;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
        return Art::Zahl;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Art::Zeit;
    case FieldType::Blob:
        return Art::Blob;
    case FieldType::AutoInc:
        return Art::Schluessel;
    }
    return Art::Text;
}

bool gleich(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The engine's own tables that may stand in a file of the program.
bool tabelleDerEngine(const QString& name) {
    for (const char* n :
         {"sqlite_schema", "sqlite_master", "sqlite_sequence", "sqlite_stat1", "sqlite_stat4"})
        if (gleich(name, QLatin1String(n))) return true;
    return false;
}

// The fields the program gives a table of this name in the database; none when it makes no such table.
struct Soll {
    db::FieldDefs felder;
    bool ergaenzt = false; // the start adds the fields a file of an older version lacks
    db::IndexDefs indexe;
    bool buchhaltung = false; // one of the layer's bookkeeping tables, which may have a key of its own
};

// The program's own definition of a table of this name in the database, bookkeeping tables aside.
std::optional<TableSpec> definitionVon(int database, const QString& name) {
    for (const TableSpec& t : tablesOf(database))
        if (gleich(t.name, name)) return t;
    if ((database == 3 || database == 4) && gleich(name, abgleichPaarung().name)) return abgleichPaarung();
    if (database == 7) {
        static const QRegularExpression stunden(QStringLiteral("^Stunden[0-9]+$"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (stunden.match(name).hasMatch()) return stundenTabelle(name);
    }
    // Address files: the main table under the file's name, the dependent ones under name and suffix.
    if (database == 5 && GueltigerDateiname(name)) return adressDateiTables(name).first();
    if (database == 4) {
        const QStringList suffixe = AdressDateiSuffixe();
        for (int i = 0; i < suffixe.size(); ++i) {
            if (!name.endsWith(suffixe[i], Qt::CaseInsensitive)) continue;
            const QString datei = name.chopped(suffixe[i].size());
            if (GueltigerDateiname(datei)) return adressDateiTables(datei).at(i + 1);
        }
    }
    return std::nullopt;
}

std::optional<Soll> felderVon(int database, const QString& name) {
    const QList<TableSpec> katalog = tablesOf(database);
    const bool imKatalog = std::any_of(katalog.cbegin(), katalog.cend(),
                                       [&](const TableSpec& t) { return gleich(t.name, name); });
    if (imKatalog) {
        const TableSpec t = *definitionVon(database, name);
        return Soll{t.fields, true, t.indexes};
    }
    if (const db::FieldDefs f = db::Database::bookkeepingFields(name); !f.isEmpty())
        return Soll{f, false, {}, true};
    if (const std::optional<TableSpec> t = definitionVon(database, name))
        return Soll{t->fields, false, t->indexes};
    return std::nullopt;
}

QString spaltenFehler(const db::TableShape& t, const Soll& s, bool aelter) {
    const db::FieldDefs& soll = s.felder;
    for (const db::FieldDef& ist : t.fields) {
        const auto it = std::find_if(soll.cbegin(), soll.cend(),
                                     [&](const db::FieldDef& f) { return gleich(f.name, ist.name); });
        if (it == soll.cend())
            return QStringLiteral("table '%1' has a column '%2' the program does not make")
                .arg(t.name, ist.name);
        if (art(it->type) != art(ist.type))
            return QStringLiteral("column '%2' of table '%1' holds another kind of value than the program's")
                .arg(t.name, ist.name);
    }
    for (const db::FieldDef& f : soll) {
        const bool da = std::any_of(t.fields.cbegin(), t.fields.cend(),
                                    [&](const db::FieldDef& ist) { return gleich(f.name, ist.name); });
        // The start adds a missing column to a file of an older version, never a table's key.
        if (!da && (!aelter || !s.ergaenzt || f.type == FieldType::AutoInc))
            return QStringLiteral("table '%1' lacks the column '%2'").arg(t.name, f.name);
    }
    return {};
}

bool gleicheFelder(const QStringList& soll, const QStringList& ist) {
    if (soll.size() != ist.size()) return false;
    for (int i = 0; i < soll.size(); ++i)
        if (!gleich(soll[i].simplified(), ist[i].simplified())) return false;
    return true;
}

// Whether the index is one the program makes on the table, as it makes it.
bool indexDesProgramms(const db::IndexShape& i, const QString& tabelle, const Soll& s) {
    if (s.buchhaltung && i.origin == QLatin1String("pk")) return true;
    if (i.origin != QLatin1String("c") || i.expressions || !i.columnCollations) return false;
    for (const db::IndexDef& d : s.indexe)
        if (gleich(i.name, tabelle + QLatin1Char('.') + d.name))
            return d.unique == i.unique && d.condition.trimmed().isEmpty() != i.partial &&
                   gleicheFelder(d.fields, i.fields);
    return false;
}

QString spaltenText(const QStringList& felder) {
    QStringList teile;
    for (const QString& f : felder)
        teile << (f.isEmpty() ? QStringLiteral("Ausdruck") : f);
    return teile.join(QLatin1String(", "));
}

} // namespace

QList<db::SchemaObject> fremderCode(db::Database& d) {
    QList<db::SchemaObject> code;
    for (const db::SchemaObject& o : d.schemaObjects())
        if (o.type == QLatin1String("trigger") || o.type == QLatin1String("view")) code << o;
    return code;
}

QString fremderCodeText(const QList<db::SchemaObject>& code) {
    QStringList teile;
    for (const db::SchemaObject& o : code)
        teile << (o.type == QLatin1String("trigger")
                      ? QStringLiteral("Trigger „%1“ (Tabelle „%2“)").arg(o.name, o.table)
                      : QStringLiteral("Sicht „%1“").arg(o.name));
    return teile.join(QLatin1String(", "));
}

namespace {

struct Abweichung {
    QString name;            // the table or other entry that differs
    QString text;            // how, in English, for the details
    QString festlegung = {}; // a definition another tool added to a table of the program, for the message
};

// Definitions another tool added to a table of the program that act on the program's writes: a unique
// index or key refuses rows the program saves, NOT NULL refuses its empty fields, a CHECK its values,
// and an index or a condition calling a function or collation the program lacks refuses every row.
// Any other index of another tool only slows the writes: it goes to `langsamer`.
Abweichung festlegungen(const db::TableShape& t, const Soll& s, QStringList& langsamer) {
    QStringList weitere;
    for (const db::IndexShape& i : t.indexes) {
        if (indexDesProgramms(i, t.name, s)) continue;
        if (i.unique) {
            const QString spalten = spaltenText(i.fields);
            const QString was =
                i.origin == QLatin1String("pk")
                    ? QStringLiteral("Schlüssel (PRIMARY KEY) über %1").arg(spalten)
                : i.origin == QLatin1String("u")
                    ? QStringLiteral("Eindeutigkeit (UNIQUE) von %1").arg(spalten)
                    : QStringLiteral("eindeutiger %1„%2“ über %3")
                          .arg(i.partial ? QStringLiteral("Teilindex ") : QStringLiteral("Index "), i.name,
                               spalten);
            return {t.name,
                    QStringLiteral("table '%1' has a unique index '%2' (%3) the program does not make")
                        .arg(t.name, i.name, spalten),
                    was};
        }
        weitere << i.name;
    }
    for (const QString& spalte : t.notNull) {
        const auto f = std::find_if(s.felder.cbegin(), s.felder.cend(),
                                    [&](const db::FieldDef& f) { return gleich(f.name, spalte); });
        if (f == s.felder.cend() || !f->required)
            return {t.name,
                    QStringLiteral("column '%2' of table '%1' is declared NOT NULL").arg(t.name, spalte),
                    QStringLiteral("NOT NULL an der Spalte „%1“").arg(spalte)};
    }
    if (!t.checks.isEmpty())
        return {t.name,
                QStringLiteral("table '%1' has the CHECK constraint '%2'").arg(t.name, t.checks.first()),
                QStringLiteral("Prüfbedingung (CHECK) „%1“").arg(t.checks.first())};
    if (!t.writeFault.isEmpty()) {
        // The engine names the function; an index with an expression or a condition is where it stands
        // unless a CHECK calls it.
        QString wo = QStringLiteral("eine Prüfbedingung (CHECK)");
        for (const db::IndexShape& i : t.indexes)
            if (!indexDesProgramms(i, t.name, s) && (i.expressions || i.partial)) {
                wo = QStringLiteral("der Index „%1“").arg(i.name);
                break;
            }
        return {t.name, QStringLiteral("no row can be written into table '%1': %2").arg(t.name, t.writeFault),
                QStringLiteral("%1, der eine Funktion aufruft, die Belvana nicht hat").arg(wo)};
    }
    for (const QString& i : weitere)
        langsamer << QStringLiteral("Index „%1“ (Tabelle „%2“)").arg(i, t.name);
    return {};
}

// The first entry of the file that is not as the program makes it in database `database`. Views count
// only with `sichten`: the start names them with the triggers and reads none. With `langsamer`, the
// definitions another tool added to the program's tables count too (those that only slow go there).
Abweichung abweichung(db::Database& d, int database, bool sichten, QStringList* langsamer = nullptr) {
    const bool aelter = d.schemaVersion() < version();
    for (const db::TableShape& t : d.tableShapes()) {
        if (t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            if (tabelleDerEngine(t.name)) continue;
            return {t.name, QStringLiteral("table '%1' is none of the engine's").arg(t.name)};
        }
        if (t.kind == QLatin1String("view") && !sichten) continue;
        if (t.kind != QLatin1String("table"))
            return {t.name, QStringLiteral("%1 '%2' is not a table of the program").arg(t.kind, t.name)};
        const std::optional<Soll> soll = felderVon(database, t.name);
        if (!soll)
            return {t.name,
                    QStringLiteral("table '%1' is not one the program makes in this database").arg(t.name)};
        if (t.withoutRowid || t.strict || t.otherColumns)
            return {t.name,
                    QStringLiteral("table '%1' is not built as the program builds its tables").arg(t.name)};
        if (!t.unknownCollations.isEmpty())
            return {t.name, QStringLiteral("table '%1' or an index of it names the collation '%2', which the "
                                           "program does not have")
                                .arg(t.name, t.unknownCollations.first())};
        if (const QString fehler = spaltenFehler(t, *soll, aelter); !fehler.isEmpty())
            return {t.name, fehler};
        if (!langsamer) continue;
        if (Abweichung a = festlegungen(t, *soll, *langsamer); !a.name.isEmpty()) return a;
    }
    return {};
}

} // namespace

QString fremderAufbau(db::Database& d, int database) {
    return abweichung(d, database, true).text;
}

Befund pruefeAufbau(db::Database& d, int database, const QStringList& adressDateien) {
    Befund b;
    // The entries first: a definition the engine refuses to run can leave the connection unable to read
    // them once the tables were looked at.
    for (const db::SchemaObject& o : d.schemaObjects()) {
        if (gleich(o.name, QLatin1String("sqlite_stat1")) || gleich(o.name, QLatin1String("sqlite_stat4")))
            b.statistik << o.name;
        if (o.type != QLatin1String("trigger") && o.type != QLatin1String("view")) continue;
        if (o.type == QLatin1String("view") && b.sichtStattTabelle.isEmpty() &&
            tabelleDesProgramms(database, o.name, adressDateien))
            b.sichtStattTabelle = o.name;
        b.code << o;
    }
    const Abweichung a = abweichung(d, database, false, &b.fremdeIndexe);
    b.fremd = a.text;
    b.fremdeTabelle = a.name;
    b.fremdeFestlegung = a.festlegung;
    return b;
}

QStringList adressDateien(const QStringList& tabellen5, const QStringList& tabellen4) {
    QStringList dateien = tabellen5;
    for (const QString& t : tabellen4)
        for (const QString& s : AdressDateiSuffixe())
            if (t.endsWith(s, Qt::CaseInsensitive) && GueltigerDateiname(t.chopped(s.size())) &&
                !dateien.contains(t.chopped(s.size()), Qt::CaseInsensitive))
                dateien << t.chopped(s.size());
    return dateien;
}

bool tabelleDesProgramms(int database, const QString& name, const QStringList& adressDateien) {
    if (database != 4 && database != 5) return felderVon(database, name).has_value();
    // Address files are the tables of database 5; their dependent tables stand in database 4 under the
    // file's name and a suffix.
    for (const TableSpec& t : tablesOf(database))
        if (gleich(t.name, name)) return true;
    if (!db::Database::bookkeepingFields(name).isEmpty()) return true;
    if (database == 4 && gleich(name, abgleichPaarung().name)) return true;
    for (const QString& datei : adressDateien) {
        if (database == 5 && gleich(name, datei)) return true;
        if (database == 4)
            for (const QString& s : AdressDateiSuffixe())
                if (gleich(name, datei + s)) return true;
    }
    return false;
}

std::optional<TableSpec> programmTabelle(int database, const QString& name) {
    if (!db::Database::bookkeepingFields(name).isEmpty()) return std::nullopt;
    return definitionVon(database, name);
}

} // namespace schema
