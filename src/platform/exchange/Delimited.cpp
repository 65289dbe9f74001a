#include "Records.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace exchange {

namespace {

// A row larger than this is a fault of the file (an unclosed quote running to the end, or no text file
// at all), not data: it would only fill the memory.
constexpr qsizetype kMaxRecordBytes = 64 * 1024 * 1024;
constexpr qint64 kChunk = 1 << 20;

// Windows-1252 in 0x80..0x9F; the five unused bytes keep their Latin-1 meaning.
const char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Offset of the first byte that is not valid UTF-8, or -1.
qsizetype invalidUtf8At(const QByteArray& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF)
            more = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3, cp = c & 0x07;
        else
            return i;
        if (i + more >= n) return i;
        for (int k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode.
        if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF)
            return i;
        i += more + 1;
    }
    return -1;
}

QString encodingName(Encoding e) {
    switch (e) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case Encoding::Latin1:
        return QStringLiteral("ISO-8859-1");
    }
    return {};
}

class DelimitedReader : public RecordSource {
public:
    DelimitedReader(const QString& path, const TextFormat& format) : m_format(format), m_file(path) {
        const int q = m_format.quote ? static_cast<unsigned char>(m_format.quote) : -2;
        const int d = static_cast<unsigned char>(m_format.delimiter);
        for (int c = 0; c < 256; ++c) {
            m_plainQuoted[c] = c != q && c != '\n' && c != 0;
            m_plain[c] = m_plainQuoted[c] && c != d && c != '\r';
        }
        // Only a plain file: a named pipe would hold the reading until someone writes to it.
        if (!QFileInfo(path).isFile() || !m_file.open(QIODevice::ReadOnly))
            throw ReadError(0, 0, cannotOpenText(path), m_file.errorString());
        m_size = m_file.size();
        fill();
        if (m_buf.startsWith("\xEF\xBB\xBF")) {
            m_pos = 3;
            m_format.encoding = Encoding::Utf8;
        }
        for (int i = 0; i < m_format.skipRows; ++i)
            if (!skipLine()) break;
        if (m_format.headerRow) {
            if (readRecord(kMaxImportColumns)) {
                // Empty names at the end of the header ("Name;Ort;;;", as spreadsheets save it) name no
                // column: they count neither against the limit nor as columns, as in an xlsx sheet.
                checkWidth(path, m_lastFilled);
                m_width = fieldCount();
                m_header = decodeAll();
                m_header.resize(m_lastFilled);
                for (QString& h : m_header)
                    h = h.trimmed();
            }
        } else if (readRecord(kMaxImportColumns)) {
            checkWidth(path, fieldCount());
            m_width = fieldCount();
            m_pending = decodeAll();
            m_hasPending = true;
            m_pendingLine = m_recordLine;
            for (qsizetype i = 0; i < m_pending.size(); ++i)
                m_header << QStringLiteral("Spalte %1").arg(i + 1);
        }
    }

    QStringList header() const override { return m_header; }

    bool next(QStringList& fields) override {
        if (m_hasPending) {
            m_hasPending = false;
            fields = std::move(m_pending);
            m_lastLine = m_pendingLine;
            return true;
        }
        if (!readRecord(m_header.size())) return false;
        m_lastLine = m_recordLine;
        if (fieldCount() != m_width)
            throw ReadError(
                m_recordLine, 0,
                QStringLiteral("Die Zeile hat %1 Felder, erwartet werden %2 wie in der Kopfzeile.")
                    .arg(fieldCount())
                    .arg(m_width));
        if (m_lastFilled > m_header.size())
            throw ReadError(m_recordLine, int(m_lastFilled),
                            QStringLiteral("Das Feld liegt rechts der letzten Spalte der Kopfzeile."));
        fields = decodeAll();
        return true;
    }

