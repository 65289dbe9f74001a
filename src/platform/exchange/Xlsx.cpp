#include "Records.h"

#include "platform/archive/Archive.h"
#include "platform/archive/EntryStream.h"
#include "platform/db/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <optional>

namespace exchange {

namespace {

// The small parts (workbook, its relations, the styles) are read whole; larger ones are no such part.
constexpr qint64 kMaxSmallPart = 16 * 1024 * 1024;
// The shared texts are kept for the whole run (as UTF-8); a workbook's texts larger than this are refused.
constexpr qint64 kMaxSharedTexts = 256 * 1024 * 1024;
// Bytes between two tags: a longer text or tag is no cell a spreadsheet program wrote, and the XML
// reader would have to hold all of it.
constexpr qint64 kMaxToken = 8 * 1024 * 1024;
// Characters of one row, all its cells together.
constexpr qsizetype kMaxRowChars = 16 * 1024 * 1024;
// Columns of a sheet (A to XFD).
constexpr int kMaxColumns = 16384;

const QString kWasTun = QStringLiteral(
    "Öffnen Sie die Arbeitsmappe im Tabellenprogramm und speichern Sie sie neu als xlsx- oder als "
    "CSV-Datei.");

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

[[noreturn]] void beschaedigt(const QString& path, const QString& warum, const QString& details = QString()) {
    throw ReadError(0, 0,
                    QStringLiteral("Die Datei %1 ist keine lesbare xlsx-Arbeitsmappe (%2). %3")
                        .arg(nameOf(path), warum, kWasTun),
                    details);
}

// A part of the workbook as a device the XML reader reads a piece at a time. It stops (reports the end)
// when the archive fails or a text or tag grows beyond kMaxToken; the reader then sees a cut document,
// and the part's owner asks why.
class Teil : public QIODevice {
public:
    Teil(const QString& path, const QString& name) : m_name(name) {
        try {
            m_strom.emplace(path, name);
        } catch (const archive::Error& e) {
            beschaedigt(path, QStringLiteral("%1 kann nicht gelesen werden").arg(name),
                        QString::fromUtf8(e.what()));
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 gelesen() const { return m_strom->done(); }
    qint64 groesse() const { return m_strom->size(); }
    const QString& name() const { return m_name; }
    bool zuLang() const { return m_zuLang; }
    const QString& archivFehler() const { return m_archivFehler; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (m_zuLang || !m_archivFehler.isEmpty() || max <= 0) return -1;
        qint64 n = 0;
        try {
            n = m_strom->read(data, max);
        } catch (const archive::Error& e) {
            m_archivFehler = QString::fromUtf8(e.what());
            return -1;
        }
        if (n <= 0) return -1;
        const char* erstes = static_cast<const char*>(std::memchr(data, '<', size_t(n)));
        if (!erstes) {
            m_ohneTag += n;
        } else {
            if (m_ohneTag + (erstes - data) > kMaxToken) m_zuLang = true;
            const char* letztes = static_cast<const char*>(memrchr(data, '<', size_t(n)));
            m_ohneTag = n - (letztes - data) - 1;
        }
        if (m_ohneTag > kMaxToken) m_zuLang = true;
        return m_zuLang ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString m_name;
    std::optional<archive::EntryStream> m_strom;
    qint64 m_ohneTag = 0;
    bool m_zuLang = false;
    QString m_archivFehler;
};

// Why the reading of `teil` stopped early, as a ReadError at `zeile` (0: the part as a whole).
[[noreturn]] void teilFehler(const QString& path, const Teil& teil, const QXmlStreamReader& x,
                             qint64 zeile = 0) {
    if (teil.zuLang())
        throw ReadError(zeile, 0,
                        QStringLiteral("Die Datei %1 enthält in %2 einen Text von mehr als %3 MB; so lange "
                                       "Zellen schreibt kein Tabellenprogramm. %4")
                            .arg(nameOf(path), teil.name())
                            .arg(kMaxToken / (1024 * 1024))
                            .arg(kWasTun));
    if (!teil.archivFehler().isEmpty())
        beschaedigt(path, QStringLiteral("%1 ist beschädigt").arg(teil.name()), teil.archivFehler());
    beschaedigt(path,
                QStringLiteral("%1 ist beschädigt, Zeile %2 des Teils").arg(teil.name()).arg(x.lineNumber()),
                x.errorString());
}

QByteArray kleinerTeil(const QString& path, const QHash<QString, qint64>& groessen, const QString& name,
                       bool muss) {
    if (!groessen.contains(name)) {
        if (muss) beschaedigt(path, QStringLiteral("%1 fehlt").arg(name));
        return {};
    }
    if (groessen.value(name) > kMaxSmallPart) beschaedigt(path, QStringLiteral("%1 ist zu groß").arg(name));
    try {
        return archive::readEntry(path, name);
    } catch (const archive::Error& e) {
        beschaedigt(path, QStringLiteral("%1 kann nicht gelesen werden").arg(name),
                    QString::fromUtf8(e.what()));
    }
}

void xmlFehler(const QString& path, const QString& name, const QXmlStreamReader& x) {
    if (x.hasError())
        beschaedigt(path,
                    QStringLiteral("%1 ist beschädigt, Zeile %2 des Teils").arg(name).arg(x.lineNumber()),
                    x.errorString());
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

// The text of an <si> or <is> element: its <t> parts, phonetic runs left out.
QString textVon(QXmlStreamReader& x, QLatin1String ende) {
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

class XlsxReader : public RecordSource {
public:
    XlsxReader(const QString& path, int skipRows, bool headerRow, db::Progress* progress)
        : m_pfad(path), m_ueberspringen(skipRows) {
        QHash<QString, qint64> groessen;
        try {
            for (const archive::Entry& e : archive::entries(path))
                groessen.insert(e.name, e.size);
        } catch (const archive::Error& e) {
            if (!QFileInfo(path).isFile())
                throw ReadError(0, 0, cannotOpenText(path), QString::fromUtf8(e.what()));
            beschaedigt(path, QStringLiteral("kein lesbares zip-Archiv"), QString::fromUtf8(e.what()));
        }
        m_blatt = ersteTabelle(groessen);
        if (!groessen.contains(m_blatt)) beschaedigt(path, QStringLiteral("%1 fehlt").arg(m_blatt));
        if (groessen.contains(QStringLiteral("xl/sharedStrings.xml"))) leseTexte(groessen, progress);
        leseFormate(kleinerTeil(path, groessen, QStringLiteral("xl/styles.xml"), false));

        oeffneBlatt();
        if (headerRow) {
            QStringList kopf;
            if (naechsteZeile(kopf, progress)) {
                while (!kopf.isEmpty() && kopf.last().trimmed().isEmpty())
                    kopf.removeLast();
                for (QString& k : kopf)
                    k = k.trimmed();
                if (kopf.size() > kMaxImportColumns)
                    throw ReadError(m_nummer, 0, tooManyColumnsText(path, kopf.size()));
                m_kopf = kopf;
            }
            return;
        }
        // Without a header row the sheet's stated range gives the columns (it stands before the rows);
        // a sheet that states none is read through once for its widest row.
        bool erste = naechsteZeile(m_vorgemerkt, progress);
        int breite = m_bereich;
        if (breite < 0) {
            breite = erste ? int(m_vorgemerkt.size()) : 0;
            QStringList zeile;
            while (naechsteZeile(zeile, progress))
                breite = std::max(breite, int(zeile.size()));
            oeffneBlatt();
            erste = naechsteZeile(m_vorgemerkt, progress);
        }
        if (erste) {
            m_hatVorgemerkt = true;
            m_vorgemerkteNummer = m_nummer;
            breite = std::max(breite, int(m_vorgemerkt.size()));
        }
        if (breite > kMaxImportColumns)
            throw ReadError(m_vorgemerkteNummer, 0, tooManyColumnsText(path, breite));
        for (int i = 0; i < breite; ++i)
            m_kopf << QStringLiteral("Spalte %1").arg(i + 1);
    }

    QStringList header() const override { return m_kopf; }

    bool next(QStringList& fields) override {
        if (m_hatVorgemerkt) {
            m_hatVorgemerkt = false;
            fields = std::move(m_vorgemerkt);
            m_zeile = m_vorgemerkteNummer;
        } else {
            if (!naechsteZeile(fields, nullptr, int(m_kopf.size()))) return false;
            m_zeile = m_nummer;
        }
        fields.resize(m_kopf.size());
        return true;
    }
    qint64 line() const override { return m_zeile; }
    qint64 position() const override { return m_teil ? m_teil->gelesen() : 0; }
    qint64 size() const override { return m_teil ? m_teil->groesse() : 0; }

private:
    QString ersteTabelle(const QHash<QString, qint64>& groessen) {
        const QByteArray wb = kleinerTeil(m_pfad, groessen, QStringLiteral("xl/workbook.xml"), true);
        QString rid;
        QXmlStreamReader x(wb);
        while (!x.atEnd() && rid.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                for (const auto& a : x.attributes())
                    if (a.name() == QLatin1String("id")) rid = a.value().toString();
        }
        xmlFehler(m_pfad, QStringLiteral("xl/workbook.xml"), x);
        if (rid.isEmpty()) beschaedigt(m_pfad, QStringLiteral("keine Tabelle"));
        const QByteArray rels =
            kleinerTeil(m_pfad, groessen, QStringLiteral("xl/_rels/workbook.xml.rels"), true);
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
                r.attributes().value(QLatin1String("Id")) == rid) {
                QString ziel = r.attributes().value(QLatin1String("Target")).toString();
                return ziel.startsWith(QLatin1Char('/')) ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
            }
        }
        xmlFehler(m_pfad, QStringLiteral("xl/_rels/workbook.xml.rels"), r);
        beschaedigt(m_pfad, QStringLiteral("die erste Tabelle fehlt"));
    }

    void leseTexte(const QHash<QString, qint64>& groessen, db::Progress* progress) {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        if (groessen.value(name) > kMaxSharedTexts)
            beschaedigt(m_pfad, QStringLiteral("%1 ist zu groß").arg(name));
        Teil teil(m_pfad, name);
        QXmlStreamReader x(&teil);
        qint64 n = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                m_texte += textVon(x, QLatin1String("si")).toUtf8();
                m_textEnden << m_texte.size();
                if (m_texte.size() > kMaxSharedTexts)
                    beschaedigt(m_pfad, QStringLiteral("%1 ist zu groß").arg(name));
                if (progress && ++n % 4096 == 0) {
                    progress->step(teil.gelesen(), teil.groesse());
                    if (progress->cancelled()) throw ReadError::cancel();
                }
            }
        }
        if (x.hasError()) teilFehler(m_pfad, teil, x);
    }

    QString text(qsizetype i) const {
        const qsizetype von = i ? m_textEnden[i - 1] : 0;
        return QString::fromUtf8(m_texte.constData() + von, m_textEnden[i] - von);
    }

    void leseFormate(const QByteArray& xml) {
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
        xmlFehler(m_pfad, QStringLiteral("xl/styles.xml"), x);
    }

    void oeffneBlatt() {
        m_xml.reset();
        m_teil = std::make_unique<Teil>(m_pfad, m_blatt);
        m_xml = std::make_unique<QXmlStreamReader>(m_teil.get());
        m_nummer = 0;
    }

    // The next row with a value after the rows to skip, as texts by column (as wide as its last cell);
    // false at the sheet's end. With `breite` >= 0 a cell with a value beyond it is a fault of its row.
    bool naechsteZeile(QStringList& zeile, db::Progress* progress, int breite = -1) {
        QXmlStreamReader& x = *m_xml;
        qint64 zeilen = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("dimension")) {
                // "A1:T1000": the last column of the range the sheet states.
                const QStringView ref = x.attributes().value(QLatin1String("ref"));
                const qsizetype doppelpunkt = ref.indexOf(QLatin1Char(':'));
                const int s = spalteVon(doppelpunkt < 0 ? ref : ref.mid(doppelpunkt + 1));
                if (s >= 0 && s < kMaxColumns) m_bereich = s + 1;
                continue;
            }
            if (x.name() != QLatin1String("row")) continue;
            const QStringView r = x.attributes().value(QLatin1String("r"));
            qint64 nummer = m_nummer + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                nummer = r.toLongLong(&ok);
                if (!ok || nummer < 1 || nummer > 100000000)
                    throw ReadError(m_nummer + 1, 0,
                                    QStringLiteral("Die Zeilennummer \"%1\" der Tabelle ist ungültig. %2")
                                        .arg(r.left(20).toString(), kWasTun));
            }
            m_nummer = nummer;
            const bool mitWert = leseZeile(zeile, breite);
            if (progress && ++zeilen % 1024 == 0) {
                progress->step(m_teil->gelesen(), m_teil->groesse());
                if (progress->cancelled()) throw ReadError::cancel();
            }
            if (mitWert && nummer > m_ueberspringen) return true;
        }
        if (x.hasError()) teilFehler(m_pfad, *m_teil, x, m_nummer);
        return false;
    }

