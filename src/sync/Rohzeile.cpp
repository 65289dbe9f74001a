#include "sync/Rohzeile.h"

#include "platform/db/RowStream.h"
#include "platform/db/Types.h"

#include <cstring>

namespace abgleich {

Rohzeile::Rohzeile(const db::RowStream& r, int ab, const std::vector<db::FieldType>& typen)
    : m_anzahl(int(typen.size())) {
    // First what each column holds (a text stays where the engine keeps it until the row moves on),
    // then one buffer for all.
    struct Gelesen {
        Art art = Leer;
        const char* p = nullptr;
        quint32 n = 0;
        qint64 ganz = 0;
        double fliess = 0;
    };
    thread_local std::vector<Gelesen> gelesen;
    gelesen.assign(typen.size(), {});
    size_t summe = 0;
    for (size_t i = 0; i < typen.size(); ++i) {
        const int c = ab + int(i);
        if (r.isNull(c)) continue;
        Gelesen& g = gelesen[i];
        // The same reads as lies(): whole numbers and flags, floats, texts; pictures travel on their own.
        switch (typen[i]) {
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
        case db::FieldType::Boolean:
            g.art = Ganz;
            g.ganz = r.asLargeInt(c);
            g.n = sizeof g.ganz;
            break;
        case db::FieldType::Float:
            g.art = Fliess;
            g.fliess = r.asFloat(c);
            g.n = sizeof g.fliess;
            break;
        case db::FieldType::Blob:
            break;
        default: {
            const QByteArrayView t = r.utf8(c);
            g.art = Text;
            g.p = t.data();
            g.n = quint32(t.size());
            break;
        }
        }
        summe += g.n;
    }
    const size_t kopf = typen.size() * sizeof(Spalte);
    m_daten.resize(kopf + summe);
    auto* spalten = reinterpret_cast<Spalte*>(m_daten.data());
    size_t pos = kopf;
    for (size_t i = 0; i < gelesen.size(); ++i) {
        const Gelesen& g = gelesen[i];
        spalten[i] = {g.art, quint32(pos), g.n};
        const char* quelle = g.art == Ganz     ? reinterpret_cast<const char*>(&g.ganz)
                             : g.art == Fliess ? reinterpret_cast<const char*>(&g.fliess)
                                               : g.p;
        if (g.n > 0) std::memcpy(m_daten.data() + pos, quelle, g.n);
        pos += g.n;
    }
}

QVariant Rohzeile::wert(int i) const {
    const Spalte& s = spalte(i);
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
    const Spalte& a = spalte(i);
    const Spalte& b = andere.spalte(j);
    return a.art == b.art && a.laenge == b.laenge && std::memcmp(bytes(a), andere.bytes(b), a.laenge) == 0;
}

QVector<QVariant> Rohzeile::werte() const {
    QVector<QVariant> w(size());
    for (int i = 0; i < size(); ++i)
        w[i] = wert(i);
    return w;
}

} // namespace abgleich