    qint64 line() const override { return m_lastLine; }
    qint64 position() const override { return m_consumed + m_pos; }
    qint64 size() const override { return m_size; }

private:
    // Keeps at least one byte ahead of m_pos in the buffer while the file has more; false at the end.
    bool fill() {
        if (m_pos < m_buf.size()) return true;
        m_consumed += m_buf.size();
        m_buf = m_file.read(kChunk);
        m_pos = 0;
        return !m_buf.isEmpty();
    }
    int get() {
        if (m_pos >= m_buf.size() && !fill()) return -1;
        return static_cast<unsigned char>(m_buf[m_pos++]);
    }
    int peek() {
        if (m_pos >= m_buf.size() && !fill()) return -1;
        return static_cast<unsigned char>(m_buf[m_pos]);
    }
    bool skipLine() {
        int c;
        bool any = false;
        while ((c = get()) >= 0) {
            any = true;
            if (c == '\n') break;
        }
        if (any) ++m_line;
        return any;
    }

    void checkWidth(const QString& path, qsizetype columns) const {
        if (columns > kMaxImportColumns) throw ReadError(m_recordLine, 0, tooManyColumnsText(path, columns));
    }

    // One row's raw fields into m_rec (the fields' bytes one after another) and m_ends (where each
    // ends); false at the end of the file. Empty lines are skipped. Plain runs of bytes are copied
    // whole: only the delimiter, the quote, line ends and NUL need a look of their own. Fields beyond
    // the first `keep` are only counted (m_beyond): a row wider than it may be is an error of its own,
    // and its fields are not worth the memory. m_lastFilled counts up to the last field that holds more
    // than blanks, kept or not.
    bool readRecord(qsizetype keep) {
        const int q = m_format.quote ? static_cast<unsigned char>(m_format.quote) : -2;
        const int d = static_cast<unsigned char>(m_format.delimiter);
        for (;;) {
            m_rec.resize(0);
            m_ends.resize(0);
            m_fieldLines.resize(0);
            m_beyond = 0;
            m_lastFilled = 0;
            qsizetype fieldStart = 0;
            bool inQuotes = false, quoted = false, afterQuote = false, any = false;
            qsizetype bytes = 0;
            m_recordLine = m_line + 1;
            qint64 fieldLine = m_recordLine;
            auto endField = [&] {
                for (qsizetype i = fieldStart; i < m_rec.size(); ++i) {
                    const char c = m_rec[i];
                    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') {
                        m_lastFilled = fieldCount() + 1;
                        break;
                    }
                }
                if (m_ends.size() < keep) {
                    m_ends.append(m_rec.size());
                    m_fieldLines.append(fieldLine);
                } else {
                    ++m_beyond;
                    m_rec.resize(fieldStart);
                }
                fieldStart = m_rec.size();
                quoted = afterQuote = false;
                fieldLine = m_line + 1;
            };
            auto tooLong = [&] {
                return ReadError(m_recordLine, 0,
                                 QStringLiteral("Die Zeile ist länger als %1 MB; die Datei ist wohl keine "
                                                "Textdatei dieses Formats.")
                                     .arg(kMaxRecordBytes / (1024 * 1024)));
            };
            // Copies the run of ordinary bytes at m_pos; stops before the next byte that needs a look.
            auto run = [&](const bool* ordinary) {
                for (;;) {
                    if (m_pos >= m_buf.size() && !fill()) return;
                    const char* p = m_buf.constData();
                    const qsizetype n = m_buf.size();
                    qsizetype i = m_pos;
                    while (i < n && ordinary[static_cast<unsigned char>(p[i])])
                        ++i;
                    if (i > m_pos) {
                        bytes += i - m_pos;
                        if (bytes > kMaxRecordBytes) throw tooLong();
                        m_rec.append(p + m_pos, i - m_pos);
                        m_pos = i;
                        any = true;
                    }
                    if (i < n) return;
                }
            };
            for (;;) {
                if (!afterQuote) run(inQuotes ? m_plainQuoted : m_plain);
                const int c = get();
                if (c < 0) {
                    if (inQuotes)
                        throw ReadError(fieldLine, int(fieldCount()) + 1,
                                        QStringLiteral("Das Anführungszeichen wird bis zum Ende der Datei "
                                                       "nicht geschlossen."));
                    if (!any) return false;
                    endField();
                    ++m_line;
                    break;
                }
                any = true;
                if (++bytes > kMaxRecordBytes) throw tooLong();
                if (c == 0)
                    throw ReadError(
                        m_line + 1, int(fieldCount()) + 1,
                        QStringLiteral("Das Feld enthält ein Nullzeichen; die Datei ist wohl keine "
                                       "Textdatei."));
                if (inQuotes) {
                    if (c == q) {
                        if (peek() == q) {
                            get();
                            m_rec.append(char(c));
                        } else {
                            inQuotes = false;
                            afterQuote = true;
                        }
                    } else {
                        if (c == '\n') ++m_line;
                        m_rec.append(char(c));
                    }
                    continue;
                }
                if (c == d) {
                    endField();
                } else if (c == '\n' || c == '\r') {
                    if (c == '\r' && peek() == '\n') get();
                    endField();
                    ++m_line;
                    break;
                } else if (afterQuote) {
                    if (c == ' ' || c == '\t') continue;
                    throw ReadError(
                        m_line + 1, int(fieldCount()) + 1,
                        QStringLiteral("Nach dem schließenden Anführungszeichen folgt \"%1\" statt "
                                       "des Trennzeichens.")
                            .arg(QChar(c < 0x80 ? c : '?')));
                } else if (c == q && m_rec.size() == fieldStart && !quoted) {
                    inQuotes = quoted = true;
                } else {
                    m_rec.append(char(c));
                }
            }
            // A line with nothing on it is no row.
            if (fieldCount() == 1 && m_rec.isEmpty() && !quoted) continue;
            return true;
        }
    }

    qsizetype fieldCount() const { return m_ends.size() + m_beyond; }

    QStringList decodeAll() {
        QStringList out;
        out.reserve(m_ends.size());
        const char* p = m_rec.constData();
        // Most rows are plain ASCII: then every field is valid in every encoding offered. In UTF-8 a row
        // that is valid as a whole, with no field starting inside a character, needs no check per field.
        bool ascii = true;
        for (qsizetype i = 0; i < m_rec.size() && ascii; ++i)
            ascii = static_cast<unsigned char>(p[i]) < 0x80;
        bool utf8 = false;
        if (!ascii && m_format.encoding == Encoding::Utf8 && invalidUtf8At(m_rec) < 0) {
            utf8 = true;
            for (qsizetype i = 0; i + 1 < m_ends.size() && utf8; ++i)
                utf8 = m_ends[i] >= m_rec.size() || (static_cast<unsigned char>(p[m_ends[i]]) & 0xC0) != 0x80;
        }
        qsizetype from = 0;
        for (qsizetype i = 0; i < m_ends.size(); ++i) {
            const qsizetype to = m_ends[i];
            if (ascii) {
                out << QString::fromLatin1(p + from, to - from);
            } else if (utf8) {
                out << QString::fromUtf8(p + from, to - from);
            } else {
                QString s;
                int bad = -1;
                if (!decode(QByteArray::fromRawData(p + from, to - from), m_format.encoding, s, &bad))
                    throw ReadError(
                        m_fieldLines.value(i, m_recordLine), int(i) + 1,
                        QStringLiteral("Das Feld ist kein gültiger Text in %1 (Zeichen %2). Wählen Sie "
                                       "die Zeichenkodierung der Datei, z. B. Windows-1252.")
                            .arg(encodingName(m_format.encoding))
                            .arg(bad + 1));
                out << s;
            }
            from = to;
        }
        return out;
    }

    TextFormat m_format;
    QFile m_file;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    qint64 m_size = 0;
    qint64 m_line = 0; // lines read completely
    qint64 m_recordLine = 0;
    qint64 m_lastLine = 0;
    QList<qint64> m_fieldLines;
    QByteArray m_rec;
    QList<qsizetype> m_ends;
    qsizetype m_beyond = 0;     // fields of the row past those kept
    qsizetype m_lastFilled = 0; // the row's fields up to the last one holding more than blanks
    qsizetype m_width = 0;      // the fields of every row: as many as the header row's or first row's
    bool m_plain[256];          // bytes copied as they are outside quotes
    bool m_plainQuoted[256];    // and inside
    QStringList m_header;
    QStringList m_pending;
    bool m_hasPending = false;
    qint64 m_pendingLine = 0;
};

} // namespace

