#pragma once
// Writing rows into exchange files: delimited text (";"), fixed-width text, xlsx, HTML and an SQLite
// file. Every writer writes under a temporary name beside the target and puts the file in place only
// when it is complete, so a cancel or a failure leaves no file, and an older one untouched.
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace db {
class Progress;
}

namespace exchange {

enum class ExportFormat { Csv, Text, Xlsx, Html, Sqlite };

// How a column's values are written: typed cells where the format has types, else the program's text
// forms ("1.234,50", "1.234", "31.12.2024", "14:30", "true"/"false").
enum class ValueKind { Text, Integer, Float, Boolean, Date, Time, DateTime };

struct ExportColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
    int width = 0; // characters of a text column (0: unbounded, a memo)
};

// The rows to write, one after another; values by column (null: empty), typed as their kind
// (qint64, double, bool, QDate, QTime, QDateTime, QString).
class ExportRows {
public:
    virtual ~ExportRows() = default;
    virtual qint64 count() const = 0;
    virtual bool next(QVariantList& values) = 0;
};

struct ExportResult {
    qint64 rows = 0;        // rows written
    bool cancelled = false; // stopped by the progress interface: no file was written
    qint64 cut = 0;         // values cut to fit (fixed widths, a spreadsheet cell's limit)
};

// A failure with a German message for the user; `details` holds the library's own text.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message, const QString& details = QString());
    QString message;
    QString details;
};

// Rows a sheet holds below its header row.
constexpr qint64 kXlsxMaxDataRows = 1048575;
// The sheet's name and page footer; the table name of an SQLite export.
inline constexpr const char* kSheetName = "Sheet 1";
inline constexpr const char* kPageFooter = "Page &P of &N";
inline constexpr const char* kSqliteTable = "EXPORT_TABLE";

// Writes `rows` with `columns` into `path` in `format`. Throws ExportError.
ExportResult writeExport(const QString& path, ExportFormat format, const QList<ExportColumn>& columns,
                         ExportRows& rows, db::Progress* progress);

// A value in the text form of its kind, as the delimited, fixed-width and HTML files show it.
QString formatValue(const QVariant& value, ValueKind kind);

// The usual file name ending of a format ("csv", "txt", "xlsx", "html", "sqlite").
QString suffixOf(ExportFormat format);

} // namespace exchange
