/*
 * Turns the first sheet of an xlsx workbook into a stream of text records, and chooses between
 * this reader and the delimited one by a file's first bytes. Such a workbook is a zip archive of
 * XML parts: construction lists the archive, finds the sheet through the workbook and its
 * relations, loads shared texts and date styles, then opens the sheet and settles the header. That
 * order matters, because turning a cell into text looks up both tables. Afterwards next() pulls
 * one row at a time through nextRow() and readRow(), while Part feeds the XML reader piece by
 * piece. Faults leave as ReadError with row and column.
 */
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

const QString kWhatToDo = QStringLiteral(
    "Öffnen Sie die Arbeitsmappe im Tabellenprogramm und speichern Sie sie neu als xlsx- oder als "
    "CSV-Datei.");

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// Row and column are 0 because the fault concerns the workbook as a whole. The arg() call with
// three texts fills its places in one pass, so a file name that itself contains "%2" is left as it
// is. Being [[noreturn]], it lets functions with a result, such as firstSheet(), end on a call to
// it.
[[noreturn]] void damaged(const QString& path, const QString& why, const QString& details = QString()) {
    throw ReadError(0, 0,
                    QStringLiteral("Die Datei %1 ist keine lesbare xlsx-Arbeitsmappe (%2). %3")
                        .arg(nameOf(path), why, kWhatToDo),
                    details);
}