ReadError::ReadError(qint64 line, int column, const QString& message, const QString& details)
    : std::runtime_error(message.toStdString()), line(line), column(column), message(message),
      details(details) {}

ReadError ReadError::cancel() {
    ReadError e(0, 0, QStringLiteral("Abgebrochen."));
    e.cancelled = true;
    return e;
}

QString cannotOpenText(const QString& path) {
    const QFileInfo fi(path);
    const QString name = fi.fileName().isEmpty() ? path : fi.fileName();
    if (fi.isDir())
        return QStringLiteral(
                   "%1 ist ein Ordner, keine Datei. Wählen Sie die Datei, die importiert werden soll.")
            .arg(path);
    if (fi.exists() && !fi.isFile())
        return QStringLiteral(
                   "%1 ist keine gewöhnliche Datei (sondern z. B. eine Pipe oder ein Gerät) und wird "
                   "nicht gelesen. Wählen Sie die Datei, die importiert werden soll.")
            .arg(path);
    if (!fi.exists())
        return QStringLiteral("Die Datei %1 gibt es nicht (mehr). Prüfen Sie den Namen und den Ordner, oder "
                              "wählen Sie die Datei mit \"Durchsuchen...\".")
            .arg(name);
    return QStringLiteral("Die Datei %1 kann nicht gelesen werden. Prüfen Sie, ob Sie die Datei lesen dürfen "
                          "und ob ein anderes Programm sie gesperrt hat.")
        .arg(name);
}

