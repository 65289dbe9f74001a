#pragma once
// A row as a read delivers it, kept in one buffer: each column as the merge reads it (a text in
// UTF-8, a whole number, a float; pictures left out). Two rows compare column by column without
// decoding a text, and only a value that differs is decoded: most fields of most rows are equal.
#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <vector>

namespace db {
class RowStream;
enum class FieldType;
} // namespace db

namespace abgleich {

class Rohzeile {
public:
    Rohzeile() = default;
    // Columns `ab` .. `ab` + typen.size() - 1 of the statement's current row, each read as its
    // declared type says.
    Rohzeile(const db::RowStream& r, int ab, const std::vector<db::FieldType>& typen);

    int size() const { return m_anzahl; }
    // Column i: null, a whole number, a float or a text.
    QVariant wert(int i) const;
    // Column i here and column j of `andere` hold the same (same kind, same bytes): equal under
    // every comparison the merge makes. Not the same does not mean different (null and "").
    bool gleich(int i, const Rohzeile& andere, int j) const;
    // Every value, decoded.
    QVector<QVariant> werte() const;

private:
    enum Art : quint8 { Leer, Ganz, Fliess, Text };
    struct Spalte {
        Art art;
        quint32 ab;     // in the buffer, after the column heads
        quint32 laenge; // bytes
    };
    // One allocation a row: the heads of the columns, then their bytes.
    std::vector<char> m_daten;
    int m_anzahl = 0;
    Spalte spalte(int i) const {
        Spalte s;
        std::memcpy(&s, m_daten.data() + size_t(i) * sizeof(Spalte), sizeof s);
        return s;
    }
    const char* bytes(const Spalte& s) const { return m_daten.data() + s.ab; }
};

// A read ahead of the rows whose column `spalte` holds one of the keys bound as ":k" (from
// vorabSchluessel()), one statement for every batch: `spalten` (quoted names, or NULL) of `tabelle`.
// The keys drive the read, each through the index once, with no temporary list to build.
QString vorabLesen(const QStringList& spalten, const QString& tabelle, const QString& spalte);
// The keys for vorabLesen(), each once (a key given twice would read its rows twice).
QString vorabSchluessel(std::vector<qint64> keys);

// What a read found; `da` false: the row is not there.
template <typename T> struct Gefunden {
    bool da = false;
    T wert{};
};

} // namespace abgleich