// A part of the workbook as a device the XML reader reads a piece at a time. It stops (reports the end)
// when the archive fails or a text or tag grows beyond kMaxToken; the reader then sees a cut document,
// and the part's owner asks why.
class Part : public QIODevice {
public:
    // Opens the entry at once and turns an archive error into a ReadError, so a finished Part has
    // its stream and done() and total() can use it without a check.
    Part(const QString& path, const QString& name) : m_name(name) {
        try {
            m_stream.emplace(path, name);
        } catch (const archive::Error& e) {
            damaged(path, QStringLiteral("%1 kann nicht gelesen werden").arg(name),
                    QString::fromUtf8(e.what()));
        }
        // Unbuffered keeps QIODevice from placing a buffer of its own between the XML reader and
        // readData().
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 done() const { return m_stream->done(); }
    qint64 total() const { return m_stream->size(); }
    const QString& name() const { return m_name; }
    bool tooLong() const { return m_tooLong; }
    const QString& archiveError() const { return m_archiveError; }

protected:
    // Passes bytes on while measuring the distance since the last '<', carried from call to call
    // in m_sinceTag. Both failures are sticky: once m_tooLong or m_archiveError is set, later
    // calls report the end too, and partError() reads the cause from them.
    qint64 readData(char* data, qint64 max) override {
        if (m_tooLong || !m_archiveError.isEmpty() || max <= 0) return -1;
        qint64 n = 0;
        try {
            n = m_stream->read(data, max);
        } catch (const archive::Error& e) {
            m_archiveError = QString::fromUtf8(e.what());
            return -1;
        }
        if (n <= 0) return -1;
        const char* first = static_cast<const char*>(std::memchr(data, '<', size_t(n)));
        if (!first) {
            m_sinceTag += n;
        } else {
            // The stretch ending at this read's first '<' began in earlier reads, so their count
            // is added: with m_sinceTag at 100 and the '<' at offset 20 it is 120 bytes long.
            if (m_sinceTag + (first - data) > kMaxToken) m_tooLong = true;
            const char* last = static_cast<const char*>(memrchr(data, '<', size_t(n)));
            // What follows the last '<' opens the next stretch: with n = 10 and that '<' at offset
            // 7, 10 - 7 - 1 = 2 bytes are carried over.
            m_sinceTag = n - (last - data) - 1;
        }
        if (m_sinceTag > kMaxToken) m_tooLong = true;
        // The piece that crosses the limit is withheld as well, although it has already been read
        // from the archive.
        return m_tooLong ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString m_name;
    std::optional<archive::EntryStream> m_stream;
    qint64 m_sinceTag = 0;
    bool m_tooLong = false;
    QString m_archiveError;
};

// Why the reading of `part` stopped early, as a ReadError at `row` (0: the part as a whole).
[[noreturn]] void partError(const QString& path, const Part& part, const QXmlStreamReader& x,
                            qint64 row = 0) {
    // The order of the checks matters: an oversized text and an archive error both reach the XML
    // reader as a document that ends too early, so its own message is used only when neither
    // explains the stop.
    if (part.tooLong())
        throw ReadError(row, 0,
                        QStringLiteral("Die Datei %1 enthält in %2 einen Text von mehr als %3 MB; so lange "
                                       "Zellen schreibt kein Tabellenprogramm. %4")
                            .arg(nameOf(path), part.name())
                            .arg(kMaxToken / (1024 * 1024))
                            .arg(kWhatToDo));
    if (!part.archiveError().isEmpty())
        damaged(path, QStringLiteral("%1 ist beschädigt").arg(part.name()), part.archiveError());
    damaged(path,
            QStringLiteral("%1 ist beschädigt, Zeile %2 des Teils").arg(part.name()).arg(x.lineNumber()),
            x.errorString());
}

// Looks the name up in the archive's listing first: a missing optional part gives an empty array,
// a missing required one is a fault. The listed size is compared with the limit before the part is
// read, so an oversized one is not loaded.
QByteArray smallPart(const QString& path, const QHash<QString, qint64>& sizes, const QString& name,
                     bool required) {
    if (!sizes.contains(name)) {
        if (required) damaged(path, QStringLiteral("%1 fehlt").arg(name));
        return {};
    }
    if (sizes.value(name) > kMaxSmallPart) damaged(path, QStringLiteral("%1 ist zu groß").arg(name));
    try {
        return archive::readEntry(path, name);
    } catch (const archive::Error& e) {
        damaged(path, QStringLiteral("%1 kann nicht gelesen werden").arg(name), QString::fromUtf8(e.what()));
    }
}

// Meant to be called after a read loop: atEnd() also becomes true on an error, so the loop's end
// alone does not tell a complete part from a broken one. Returns normally when there is no error.
void xmlError(const QString& path, const QString& name, const QXmlStreamReader& x) {
    if (x.hasError())
        damaged(path, QStringLiteral("%1 ist beschädigt, Zeile %2 des Teils").arg(name).arg(x.lineNumber()),
                x.errorString());
}

// Column letters of a cell reference ("AB12") as a 0-based index; -1 when there are none.
int columnOf(QStringView ref) {
    int c = 0, n = 0;
    for (QChar ch : ref) {
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z')) break;
        // Base 26 with digits 1 to 26 rather than 0 to 25: "AB12" gives 1, then 1 * 26 + 2 = 28,
        // stops at the '1' and answers 27. "XFD" gives 16384 and so index 16383, the last column
        // allowed.
        c = c * 26 + (ch.unicode() - 'A' + 1);
        // A fourth letter rules the reference out, which also keeps c from overflowing on a long
        // run of letters.
        if (++n > 3) return -1;
    }
    return n ? c - 1 : -1;
}

// A number format that shows a date or a time: the built-in ones, or a code with date letters outside
// quotes and brackets.
bool isDateFormat(int id, const QString& code) {
    // Built-in formats are known by number alone and need no code in the styles part, so they are
    // tested before the empty code is turned away.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    // Letters in quotes or brackets are literal text, colours or conditions: the d in [Red]0 does
    // not count, while dd.mm.yyyy matches at its first letter and [h]:mm at the m after the
    // bracket.
    bool quote = false, bracket = false;
    for (QChar c : code) {
        if (c == QLatin1Char('"'))
            quote = !quote;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char(']'))
            bracket = false;
        else if (!quote && !bracket && QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

QString numberText(double v) {
    // Whole numbers below 1e15 are written out in full, so 1200000 does not turn into an exponent
    // form; 1e15 itself takes the next line and becomes "1e+15".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    // 15 significant digits drop the noise of binary fractions: 0.30000000000000004 becomes "0,3".
    // The decimal point is then swapped for a comma.
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The whole part of v counts days and the fraction is the time of day. 44927.5 splits into 44927
// days, which is 01.01.2023, and 0.5 * 86400 = 43200 seconds, giving "01.01.2023 12:00:00".
QString dateText(double v) {
    const qint64 days = qint64(std::floor(v));
    // Rounding to whole seconds hides the inexactness of the fraction: a time stored a hair below
    // 12:00:00 does not show as 11:59:59.
    const qint64 ms = qint64(std::llround((v - double(days)) * 86400.0)) * 1000;
    const QTime timeOfDay = QTime(0, 0).addMSecs(int(ms % 86400000));
    // Day 0 means a time without a date: 0.25 becomes "06:00:00" rather than a moment in 1899.
    if (days == 0) return timeOfDay.toString(QStringLiteral("HH:mm:ss"));
    // Counting from 30 December 1899 puts serial 61 on 1 March 1900, in step with spreadsheets,
    // which count a 29 February 1900 that did not exist.
    const QDate d = QDate(1899, 12, 30).addDays(days);
    if (ms == 0) return d.toString(QStringLiteral("dd.MM.yyyy"));
    return d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           timeOfDay.toString(QStringLiteral("HH:mm:ss"));
}

// The text of an <si> or <is> element: its <t> parts, phonetic runs left out.
QString textOf(QXmlStreamReader& x, QLatin1String end) {
    // Expects the reader on the opening tag and leaves it on the matching end tag. Text split into
    // formatted runs is joined, so runs "Ab" and "c" give "Abc".
    QString t;
    // Depth of open rPh elements; a <t> counts only at 0, since phonetic runs carry their reading
    // aid in <t> too.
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
            else if (x.name() == end)
                break;
        }
    }
    return t;
}

class XlsxReader : public RecordSource {
public:
    // Does all the preparation, so faults in the workbook's structure, in the shared texts or in
    // the header come out of the constructor, while those in later rows come from next(). Progress
    // is reported, and cancelling noticed, only during this phase.
    XlsxReader(const QString& path, int skipRows, bool headerRow, db::Progress* progress)
        : m_path(path), m_skipRows(skipRows) {
        QHash<QString, qint64> sizes;
        try {
            for (const archive::Entry& e : archive::entries(path))
                sizes.insert(e.name, e.size);
        } catch (const archive::Error& e) {
            // Tells a path that is no file from a file that is no archive, since the two need
            // different messages.
            if (!QFileInfo(path).isFile())
                throw ReadError(0, 0, cannotOpenText(path), QString::fromUtf8(e.what()));
            damaged(path, QStringLiteral("kein lesbares zip-Archiv"), QString::fromUtf8(e.what()));
        }
        m_sheet = firstSheet(sizes);
        if (!sizes.contains(m_sheet)) damaged(path, QStringLiteral("%1 fehlt").arg(m_sheet));
        if (sizes.contains(QStringLiteral("xl/sharedStrings.xml"))) readTexts(sizes, progress);
        readFormats(smallPart(path, sizes, QStringLiteral("xl/styles.xml"), false));

        openSheet();
        if (headerRow) {
            QStringList names;
            if (nextRow(names, progress)) {
                // A title made of blanks still counts as a value in readRow(), so such cells can
                // widen the row; they are cut off at the end but kept in the middle, where they
                // hold a column's place.
                while (!names.isEmpty() && names.last().trimmed().isEmpty())
                    names.removeLast();
                for (QString& n : names)
                    n = n.trimmed();
                if (names.size() > kMaxImportColumns)
                    throw ReadError(m_rowNumber, 0, tooManyColumnsText(path, names.size()));
                m_header = names;
            }
            return;
        }
        // Without a header row the sheet's stated range gives the columns (it stands before the rows);
        // a sheet that states none is read through once for its widest row.
        bool first = nextRow(m_pending, progress);
        // Read after the first nextRow(), because that call passes the dimension element on its
        // way to the rows.
        int width = m_range;
        if (width < 0) {
            width = first ? int(m_pending.size()) : 0;
            QStringList row;
            while (nextRow(row, progress))
                width = std::max(width, int(row.size()));
            // The scan has used up the forward-only stream, so the sheet is opened anew and its
            // first row read again, this time to be kept.
            openSheet();
            first = nextRow(m_pending, progress);
        }
        if (first) {
            m_hasPending = true;
            m_pendingLine = m_rowNumber;
            // The first row may be wider than the stated range: a range of 3 columns and a first
            // row of 5 give 5. A later row with a value beyond the final width is refused by
            // readRow().
            width = std::max(width, int(m_pending.size()));
        }
        if (width > kMaxImportColumns) throw ReadError(m_pendingLine, 0, tooManyColumnsText(path, width));
        for (int i = 0; i < width; ++i)
            m_header << QStringLiteral("Spalte %1").arg(i + 1);
    }

    QStringList header() const override { return m_header; }

    // Hands out the row kept by the constructor first, then reads on. m_lastLine is updated with
    // each record, so line() gives the sheet's own row number, gaps included.
    bool next(QStringList& fields) override {
        if (m_hasPending) {
            m_hasPending = false;
            fields = std::move(m_pending);
            m_lastLine = m_pendingLine;
        } else {
            if (!nextRow(fields, nullptr, int(m_header.size()))) return false;
            m_lastLine = m_rowNumber;
        }
        // Rows end at their last cell with a value, so short ones are padded to the header's width
        // with empty fields.
        fields.resize(m_header.size());
        return true;
    }
    qint64 line() const override { return m_lastLine; }
    qint64 position() const override { return m_part ? m_part->done() : 0; }
    qint64 size() const override { return m_part ? m_part->total() : 0; }

private:
    // Follows two steps: the first <sheet> with an id in the workbook names a relation, and that
    // relation's target names the part.
    QString firstSheet(const QHash<QString, qint64>& sizes) {
        const QByteArray wb = smallPart(m_path, sizes, QStringLiteral("xl/workbook.xml"), true);
        QString rid;
        QXmlStreamReader x(wb);
        while (!x.atEnd() && rid.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                for (const auto& a : x.attributes())
                    if (a.name() == QLatin1String("id")) rid = a.value().toString();
        }
        xmlError(m_path, QStringLiteral("xl/workbook.xml"), x);
        if (rid.isEmpty()) damaged(m_path, QStringLiteral("keine Tabelle"));
        const QByteArray rels = smallPart(m_path, sizes, QStringLiteral("xl/_rels/workbook.xml.rels"), true);
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
                r.attributes().value(QLatin1String("Id")) == rid) {
                QString target = r.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to xl/ unless they start at the archive's root:
                // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
                // "xl/worksheets/sheet1.xml", the form the listing uses.
                return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            }
        }
        xmlError(m_path, QStringLiteral("xl/_rels/workbook.xml.rels"), r);
        damaged(m_path, QStringLiteral("die erste Tabelle fehlt"));
    }

    // Appends the texts to one byte array and notes where each ends, which spares a string object
    // per text. An <si> without text must still add an end, because cells refer to texts by
    // position.
    void readTexts(const QHash<QString, qint64>& sizes, db::Progress* progress) {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        if (sizes.value(name) > kMaxSharedTexts) damaged(m_path, QStringLiteral("%1 ist zu groß").arg(name));
        Part part(m_path, name);
        QXmlStreamReader x(&part);
        qint64 n = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                m_texts += textOf(x, QLatin1String("si")).toUtf8();
                m_textEnds << m_texts.size();
                // The size in the listing was checked before; this second check holds for the
                // bytes really collected.
                if (m_texts.size() > kMaxSharedTexts)
                    damaged(m_path, QStringLiteral("%1 ist zu groß").arg(name));
                if (progress && ++n % 4096 == 0) {
                    progress->step(part.done(), part.total());
                    if (progress->cancelled()) throw ReadError::cancel();
                }
            }
        }
        if (x.hasError()) partError(m_path, part, x);
    }

    // Offsets are UTF-8 bytes, not characters. Texts "Ab", "" and "c" have the ends 2, 2 and 3, so
    // text 1 runs from 2 to 2 and text 2 from 2 to 3. The caller must have checked i against
    // m_textEnds, as readRow() does.
    QString text(qsizetype i) const {
        const qsizetype from = i ? m_textEnds[i - 1] : 0;
        return QString::fromUtf8(m_texts.constData() + from, m_textEnds[i] - from);
    }

    // Builds m_dateStyle with one entry per <xf> in cellXfs, in file order, since a cell's s
    // attribute is an index into that list. Without a styles part it stays empty and dates appear
    // as plain numbers.
    void readFormats(const QByteArray& xml) {
        if (xml.isEmpty()) return;
        QHash<int, QString> codes;
        QXmlStreamReader x(xml);
        // <xf> elements also occur in cellStyleXfs; counting those would shift the indexes.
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
                    // The code is looked up on the spot, which relies on the number formats
                    // standing before cellXfs in the part. An id without a code gives an empty one
                    // and is judged by its number.
                    m_dateStyle << isDateFormat(id, codes.value(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inXfs = false;
            }
        }
        xmlError(m_path, QStringLiteral("xl/styles.xml"), x);
    }

    // Starts the sheet from the top, for the first time or again. m_range is left alone.
    void openSheet() {
        // The XML reader holds a bare pointer to the Part, so it has to go before the Part is
        // replaced.
        m_xml.reset();
        m_part = std::make_unique<Part>(m_path, m_sheet);
        m_xml = std::make_unique<QXmlStreamReader>(m_part.get());
        m_rowNumber = 0;
    }

    // The next row with a value after the rows to skip, as texts by column (as wide as its last cell);
    // false at the sheet's end. With `width` >= 0 a cell with a value beyond it is a fault of its row.
    bool nextRow(QStringList& row, db::Progress* progress, int width = -1) {
        QXmlStreamReader& x = *m_xml;
        qint64 rows = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("dimension")) {
                // "A1:T1000": the last column of the range the sheet states.
                const QStringView ref = x.attributes().value(QLatin1String("ref"));
                const qsizetype colon = ref.indexOf(QLatin1Char(':'));
                const int s = columnOf(colon < 0 ? ref : ref.mid(colon + 1));
                // Only a plausible column is taken: "T1000" gives s = 19 and a range of 20. A
                // reference without letters leaves m_range as it was.
                if (s >= 0 && s < kMaxColumns) m_range = s + 1;
                continue;
            }
            if (x.name() != QLatin1String("row")) continue;
            const QStringView r = x.attributes().value(QLatin1String("r"));
            // A row without a number follows the one before it. Where numbers are given they may
            // jump, as empty rows can be absent from the file.
            qint64 number = m_rowNumber + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                number = r.toLongLong(&ok);
                if (!ok || number < 1 || number > 100000000)
                    throw ReadError(m_rowNumber + 1, 0,
                                    QStringLiteral("Die Zeilennummer \"%1\" der Tabelle ist ungültig. %2")
                                        .arg(r.left(20).toString(), kWhatToDo));
            }
            // Set before the cells are read, so that faults found in readRow() name this row.
            m_rowNumber = number;
            const bool hasValue = readRow(row, width);
            if (progress && ++rows % 1024 == 0) {
                progress->step(m_part->done(), m_part->total());
                if (progress->cancelled()) throw ReadError::cancel();
            }
            // m_skipRows is compared with the sheet's row number, not with a count of rows seen:
            // with 3 to skip and rows 1, 5 and 6 in the file, row 5 comes first. Skipped rows are
            // still parsed and checked.
            if (hasValue && number > m_skipRows) return true;
        }
        if (x.hasError()) partError(m_path, *m_part, x, m_rowNumber);
        return false;
    }

    // The cells of the row the reader stands on, to its end; true when one has a value.
    bool readRow(QStringList& row, int width) {
        QXmlStreamReader& x = *m_xml;
        row.clear();
        qsizetype chars = 0;
        bool hasValue = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("row")) break;
            if (!x.isStartElement() || x.name() != QLatin1String("c")) continue;
            const auto a = x.attributes();
            int column = columnOf(a.value(QLatin1String("r")));
            if (column < 0) column = int(row.size());
            if (column >= kMaxColumns)
                throw ReadError(
                    m_rowNumber, 0,
                    QStringLiteral("Eine Zelle liegt außerhalb des Tabellenblatts (Spalte %1). %2")
                        .arg(column + 1)
                        .arg(kWhatToDo));
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value, inline_;
            bool hasInline = false;
            // Reads to the cell's end tag and picks out the stored value or the inline text. Other
            // children, such as a formula, are passed over, so a formula cell yields its saved
            // result.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v"))
                    value = x.readElementText();
                else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    inline_ = textOf(x, QLatin1String("is"));
                    hasInline = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            QString t;
            // The cell's type decides what the value means; for "s" it is an index into the shared
            // texts, and an empty or unreadable one is a fault like one out of range.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qsizetype i = value.toLongLong(&ok);
                if (!ok || i < 0 || i >= m_textEnds.size())
                    throw ReadError(m_rowNumber, column + 1,
                                    QStringLiteral("Die Zelle verweist auf einen Text, den die Arbeitsmappe "
                                                   "nicht enthält. %1")
                                        .arg(kWhatToDo));
                t = text(i);
            } else if (type == QLatin1String("inlineStr") || hasInline) {
                t = inline_;
            } else if (type == QLatin1String("b")) {
                // Whatever is not "1" becomes "False", a missing value included, so a boolean cell
                // counts as a value.
                t = value.trimmed() == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                t = value;
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (!ok)
                    t = value;
                else if (m_dateStyle.value(style, false) && v >= 0 && v < 2958466)
                    t = dateText(v);
                else
                    t = numberText(v);
            }
            // Cells that are merely formatted leave no trace: they neither widen the row, nor make
            // it count as filled, nor break the width limit tested next.
            if (t.isEmpty()) continue;
            if (width >= 0 && column >= width)
                throw ReadError(m_rowNumber, column + 1,
                                QStringLiteral("Die Zelle liegt rechts der letzten Spalte der Kopfzeile."));
            // Counted on the resulting text, because a cell names a shared text by a short index
            // and a small row in the file can unfold into a very long one.
            chars += t.size();
            if (chars > kMaxRowChars)
                throw ReadError(m_rowNumber, column + 1,
                                QStringLiteral("Die Zeile ist länger als %1 Millionen Zeichen. %2")
                                    .arg(kMaxRowChars / (1024 * 1024))
                                    .arg(kWhatToDo));
            // Fills columns left out of the file with empty texts: a value in column D after one
            // in A grows the row from 1 to 4.
            if (row.size() <= column) row.resize(column + 1);
            row[column] = std::move(t);
            hasValue = true;
        }
        // A row cut off by a fault of the part is no row.
        if (x.hasError()) partError(m_path, *m_part, x, m_rowNumber);
        return hasValue;
    }

    QString m_path;
    int m_skipRows = 0;
    QString m_sheet;
    QByteArray m_texts;          // the shared texts, one after another (UTF-8)
    QList<qsizetype> m_textEnds; // where each ends in m_texts
    // by a cell's s attribute: whether the style shows a date; an index past the end counts as no
    // date
    QList<bool> m_dateStyle;
    // Declared before m_xml so that it is destroyed after the reader that points to it.
    std::unique_ptr<Part> m_part;
    std::unique_ptr<QXmlStreamReader> m_xml;
    int m_range = -1;       // columns of the range the sheet states (-1: none stated)
    qint64 m_rowNumber = 0; // the row the reader read last
    QStringList m_header;
    QStringList m_pending; // the first row, read for the width when there is no header row
    bool m_hasPending = false;
    qint64 m_pendingLine = 0;
    qint64 m_lastLine = 0;
};

} // namespace

// May read the whole sheet before it returns, when there is no header row and the sheet states no
// range.
std::unique_ptr<RecordSource> openXlsx(const QString& path, int skipRows, bool headerRow,
                                       db::Progress* progress) {
    return std::make_unique<XlsxReader>(path, skipRows, headerRow, progress);
}

bool isXlsx(const QString& path) {
    // Only a plain file is opened: a named pipe would hold the caller.
    if (!QFileInfo(path).isFile()) return false;
    // Goes by the signature of a zip archive's first entry, not by the file's extension. Other zip
    // files pass as well and are turned away by XlsxReader; a file that cannot be opened answers
    // false.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// A file that does not start like a zip archive, a missing one included, goes to openDelimited(),
// which then has to deal with it.
std::unique_ptr<RecordSource> openFile(const QString& path, const TextFormat& format,
                                       db::Progress* progress) {
    if (isXlsx(path)) return openXlsx(path, format.skipRows, format.headerRow, progress);
    return openDelimited(path, format);
}

} // namespace exchange