    // The cells of the row the reader stands on, to its end; true when one has a value.
    bool leseZeile(QStringList& zeile, int breite) {
        QXmlStreamReader& x = *m_xml;
        zeile.clear();
        qsizetype zeichen = 0;
        bool mitWert = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("row")) break;
            if (!x.isStartElement() || x.name() != QLatin1String("c")) continue;
            const auto a = x.attributes();
            int spalte = spalteVon(a.value(QLatin1String("r")));
            if (spalte < 0) spalte = int(zeile.size());
            if (spalte >= kMaxColumns)
                throw ReadError(
                    m_nummer, 0,
                    QStringLiteral("Eine Zelle liegt außerhalb des Tabellenblatts (Spalte %1). %2")
                        .arg(spalte + 1)
                        .arg(kWasTun));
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
            QString t;
            if (typ == QLatin1String("s")) {
                bool ok = false;
                const qsizetype i = wert.toLongLong(&ok);
                if (!ok || i < 0 || i >= m_textEnden.size())
                    throw ReadError(m_nummer, spalte + 1,
                                    QStringLiteral("Die Zelle verweist auf einen Text, den die Arbeitsmappe "
                                                   "nicht enthält. %1")
                                        .arg(kWasTun));
                t = text(i);
            } else if (typ == QLatin1String("inlineStr") || hatInline) {
                t = inline_;
            } else if (typ == QLatin1String("b")) {
                t = wert.trimmed() == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
            } else if (typ == QLatin1String("str") || typ == QLatin1String("e")) {
                t = wert;
            } else if (!wert.isEmpty()) {
                bool ok = false;
                const double v = wert.toDouble(&ok);
                if (!ok)
                    t = wert;
                else if (m_datumsstil.value(stil, false) && v >= 0 && v < 2958466)
                    t = datumText(v);
                else
                    t = zahlText(v);
            }
            if (t.isEmpty()) continue;
            if (breite >= 0 && spalte >= breite)
                throw ReadError(m_nummer, spalte + 1,
                                QStringLiteral("Die Zelle liegt rechts der letzten Spalte der Kopfzeile."));
            zeichen += t.size();
            if (zeichen > kMaxRowChars)
                throw ReadError(m_nummer, spalte + 1,
                                QStringLiteral("Die Zeile ist länger als %1 Millionen Zeichen. %2")
                                    .arg(kMaxRowChars / (1024 * 1024))
                                    .arg(kWasTun));
            if (zeile.size() <= spalte) zeile.resize(spalte + 1);
            zeile[spalte] = std::move(t);
            mitWert = true;
        }
        // A row cut off by a fault of the part is no row.
        if (x.hasError()) teilFehler(m_pfad, *m_teil, x, m_nummer);
        return mitWert;
    }

    QString m_pfad;
    int m_ueberspringen = 0;
    QString m_blatt;
    QByteArray m_texte;           // the shared texts, one after another (UTF-8)
    QList<qsizetype> m_textEnden; // where each ends in m_texte
    QList<bool> m_datumsstil;
    std::unique_ptr<Teil> m_teil;
    std::unique_ptr<QXmlStreamReader> m_xml;
    int m_bereich = -1;  // columns of the range the sheet states (-1: none stated)
    qint64 m_nummer = 0; // the row the reader read last
    QStringList m_kopf;
    QStringList m_vorgemerkt; // the first row, read for the width when there is no header row
    bool m_hatVorgemerkt = false;
    qint64 m_vorgemerkteNummer = 0;
    qint64 m_zeile = 0;
};

} // namespace

std::unique_ptr<RecordSource> openXlsx(const QString& path, int skipRows, bool headerRow,
                                       db::Progress* progress) {
    return std::make_unique<XlsxReader>(path, skipRows, headerRow, progress);
}

bool isXlsx(const QString& path) {
    // Only a plain file is opened: a named pipe would hold the caller.
    if (!QFileInfo(path).isFile()) return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

std::unique_ptr<RecordSource> openFile(const QString& path, const TextFormat& format,
                                       db::Progress* progress) {
    if (isXlsx(path)) return openXlsx(path, format.skipRows, format.headerRow, progress);
    return openDelimited(path, format);
}

} // namespace exchange