QString tooManyColumnsText(const QString& path, qint64 columns) {
    const QLocale de(QLocale::German, QLocale::Germany);
    return QStringLiteral("Die Datei %1 hat %2 Spalten; zuordnen lassen sich höchstens %3. Prüfen Sie das "
                          "Trennzeichen, oder speichern Sie nur die benötigten Spalten in eine neue Datei.")
        .arg(QFileInfo(path).fileName(), de.toString(columns), de.toString(kMaxImportColumns));
}

QString ReadError::text() const {
    if (line > 0 && column > 0)
        return QStringLiteral("Zeile %1, Spalte %2: %3").arg(line).arg(column).arg(message);
    if (line > 0) return QStringLiteral("Zeile %1: %2").arg(line).arg(message);
    return message;
}

bool decode(const QByteArray& raw, Encoding encoding, QString& out, int* badAt) {
    switch (encoding) {
    case Encoding::Utf8: {
        const qsizetype bad = invalidUtf8At(raw);
        if (bad >= 0) {
            if (badAt) *badAt = int(QString::fromUtf8(raw.left(bad)).size());
            return false;
        }
        out = QString::fromUtf8(raw);
        return true;
    }
    case Encoding::Latin1:
        out = QString::fromLatin1(raw);
        return true;
    case Encoding::Windows1252: {
        out.resize(raw.size());
        QChar* o = out.data();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(raw[i]);
            o[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252[c - 0x80]) : QChar(c);
        }
        return true;
    }
    }
    return false;
}

Encoding guessEncoding(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF")) return Encoding::Utf8;
    // A multi-byte character cut at the end of the sample does not count against UTF-8.
    QByteArray probe = head;
    int cut = 0;
    while (cut < 3 && !probe.isEmpty() && (static_cast<unsigned char>(probe.back()) & 0x80)) {
        probe.chop(1);
        ++cut;
    }
    return invalidUtf8At(probe) < 0 ? Encoding::Utf8 : Encoding::Windows1252;
}

std::unique_ptr<RecordSource> openDelimited(const QString& path, const TextFormat& format) {
    return std::make_unique<DelimitedReader>(path, format);
}

} // namespace exchange
