#include "sync/Rohzeile.h"

#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Types.h"

#include <algorithm>
#include <cstring>

namespace abgleich {

Rohzeile::Rohzeile(const db::RowStream& r, int ab, const std::vector<db::FieldType>& typen)
    : m_anzahl(int(typen.size())) {
    // First each column's kind and bytes (texts stay in the engine until the row moves on), then
    // the heads and the bytes into one buffer of the exact size.
    struct Teil {
        Art art = Leer;
        const char* daten = nullptr;
        quint32 laenge = 0;
        char zahl[8];
    };
    thread_local std::vector<Teil> teile;
    teile.resize(typen.size());
    size_t gesamt = typen.size() * sizeof(Spalte);
    for (size_t i = 0; i < typen.size(); ++i) {
        const int c = ab + int(i);
        Teil& t = teile[i];
        t = Teil{};
        // Whole numbers and flags, floats, texts (dates too); pictures travel on their own.
        switch (typen[i]) {
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
        case db::FieldType::Boolean:
            if (!r.isNull(c)) {
                const qint64 v = r.asLargeInt(c);
                std::memcpy(t.zahl, &v, sizeof v);
                t.art = Ganz;
                t.laenge = sizeof v;
            }
            break;
        case db::FieldType::Float:
            if (!r.isNull(c)) {
                const double v = r.asFloat(c);
                std::memcpy(t.zahl, &v, sizeof v);
                t.art = Fliess;
                t.laenge = sizeof v;
            }
            break;
        case db::FieldType::Blob:
            break;
        default: {
            // A null has no text; an empty text has one, of no bytes.
            const QByteArrayView v = r.utf8(c);
            if (v.data()) {
                t.art = Text;
                t.daten = v.data();
                t.laenge = quint32(v.size());
            }
            break;
        }
        }
        gesamt += t.laenge;
    }
    m_daten.resize(gesamt);
    size_t pos = typen.size() * sizeof(Spalte);
    for (size_t i = 0; i < typen.size(); ++i) {
        const Teil& t = teile[i];
        const Spalte s{t.art, quint32(pos), t.laenge};
        std::memcpy(m_daten.data() + i * sizeof(Spalte), &s, sizeof s);
        if (t.laenge > 0) std::memcpy(m_daten.data() + pos, t.art == Text ? t.daten : t.zahl, t.laenge);
        pos += t.laenge;
    }
}

QVariant Rohzeile::wert(int i) const {
    const Spalte s = spalte(i);
    switch (s.art) {
    case Ganz: {
        qint64 v;
        std::memcpy(&v, bytes(s), sizeof v);
        return v;
    }
    case Fliess: {
        double v;
        std::memcpy(&v, bytes(s), sizeof v);
        return v;
    }
    case Text:
        return QString::fromUtf8(bytes(s), qsizetype(s.laenge));
    case Leer:
        break;
    }
    return {};
}

bool Rohzeile::gleich(int i, const Rohzeile& andere, int j) const {
    const Spalte a = spalte(i);
    const Spalte b = andere.spalte(j);
    return a.art == b.art && a.laenge == b.laenge && std::memcmp(bytes(a), andere.bytes(b), a.laenge) == 0;
}

QVector<QVariant> Rohzeile::werte() const {
    QVector<QVariant> w(size());
    for (int i = 0; i < size(); ++i)
        w[i] = wert(i);
    return w;
}

QString vorabLesen(const QStringList& spalten, const QString& tabelle, const QString& spalte) {
    // Qualified: an own column may be named like a column of json_each ("key", "value").
    QStringList l;
    for (const QString& s : spalten)
        l << (s == QLatin1String("NULL") ? s : QStringLiteral("t.") + s);
    return QStringLiteral("SELECT %1 FROM json_each(:k) AS j CROSS JOIN %2 AS t ON t.%3 = j.value")
        .arg(l.join(QStringLiteral(", ")), tabelle, spalte);
}

QString vorabSchluessel(std::vector<qint64> keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return db::jsonKeys(keys);
}

} // namespace abgleich
