#include "sync/Rohzeile.h"

#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Types.h"

#include <algorithm>
#include <cstring>

namespace abgleich {

Rohzeile::Rohzeile(const db::RowStream& r, int ab, const std::vector<db::FieldType>& typen)
    : m_anzahl(int(typen.size())) {
    // The heads first, then each value's bytes appended behind them.
    const size_t kopf = typen.size() * sizeof(Spalte);
    m_daten.reserve(kopf + typen.size() * 12);
    m_daten.resize(kopf);
    const auto setze = [&](size_t i, Art art, const void* daten, size_t n) {
        const Spalte s{art, quint32(m_daten.size()), quint32(n)};
        if (n > 0)
            m_daten.insert(m_daten.end(), static_cast<const char*>(daten),
                           static_cast<const char*>(daten) + n);
        std::memcpy(m_daten.data() + i * sizeof(Spalte), &s, sizeof s);
    };
    for (size_t i = 0; i < typen.size(); ++i) {
        const int c = ab + int(i);
        // Whole numbers and flags, floats, texts (dates too); pictures travel on their own.
        switch (typen[i]) {
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
        case db::FieldType::Boolean:
            if (r.isNull(c)) {
                setze(i, Leer, nullptr, 0);
            } else {
                const qint64 v = r.asLargeInt(c);
                setze(i, Ganz, &v, sizeof v);
            }
            break;
        case db::FieldType::Float:
            if (r.isNull(c)) {
                setze(i, Leer, nullptr, 0);
            } else {
                const double v = r.asFloat(c);
                setze(i, Fliess, &v, sizeof v);
            }
            break;
        case db::FieldType::Blob:
            setze(i, Leer, nullptr, 0);
            break;
        default: {
            // A null has no text; an empty text has one, of no bytes.
            const QByteArrayView t = r.utf8(c);
            if (t.data())
                setze(i, Text, t.data(), size_t(t.size()));
            else
                setze(i, Leer, nullptr, 0);
            break;
        }
        }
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
