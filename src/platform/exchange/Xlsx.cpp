#include "Records.h"

#include "platform/archive/Archive.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace exchange {

namespace {

// An entry larger than this is no sheet a desk program made: refused before it is unpacked.
constexpr qint64 kMaxEntryBytes = qint64(1) << 30;

[[noreturn]] void beschaedigt(const QString& path, const QString& warum) {
    throw ReadError(0, 0,
                    QStringLiteral("Die Datei %1 ist keine lesbare xlsx-Arbeitsmappe (%2).")
                        .arg(QFileInfo(path).fileName(), warum));
}

QByteArray eintrag(const QString& path, const QHash<QString, qint64>& groessen, const QString& name,
                   bool muss) {
    if (!groessen.contains(name)) {
        if (muss) beschaedigt(path, QStringLiteral("%1 fehlt").arg(name));
        return {};
    }
    if (groessen.value(name) > kMaxEntryBytes) beschaedigt(path, QStringLiteral("%1 ist zu groß").arg(name));
    try {
        return archive::readEntry(path, name);
    } catch (const archive::Error& e) {
        beschaedigt(path, QString::fromUtf8(e.what()));
    }
}

void xmlFehler(const QString& path, const QString& name, const QXmlStreamReader& x) {
    if (x.hasError())
        beschaedigt(path,
                    QStringLiteral("%1, Zeile %2: %3").arg(name).arg(x.lineNumber()).arg(x.errorString()));
}

// Column letters of a cell reference ("AB12") as a 0-based index; -1 when there are none.
int spalteVon(QStringView ref) {
    int c = 0, n = 0;
    for (QChar ch : ref) {
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z')) break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        if (++n > 3) return -1;
    }
    return n ? c - 1 : -1;
}

// A number format that shows a date or a time: the built-in ones, or a code with date letters outside
// quotes and brackets.
bool istDatumsformat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    bool quote = false, klammer = false;
    for (QChar c : code) {
        if (c == QLatin1Char('"'))
            quote = !quote;
        else if (c == QLatin1Char('['))
            klammer = true;
        else if (c == QLatin1Char(']'))
            klammer = false;
        else if (!quote && !klammer && QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

QString zahlText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString datumText(double v) {
    const qint64 tage = qint64(std::floor(v));
    const qint64 ms = qint64(std::llround((v - double(tage)) * 86400.0)) * 1000;
    const QTime zeit = QTime(0, 0).addMSecs(int(ms % 86400000));
    if (tage == 0) return zeit.toString(QStringLiteral("HH:mm:ss"));
    const QDate d = QDate(1899, 12, 30).addDays(tage);
    if (ms == 0) return d.toString(QStringLiteral("dd.MM.yyyy"));
    return d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           zeit.toString(QStringLiteral("HH:mm:ss"));
}

class XlsxReader : public RecordSource {
public:
    XlsxReader(const QString& path, int skipRows, bool headerRow) {
        QHash<QString, qint64> groessen;
        try {
            for (const archive::Entry& e : archive::entries(path))
                groessen.insert(e.name, e.size);
        } catch (const archive::Error& e) {
            beschaedigt(path, QString::fromUtf8(e.what()));
        }
        const QString blatt = ersteTabelle(path, groessen);
        leseTexte(path, eintrag(path, groessen, QStringLiteral("xl/sharedStrings.xml"), false));
        leseFormate(path, eintrag(path, groessen, QStringLiteral("xl/styles.xml"), false));
        leseBlatt(path, blatt, eintrag(path, groessen, blatt, true));

        int ab = 0;
        while (ab < m_zeilen.size() && m_nummern[ab] <= skipRows)
            ++ab;
        int breite = 0;
        if (headerRow && ab < m_zeilen.size()) {
            m_kopf = m_zeilen[ab];
            while (!m_kopf.isEmpty() && m_kopf.last().trimmed().isEmpty())
                m_kopf.removeLast();
            for (QString& k : m_kopf)
                k = k.trimmed();
            breite = int(m_kopf.size());
            ++ab;
        } else {
            for (int i = ab; i < m_zeilen.size(); ++i)
                breite = std::max(breite, int(m_zeilen[i].size()));
            for (int i = 0; i < breite; ++i)
                m_kopf << QStringLiteral("Spalte %1").arg(i + 1);
        }
        m_pos = ab;
    }
    QStringList header() const override { return m_kopf; }
    bool next(QStringList& fields) override {
        if (m_pos >= m_zeilen.size()) return false;
        fields = m_zeilen[m_pos];
        m_zeile = m_nummern[m_pos];
        ++m_pos;
        for (qsizetype i = m_kopf.size(); i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                throw ReadError(m_zeile, int(i) + 1,
                                QStringLiteral("Die Zelle liegt rechts der letzten Spalte der Kopfzeile."));
        fields.resize(m_kopf.size());
        return true;
    }
    qint64 line() const override { return m_zeile; }
    qint64 position() const override { return m_pos; }
    qint64 size() const override { return m_zeilen.size(); }

private:
    QString ersteTabelle(const QString& path, const QHash<QString, qint64>& groessen) {
        const QByteArray wb = eintrag(path, groessen, QStringLiteral("xl/workbook.xml"), true);
        QString rid;
        QXmlStreamReader x(wb);
        while (!x.atEnd() && rid.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                for (const auto& a : x.attributes())
                    if (a.name() == QLatin1String("id")) rid = a.value().toString();
        }
        xmlFehler(path, QStringLiteral("xl/workbook.xml"), x);
        if (rid.isEmpty()) beschaedigt(path, QStringLiteral("keine Tabelle"));
        const QByteArray rels = eintrag(path, groessen, QStringLiteral("xl/_rels/workbook.xml.rels"), true);
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
                r.attributes().value(QLatin1String("Id")) == rid) {
                QString ziel = r.attributes().value(QLatin1String("Target")).toString();
                return ziel.startsWith(QLatin1Char('/')) ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
            }
        }
        xmlFehler(path, QStringLiteral("xl/_rels/workbook.xml.rels"), r);
        beschaedigt(path, QStringLiteral("die erste Tabelle fehlt"));
    }

    // The text of an <si> or <is> element: its <t> parts, phonetic runs left out.
    static QString textVon(QXmlStreamReader& x, QLatin1String ende) {
        QString t;
        int rph = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("rPh"))
                    ++rph;
                else if (x.name() == QLatin1String("t") && !rph)
                    t += x.readElementText();
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("rPh"))
                    --rph;
                else if (x.name() == ende)
                    break;
            }
        }
        return t;
    }

    void leseTexte(const QString& path, const QByteArray& xml) {
        if (xml.isEmpty()) return;
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                m_texte << textVon(x, QLatin1String("si"));
        }
        xmlFehler(path, QStringLiteral("xl/sharedStrings.xml"), x);
    }

    void leseFormate(const QString& path, const QByteArray& xml) {
        if (xml.isEmpty()) return;
        QHash<int, QString> codes;
        QXmlStreamReader x(xml);
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt"))
                    codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                 x.attributes().value(QLatin1String("formatCode")).toString());
                else if (x.name() == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (inXfs && x.name() == QLatin1String("xf")) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_datumsstil << istDatumsformat(id, codes.value(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inXfs = false;
            }
        }
        xmlFehler(path, QStringLiteral("xl/styles.xml"), x);
    }

    void leseBlatt(const QString& path, const QString& name, const QByteArray& xml) {
        QXmlStreamReader x(xml);
        QStringList zeile;
        qint64 nummer = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("row")) {
                const auto r = x.attributes().value(QLatin1String("r"));
                nummer = r.isEmpty() ? nummer + 1 : r.toLongLong();
                zeile.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
                const auto a = x.attributes();
                int spalte = spalteVon(a.value(QLatin1String("r")));
                if (spalte < 0) spalte = int(zeile.size());
                if (spalte > 16383)
                    beschaedigt(path, QStringLiteral("%1: Zelle außerhalb des Blatts").arg(name));
                const QString typ = a.value(QLatin1String("t")).toString();
                const int stil = a.value(QLatin1String("s")).toInt();
                QString wert, inline_;
                bool hatInline = false;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == QLatin1String("v"))
                        wert = x.readElementText();
                    else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                        inline_ = textVon(x, QLatin1String("is"));
                        hatInline = true;
                    } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                        break;
                }
                QString text;
                if (typ == QLatin1String("s")) {
                    bool ok = false;
                    const int i = wert.toInt(&ok);
                    if (!ok || i < 0 || i >= m_texte.size())
                        beschaedigt(path, QStringLiteral("%1: Verweis auf einen fehlenden Text").arg(name));
                    text = m_texte[i];
                } else if (typ == QLatin1String("inlineStr") || hatInline) {
                    text = inline_;
                } else if (typ == QLatin1String("b")) {
                    text = wert.trimmed() == QLatin1String("1") ? QStringLiteral("True")
                                                                : QStringLiteral("False");
                } else if (typ == QLatin1String("str") || typ == QLatin1String("e")) {
                    text = wert;
                } else if (!wert.isEmpty()) {
                    bool ok = false;
                    const double v = wert.toDouble(&ok);
                    if (!ok)
                        text = wert;
                    else if (m_datumsstil.value(stil, false) && v >= 0 && v < 2958466)
                        text = datumText(v);
                    else
                        text = zahlText(v);
                }
                if (zeile.size() <= spalte) zeile.resize(spalte + 1);
                zeile[spalte] = text;
            } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
                bool leer = true;
                for (const QString& z : zeile)
                    if (!z.isEmpty()) leer = false;
                if (!leer) {
                    m_zeilen << zeile;
                    m_nummern << nummer;
                }
            }
        }
        xmlFehler(path, name, x);
    }

    QStringList m_texte;
    QList<bool> m_datumsstil;
    QList<QStringList> m_zeilen;
    QList<qint64> m_nummern;
    QStringList m_kopf;
    qsizetype m_pos = 0;
    qint64 m_zeile = 0;
};

} // namespace

std::unique_ptr<RecordSource> openXlsx(const QString& path, int skipRows, bool headerRow) {
    return std::make_unique<XlsxReader>(path, skipRows, headerRow);
}

bool isXlsx(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

std::unique_ptr<RecordSource> openFile(const QString& path, const TextFormat& format) {
    if (isXlsx(path)) return openXlsx(path, format.skipRows, format.headerRow);
    return openDelimited(path, format);
}

} // namespace exchange
