#pragma once
// Reading rows out of exchange files (delimited text, xlsx) for an import. Every reader hands out the
// fields of one row at a time as text, with the file's line of that row, so that a fault can be named
// by line and column; a fault of the file is a ReadError with a German message, never a crash.
#include <QString>
#include <QStringList>

namespace db {
class Progress;
}

#include <memory>
#include <stdexcept>

namespace exchange {

enum class Encoding { Utf8, Windows1252, Latin1 };

// How a delimited text file is laid out.
struct TextFormat {
    char delimiter = ';';
    char quote = '"'; // 0: fields are never quoted
    Encoding encoding = Encoding::Utf8;
    int skipRows = 0;      // lines skipped before the first row (the header row when there is one)
    bool headerRow = true; // the first row read names the columns
};

// A fault of the file: `line` 1-based (0: the file as a whole), `column` the 1-based field (0: the row).
class ReadError : public std::runtime_error {
public:
    ReadError(qint64 line, int column, const QString& message, const QString& details = QString());
    qint64 line;
    int column;
    QString message;        // what is wrong, without the place; German
    QString details;        // a library's own text (an XML parser's, the system's), for the details only
    bool cancelled = false; // the user stopped the reading
    static ReadError cancel();
    // The German text for the user: "Zeile 3, Spalte 2: ..." (the place as far as it is known).
    QString text() const;
};

// The rows of a file, one after another.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The column names: the header row's texts, or "Spalte 1" … without a header row.
    virtual QStringList header() const = 0;
    // The next row's fields (as many as the header has); false at the end. Throws ReadError.
    virtual bool next(QStringList& fields) = 0;
    // The line of the row `next` gave last (a spreadsheet's row number).
    virtual qint64 line() const = 0;
    // How far the reader is, and of how much (bytes or rows; for progress only).
    virtual qint64 position() const = 0;
    virtual qint64 size() const = 0;
};

// The most columns a file may have. Each column is mapped to a field by hand in the import wizard, and no
// address export comes near it (Outlook's has under a hundred, spreadsheets once stopped at 256); a
// wider row is a wrong delimiter or no address list. The readers refuse it before they keep its fields,
// so that neither the reading nor the mapping page grows with a crafted header.
constexpr int kMaxImportColumns = 1000;

// The German text for a file whose header (or first row) has `columns` columns, more than
// kMaxImportColumns.
QString tooManyColumnsText(const QString& path, qint64 columns);

// A delimited text file (CSV and the like). A UTF-8 byte order mark means UTF-8 whatever `format` says.
// Throws ReadError when the file cannot be opened or its header row is faulty or too wide.
std::unique_ptr<RecordSource> openDelimited(const QString& path, const TextFormat& format);

// The German text for a file that cannot be opened for reading (missing, a folder, not readable), naming
// the file and saying what to do; the system's own text belongs in the details.
QString cannotOpenText(const QString& path);

// The encoding a file most likely has, from its first bytes: a byte order mark or valid UTF-8 with
// letters beyond ASCII gives UTF-8, else Windows-1252.
Encoding guessEncoding(const QByteArray& head);

// The first sheet of an xlsx workbook, read through the archive layer: its first row (after
// `skipRows` rows) as the header when `headerRow`. Cells are given as text in the program's forms:
// numbers "1234,5", dates "31.12.2024" where the cell's format is a date format, times "14:30:00",
// booleans "True"/"False". The sheet is read as a stream, a row at a time, so memory stays bounded
// however large it unpacks; a bad cell is a ReadError naming its row and column when its row is read.
// Throws ReadError for a damaged workbook. `progress` (may be null) hears the opening (the shared texts
// and the rows up to the header) and may cancel it.
std::unique_ptr<RecordSource> openXlsx(const QString& path, int skipRows, bool headerRow,
                                       db::Progress* progress = nullptr);

// True when the file is a zip archive (an xlsx workbook) rather than text.
bool isXlsx(const QString& path);

// The file as rows: an xlsx workbook through openXlsx (the text settings of `format` do not apply),
// else through openDelimited.
std::unique_ptr<RecordSource> openFile(const QString& path, const TextFormat& format,
                                       db::Progress* progress = nullptr);

// Decodes a field in `encoding`; false when it is not valid in it (`badAt`: the character offset where
// the fault starts).
bool decode(const QByteArray& raw, Encoding encoding, QString& out, int* badAt = nullptr);

} // namespace exchange
